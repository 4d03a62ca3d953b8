#include "partners/PartnerScript.h"
#include "partners/ServiceObjects.h"

namespace krp::partners {
namespace {

// The common-phrase picker: a window of the server, played by the script in headless use.
class Phrase : public DispatchObject {
 public:
  explicit Phrase(PartnerStore& store) : DispatchObject("TorvelWorkCenter.Phrase"), store_(store) {
    // (user id, database id, window handle): the picker is modal over that window.
    Method("GetPhrase", [this](std::span<Variant>) {
      return store_.DbText(PartnerScript::TakePhrase().value_or(std::string()));
    });
  }

 private:
  PartnerStore& store_;
};

}  // namespace

DispatchPtr NewPhrase(PartnerStore& store) {
  return std::make_shared<Phrase>(store);
}

}  // namespace krp::partners
