#include "partners/Partners.h"

namespace krp::partners {

void RegisterPartners(PartnerStore& store) {
  PartnerStore* shared = &store;
  RegisterAutomationClass(kWorkCenterManagerProgId,
                          [shared] { return NewWorkCenterManager(*shared); });
  RegisterAutomationClass(kInputDayProgId, [] { return NewInputDay(); });
  RegisterAutomationClass(kReportServerProgId, [shared] { return NewReportServer(*shared); });
}

void UnregisterPartners() {
  UnregisterAutomationClass(kWorkCenterManagerProgId);
  UnregisterAutomationClass(kInputDayProgId);
  UnregisterAutomationClass(kReportServerProgId);
  PartnerScript::Clear();
}

}  // namespace krp::partners
