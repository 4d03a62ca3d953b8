/*
 * Binds each partner name to a factory; the work-center manager and report server factories
 * capture the caller's store by pointer, so every object they create shares that one store.
 */
#include "partners/Partners.h"

namespace krp::partners {

void RegisterPartners(PartnerStore& store, PartnerOptions options) {
  PartnerStore* shared = &store;
  RegisterAutomationClass(kWorkCenterManagerProgId,
                          [shared] { return NewWorkCenterManager(*shared); });
  RegisterAutomationClass(kInputDayProgId, [] { return NewInputDay(); });
  // The options are captured by value, so the DryRun flag is fixed when this runs, not when a
  // server is created.
  RegisterAutomationClass(kReportServerProgId,
                          [shared, options] { return NewReportServer(*shared, options.DryRun); });
}

void UnregisterPartners() {
  UnregisterAutomationClass(kWorkCenterManagerProgId);
  UnregisterAutomationClass(kInputDayProgId);
  UnregisterAutomationClass(kReportServerProgId);
  PartnerScript::Clear();
}

}  // namespace krp::partners
