#include "partners/ReportServer.h"

#include <algorithm>
#include <optional>

#include "partners/PartnerScript.h"
#include "partners/ScheduledJobs.h"
#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"

namespace krp::partners {
namespace {

constexpr int kMaxJobNumberDigits = 20;

bool IsOneDimArray(const Variant& value, int lo) {
  return value.DimCount() == 1 && value.LowBound() == lo;
}

// Why a record cannot be run, or nothing when it has the shape the server reads.
std::optional<std::string> Refusal(const PartnerStore& store, const Variant& record) {
  try {
    if (!IsOneDimArray(record, 0) || (record.HighBound() != 2 && record.HighBound() != 4))
      return "報表需求記錄應為 [0..2] 或 [0..4] 的陣列";
    const Variant& header = record[0];
    if (!IsOneDimArray(header, 1) || header.HighBound() < 9)
      return "表頭應為 [1..H] 的陣列, H 至少為 9";
    if (header[2].AsInteger() != header.HighBound()) return "表頭元素個數與表頭第 2 個元素不符";
    if (Trim(store.TextOf(header[1])).empty()) return "表頭缺少程式代號";
    int conditions = header[3].AsInteger();
    for (int i : {1, 2}) {
      if (!IsOneDimArray(record[i], 1) || record[i].HighBound() != conditions)
        return "條件陣列大小與表頭的條件個數不符";
    }
    if (record.HighBound() == 4 && (!IsOneDimArray(record[3], 0) || record[3].HighBound() != 3 ||
                                    !IsOneDimArray(record[4], 0)))
      return "週期性工作缺少排程陣列或動態欄位陣列";
  } catch (const EVariantError&) {
    return "表頭的元素型態不正確";
  }
  return std::nullopt;
}

class ReportServer : public DispatchObject {
 public:
  explicit ReportServer(PartnerStore& store) : DispatchObject(kReportServerProgId), store_(store) {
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
    std::optional<std::string> reason = PartnerScript::TakeRefusal();
    if (!reason) reason = PeriodicJobRefusal(record);
    if (!reason) reason = Refusal(store_, record);
    if (!reason) {
      try {
        return Variant(Utf8ToUtf16(Keep(record)));
      } catch (const std::exception& error) {
        reason = std::string("報表需求無法儲存: ") + error.what();
      }
    }
    lastError_ = *reason;
    return Variant(u"ERROR");
  }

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
      // Zero-padded to the configured width, never cut: a cut number would not be unique.
      jobNumber = std::to_string(jobNo);
      std::size_t digits = static_cast<std::size_t>(
          std::clamp(store_.IntSetting("JobNumberDigits", 8), 1, kMaxJobNumberDigits));
      if (jobNumber.size() < digits) jobNumber.insert(0, digits - jobNumber.size(), '0');
      store_.Execute("UPDATE requests SET job_number = ? WHERE job_no = ?", {jobNumber, jobNo});
      if (record.HighBound() == 4) KeepPeriodicJob(store_, jobNo, record);
    });
    return jobNumber;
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
      for (std::size_t i = 0; i < 6; ++i) rights += (i ? "," : "") + row[i].value_or("");
      text2 = row[6].value_or("");
      text3 = row[7].value_or("");
    }
    return Variant::ArrayOf({Variant(Utf8ToUtf16(user)), Variant(Utf8ToUtf16(rights)),
                             Variant(Utf8ToUtf16(text2)), Variant(Utf8ToUtf16(text3))});
  }

  PartnerStore& store_;
  std::string lastError_;
};

}  // namespace

DispatchPtr NewReportServer(PartnerStore& store) {
  return std::make_shared<ReportServer>(store);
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
