/*
 * Captures the first argument of every Request call made on the report server, through an invoke
 * observer registered for this object's lifetime. The "record" command turns the latest such
 * argument into a JSON event. RecordEvent expects a 0-based array holding a 1-based header at 0,
 * 1-based condition texts at 1 and 1-based values at 2, with schedule and dynamic fields at 3 and
 * 4 when present. The "jobs" command instead reads the requests kept in the partner store.
 */
#include "host/RecordCommands.h"

#include <array>

#include "host/CallTracer.h"
#include "partners/ReportServer.h"
#include "platform/CodePage.h"
#include "platform/TextCase.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

using CommandError = HostSession::CommandError;

// What each element of the header means, by its index (1 to 14).
constexpr std::array<const char*, 15> kHeaderNames = {
    "",       "program",  "headerCount",  "conditionCount", "company",
    "user",   "database", "filledAt",     "serverClass",    "reportKind",
    "timing", "startAt",  "notification", "output",         "extension"};

// The low bound is checked as well as the rank, because the record is 0-based while its parts are
// 1-based.
bool IsOneDim(const Variant& value, int low) {
  return value.IsArray() && value.DimCount() == 1 && value.LowBound() == low;
}

// A variant that is not text gives an empty string.
std::string Utf8Of(const Variant& text) {
  if (text.IsWideString()) return Utf16ToUtf8(text.AsWideString());
  if (text.IsAnsiString()) return AnsiToUtf8(text.AsString());
  return {};
}

// A text element as a plain string; anything else in typed JSON.
void Member(EventLine& line, std::string_view name, const Variant& value) {
  if (value.IsString()) {
    line.Text(name, Utf8Of(value));
  } else {
    line.Value(name, value);
  }
}

}  // namespace

EventLine RecordEvent(const Variant& record) {
  EventLine line("record");
  // Another shape, or fewer than three elements (high bound below 2), is written whole under
  // "value".
  if (!IsOneDim(record, 0) || record.HighBound() < 2) {
    // Not a record the module builds: shown as it came.
    return line.Value("value", record);
  }
  const Variant& header = record[0];
  EventLine head = EventLine::Object();
  if (IsOneDim(header, 1)) {
    for (int i = 1; i <= header.HighBound(); ++i) {
      // Slot 0 of the name table is unused because the header starts at 1. From index 15 on,
      // elements are named by position, e.g. "element15".
      const std::string name = i < static_cast<int>(kHeaderNames.size())
                                   ? kHeaderNames[static_cast<std::size_t>(i)]
                                   : "element" + std::to_string(i);
      Member(head, name, header[i]);
    }
  }
  line.Raw("header", head.Json());

  const Variant& texts = record[1];
  const Variant& values = record[2];
  std::string conditions = "[";
  if (IsOneDim(texts, 1) && IsOneDim(values, 1)) {
    // The longer array sets the count. With 3 texts and 5 values, conditions 4 and 5 get
    // empty-variant caption and control but keep their values.
    for (int i = 1; i <= texts.HighBound() || i <= values.HighBound(); ++i) {
      EventLine condition = EventLine::Object();
      const Variant text = i <= texts.HighBound() ? texts[i] : Variant();
      // A text is either a 0-based [caption, control] pair or a caption alone, in which case
      // control is an empty variant.
      const bool pair = IsOneDim(text, 0) && text.HighBound() >= 1;
      Member(condition, "caption", pair ? text[0] : text);
      Member(condition, "control", pair ? text[1] : Variant());
      condition.Value("value", i <= values.HighBound() ? values[i] : Variant());
      // The condition objects are joined by hand into a raw JSON array, with a comma before each
      // one except the first.
      conditions += (i > 1 ? "," : "") + condition.Json();
    }
  }
  line.Raw("conditions", conditions + "]");
  if (record.HighBound() >= 4) {
    line.Value("schedule", record[3]);
    line.Value("dynamicFields", record[4]);
  }
  return line;
}

RecordCommands::RecordCommands(HostSession& session, const partners::PartnerStore& store)
    : observer_(AddInvokeObserver([this](const InvokeRecord& call) {
        if (IsReportServer(*call.Object) && SameTextOrdinal(call.Name, "Request") &&
            !call.Args.empty()) {
          last_ = call.Args[0];
        }
      })) {
  session.AddCommand("record", [this, &session](const ScriptCommand& command) {
    if (command.Words.size() != 1) throw CommandError("usage: record");
    // last_ stays empty until such a call has been seen.
    if (last_.IsEmpty()) throw CommandError("the module has sent the report server no record yet");
    session.Events().Write(RecordEvent(last_));
  });
  session.AddCommand("jobs", [&session, &store](const ScriptCommand& command) {
    if (command.Words.size() != 1) throw CommandError("usage: jobs");
    for (const partners::SubmittedRequest& job : partners::SubmittedRequests(store)) {
      EventLine line("job");
      line.Text("job", job.JobNumber)
          .Text("program", job.ProgramID)
          .Text("company", job.CompanyID)
          .Text("user", job.UserID)
          .Text("database", job.DatabaseID)
          .Text("submittedAt", job.SubmittedAt)
          .Raw("record", job.RecordJson);
      session.Events().Write(line);
    }
  });
}

RecordCommands::~RecordCommands() {
  // Unregistering is needed because the observer's lambda captures this.
  RemoveInvokeObserver(observer_);
}

}  // namespace krp::host
