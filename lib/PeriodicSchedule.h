#pragma once
// The periodic schedule of a report job and the dynamic date fields that move its date
// conditions from run to run: the encodings a periodic request carries (the schedule array
// with its cycle and cycle-range arrays, the dynamic field entries) and the computations over
// them (the first run, the later run days, moving a date, a run's condition values). Pure
// functions over texts and variants, so that the option form, its tests and the reference
// report server compute the same dates.
//
// Dates are "yyyymmdd" texts ("yyyymm" for a year-month), as the request carries them. A
// date that cannot be read gives the empty text, as ShiftDate does. Counts the user typed
// travel as the spin edits' texts and are read only when a computation needs them: a text
// that is not a number then raises EConvertError, which the guarded routines (the first run,
// applying the dynamic fields) turn into their empty answers.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

// Element 0 of a cycle array.
enum TCycleStyle : int {
  cs_EveryDays = 0,    // every N days
  cs_EveryWeeks = 1,   // every N weeks on a weekday
  cs_EveryMonths = 2,  // every M months on a day, or on the n-th / last weekday
  cs_HourMin = 3,      // every H hours and M minutes
};
// The two forms of cs_EveryMonths (element 0 of its parameter).
enum TMonthForm : int { mf_DayOfMonth = 0, mf_NthWeekday = 1 };
// Element 1 of a cycle range array.
enum TCycleEnd : int { ce_NoEnd = 0, ce_AfterRuns = 1, ce_EndDate = 2 };
// The n-th weekday of mf_NthWeekday: 0..3 the first to fourth, this one the last.
inline constexpr int kLastWeekdayOfMonth = 4;
// Weekday indexes count 0 Sunday .. 6 Saturday (the weekday combos' item indexes).

// What a cycle array says, with the counts as the spin edits held them.
struct TCycle {
  int Style = cs_EveryDays;
  AnsiString Count = "1";  // days, weeks or months between runs (styles 0–2)
  int MonthForm = mf_DayOfMonth;
  AnsiString Day = "1";  // mf_DayOfMonth: the day of the month
  int Nth = 0;           // mf_NthWeekday: 0..3, or kLastWeekdayOfMonth
  int Weekday = 0;       // cs_EveryWeeks and mf_NthWeekday
  AnsiString HourMin;    // cs_HourMin: "hhmm" (HourMinText)
};

// The cycle array [0..1]: [style, parameter] with every count a text and every item index
// an integer. A style outside 0..3 (no cycle button checked) leaves both elements Empty.
Variant CycleArray(const TCycle& cycle);
// Raises a kind of EVariantError when the value has not the cycle array's shape. A style
// outside 0..3, or a month form other than 0 and 1, is read as it stands.
TCycle ReadCycleArray(const Variant& cycleArray);

// The cycle range array: [start, ce_NoEnd], [start, ce_AfterRuns, runs text] or
// [start, ce_EndDate, end date].
struct TCycleRange {
  AnsiString StartYmd;
  int End = ce_NoEnd;
  AnsiString Runs;  // ce_AfterRuns: the repetitions as the spin edit held them
  AnsiString EndYmd;
};
Variant CycleRangeArray(const TCycleRange& range);
TCycleRange ReadCycleRangeArray(const Variant& rangeArray);

// The schedule array [0..3]: ["Y", run time "hh:mm", cycle array, cycle range array].
Variant ScheduleArray(std::string_view runTime, const Variant& cycleArray,
                      const Variant& rangeArray);
// "%.2d:%.2d" (08:05), the execution time of day.
AnsiString RunTimeText(int hour, int minute);
// "%.2d%.2d" (0030), the parameter of cs_HourMin.
AnsiString HourMinText(int hours, int minutes);

// A count as the schedule and the entries hold it: blanks before, an optional sign and
// decimal digits of a 32-bit number; nothing else.
std::optional<std::int32_t> ScheduleNumber(std::string_view text);

// The first date on which the schedule runs, or "" when there is none to tell: an
// unreadable start, cs_HourMin (callers run that style from its start date) or any other
// style, a count that is not a number, a weekday index outside 0..6 or an n-th weekday
// outside 0..4. A count below 1 is taken as 1, the least the fields allow, so that no rule
// can run before its start or loop.
AnsiString ComputeFirstRun(std::string_view startYmd, const Variant& cycleArray);
AnsiString ComputeFirstRun(std::string_view startYmd, const TCycle& cycle);

// The day of the k-th repetition (k = 0 is firstRunYmd itself) as the reference server
// repeats a schedule: every N days or 7N days from the first run; every M months from the
// first run's month, on the same day (or that month's last day) or the same n-th / last
// weekday; cs_HourMin every day. "" beyond the year 9999. Raises EConvertError for a count
// that is not a number.
AnsiString RunDay(const TCycle& cycle, std::string_view firstRunYmd, std::int64_t k);

// True when both texts are dates and the end is before the start, in calendar order
// whatever the screen style.
bool EndDateBeforeStart(std::string_view startYmd, std::string_view endYmd);

// ---- Dynamic date fields ----

// Fields of a dynamic field entry are separated by the character with code 3.
inline constexpr char kDynamicFieldSeparator = '\x03';

// How one date moves with the run date: the editor's check box, spin edits and combos.
struct TDateMove {
  bool Moves = false;
  AnsiString Count = "0";  // weeks or months, -99..99
  AnsiString Unit = "0";   // "0" weeks, "1" months
  AnsiString Rule = "0";   // "0" add or subtract days, "1" first day, "2" last day
  AnsiString Days = "0";   // with rule "0"
};

// One dynamic field entry: a date-range panel (Range) moves its begin and end, a single
// date edit its one date (Begin).
struct TDynamicField {
  bool Range = false;
  AnsiString Name;  // the control
  TDateMove Begin;
  TDateMove End;          // Range only
  AnsiString Kind = "D";  // "D" a date, "M" a year-month
  // The condition's index in the request's condition arrays, appended when the request is
  // built; "" in the entries the editor keeps.
  AnsiString ConditionIndex;
};

// The entry's text: 14 fields for a range ("0", name, begin's five, end's five, kind,
// index), 9 for a single date ("1", name, five, kind, index); without the last field when
// ConditionIndex is empty.
AnsiString DynamicFieldEntry(const TDynamicField& field);
// Field 1 "0" is a range, anything else a single date. Missing fields read as "", fields
// after the condition index are dropped.
TDynamicField ReadDynamicFieldEntry(std::string_view entry);

// The dynamic field array [0..n] a periodic request carries, from the editor's entries and
// the request's condition text array ([1..N] of [caption, control name]): each entry with
// the index of its condition appended once (the k-th entry of a control takes the k-th
// condition of that name). An entry whose control is not among the conditions is left out,
// and n counts the entries sent.
Variant DynamicFieldArray(const std::vector<AnsiString>& entries, const Variant& conditionTexts);

// The condition array as the run on runYmd sees it: every date that moves with the run
// date replaced (as a wide string where it replaces one, else as bytes). The schedule is
// passed along and not read. An entry without a condition index is not applied. Any
// failure (a field that is not a number, an index outside the array) gives the empty text
// instead of an array.
Variant ApplyDynamicFields(const Variant& values, const Variant& schedule,
                           const Variant& dynamicFields, std::string_view runYmd);

// base + count weeks or months, then days added, or that week's Sunday / Saturday, or that
// month's first / last day. A base of fewer than 7 characters is a year-month: it moves by
// count months and unit, rule and days are not used.
AnsiString MoveDate(std::string_view base, std::string_view count, std::string_view unit,
                    std::string_view rule, std::string_view days);
// date + weeks × 7 days, then that week's Sunday (rule "1") or Saturday (any other rule).
AnsiString WeekBoundary(std::string_view date, std::string_view weeks, std::string_view rule);

}  // namespace krp
