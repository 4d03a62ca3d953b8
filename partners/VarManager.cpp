#include "partners/ServiceObjects.h"

namespace krp::partners {
namespace {

// The company's system information: date style ("Sys001"), date separator ("Sys002"),
// caption suffix ("TAV002"), whether ROC date styles are offered ("SYS026"), ...
class VarManager : public DispatchObject {
 public:
  explicit VarManager(PartnerStore& store)
      : DispatchObject("TorvelWorkCenter.VarManager"), store_(store) {
    Method("GetSysInfo", [this](std::span<Variant> args) { return GetSysInfo(Arg(args, 0)); });
  }

 private:
  Variant GetSysInfo(const Variant& companyId) {
    auto rows =
        store_.Query("SELECT name, value FROM sysinfo WHERE company_id = ? ORDER BY seq, name",
                     {store_.TextOf(companyId)});
    // An unknown company answers an array without columns, so that a caller looping to
    // the high bound reads nothing.
    Variant reply = Variant::CreateArray({{0, 1}, {0, static_cast<int>(rows.size()) - 1}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
      int column = static_cast<int>(i);
      reply.At({0, column}) = store_.DbText(rows[i][0].value_or(""));
      reply.At({1, column}) = store_.DbText(rows[i][1].value_or(""));
    }
    return reply;
  }

  PartnerStore& store_;
};

}  // namespace

DispatchPtr NewVarManager(PartnerStore& store) {
  return std::make_shared<VarManager>(store);
}

}  // namespace krp::partners
