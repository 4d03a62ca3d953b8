/*
 * Adds the "runs" command. It creates the report server from its ProgID and calls NextRuns with
 * the job as UTF-16 text and the count. Each element of the result becomes an object with "at"
 * taken from its element 0 and "values" from its element 1. The loop follows the result's own
 * bounds, so every element after the low bound gets a leading comma.
 */
#include "host/ReportServerCommands.h"

#include "partners/ReportServer.h"
#include "platform/CodePage.h"

namespace krp::host {

void AddReportServerCommands(HostSession& session) {
  session.AddCommand("runs", [&session](const ScriptCommand& command) {
    if (command.Words.size() != 3) throw HostSession::CommandError("usage: runs JOB N");
    const std::string& job = command.Words[1].Text;
    const std::int32_t count = IntegerWord(command.Words[2], "count of runs");
    const DispatchPtr server = CreateOleObject(partners::kReportServerProgId).AsDispatch();
    std::vector<Variant> args{Variant(Utf8ToUtf16(job)), Variant(count)};
    const Variant runs = server->Invoke("NextRuns", InvokeKind::Method, args);
    std::string list = "[";
    for (int i = runs.LowBound(); i <= runs.HighBound(); ++i) {
      if (i > runs.LowBound()) list += ",";
      list += EventLine::Object().Value("at", runs[i][0]).Value("values", runs[i][1]).Json();
    }
    list += "]";
    session.Events().Write(EventLine("runs").Text("job", job).Raw("runs", list));
  });
}

}  // namespace krp::host
