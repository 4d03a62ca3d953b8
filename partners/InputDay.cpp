/*
 * Creates the date quick-pick object. Its ShowInputDay requires a one-dimensional array with
 * bounds 0..2. It then answers the oldest scripted date from PartnerScript as a wide string, or
 * the empty text when nothing is queued.
 */
#include "partners/InputDay.h"

#include "partners/PartnerScript.h"
#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"

namespace krp::partners {
namespace {

class InputDay : public DispatchObject {
 public:
  InputDay() : DispatchObject(kInputDayProgId) {
    Method("ShowInputDay", [](std::span<Variant> args) {
      const Variant& request = Arg(args, 0);
      if (request.DimCount() != 1 || request.LowBound() != 0 || request.HighBound() != 2)
        BadArguments("ShowInputDay", "[ROC calendar wanted, start date, database id]");
      return Variant(Utf8ToUtf16(PartnerScript::TakeInputDay().value_or(std::string())));
    });
  }
};

}  // namespace

DispatchPtr NewInputDay() {
  return std::make_shared<InputDay>();
}

}  // namespace krp::partners
