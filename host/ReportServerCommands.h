#pragma once
// The script's questions to the report server the host serves in-process (the one the
// module reaches at 127.0.0.1, on the host's --data):
//   runs JOB N   the next N runs of periodic job JOB (its number as the server answered it)
//                at or after the clock (--now):
//     {"event":"runs","job":JOB,"runs":[{"at":{"date":"YYYY-MM-DD hh:mm:ss.zzz"},
//                                        "values":CONDITIONS},...]}
//     each run's moment and the condition array it sees, in the typed JSON of variants.
// The question is the host's own, so it writes no call event.
#include "host/HostSession.h"

namespace krp::host {

void AddReportServerCommands(HostSession& session);

}  // namespace krp::host
