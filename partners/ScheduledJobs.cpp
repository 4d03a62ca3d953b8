/*
 * Turns a periodic record's schedule, range and dynamic fields into a PeriodicJob, refusing what
 * cannot run, then stores and replays that job. The report server calls PeriodicJobRefusal before
 * accepting, KeepPeriodicJob inside its insert, and NextRunsReply to list coming runs. NextRuns
 * rebuilds the job from the stored JSON through the same ReadJob, so stored and incoming schedules
 * are read alike. RunsFrom walks repetitions from today, expands each run day into its time slots,
 * and applies the dynamic fields to the condition values for that day.
 */
#include "partners/ScheduledJobs.h"

#include <charconv>

#include "lib/DateUtils.h"
#include "lib/PeriodicSchedule.h"
#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"

namespace krp::partners {
namespace {

constexpr int kMinutesPerDay = 24 * 60;

// A kept job's schedule, dynamic field array and condition array are the record's own, as
// typed JSON; the first run is the date the schedule was read from.
constexpr const char* kPeriodicJobsTable =
    "CREATE TABLE IF NOT EXISTS periodic_jobs ("
    " job_no INTEGER PRIMARY KEY REFERENCES requests (job_no),"
    " first_run TEXT NOT NULL,"
    " schedule TEXT NOT NULL,"
    " dynamic_fields TEXT NOT NULL,"
    " condition_values TEXT NOT NULL)";

// A periodic record's schedule, read and checked: what the server needs to repeat it.
struct PeriodicJob {
  TCycle Cycle;
  AnsiString FirstRun;
  // Example: run time 08:00 with hour-minute interval "0130" gives 480, 570, 660, ... up to 1380;
  // the other styles have one slot.
  std::vector<int> Slots;      // minutes after midnight of each run of a run day
  std::int64_t RunLimit = -1;  // runs in all; -1 without a limit
  AnsiString EndYmd;           // "" without an end date
  Variant Schedule, DynamicFields, Values;
};

// A refusal's words; user texts quoted in UTF-8.
std::string Quoted(const AnsiString& text) {
  return "\"" + AnsiToUtf8(text) + "\"";
}

bool IsArrayFrom0(const Variant& value) {
  return value.DimCount() == 1 && value.LowBound() == 0;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int TwoDigits(std::string_view text) {
  // Assumes two digit characters at the front; callers check with IsDigits first.
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// "hh:mm" of a time of day, in minutes after midnight.
std::optional<int> TimeOfDay(const AnsiString& text) {
  if (text.size() != 5 || text[2] != ':' || !IsDigits(text.substr(0, 2)) ||
      !IsDigits(text.substr(3, 2)))
    return std::nullopt;
  const int hour = TwoDigits(text), minute = TwoDigits(text.substr(3));
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

// "hhmm" of the hour-and-minute cycle, in minutes; never 0.
std::optional<int> Interval(const AnsiString& text) {
  if (text.size() != 4 || !IsDigits(text)) return std::nullopt;
  const int hours = TwoDigits(text), minutes = TwoDigits(text.substr(2));
  // Example: "0130" gives 90, while "0000" and "2460" give nothing.
  if (hours > 23 || minutes > 59 || hours + minutes == 0) return std::nullopt;
  return hours * 60 + minutes;
}

bool IsDate(const AnsiString& ymd) {
  return !ymd.empty() && IsValidYmd(ymd);
}

std::optional<std::string> CycleRefusal(const TCycle& cycle) {
  if (cycle.Style < cs_EveryDays || cycle.Style > cs_HourMin)
    return "循環模式應為 0 (每天), 1 (每週), 2 (每月) 或 3 (時分), 而不是 " + IntToStr(cycle.Style);
  if (cycle.Style == cs_HourMin) {
    if (!Interval(cycle.HourMin))
      return "時分循環應為 hhmm (時 00..23, 分 00..59, 不可皆為 0), 而不是 " +
             Quoted(cycle.HourMin);
    return std::nullopt;
  }
  // Every style except hour-minute needs a numeric interval count.
  if (!ScheduleNumber(cycle.Count)) return "循環的間隔 " + Quoted(cycle.Count) + " 不是數字";
  // Only the weekly cycle and the nth-weekday monthly form name a weekday, so only they need
  // Weekday to be 0..6.
  const bool byWeekday = cycle.Style == cs_EveryWeeks ||
                         (cycle.Style == cs_EveryMonths && cycle.MonthForm != mf_DayOfMonth);
  if (cycle.Style == cs_EveryMonths) {
    if (cycle.MonthForm != mf_DayOfMonth && cycle.MonthForm != mf_NthWeekday)
      return "每月的模式應為 0 (日期) 或 1 (星期), 而不是 " + IntToStr(cycle.MonthForm);
    if (cycle.MonthForm == mf_DayOfMonth && !ScheduleNumber(cycle.Day))
      return "每月的日期 " + Quoted(cycle.Day) + " 不是數字";
    if (cycle.MonthForm == mf_NthWeekday && (cycle.Nth < 0 || cycle.Nth > kLastWeekdayOfMonth))
      return "每月的第幾個星期應為 0 到 3 (第 1 到第 4 個) 或 4 (最後), 而不是 " +
             IntToStr(cycle.Nth);
  }
  if (byWeekday && (cycle.Weekday < 0 || cycle.Weekday > 6))
    return "星期應為 0 (星期日) 到 6 (星期六), 而不是 " + IntToStr(cycle.Weekday);
  return std::nullopt;
}

std::optional<std::string> RangeRefusal(const TCycleRange& range) {
  if (!IsDate(range.StartYmd)) return "開始日期 " + Quoted(range.StartYmd) + " 不是日期";
  // Each end mode checks only the field it uses: Runs for mode 1 and EndYmd for mode 2.
  switch (range.End) {
    case ce_NoEnd:
      return std::nullopt;
    case ce_AfterRuns:
      if (!ScheduleNumber(range.Runs)) return "反覆次數 " + Quoted(range.Runs) + " 不是數字";
      return std::nullopt;
    case ce_EndDate:
      if (!IsDate(range.EndYmd)) return "結束日期 " + Quoted(range.EndYmd) + " 不是日期";
      if (EndDateBeforeStart(range.StartYmd, range.EndYmd))
        return "結束日期 " + Quoted(range.EndYmd) + " 早於開始日期 " + Quoted(range.StartYmd);
      return std::nullopt;
    default:
      return "循環範圍應為 0 (沒有結束日期), 1 (反覆次數) 或 2 (結束日期), 而不是 " +
             IntToStr(range.End);
  }
}

// The entry (1-based) that cannot be applied for the run date; 0 when all can.
int UnappliableEntry(const Variant& values, const Variant& dynamicFields,
                     const AnsiString& runYmd) {
  // Applies all entries at once. Only when that fails is each entry tried alone, wrapped as [1,
  // entry], to find the first one that fails.
  if (ApplyDynamicFields(values, Variant(), dynamicFields, runYmd).IsArray()) return 0;
  for (int i = 1; i <= dynamicFields.HighBound(); ++i) {
    const Variant one = Variant::ArrayOf({Variant(std::int32_t{1}), dynamicFields[i]});
    if (!ApplyDynamicFields(values, Variant(), one, runYmd).IsArray()) return i;
  }
  // A value past the last entry keeps the result non-zero, so the caller still refuses.
  return dynamicFields.HighBound() + 1;  // only the count is wrong, which the caller checks first
}

std::optional<std::string> DynamicFieldsRefusal(const Variant& values, const Variant& dynamicFields,
                                                const AnsiString& firstRun) {
  try {
    // AsInteger can throw when element 0 is not numeric, and that case gets its own message.
    if (!IsArrayFrom0(dynamicFields) || dynamicFields[0].AsInteger() != dynamicFields.HighBound())
      return "動態欄位陣列應為 [0..n] 的陣列, 第 0 個元素為 n";
  } catch (const EVariantError&) {
    return "動態欄位陣列的第 0 個元素應為個數 n";
  }
  // What the form sends when its entries could not be applied for the first run.
  if (!values.IsArray()) return "條件陣列不是陣列: 動態欄位無法套用於第一次執行日";
  if (const int i = UnappliableEntry(values, dynamicFields, firstRun)) {
    AnsiString entry;
    try {
      entry = dynamicFields[i].AsString();
    } catch (const EVariantError&) {
    }
    // Separators are shown as '|' so the entry's fields are readable in the message.
    for (char& c : entry) {
      if (c == kDynamicFieldSeparator) c = '|';
    }
    return "第 " + IntToStr(i) + " 個動態欄位 " + Quoted(entry) +
           " 無法套用於第一次執行日: 欄位不是數字, 或條件索引不在條件陣列中";
  }
  return std::nullopt;
}

// Reads the periodic parts of a record, or says why they cannot be run.
std::optional<PeriodicJob> ReadJob(const Variant& schedule, const Variant& dynamicFields,
                                   const Variant& values, std::string& reason) {
  PeriodicJob job;
  job.Schedule = schedule;
  job.DynamicFields = dynamicFields;
  job.Values = values;
  // refuse stores the reason and yields nullopt, so each failure is a single return.
  const auto refuse = [&reason](std::string why) {
    reason = std::move(why);
    return std::nullopt;
  };
  if (!IsArrayFrom0(schedule) || schedule.HighBound() != 3)
    return refuse("週期性工作的排程陣列應為 [0..3] 的陣列");
  TCycleRange range;
  // Any EVariantError the inner handlers do not catch, such as AsString on a non-text element,
  // ends in the general element-type refusal.
  try {
    if (schedule[0].AsString() != "Y") return refuse("排程陣列的週期旗標應為 \"Y\"");
    const std::optional<int> runTime = TimeOfDay(schedule[1].AsString());
    if (!runTime)
      return refuse("執行時間應為 hh:mm (00:00 到 23:59), 而不是 " +
                    Quoted(schedule[1].AsString()));
    try {
      job.Cycle = ReadCycleArray(schedule[2]);
    } catch (const EVariantError&) {
      return refuse("循環模式陣列應為 [模式, 參數], 參數依模式而定");
    }
    if (auto why = CycleRefusal(job.Cycle)) return refuse(*why);
    try {
      range = ReadCycleRangeArray(schedule[3]);
    } catch (const EVariantError&) {
      return refuse(
          "循環範圍陣列應為 [開始日期, 0], [開始日期, 1, 次數] 或 [開始日期, 2, 結束日期]");
    }
    if (auto why = RangeRefusal(range)) return refuse(*why);
    job.Slots = {*runTime};
    if (job.Cycle.Style == cs_HourMin) {
      // This cannot be empty here because CycleRefusal already accepted HourMin.
      const int every = *Interval(job.Cycle.HourMin);
      // Slots after the run time are added only up to midnight, so a run day's runs never cross
      // into the next day.
      for (int minute = *runTime + every; minute < kMinutesPerDay; minute += every)
        job.Slots.push_back(minute);
    }
  } catch (const EVariantError&) {
    return refuse("排程陣列的元素型態不正確");
  }
  // Hours and minutes run from the start date; the other styles from their first run.
  job.FirstRun =
      job.Cycle.Style == cs_HourMin ? range.StartYmd : ComputeFirstRun(range.StartYmd, job.Cycle);
  // An empty first run means ComputeFirstRun found none from the start date.
  if (job.FirstRun.empty())
    return refuse("無法由開始日期 " + Quoted(range.StartYmd) + " 算出第一次執行日");
  // A count below 1 is 1, as for the intervals.
  if (range.End == ce_AfterRuns) job.RunLimit = std::max(1, *ScheduleNumber(range.Runs));
  if (range.End == ce_EndDate) job.EndYmd = range.EndYmd;
  // The dynamic fields are tried on the first run date, so a job is refused when its entries
  // cannot apply on the day it would first run.
  if (auto why = DynamicFieldsRefusal(values, dynamicFields, job.FirstRun)) return refuse(*why);
  return job;
}

std::optional<PeriodicJob> ReadRecord(const Variant& record, std::string& reason) {
  return ReadJob(record[3], record[4], record[2], reason);
}

bool IsPeriodicRecord(const Variant& record) {
  return IsArrayFrom0(record) && record.HighBound() == 4;
}

// The first repetition whose day is not before day (RunDay's days only grow).
std::int64_t FirstRepetitionFrom(const PeriodicJob& job, const AnsiString& day) {
  // Binary search over repetition indexes 0..4,000,001. An empty RunDay counts as not before, so
  // the search also stops at the end of a finite series. Example: if repetitions 0..2 fall before
  // today and 3 falls on or after it, the result is 3.
  std::int64_t lo = 0, hi = 4'000'001;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const AnsiString runDay = RunDay(job.Cycle, job.FirstRun, mid);
    if (runDay.empty() || runDay >= day) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

std::vector<ScheduledRun> RunsFrom(const PeriodicJob& job, TDateTime now, int count) {
  std::vector<ScheduledRun> runs;
  if (count <= 0) return runs;
  const AnsiString today = FormatYmd(now);
  const DateParts clock = DecodeDateTime(now);
  // Compares in milliseconds since midnight. Example: at 08:00:00.000 the 08:00 slot still runs,
  // but at 08:00:30 it is skipped.
  const std::int64_t nowMs =
      ((clock.Hour * 60LL + clock.Minute) * 60 + clock.Second) * 1000 + clock.Millisecond;
  const std::int64_t perDay = static_cast<std::int64_t>(job.Slots.size());
  for (std::int64_t k = FirstRepetitionFrom(job, today);; ++k) {
    const AnsiString day = RunDay(job.Cycle, job.FirstRun, k);
    // The series ends at an empty run day or at the first day after the end date; the end date
    // itself still runs.
    if (day.empty() || (!job.EndYmd.empty() && day > job.EndYmd)) return runs;
    for (std::size_t j = 0; j < job.Slots.size(); ++j) {
      // The run limit counts every slot of every repetition from the first, including those before
      // today. Example: a limit of 5 with three slots a day stops at k = 1, j = 2, which is run
      // index 5.
      if (job.RunLimit >= 0 && k * perDay + static_cast<std::int64_t>(j) >= job.RunLimit)
        return runs;
      const int minute = job.Slots[j];
      // Only today's slots are filtered by the clock; FirstRepetitionFrom already skipped earlier
      // days.
      if (day == today && minute * 60'000LL < nowMs) continue;
      runs.push_back(
          ScheduledRun{ParseYmd(day) + EncodeTime(minute / 60, minute % 60, 0, 0),
                       ApplyDynamicFields(job.Values, job.Schedule, job.DynamicFields, day)});
      if (static_cast<int>(runs.size()) == count) return runs;
    }
  }
}

std::string JobText(std::int64_t jobNo) {
  return IntToStr(jobNo);
}

std::optional<std::int64_t> JobNumber(const Variant& job) {
  const Variant& value = job.Deref();
  if (value.IsString()) {
    AnsiString text;
    try {
      text = value.AsString();
    } catch (const EVariantError&) {
      return std::nullopt;
    }
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    // Only plain digit text passes, so signs and spaces are refused.
    if (!IsDigits(text) || std::from_chars(text.data(), end, number).ptr != end)
      return std::nullopt;
    return number;
  }
  // Integers are taken as they are and Booleans are excluded; any other type is no job number.
  if (value.IsOrdinal() && value.ValueType() != varBoolean) return value.AsInt64();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PeriodicJobRefusal(const Variant& record) {
  // A three-element record has nothing to schedule and passes here; the format check runs after
  // this.
  if (!IsPeriodicRecord(record)) return std::nullopt;
  std::string reason;
  if (!ReadRecord(record, reason)) return reason;
  return std::nullopt;
}

void PreparePeriodicJobs(PartnerStore& store) {
  // Looked for first: creating even nothing takes the write lock, which a server of the
  // same file may be holding.
  if (store.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'periodic_jobs'")
          .empty())
    store.Execute(kPeriodicJobsTable);
}

void KeepPeriodicJob(PartnerStore& store, std::int64_t jobNo, const Variant& record) {
  std::string reason;
  const std::optional<PeriodicJob> job = ReadRecord(record, reason);
  // Reads the record again rather than trusting the earlier check, and throws when the job cannot
  // run.
  if (!job) throw EOleError("a periodic job that cannot run is not kept: " + reason);
  store.Execute(
      "INSERT INTO periodic_jobs (job_no, first_run, schedule, dynamic_fields, "
      "condition_values) VALUES (?, ?, ?, ?, ?)",
      {jobNo, job->FirstRun, VariantToJson(job->Schedule), VariantToJson(job->DynamicFields),
       VariantToJson(job->Values)});
}

std::vector<ScheduledRun> NextRuns(const PartnerStore& store, std::int64_t jobNo, int count) {
  const auto rows = store.Query(
      "SELECT schedule, dynamic_fields, condition_values FROM periodic_jobs WHERE job_no = ?",
      {jobNo});
  // Tells an unknown job number apart from a stored request that has no schedule.
  if (rows.empty()) {
    if (store.Query("SELECT 1 FROM requests WHERE job_no = ?", {jobNo}).empty())
      throw EOleError("NextRuns: there is no job " + JobText(jobNo));
    throw EOleError("NextRuns: job " + JobText(jobNo) + " is not a periodic job");
  }
  std::string reason;
  std::optional<PeriodicJob> job;
  try {
    job =
        ReadJob(VariantFromJson(rows[0][0].value_or("")), VariantFromJson(rows[0][1].value_or("")),
                VariantFromJson(rows[0][2].value_or("")), reason);
  } catch (const EJsonError&) {
  }
  if (!job)
    throw EOleError("NextRuns: the kept schedule of job " + JobText(jobNo) + " cannot be read");
  return RunsFrom(*job, store.Now(), count);
}

Variant NextRunsReply(const PartnerStore& store, const Variant& job, const Variant& count) {
  const std::optional<std::int64_t> jobNo = JobNumber(job);
  std::optional<std::int32_t> runs;
  // The count must be a non-Boolean integer from 0 to kMaxNextRuns. Anything else, or a job number
  // that is not digits, raises BadArguments.
  if (count.Deref().IsOrdinal() && count.ValueType() != varBoolean) {
    const std::int64_t n = count.AsInt64();
    if (n >= 0 && n <= kMaxNextRuns) runs = static_cast<std::int32_t>(n);
  }
  if (!jobNo || !runs)
    BadArguments("NextRuns", "a job number (its digits) and a count of runs from 0 to " +
                                 IntToStr(kMaxNextRuns));
  const std::vector<ScheduledRun> next = NextRuns(store, *jobNo, *runs);
  // With no runs the bounds are 0..-1, which gives an empty array.
  Variant reply = Variant::CreateArray(0, static_cast<int>(next.size()) - 1);
  for (std::size_t i = 0; i < next.size(); ++i)
    reply[static_cast<int>(i)] = Variant::ArrayOf({Variant::FromDate(next[i].At), next[i].Values});
  return reply;
}

}  // namespace krp::partners
