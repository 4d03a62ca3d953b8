#include "partners/PartnerScript.h"
#include "partners/ServiceObjects.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace krp::partners {
namespace {

// The F2 lookup window: a modal window of the server, played by the script in headless use.
class F2Window : public DispatchObject {
 public:
  explicit F2Window(PartnerStore& store)
      : DispatchObject("TorvelWorkCenter.F2Window"), store_(store) {
    Method("F2GetData", [this](std::span<Variant> args) { return F2GetData(Arg(args, 0)); });
  }

 private:
  // The lookup array [0..12]: program id, condition id, parameters, multi-select, current
  // text, company, database, window handle, Null, Null, two rights flags, version text.
  Variant F2GetData(const Variant& lookup) {
    if (lookup.DimCount() != 1 || lookup.LowBound() != 0 || lookup.HighBound() != 12)
      BadArguments("F2GetData", "the lookup array [0..12]");
    auto answer = PartnerScript::TakeF2();
    if (!answer) return Variant::Null();
    if (auto* value = std::get_if<Variant>(&*answer)) return *value;
    return Pick(lookup, std::get<F2Pick>(*answer).Keys);
  }

  // Picks rows of the lookup's table by key: one row as [row] for a single choice, every
  // row found as [row, row, ...] for a multiple choice; Null when no key is found.
  Variant Pick(const Variant& lookup, const std::vector<std::string>& keys) {
    std::string key =
        UpperCase(Trim(store_.TextOf(lookup[0]))) + "-" + Trim(store_.TextOf(lookup[1]));
    bool multiSelect = lookup[3].AsBoolean();
    std::vector<Variant> rows;
    for (const auto& wanted : keys) {
      if (wanted.empty()) continue;  // an empty key would read the whole table
      std::vector<SqlRow> found;
      if (key == "KRPMF-01") {
        found = ItemRows(store_, wanted);
      } else if (key == "HXNMS-01") {
        auto params = ParameterList(lookup[2]);
        found = NoteSignLookupRows(
            store_, params.empty() ? std::string() : store_.TextOf(params[0]), wanted);
      } else {
        throw EOleError("F2GetData: no lookup table for " + key);
      }
      for (const auto& row : found) rows.push_back(store_.DbRow(row));
      if (!multiSelect && !rows.empty()) break;
    }
    if (rows.empty()) return Variant::Null();
    return Variant::ArrayOf(std::move(rows));
  }

  PartnerStore& store_;
};

}  // namespace

DispatchPtr NewF2Window(PartnerStore& store) {
  return std::make_shared<F2Window>(store);
}

}  // namespace krp::partners
