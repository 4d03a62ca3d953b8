#pragma once
// The report server "ZeredaVididuzS.dmZeredaVididuz": it takes report request records,
// keeps each one with a job number, and answers the user's rights and its SQL type.
//
//   Request(record)   -> the job number as a wide string ("00000001", unique and
//                        increasing, kept across runs in a file store), or "ERROR" when
//                        the record is refused (a malformed one: RequestRecordCheck.h);
//                        ErrorDescript then says why. A server made for a dry run checks
//                        and answers "DRYRUN-" and the number the job would have had, and
//                        keeps nothing
//   ErrorDescript     -> the reason the last Request was refused (empty after a success)
//   SQLType           -> an integer (setting "SQLType")
//   GetPower([database id, user id, program id, ""])
//                     -> [0..3]: user id, rights "group,flag2,flag3,mask,item5,item6",
//                        two texts; empty rights for a user the database does not know
//   NextRuns(job number, count)
//                     -> the next runs of a periodic job at or after the server's clock:
//                        [0..k-1] of [date-time, condition array as that run sees it]
//                        (ScheduledJobs.h, which also tells how periodic records are
//                        checked before they are kept)
#include <string>
#include <vector>

#include "partners/PartnerStore.h"
#include "platform/Automation.h"

namespace krp::partners {

inline constexpr const char* kReportServerProgId = "ZeredaVididuzS.dmZeredaVididuz";

DispatchPtr NewReportServer(PartnerStore& store, bool dryRun = false);

// A request the server accepted.
struct SubmittedRequest {
  std::string JobNumber;
  std::string ProgramID, CompanyID, UserID, DatabaseID;  // from the request header
  std::string SubmittedAt;                               // "yyyy-mm-dd hh:nn:ss.zzz"
  std::string RecordJson;                                // the record as typed JSON
};
// Every accepted request, in job-number order.
std::vector<SubmittedRequest> SubmittedRequests(const PartnerStore& store);

}  // namespace krp::partners
