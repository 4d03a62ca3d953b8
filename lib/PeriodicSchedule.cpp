/*
 * Encodes and decodes the arrays and dynamic field entries a periodic request carries, and
 * computes run dates over yyyymmdd texts. Date arithmetic goes through ShiftDate (via Shifted) and
 * ParseYmd, which mark an unreadable date by an empty text and a zero date, and the helpers pass
 * that emptiness on. Counts are parsed only when needed, by NumberOf, which raises EConvertError:
 * ComputeFirstRun and ApplyDynamicFields catch it, while RunDay, MoveDate and WeekBoundary let it
 * through. RunDay repeats from the date ComputeFirstRun gives, and ApplyDynamicFields reads the
 * condition indexes that DynamicFieldArray appends.
 */
#include "lib/PeriodicSchedule.h"

#include <charconv>
#include <climits>
#include <map>

#include "lib/DateUtils.h"
#include "lib/LibStrs.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"

namespace krp {
namespace {

// More repetitions than the calendar has days: any k beyond it lies past the year 9999,
// and products of k with a count stay far inside 64 bits.
constexpr std::int64_t kMaxRepetitions = 4'000'000;

// 24 bytes hold any 64-bit value (at most 19 digits and a sign), so to_chars cannot run short and
// result.ptr ends the digits.
AnsiString Decimal(std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return AnsiString(digits, result.ptr);
}

// "%.Nd": the sign, then at least width digits.
AnsiString Padded(std::int64_t value, std::size_t width) {
  // The width is a minimum and the sign does not count towards it: Padded(-5, 2) gives "-05",
  // Padded(123, 2) gives "123".
  AnsiString digits = Decimal(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::int32_t NumberOf(std::string_view text) {
  const std::optional<std::int32_t> value = ScheduleNumber(text);
  // Every count read from a cycle or an entry passes through here, so a text ScheduleNumber
  // rejects ("12 ", "", "abc") surfaces as EConvertError for the guarded callers to catch.
  if (!value) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return *value;
}

// What the interval fields' exits would have made of a count below 1.
std::int64_t AtLeastOne(std::int64_t count) {
  return count < 1 ? 1 : count;
}

bool IsWeekdayIndex(int weekday) {
  return weekday >= 0 && weekday <= 6;
}

AnsiString Shifted(std::string_view ymd, const char* unit, std::int64_t count) {
  // ShiftDate takes an int, so a shift that does not fit gives the empty text, like an unreadable
  // date, instead of wrapping.
  if (count < INT_MIN || count > INT_MAX) return "";
  return ShiftDate(AnsiString(ymd), unit, static_cast<int>(count));
}
AnsiString AddDays(std::string_view ymd, std::int64_t days) {
  return Shifted(ymd, "D", days);
}
AnsiString AddMonths(std::string_view ymd, std::int64_t months) {
  return Shifted(ymd, "M", months);
}

// 1 Sunday .. 7 Saturday; 0 for a text that is no date.
int WeekdayOf(std::string_view ymd) {
  const TDateTime date = ParseYmd(ymd);
  return date == 0 ? 0 : DayOfWeek(date);
}

AnsiString YearMonthOf(std::string_view ymd) {
  // Only the first six characters are kept, so a yyyymm text passes through unchanged and an empty
  // text stays empty.
  return AnsiString(ymd.substr(0, 6));
}

AnsiString LastDayOfMonth(std::string_view ym) {
  const TDateTime first = ParseYmd(AnsiString(ym) + "01");
  if (first == 0) return "";
  const DateParts parts = DecodeDateTime(first);
  // "202402" gives "20240229"; DaysInMonth is 28..31, so the day has two digits.
  return AnsiString(ym) + Decimal(DaysInMonth(parts.Year, parts.Month));
}

// The day of that month, or its last day when the month has no such day.
AnsiString DayOfMonthIn(std::string_view ym, std::int32_t day) {
  const AnsiString candidate = AnsiString(ym) + Padded(day, 2);
  // The size test rejects days of three digits or with a sign (ym plus "-05" is nine characters);
  // those and impossible days such as 31 in "202402" fall back to "20240229".
  if (candidate.size() == 8 && IsValidYmd(candidate)) return candidate;
  return LastDayOfMonth(ym);
}

// The n-th (0..3) or last weekday (0 Sunday .. 6 Saturday) of that month.
AnsiString NthWeekdayIn(std::string_view ym, int nth, int weekday) {
  const AnsiString first = AnsiString(ym) + "01";
  if (ParseYmd(first) == 0) return "";
  // t is in DayOfWeek's numbering, 1 Sunday .. 7 Saturday.
  const int t = weekday + 1;
  if (nth == kLastWeekdayOfMonth) {
    const AnsiString last = LastDayOfMonth(ym);
    const int epsilon = WeekdayOf(last) - t;
    // Steps back from the month's last day to the wanted weekday: 20240229 is a Thursday (5),
    // Saturday is t = 7, epsilon = -2, so -5 days gives 20240224.
    return AddDays(last, epsilon >= 0 ? -epsilon : -epsilon - 7);
  }
  const int delta = t - WeekdayOf(first);
  // A negative delta means the weekday comes before the 1st's in its week, so the first occurrence
  // is in the next week: 20240301 is a Friday (6), the second Monday (nth 1, t 2) gives delta -4
  // and -4 + 14 days, 20240311.
  return AddDays(first, delta >= 0 ? delta + 7 * nth : delta + 7 * (nth + 1));
}

bool IsNthWeekdayRule(const TCycle& cycle) {
  // Both month computations check this before NthWeekdayIn, so an index outside its range gives ""
  // instead of a wrong date.
  return cycle.MonthForm == mf_NthWeekday && IsWeekdayIndex(cycle.Weekday) && cycle.Nth >= 0 &&
         cycle.Nth <= kLastWeekdayOfMonth;
}

AnsiString FirstMonthlyRun(std::string_view start, const TCycle& cycle) {
  const std::int64_t months = AtLeastOne(NumberOf(cycle.Count));
  if (cycle.MonthForm == mf_DayOfMonth) {
    const std::int32_t day = NumberOf(cycle.Day);
    const int startDay = DecodeDateTime(ParseYmd(start)).Day;
    // When the wanted day is not before the start's day, the start's own month can hold the run,
    // so one month less is added: start 20240315, count 1, day 20 gives 20240320, day 10 gives
    // 20240410.
    const AnsiString moved = AddMonths(start, day >= startDay ? months - 1 : months);
    return moved.empty() ? "" : DayOfMonthIn(YearMonthOf(moved), day);
  }
  if (!IsNthWeekdayRule(cycle)) return "";
  // The second pass looks at a month after the start's, so the rule always ends there.
  AnsiString result;
  // The first pass shifts by months - 1; when that date is empty or before the start (yyyymmdd
  // texts order as dates), the shift by months is taken.
  for (const std::int64_t m : {months - 1, months}) {
    const AnsiString moved = AddMonths(start, m);
    result = moved.empty() ? "" : NthWeekdayIn(YearMonthOf(moved), cycle.Nth, cycle.Weekday);
    if (!(result < start)) break;
  }
  return result;
}

AnsiString Joined(const std::vector<AnsiString>& fields) {
  AnsiString text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text += kDynamicFieldSeparator;
    text += fields[i];
  }
  return text;
}

void AppendMove(std::vector<AnsiString>& fields, const TDateMove& move) {
  // The five move fields are written in the order MoveAt reads them back: flag, count, unit, rule,
  // days.
  fields.insert(fields.end(),
                {move.Moves ? "Y" : "N", move.Count, move.Unit, move.Rule, move.Days});
}

TDateMove MoveAt(const std::vector<AnsiString>& fields, std::size_t first) {
  // Only "Y" counts as moving; fields must reach first + 4, which the resize in
  // ReadDynamicFieldEntry provides.
  return TDateMove{fields[first] == "Y", fields[first + 1], fields[first + 2], fields[first + 3],
                   fields[first + 4]};
}

// The date a move gives on base: base itself when nothing is added and no boundary asked.
AnsiString MovedDate(const AnsiString& base, const TDateMove& move) {
  // The texts are compared as written and Unit is not looked at, so a count of "00" still goes
  // through MoveDate.
  if (move.Count == "0" && move.Rule == "0" && move.Days == "0") return base;
  return MoveDate(base, move.Count, move.Unit, move.Rule, move.Days);
}

// A moved date takes the kind of text it replaces, so that an array of wide strings (as a
// server receives it) stays one.
Variant TextLike(const Variant& replaced, const AnsiString& text) {
  if (replaced.IsWideString()) return Variant(Variant(text).AsWideString());
  return Variant(text);
}

}  // namespace

Variant CycleArray(const TCycle& cycle) {
  // Both elements start Empty; element 0 is set only after a known style has filled element 1, so
  // the default case returns both Empty.
  Variant array = Variant::CreateArray(0, 1);
  switch (cycle.Style) {
    case cs_EveryDays:
      array[1] = Variant(cycle.Count);
      break;
    case cs_EveryWeeks:
      array[1] = Variant::ArrayOf({Variant(cycle.Count), Variant(std::int32_t{cycle.Weekday})});
      break;
    case cs_EveryMonths:
      if (cycle.MonthForm == mf_DayOfMonth) {
        array[1] = Variant::ArrayOf(
            {Variant(std::int32_t{mf_DayOfMonth}), Variant(cycle.Count), Variant(cycle.Day)});
      } else {
        // Any month form other than mf_DayOfMonth is written as mf_NthWeekday, so a form of 5
        // reads back as 1.
        array[1] = Variant::ArrayOf({Variant(std::int32_t{mf_NthWeekday}), Variant(cycle.Count),
                                     Variant(std::int32_t{cycle.Nth}),
                                     Variant(std::int32_t{cycle.Weekday})});
      }
      break;
    case cs_HourMin:
      array[1] = Variant(cycle.HourMin);
      break;
    default:
      return array;
  }
  array[0] = Variant(std::int32_t{cycle.Style});
  return array;
}

TCycle ReadCycleArray(const Variant& cycleArray) {
  TCycle cycle;
  // The style is read first because the parameter's shape depends on it; an unknown style leaves
  // every other field at its default.
  cycle.Style = cycleArray[0].AsInteger();
  const Variant& parameter = cycleArray[1];
  switch (cycle.Style) {
    case cs_EveryDays:
      cycle.Count = parameter.AsString();
      break;
    case cs_EveryWeeks:
      cycle.Count = parameter[0].AsString();
      cycle.Weekday = parameter[1].AsInteger();
      break;
    case cs_EveryMonths:
      cycle.MonthForm = parameter[0].AsInteger();
      cycle.Count = parameter[1].AsString();
      if (cycle.MonthForm == mf_DayOfMonth) {
        cycle.Day = parameter[2].AsString();
      } else if (cycle.MonthForm == mf_NthWeekday) {
        cycle.Nth = parameter[2].AsInteger();
        cycle.Weekday = parameter[3].AsInteger();
      }
      break;
    case cs_HourMin:
      cycle.HourMin = parameter.AsString();
      break;
    default:
      break;
  }
  return cycle;
}

Variant CycleRangeArray(const TCycleRange& range) {
  const Variant start(range.StartYmd);
  const Variant end(std::int32_t{range.End});
  // The third element exists only for these two ends; any other End value gives a two-element
  // array, which reads back with Runs and EndYmd empty.
  switch (range.End) {
    case ce_AfterRuns:
      return Variant::ArrayOf({start, end, Variant(range.Runs)});
    case ce_EndDate:
      return Variant::ArrayOf({start, end, Variant(range.EndYmd)});
    default:
      return Variant::ArrayOf({start, end});
  }
}

TCycleRange ReadCycleRangeArray(const Variant& rangeArray) {
  TCycleRange range;
  range.StartYmd = rangeArray[0].AsString();
  range.End = rangeArray[1].AsInteger();
  if (range.End == ce_AfterRuns) range.Runs = rangeArray[2].AsString();
  if (range.End == ce_EndDate) range.EndYmd = rangeArray[2].AsString();
  return range;
}

Variant ScheduleArray(std::string_view runTime, const Variant& cycleArray,
                      const Variant& rangeArray) {
  return Variant::ArrayOf({Variant("Y"), Variant(runTime), cycleArray, rangeArray});
}

AnsiString RunTimeText(int hour, int minute) {
  return Padded(hour, 2) + ":" + Padded(minute, 2);
}

AnsiString HourMinText(int hours, int minutes) {
  return Padded(hours, 2) + Padded(minutes, 2);
}

std::optional<std::int32_t> ScheduleNumber(std::string_view text) {
  // Only leading blanks are skipped; a trailing blank stops ptr short of end and the text is
  // refused.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view digits = text.substr(start);
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    // from_chars takes a leading '-' but no '+', so one '+' is stripped here, and "+-5" is refused
    // since from_chars would read the rest as -5.
    if (digits.empty() || digits.front() == '-') return std::nullopt;
  }
  std::int32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto result = std::from_chars(digits.data(), end, value);
  // Values beyond 32 bits fail with result_out_of_range, so "3000000000" gives nullopt rather than
  // a wrapped number.
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

AnsiString ComputeFirstRun(std::string_view startYmd, const Variant& cycleArray) {
  try {
    // Exceptions from reading the array are caught here as well, so a malformed array also gives
    // "".
    return ComputeFirstRun(startYmd, ReadCycleArray(cycleArray));
  } catch (const Exception&) {
    return "";
  }
}

AnsiString ComputeFirstRun(std::string_view startYmd, const TCycle& cycle) {
  try {
    if (ParseYmd(startYmd) == 0) return "";
    switch (cycle.Style) {
      case cs_EveryDays:
        return AnsiString(startYmd);
      case cs_EveryWeeks: {
        const std::int64_t weeks = AtLeastOne(NumberOf(cycle.Count));
        if (!IsWeekdayIndex(cycle.Weekday)) return "";
        const int t = cycle.Weekday + 1;
        // The run falls in the week reached after weeks - 1 whole weeks, or weeks when the wanted
        // weekday is earlier than the start's: from 20240315 (Friday, 6) with count 1, Monday (t
        // 2) moves 7 days, Saturday (t 7) none.
        const AnsiString moved =
            AddDays(startYmd, 7 * (t < WeekdayOf(startYmd) ? weeks : weeks - 1));
        // Whole weeks keep the start's weekday, so t - WeekdayOf(moved) lands inside that week:
        // 20240322 plus 2 - 6 days is Monday 20240318.
        return moved.empty() ? "" : AddDays(moved, t - WeekdayOf(moved));
      }
      case cs_EveryMonths:
        return FirstMonthlyRun(startYmd, cycle);
      default:
        return "";
    }
  } catch (const Exception&) {
    return "";
  }
}

AnsiString RunDay(const TCycle& cycle, std::string_view firstRunYmd, std::int64_t k) {
  // The bound on k keeps 7 × k × count inside 64 bits (about 6 × 10^16 at most); Shifted then
  // refuses what an int cannot hold.
  if (k < 0 || k > kMaxRepetitions || ParseYmd(firstRunYmd) == 0) return "";
  switch (cycle.Style) {
    case cs_EveryDays:
      return AddDays(firstRunYmd, k * AtLeastOne(NumberOf(cycle.Count)));
    case cs_EveryWeeks:
      return AddDays(firstRunYmd, 7 * k * AtLeastOne(NumberOf(cycle.Count)));
    case cs_EveryMonths: {
      const AnsiString month =
          AddMonths(YearMonthOf(firstRunYmd) + "01", k * AtLeastOne(NumberOf(cycle.Count)));
      if (month.empty()) return "";
      if (cycle.MonthForm == mf_DayOfMonth)
        return DayOfMonthIn(YearMonthOf(month), NumberOf(cycle.Day));
      return IsNthWeekdayRule(cycle) ? NthWeekdayIn(YearMonthOf(month), cycle.Nth, cycle.Weekday)
                                     : "";
    }
    case cs_HourMin:
      return AddDays(firstRunYmd, k);
    default:
      return "";
  }
}

bool EndDateBeforeStart(std::string_view startYmd, std::string_view endYmd) {
  const TDateTime start = ParseYmd(startYmd), end = ParseYmd(endYmd);
  // An unreadable text on either side gives false, so an empty end date never counts as before the
  // start.
  return start != 0 && end != 0 && end < start;
}

AnsiString DynamicFieldEntry(const TDynamicField& field) {
  // The flag is "0" for a range and "1" for a single date; without an index the entry has 13 or 8
  // fields.
  std::vector<AnsiString> fields{field.Range ? "0" : "1", field.Name};
  AppendMove(fields, field.Begin);
  if (field.Range) AppendMove(fields, field.End);
  fields.push_back(field.Kind);
  if (!field.ConditionIndex.empty()) fields.push_back(field.ConditionIndex);
  return Joined(fields);
}

TDynamicField ReadDynamicFieldEntry(std::string_view entry) {
  std::vector<AnsiString> fields;
  AnsiString rest(entry);
  while (!rest.empty())
    fields.push_back(CutField(rest, std::string_view(&kDynamicFieldSeparator, 1)));
  TDynamicField field;
  field.Range = !fields.empty() && fields[0] == "0";
  const std::size_t count = field.Range ? 14 : 9;
  fields.resize(count);  // missing fields read as ""; later ones are dropped
  field.Name = fields[1];
  field.Begin = MoveAt(fields, 2);
  if (field.Range) field.End = MoveAt(fields, 7);
  // Kind and index are the last two positions: 12 and 13 for a range (begin at 2..6, end at
  // 7..11), 7 and 8 for a single date.
  field.Kind = fields[count - 2];
  field.ConditionIndex = fields[count - 1];
  return field;
}

Variant DynamicFieldArray(const std::vector<AnsiString>& entries, const Variant& conditionTexts) {
  std::vector<AnsiString> sent;
  std::map<AnsiString, int> taken;  // conditions of each name already given to an entry
  for (const AnsiString& entry : entries) {
    TDynamicField field = ReadDynamicFieldEntry(entry);
    // skip counts the conditions of this name claimed by earlier entries; the increment also
    // counts an entry for which no condition is found.
    int skip = taken[field.Name]++;
    for (int j = conditionTexts.LowBound(); j <= conditionTexts.HighBound(); ++j) {
      // skip-- is reached only for conditions of the entry's name, so the k-th entry passes over k
      // matches: two entries of one name with conditions at 1 and 3 get 1 and 3.
      if (conditionTexts[j][1].AsString() != field.Name || skip-- > 0) continue;
      // Any index the stored entry carried is replaced by the condition's position in
      // conditionTexts.
      field.ConditionIndex = Decimal(j);
      sent.push_back(DynamicFieldEntry(field));
      break;
    }
  }
  // Element 0 holds the count and 1..n the entries; with nothing sent the array is [0..0] holding
  // 0.
  Variant array = Variant::CreateArray(0, static_cast<int>(sent.size()));
  array[0] = Variant(static_cast<std::int32_t>(sent.size()));
  for (std::size_t i = 0; i < sent.size(); ++i) array[static_cast<int>(i) + 1] = Variant(sent[i]);
  return array;
}

Variant ApplyDynamicFields(const Variant& values, const Variant& /*schedule*/,
                           const Variant& dynamicFields, std::string_view runYmd) {
  try {
    Variant result = values;
    const int n = dynamicFields[0].AsInteger();
    for (int i = 1; i <= n; ++i) {
      const TDynamicField field = ReadDynamicFieldEntry(dynamicFields[i].AsString());
      if (field.ConditionIndex.empty()) continue;
      // A year-month field moves from the run's yyyymm, which MoveDate tells apart by its length
      // under 7.
      const AnsiString base = field.Kind == "M" ? YearMonthOf(runYmd) : AnsiString(runYmd);
      const int x = NumberOf(field.ConditionIndex);
      if (!field.Range) {
        if (field.Begin.Moves) result[x] = TextLike(result[x], MovedDate(base, field.Begin));
        continue;
      }
      // A range condition keeps its begin at element 1 and its end at element 2; the changed copy
      // is written back to result[x].
      Variant range = result[x];
      if (field.Begin.Moves) range[1] = TextLike(range[1], MovedDate(base, field.Begin));
      if (field.End.Moves) range[2] = TextLike(range[2], MovedDate(base, field.End));
      result[x] = range;
    }
    return result;
  } catch (const Exception&) {
    return Variant(AnsiString());
  }
}

AnsiString MoveDate(std::string_view base, std::string_view count, std::string_view unit,
                    std::string_view rule, std::string_view days) {
  // A year-month moves by whole months from its 1st: "202403" with count "-2" gives "202401".
  if (base.size() < 7) return YearMonthOf(AddMonths(AnsiString(base) + "01", NumberOf(count)));
  if (unit != "0") {
    const AnsiString moved = AddMonths(base, NumberOf(count));
    // days is read only under rule "0", so a non-number there raises only when used.
    if (rule == "0") return AddDays(moved, NumberOf(days));
    if (moved.empty()) return "";
    if (rule == "1") return YearMonthOf(moved) + "01";
    // 20240315 with count "-1" gives 20240215, then "20240229".
    if (rule == "2") return LastDayOfMonth(YearMonthOf(moved));
    return moved;
  }
  if (rule != "0") return WeekBoundary(base, count, rule);
  // 20240315 with count "1" and days "-2" moves 7 - 2 = 5 days to 20240320.
  return AddDays(base, 7 * std::int64_t{NumberOf(count)} + NumberOf(days));
}

AnsiString WeekBoundary(std::string_view date, std::string_view weeks, std::string_view rule) {
  const AnsiString moved = AddDays(date, 7 * std::int64_t{NumberOf(weeks)});
  if (moved.empty()) return "";
  const int weekday = WeekdayOf(moved);
  // WeekdayOf is 1 Sunday .. 7 Saturday, so 1 - weekday reaches that week's Sunday and 7 - weekday
  // its Saturday: 20240315 (Friday, 6) with weeks "0" gives 20240310 or 20240316.
  return AddDays(moved, rule == "1" ? 1 - weekday : 7 - weekday);
}

}  // namespace krp
