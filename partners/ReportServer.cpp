/*
 * Implements the report server as an automation object whose methods and properties are bound to
 * lambdas in its constructor. A Request runs three checks in order: a refusal queued in the
 * script, the periodic-job check, then the record format check. A record that passes all three is
 * stored inside InTransaction, together with its schedule when the record has five elements. In a
 * dry run it is only answered with the number it would have had. SubmittedRequests reads the
 * stored rows back in row order.
 */
#include "partners/ReportServer.h"

#include <algorithm>
#include <optional>

#include "partners/PartnerScript.h"
#include "partners/RequestRecordCheck.h"
#include "partners/ScheduledJobs.h"
#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"

namespace krp::partners {
namespace {

// This is the upper bound for the JobNumberDigits setting; the clamp's lower bound is 1.
constexpr int kMaxJobNumberDigits = 20;

class ReportServer : public DispatchObject {
 public:
  ReportServer(PartnerStore& store, bool dryRun)
      : DispatchObject(kReportServerProgId), store_(store), dryRun_(dryRun) {
    // This runs before any method can be called, so the periodic_jobs table exists before Keep or
    // NextRuns use it.
    PreparePeriodicJobs(store_);
    Method("Request", [this](std::span<Variant> args) { return Request(Arg(args, 0)); });
    Property("ErrorDescript", [this] { return Variant(Utf8ToUtf16(lastError_)); });
    Property("SQLType", [this] {
      return Variant(static_cast<std::int32_t>(store_.IntSetting("SQLType", 1)));
    });
    Method("GetPower", [this](std::span<Variant> args) { return GetPower(Arg(args, 0)); });
    Method("NextRuns", [this](std::span<Variant> args) {
      return NextRunsReply(store_, Arg(args, 0), Arg(args, 1));
    });
  }

 private:
  // Never raises: whatever goes wrong is a refusal the caller can read in ErrorDescript.
  Variant Request(const Variant& record) {
    lastError_.clear();
    // A refusal queued in the script is used before either check runs.
    std::optional<std::string> reason = PartnerScript::TakeRefusal();
    // A periodic job's schedule is read as the server will run it, and its reasons say so;
    // every record is then checked against the record's format.
    if (!reason) reason = PeriodicJobRefusal(record);
    if (!reason) reason = CheckRequestRecord(record);
    if (!reason) {
      try {
        // Any std::exception from storing becomes the refusal reason, so the caller still gets
        // "ERROR" and can read why.
        return Variant(Utf8ToUtf16(dryRun_ ? DryRunAnswer() : Keep(record)));
      } catch (const std::exception& error) {
        reason = std::string("報表需求無法儲存: ") + error.what();
      }
    }
    lastError_ = *reason;
    return Variant(u"ERROR");
  }

  // Inserts the request, then builds the job number from the new row id and writes it back. The
  // periodic insert runs in the same InTransaction call. Example: row id 42 with 8 digits gives
  // "00000042". The program id is stored trimmed and upper-cased.
  std::string Keep(const Variant& record) {
    const Variant& header = record[0];
    std::string jobNumber;
    store_.InTransaction([&] {
      store_.Execute(
          "INSERT INTO requests (program_id, company_id, user_id, database_id, submitted_at, "
          "record) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {UpperCase(Trim(store_.TextOf(header[1]))), store_.TextOf(header[4]),
           store_.TextOf(header[5]), store_.TextOf(header[6]), store_.Stamp(),
           VariantToJson(record)});
      std::int64_t jobNo = store_.LastInsertRowId();
      jobNumber = JobNumberText(jobNo);
      store_.Execute("UPDATE requests SET job_number = ? WHERE job_no = ?", {jobNumber, jobNo});
      if (record.HighBound() == 4) KeepPeriodicJob(store_, jobNo, record);
    });
    return jobNumber;
  }

  // Zero-padded to the configured width, never cut: a cut number would not be unique.
  std::string JobNumberText(std::int64_t jobNo) const {
    // Example: with jobNo 1234, a setting of 3 leaves "1234" uncut; a setting of 25 is clamped to
    // 20 digits.
    std::string text = std::to_string(jobNo);
    std::size_t digits = static_cast<std::size_t>(
        std::clamp(store_.IntSetting("JobNumberDigits", 8), 1, kMaxJobNumberDigits));
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
  }

  // A request checked and not kept: the number the job would have had, marked so that no
  // one takes it for a job.
  std::string DryRunAnswer() const {
    // Reads the AUTOINCREMENT counter that SQLite keeps in sqlite_sequence; with no row there the
    // next number is 1. Example: seq 41 at 8 digits gives "DRYRUN-00000042".
    auto rows = store_.Query("SELECT seq FROM sqlite_sequence WHERE name = 'requests'");
    std::int64_t last = rows.empty() || !rows[0][0] ? 0 : std::stoll(*rows[0][0]);
    return "DRYRUN-" + JobNumberText(last + 1);
  }

  Variant GetPower(const Variant& request) {
    if (request.DimCount() != 1 || request.LowBound() != 0 || request.HighBound() != 3)
      BadArguments("GetPower", "[database id, user id, program id, \"\"] with bounds 0 to 3");
    std::string user = store_.TextOf(request[1]);
    // A row for the program itself wins over the user's row for every program ("*").
    auto rows = store_.Query(
        "SELECT group_id, flag2, flag3, mask, item5, item6, text2, text3 FROM user_powers "
        "WHERE database_id = ? AND user_id = ? AND (program_id = ? OR program_id = '*') "
        "ORDER BY program_id = '*' LIMIT 1",
        {store_.TextOf(request[0]), user, store_.TextOf(request[2])});
    std::string rights, text2, text3;
    if (!rows.empty()) {
      const auto& row = rows[0];
      // Joins the six rights columns with commas; a NULL column adds an empty field, so a found
      // row always gives five commas.
      for (std::size_t i = 0; i < 6; ++i) rights += (i ? "," : "") + row[i].value_or("");
      text2 = row[6].value_or("");
      text3 = row[7].value_or("");
    }
    return Variant::ArrayOf({Variant(Utf8ToUtf16(user)), Variant(Utf8ToUtf16(rights)),
                             Variant(Utf8ToUtf16(text2)), Variant(Utf8ToUtf16(text3))});
  }

  PartnerStore& store_;
  bool dryRun_;
  std::string lastError_;
};

}  // namespace

DispatchPtr NewReportServer(PartnerStore& store, bool dryRun) {
  return std::make_shared<ReportServer>(store, dryRun);
}

std::vector<SubmittedRequest> SubmittedRequests(const PartnerStore& store) {
  std::vector<SubmittedRequest> requests;
  for (auto& row :
       store.Query("SELECT job_number, program_id, company_id, user_id, database_id, submitted_at, "
                   "record FROM requests ORDER BY job_no")) {
    requests.push_back(SubmittedRequest{
        row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or(""),
        row[4].value_or(""), row[5].value_or(""), row[6].value_or("")});
  }
  return requests;
}

}  // namespace krp::partners
