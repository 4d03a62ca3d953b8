/*
 * Turns automation calls, as the platform reports them to invoke observers, into "call" event
 * lines. The constructor registers an observer that keeps only report-server calls unless
 * everyPartner is set and writes the line CallEvent builds; the destructor unregisters that
 * observer by the id it was given.
 */
#include "host/CallTracer.h"

#include <utility>

#include "partners/InputDay.h"
#include "partners/ReportServer.h"
#include "partners/WorkCenterManager.h"
#include "platform/CodePage.h"
#include "platform/TextCase.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

// Integrators read these names; they do not follow the partners' class names when those
// change.
constexpr std::pair<const char*, const char*> kPartnerNames[] = {
    {partners::kWorkCenterManagerProgId, "manager"},
    {"TorvelWorkCenter.VarManager", "variable manager"},
    {"TorvelWorkCenter.Validator", "validator"},
    {"TorvelWorkCenter.F2Window", "F2 window"},
    {"TorvelWorkCenter.Counter", "counter"},
    {"TorvelWorkCenter.Phrase", "phrase"},
    {partners::kInputDayProgId, "date quick-pick"},
    {partners::kReportServerProgId, "report server"},
};

}  // namespace

std::string PartnerObjectName(const AutomationObject& object) {
  std::string className = object.ClassName();
  // The first table entry whose name SameTextOrdinal matches wins; a class in no entry passes
  // through unchanged.
  for (const auto& [name, shown] : kPartnerNames) {
    if (SameTextOrdinal(className, name)) return shown;
  }
  return className;
}

bool IsReportServer(const AutomationObject& object) {
  return SameTextOrdinal(object.ClassName(), partners::kReportServerProgId);
}

EventLine CallEvent(const InvokeRecord& record) {
  // Each argument is already typed JSON, so the list is joined by hand and added with Raw rather
  // than quoted again; a call without arguments gives "[]".
  std::string args = "[";
  for (std::size_t i = 0; i < record.Args.size(); ++i) {
    if (i) args += ",";
    args += VariantToJson(record.Args[i]);
  }
  args += "]";
  EventLine line("call");
  line.Text("object", PartnerObjectName(*record.Object))
      .Text("name", record.Name)
      .Raw("args", args);
  // A reply wins over an error; with neither, "error" is an empty text.
  if (record.Reply) {
    line.Value("reply", *record.Reply);
  } else {
    line.Text("error", record.Error ? AnsiToUtf8(record.Error->what()) : std::string());
  }
  return line;
}

CallTracer::CallTracer(EventWriter& events, bool everyPartner)
    : observer_(AddInvokeObserver([&events, everyPartner](const InvokeRecord& record) {
        if (everyPartner || IsReportServer(*record.Object)) events.Write(CallEvent(record));
      })) {}

CallTracer::~CallTracer() {
  RemoveInvokeObserver(observer_);
}

}  // namespace krp::host
