#pragma once
// Wires the reference partners into the process-wide automation class registry, under the
// programmatic names the module creates them by:
//   "TorvelWorkCenter.Manager"        the work-center manager (WorkCenterManager.h)
//   "RidurUreZ.Class1"                the date quick-pick (InputDay.h)
//   "ZeredaVididuzS.dmZeredaVididuz"  the report server (ReportServer.h)
// A host calls RegisterPartners once with its store, which must outlive every object the
// partners hand out; tests unregister again so that the next test starts clean.
#include "partners/InputDay.h"
#include "partners/PartnerScript.h"
#include "partners/PartnerStore.h"
#include "partners/ReportServer.h"
#include "partners/WorkCenterManager.h"

namespace krp::partners {

// How the partners behave for a run.
struct PartnerOptions {
  bool DryRun = false;  // the report server checks requests and keeps none
};

void RegisterPartners(PartnerStore& store, PartnerOptions options = {});
// Removes the three names and forgets any scripted answers still queued.
void UnregisterPartners();

}  // namespace krp::partners
