/*
 * Checks the schedule routines against dates worked out separately with <chrono>. It covers first
 * and later run days of weekly, monthly, daily and hour-and-minute cycles, and moving a date by
 * weeks or months with a boundary rule. It also covers the variant encodings of cycles, ranges and
 * schedules, decimal number reading, and dynamic-field entries that move condition values to a run
 * date. The helpers at the top compute expected dates with chrono and build TCycle and TCycleRange
 * values, so each library result is compared with one found by separate means. Most tests sweep
 * start dates across month ends, leap days and century years; the rest list named cases with fixed
 * dates.
 */
#include "lib/PeriodicSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>

#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/VariantJson.h"

namespace krp {
namespace {

using namespace std::chrono;

// ---- An independent calendar, from <chrono> ----

std::string Ymd(const year_month_day& date) {
  // Writes the date as eight digits, yyyymmdd, the text form the library reads and writes; 5
  // January 2004 gives 20040105. The fill character stays set, so the two-wide month and day are
  // also padded with zeros.
  std::ostringstream out;
  out << std::setfill('0') << std::setw(4) << static_cast<int>(date.year()) << std::setw(2)
      << static_cast<unsigned>(date.month()) << std::setw(2) << static_cast<unsigned>(date.day());
  return out.str();
}
std::string Ymd(sys_days date) {
  return Ymd(year_month_day{date});
}
std::string Ym(const year_month& ym) {
  // Formats the month's first day and keeps the first six characters, yyyymm; December 2003 gives
  // 200312.
  return Ymd(ym / 1).substr(0, 6);
}
std::string Number(int n) {
  std::ostringstream out;
  out << n;
  return out.str();
}

// That day of the month, or the month's last day when it is shorter.
year_month_day ClampedDay(const year_month& ym, int d) {
  const year_month_day last = ym / std::chrono::last;
  // Compares d with the month's last day number: day 31 in June 2004 gives 20040630, and day 29 in
  // February 2100 gives 21000228 because 2100 is a common year.
  return static_cast<int>(static_cast<unsigned>(last.day())) < d
             ? last
             : ym / day{static_cast<unsigned>(d)};
}

// nth counts from 0 for the first occurrence while chrono's index counts from 1, hence nth + 1;
// kLastWeekdayOfMonth takes the last occurrence instead. weekdayIndex 0 is Sunday, as it is for
// chrono's weekday.
year_month_day NthWeekday(const year_month& ym, int nth, int weekdayIndex) {
  const weekday w{static_cast<unsigned>(weekdayIndex)};
  if (nth == kLastWeekdayOfMonth) return year_month_day{sys_days{ym / w[std::chrono::last]}};
  // Going through sys_days turns the indexed weekday into a date; June 2004 begins on a Tuesday,
  // so nth 0 with weekday 1 gives 20040607.
  return year_month_day{sys_days{ym / w[static_cast<unsigned>(nth + 1)]}};
}

// Start dates: month ends, leap days, year ends and every weekday, over a leap year
// with a year end on each side, the leap century 2000 and the common century 2100.
std::vector<sys_days> StartDates(int step = 1) {
  std::vector<sys_days> dates;
  for (auto [from, to] : {std::pair{2003y / December / 1, 2005y / March / 31},
                          std::pair{1999y / December / 1, 2000y / March / 31},
                          std::pair{2099y / December / 1, 2100y / March / 31}}) {
    // Each range includes its last day; with a step above 1 the last date taken can fall short of
    // it. Step 3 still reaches every weekday, since 3 and 7 share no factor.
    for (sys_days d = sys_days{from}; d <= sys_days{to}; d += days{step}) dates.push_back(d);
  }
  return dates;
}

// Count is held as text, as the cycle array carries it; fields not set here keep TCycle's default
// values.
TCycle Cycle(int style, std::string count = "1") {
  TCycle cycle;
  cycle.Style = style;
  cycle.Count = std::move(count);
  return cycle;
}
TCycle Weekly(int weeks, int weekday) {
  TCycle cycle = Cycle(cs_EveryWeeks, Number(weeks));
  cycle.Weekday = weekday;
  return cycle;
}
TCycle MonthlyOnDay(int months, int day) {
  TCycle cycle = Cycle(cs_EveryMonths, Number(months));
  cycle.Day = Number(day);
  return cycle;
}
TCycle MonthlyOnWeekday(const std::string& months, int nth, int weekday) {
  TCycle cycle = Cycle(cs_EveryMonths, months);
  cycle.MonthForm = mf_NthWeekday;
  cycle.Nth = nth;
  cycle.Weekday = weekday;
  return cycle;
}
TCycle HourMin(std::string hhmm) {
  TCycle cycle = Cycle(cs_HourMin);
  cycle.HourMin = std::move(hhmm);
  return cycle;
}
TCycleRange Range(std::string start, int end = ce_NoEnd, std::string limit = "") {
  TCycleRange range;
  range.StartYmd = std::move(start);
  // End decides which field receives limit: EndYmd for ce_EndDate and Runs for any other end, so
  // the default ce_NoEnd stores the empty text in Runs.
  range.End = end;
  (end == ce_EndDate ? range.EndYmd : range.Runs) = std::move(limit);
  return range;
}

// Start Monday 20040105, weekday 3, every 2 weeks: the first Wednesday is 20040107, and one more
// week gives the first run 20040114. Run k adds n weeks k times, so k 1 gives 20040128.
TEST(FirstRun, EveryNWeeksIsTheFirstSuchWeekdayOnOrAfterTheStartThenNMinusOneWeeks) {
  for (const sys_days start : StartDates()) {
    for (int w = 0; w <= 6; ++w) {
      for (int n = 1; n <= 3; ++n) {
        // chrono's weekday difference wraps to 0 through 6 days, so a start already on weekday w
        // stays where it is.
        const sys_days first = start + (weekday{static_cast<unsigned>(w)} - weekday{start});
        const TCycle cycle = Weekly(n, w);
        SCOPED_TRACE(Ymd(start) + " every " + Number(n) + " weeks on " + Number(w));
        const std::string run = ComputeFirstRun(Ymd(start), CycleArray(cycle));
        ASSERT_EQ(run, Ymd(first + weeks{n - 1}));
        // RunDay's index counts repetitions after the run it is given, so index k is k cycle
        // lengths past the first run.
        for (int k = 1; k <= 3; ++k)
          ASSERT_EQ(RunDay(cycle, run, k), Ymd(first + weeks{n * k + n - 1}));
      }
    }
  }
}

TEST(FirstRun, EveryMMonthsOnADayIsTheFirstSuchDayOnOrAfterTheStartThenMMinusOneMonths) {
  for (const sys_days start : StartDates()) {
    // Days past 28 reach months that are too short for them, which clamp to their last day,
    // including February in 2000 and 2100.
    for (int d : {1, 5, 15, 28, 29, 30, 31}) {
      // Walk forward to the first day that is day d, or the last day of a shorter month.
      sys_days first = start;
      // The walk ends within one month, because every month has a day equal to its clamped day d.
      while (year_month_day{first} !=
             ClampedDay(year_month_day{first}.year() / year_month_day{first}.month(), d))
        first += days{1};
      const year_month month = year_month_day{first}.year() / year_month_day{first}.month();
      for (int m = 1; m <= 3; ++m) {
        const TCycle cycle = MonthlyOnDay(m, d);
        SCOPED_TRACE(Ymd(start) + " every " + Number(m) + " months on day " + Number(d));
        const std::string run = ComputeFirstRun(Ymd(start), CycleArray(cycle));
        // Each run clamps again in its own month, counted from the month of the day found and not
        // from the clamped date. A day-31 cycle therefore returns to the 31st after a 30-day
        // month.
        ASSERT_EQ(run, Ymd(ClampedDay(month + months{m - 1}, d)));
        for (int k = 1; k <= 3; ++k)
          ASSERT_EQ(RunDay(cycle, run, k), Ymd(ClampedDay(month + months{m * k + m - 1}, d)));
      }
    }
  }
}

// Every third start date keeps the four nested loops short while still reaching each weekday and
// month end.
TEST(FirstRun, EveryMMonthsOnTheNthWeekdayIsItsDateInMonthMMinusOneOrElseM) {
  for (const sys_days start : StartDates(3)) {
    const year_month startMonth = year_month_day{start}.year() / year_month_day{start}.month();
    for (int nth = 0; nth <= kLastWeekdayOfMonth; ++nth) {
      for (int w = 0; w <= 6; ++w) {
        for (int m = 1; m <= 2; ++m) {
          year_month month = startMonth + months{m - 1};
          // Start 20040610, every month, first Monday: June's is 20040607, before the start, so
          // July's 20040705 is expected.
          if (sys_days{NthWeekday(month, nth, w)} < start) month += months{1};
          const TCycle cycle = MonthlyOnWeekday(Number(m), nth, w);
          SCOPED_TRACE(Ymd(start) + " every " + Number(m) + " months, " + Number(nth) + "/" +
                       Number(w));
          const std::string run = ComputeFirstRun(Ymd(start), CycleArray(cycle));
          ASSERT_EQ(run, Ymd(NthWeekday(month, nth, w)));
          // Later runs are the nth weekday m months apart, counted from the first run's month, so
          // no clamping applies.
          for (int k = 1; k <= 2; ++k)
            ASSERT_EQ(RunDay(cycle, run, k), Ymd(NthWeekday(month + months{m * k}, nth, w)));
        }
      }
    }
  }
}

TEST(FirstRun, CasesUsersMeet) {
  // 5 January 2004 is a Monday; June 2004 has 30 days and begins on a Tuesday; 31 March 2004
  // is a Wednesday.
  const TCycle daily = Cycle(cs_EveryDays, "3");
  const TCycle hourMin = HourMin("0130");
  const struct {
    const char* Name;
    const char* Start;
    TCycle Cycle;
    const char* FirstRun;
  } cases[] = {
      {"weekly on Wednesday from a Monday", "20040105", Weekly(1, 3), "20040107"},
      {"from a Friday", "20040109", Weekly(1, 3), "20040114"},
      {"from a Wednesday", "20040107", Weekly(1, 3), "20040107"},
      {"every 2 weeks on Wednesday from a Monday", "20040105", Weekly(2, 3), "20040114"},
      {"on Friday from a Saturday", "20040110", Weekly(2, 5), "20040123"},
      {"monthly on the 15th from the 10th", "20040610", MonthlyOnDay(1, 15), "20040615"},
      {"on the 5th", "20040610", MonthlyOnDay(1, 5), "20040705"},
      {"on the 31st in a month of 30 days", "20040610", MonthlyOnDay(1, 31), "20040630"},
      {"every 2 months on the 5th", "20040610", MonthlyOnDay(2, 5), "20040805"},
      {"on the 15th", "20040610", MonthlyOnDay(2, 15), "20040715"},
      {"the first Monday after it passed", "20040610", MonthlyOnWeekday("1", 0, 1), "20040705"},
      {"every 2 months, before it", "20040601", MonthlyOnWeekday("2", 0, 1), "20040705"},
      {"every 2 months, after it", "20040610", MonthlyOnWeekday("2", 0, 1), "20040705"},
      {"the last Friday of a month ending on a Wednesday", "20040301",
       MonthlyOnWeekday("1", kLastWeekdayOfMonth, 5), "20040326"},
      {"every day runs on its start", "20040229", daily, "20040229"},
      // The hour-and-minute cycle runs from its start date, which callers use.
      {"hours and minutes", "20040229", hourMin, ""},
      // A month count the field has not normalised yet: the rule ends, as with 1.
      {"month count 0", "20040610", MonthlyOnWeekday("0", 0, 1), "20040705"},
      {"month count -1", "20040610", MonthlyOnWeekday("-1", 0, 1), "20040705"},
      {"a week count of 0 never runs before the start", "20040109", Weekly(0, 3), "20040114"},
      {"nor a month count of 0", "20040610", MonthlyOnDay(0, 5), "20040705"},
      {"an empty start", "", Weekly(1, 3), ""},
      {"a start that is no date", "20040230", daily, ""},
      {"a short start", "2004010", daily, ""},
      {"a count that is no number", "20040105", Cycle(cs_EveryWeeks, "x"), ""},
      {"a day that is no number", "20040105",
       [] {
         // A digit followed by a non-ASCII character must be refused like any other text that is
         // no number.
         TCycle cycle = MonthlyOnDay(1, 1);
         cycle.Day = "1日";
         return cycle;
       }(),
       ""},
      {"a weekday outside the week", "20040105", Weekly(1, 7), ""},
      {"no item chosen", "20040105", Weekly(1, -1), ""},
      {"a fifth weekday", "20040105", MonthlyOnWeekday("1", 5, 1), ""},
  };
  // EXPECT_EQ under a per-case trace lets one failing case report without stopping the rest; an
  // empty expected run means no date was produced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ComputeFirstRun(c.Start, CycleArray(c.Cycle)), c.FirstRun);
  }
  // Arrays ComputeFirstRun cannot read give empty text instead of an exception: style 4, which no
  // cycle above encodes, no array at all, and style 1 holding a plain wide string where its weekly
  // array belongs. ReadCycleArray raises EVariantError on that last array in the encoding test.
  EXPECT_EQ(ComputeFirstRun("20040105", Variant::ArrayOf({Variant(4), Variant("1")})), "");
  EXPECT_EQ(ComputeFirstRun("20040105", Variant()), "");
  EXPECT_EQ(ComputeFirstRun("20040105", Variant::ArrayOf({Variant(1), Variant(u"1")})), "");
}

// An every-day cycle adds Count days per repetition: 20041225 plus 10 crosses the year end to
// 20050104, and 20040220 plus 10 crosses the leap day to 20040301.
TEST(FirstRun, LaterRunsOfEveryDayAndOfHoursAndMinutes) {
  const TCycle everyTenDays = Cycle(cs_EveryDays, "10");
  EXPECT_EQ(RunDay(everyTenDays, "20041225", 0), "20041225");
  EXPECT_EQ(RunDay(everyTenDays, "20041225", 1), "20050104");
  EXPECT_EQ(RunDay(everyTenDays, "20040220", 1), "20040301");
  // Hours and minutes repeat within every day.
  EXPECT_EQ(RunDay(HourMin("0200"), "20041231", 1), "20050101");
  // Past the calendar, and an index that is no repetition, give no day.
  EXPECT_EQ(RunDay(everyTenDays, "99991225", 1), "");
  // A negative index is no repetition and gives empty text rather than a day before the run.
  EXPECT_EQ(RunDay(everyTenDays, "20041225", -1), "");
  // 999 days times 3,999,999 repetitions is 3,995,999,001 days, beyond the 32-bit range, and the
  // result is empty rather than a wrapped date.
  EXPECT_EQ(RunDay(Cycle(cs_EveryDays, "999"), "20040101", 3'999'999), "");
  // Unlike ComputeFirstRun, RunDay raises EConvertError for a count that is no number.
  EXPECT_THROW(RunDay(Cycle(cs_EveryDays, "x"), "20040101", 1), EConvertError);
}

// ---- Moving dates ----

TEST(MoveDate, WeeksAndMonthsWithTheirDayRulesAgreeWithTheCalendar) {
  for (const sys_days base : StartDates(3)) {
    const year_month_day ymd{base};
    for (int count = -2; count <= 2; ++count) {
      const sys_days weekMoved = base + weeks{count};
      // A month move keeps the day of the month, clamped to the target month's length; 20040331
      // moved by -1 gives 20040229.
      const year_month_day monthMoved =
          ClampedDay(ymd.year() / ymd.month() + months{count},
                     static_cast<int>(static_cast<unsigned>(ymd.day())));
      const year_month month = monthMoved.year() / monthMoved.month();
      for (int d : {-10, 0, 5}) {
        // In the expected values, unit 0 moves count weeks and unit 1 count months. Rule 0 then
        // adds d days, rule 1 goes back to the week's Sunday or the month's first day, and rule 2
        // goes on to the Saturday or the month's last day. Rule 7 with months gives the moved
        // date; d is ignored by every rule except 0.
        const struct {
          const char* Unit;
          const char* Rule;
          std::string Expected;
        } cases[] = {
            {"0", "0", Ymd(base + days{7 * count + d})},
            {"0", "1", Ymd(weekMoved - (weekday{weekMoved} - Sunday))},
            {"0", "2", Ymd(weekMoved + (Saturday - weekday{weekMoved}))},
            {"1", "0", Ymd(sys_days{monthMoved} + days{d})},
            {"1", "1", Ymd(month / 1)},
            {"1", "2", Ymd(year_month_day{month / std::chrono::last})},
            {"1", "7", Ymd(monthMoved)},
        };
        for (const auto& c : cases) {
          SCOPED_TRACE(Ymd(base) + " " + Number(count) + " unit " + c.Unit + " rule " + c.Rule +
                       " days " + Number(d));
          ASSERT_EQ(MoveDate(Ymd(base), Number(count), c.Unit, c.Rule, Number(d)), c.Expected);
        }
      }
      // A six-character year-month base moves by months whatever the unit and rule, and the days
      // text 9 is not applied; 200401 with count -1 gives 200312.
      ASSERT_EQ(MoveDate(Ymd(base).substr(0, 6), Number(count), "0", "2", "9"),
                Ym(ymd.year() / ymd.month() + months{count}));
    }
  }
}

TEST(MoveDate, CasesUsersMeet) {
  const struct {
    const char* Name;
    const char* Base;
    const char* Count;
    const char* Unit;
    const char* Rule;
    const char* Days;
    const char* Result;
  } cases[] = {
      // 7 January 2004 is a Wednesday.
      {"that week's Sunday", "20040107", "0", "0", "1", "0", "20040104"},
      {"that week's Saturday", "20040107", "0", "0", "2", "0", "20040110"},
      {"any other rule is the Saturday too", "20040107", "0", "0", "5", "0", "20040110"},
      {"the previous month's first day", "20040107", "-1", "1", "1", "0", "20031201"},
      {"its last day", "20040107", "-1", "1", "2", "0", "20031231"},
      {"a 31st lands on a shorter month's end before days are added", "20040331", "-1", "1", "0",
       "5", "20040305"},
      {"a week on, less two days", "20040107", "1", "0", "0", "-2", "20040112"},
      {"a year-month moves by months whatever the unit", "200401", "-1", "0", "0", "0", "200312"},
      {"a base that is no date", "20040230", "1", "1", "1", "0", ""},
      {"a base that is no year-month", "200413", "1", "1", "1", "0", ""},
      {"the days are not read with a boundary rule", "20040107", "0", "1", "2", "x", "20040131"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MoveDate(c.Base, c.Count, c.Unit, c.Rule, c.Days), c.Result);
  }
  // A count or days text that is no number raises EConvertError, whereas a base that is no date
  // gives empty text; with rule 2 the days text is never read, as the last case above shows.
  EXPECT_THROW(MoveDate("20040107", "x", "0", "0", "0"), EConvertError);
  EXPECT_THROW(MoveDate("20040107", "1", "0", "0", "1.5"), EConvertError);
  EXPECT_THROW(WeekBoundary("20040107", "", "1"), EConvertError);
  // Moving one week from Wednesday 20041229 reaches 20050105, and rule 2 takes that week's
  // Saturday, 20050108.
  EXPECT_EQ(WeekBoundary("20041229", "1", "2"), "20050108");
}

// ---- Encodings ----

TEST(ScheduleEncodings, ArraysCarryCountsAsTextsAndItemIndexesAsIntegers) {
  // The JSON shows each cycle as two items, the style integer and then its data. Counts, days and
  // times travel as ansi text, while the month form, Nth and Weekday travel as integers.
  const struct {
    TCycle Cycle;
    const char* Json;
  } cycles[] = {
      {Cycle(cs_EveryDays, "10"), R"({"lo":0,"items":[0,{"ansi":"10"}]})"},
      {Weekly(2, 3), R"({"lo":0,"items":[1,{"lo":0,"items":[{"ansi":"2"},3]}]})"},
      {MonthlyOnDay(1, 31),
       R"({"lo":0,"items":[2,{"lo":0,"items":[0,{"ansi":"1"},{"ansi":"31"}]}]})"},
      {MonthlyOnWeekday("-1", 4, 5),
       R"({"lo":0,"items":[2,{"lo":0,"items":[1,{"ansi":"-1"},4,5]}]})"},
      {HourMin(HourMinText(0, 30)), R"({"lo":0,"items":[3,{"ansi":"0030"}]})"},
  };
  for (const auto& c : cycles) {
    const Variant array = CycleArray(c.Cycle);
    EXPECT_EQ(VariantToJson(array), c.Json);
    // Read back, also as a server receives it (wide strings).
    for (const Variant& received : {array, ConvertVariantToWide(array, CP_BIG5)}) {
      const TCycle read = ReadCycleArray(received);
      EXPECT_EQ(VariantToJson(CycleArray(read)), c.Json);
    }
  }
  // A style outside the known ones encodes both items as empty variants.
  EXPECT_EQ(VariantToJson(CycleArray(Cycle(-1))),
            R"({"lo":0,"items":[{"empty":true},{"empty":true}]})");
  // A bare string where an array is expected, or a weekly style whose data is a string and not an
  // array, raises EVariantError.
  EXPECT_THROW(ReadCycleArray(Variant(u"0")), EVariantError);
  EXPECT_THROW(ReadCycleArray(Variant::ArrayOf({Variant(1), Variant(u"1")})), EVariantError);

  const struct {
    TCycleRange Range;
    const char* Json;
  } ranges[] = {
      {Range("20040105"), R"({"lo":0,"items":[{"ansi":"20040105"},0]})"},
      {Range("20040105", ce_AfterRuns, "3"),
       R"({"lo":0,"items":[{"ansi":"20040105"},1,{"ansi":"3"}]})"},
      {Range("20040105", ce_EndDate, "20041231"),
       R"({"lo":0,"items":[{"ansi":"20040105"},2,{"ansi":"20041231"}]})"},
  };
  // A range holds the start date and End as an integer, followed by the run count or end date only
  // when End needs one.
  for (const auto& c : ranges) {
    const Variant array = CycleRangeArray(c.Range);
    EXPECT_EQ(VariantToJson(array), c.Json);
    EXPECT_EQ(VariantToJson(CycleRangeArray(ReadCycleRangeArray(array))), c.Json);
  }

  // RunTimeText pads hours and minutes to two digits around a colon; HourMinText gives four digits
  // with no colon.
  EXPECT_EQ(RunTimeText(8, 5), "08:05");
  EXPECT_EQ(RunTimeText(23, 59), "23:59");
  EXPECT_EQ(HourMinText(12, 0), "1200");
  // The schedule array puts a leading flag text before the run time, the cycle array and the range
  // array.
  EXPECT_EQ(VariantToJson(ScheduleArray(RunTimeText(8, 5), CycleArray(Weekly(1, 0)),
                                        CycleRangeArray(Range("20040105")))),
            R"({"lo":0,"items":[{"ansi":"Y"},{"ansi":"08:05"},)"
            R"({"lo":0,"items":[1,{"lo":0,"items":[{"ansi":"1"},0]}]},)"
            R"({"lo":0,"items":[{"ansi":"20040105"},0]}]})");
}

TEST(ScheduleEncodings, NumbersAreDecimalWithAnOptionalSignAndBlanksBefore) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"12", 12},         {" 7", 7},   {"+3", 3},   {"-1", -1},
      {"-0", 0},          {"", {}},    {"  ", {}},  {"1 ", {}},
      {"0x1F", {}},       {"$1F", {}}, {"1.0", {}}, {"2147483647", INT32_MAX},
      {"2147483648", {}}, {"+-1", {}}, {"--1", {}},
  };
  // One sign and leading blanks are allowed. Trailing blanks, hexadecimal forms, decimals, empty
  // text and values past INT32_MAX give no value rather than a wrapped or partly read number.
  for (const auto& [text, value] : cases) EXPECT_EQ(ScheduleNumber(text), value) << text;
}

TEST(ScheduleEncodings, EndBeforeStartComparesDatesInCalendarOrder) {
  // True only when the end is strictly earlier; an equal date is not before the start.
  EXPECT_TRUE(EndDateBeforeStart("20040105", "20031231"));
  EXPECT_FALSE(EndDateBeforeStart("20040105", "20040105"));
  EXPECT_FALSE(EndDateBeforeStart("20040105", "20040106"));
  // A date that cannot be read is the field check's to refuse, not this one's.
  EXPECT_FALSE(EndDateBeforeStart("20040105", ""));
  EXPECT_FALSE(EndDateBeforeStart("20040105", "1-1-2004"));
}

// Entries are written with "|" for the separator.
std::string Entry(std::string text) {
  // Every '|' becomes kDynamicFieldSeparator, so the entries written below stay readable whatever
  // character the library uses.
  std::replace(text.begin(), text.end(), '|', kDynamicFieldSeparator);
  return text;
}

// A range entry, layout 0, writes the begin move, an end move, the kind and then the condition
// index. A single entry, layout 1, writes one move and its kind. An end move not set writes as N
// and four zeros, the kind defaults to D, and an empty condition index is left off.
TEST(DynamicFieldEntries, BothLayoutsWriteAndReadTheirFields) {
  TDynamicField range;
  range.Range = true;
  range.Name = "sp03";
  range.Begin = TDateMove{true, "-1", "1", "1", "0"};
  range.ConditionIndex = "3";
  EXPECT_EQ(DynamicFieldEntry(range), Entry("0|sp03|Y|-1|1|1|0|N|0|0|0|0|D|3"));
  TDynamicField single;
  single.Name = "ed06";
  single.Begin = TDateMove{true, "0", "0", "2", "0"};
  single.Kind = "M";
  EXPECT_EQ(DynamicFieldEntry(single), Entry("1|ed06|Y|0|0|2|0|M"));

  for (const TDynamicField& field : {range, single}) {
    const TDynamicField read = ReadDynamicFieldEntry(DynamicFieldEntry(field));
    EXPECT_EQ(DynamicFieldEntry(read), DynamicFieldEntry(field));
  }
  // An index appended twice reads as the first; an entry cut short reads its missing
  // fields as empty.
  EXPECT_EQ(ReadDynamicFieldEntry(Entry("1|ed06|Y|0|0|2|0|M|6|6")).ConditionIndex, "6");
  const TDynamicField cut = ReadDynamicFieldEntry(Entry("0|sp03|Y"));
  EXPECT_TRUE(cut.Range);
  EXPECT_TRUE(cut.Begin.Moves);
  EXPECT_EQ(cut.Begin.Count, "");
  EXPECT_EQ(cut.Kind, "");
}

// texts is a 1-based array of caption and name pairs. Each entry gets the position of the next
// condition with its name, so the two ed06 entries get 2 and 3 and an unknown name is dropped. The
// count of entries sent goes first.
TEST(DynamicFieldEntries, TheArrayGivesEachEntryItsConditionIndexOnce) {
  Variant texts = Variant::CreateArray(1, 5);
  const char* names[] = {"sp03", "ed06", "ed06", "grpNote", "edPrintDate"};
  for (int j = 1; j <= 5; ++j)
    texts[j] = Variant::ArrayOf({Variant("caption"), Variant(names[j - 1])});
  const std::vector<AnsiString> entries = {
      Entry("0|sp03|Y|-1|1|1|0|N|0|0|0|0|D|1"),  // an index it already carries is replaced
      Entry("1|ed06|N|0|0|0|0|D"),
      Entry("1|sp99|Y|0|0|0|0|D"),  // no condition of that name: not sent
      Entry("1|ed06|Y|0|0|1|0|D"),  // the second condition of the name
  };
  EXPECT_EQ(VariantToJson(DynamicFieldArray(entries, texts)),
            VariantToJson(Variant::ArrayOf(
                {Variant(3), Variant(Entry("0|sp03|Y|-1|1|1|0|N|0|0|0|0|D|1")),
                 Variant(Entry("1|ed06|N|0|0|0|0|D|2")), Variant(Entry("1|ed06|Y|0|0|1|0|D|3"))})));
  // With no entries the array holds only the count 0.
  EXPECT_EQ(VariantToJson(DynamicFieldArray({}, texts)), R"({"lo":0,"items":[0]})");
}

// Builds the form ApplyDynamicFields reads: the entry count as an integer, then each entry with
// its separators replaced.
Variant DynamicArray(std::initializer_list<const char*> entries) {
  std::vector<Variant> items{Variant(static_cast<std::int32_t>(entries.size()))};
  for (const char* e : entries) items.push_back(Variant(Entry(e)));
  return Variant::ArrayOf(std::move(items));
}

// Four values at indexes 1 to 4: a three-item array whose last two items are dates, a date, a
// year-month, and a text that no entry here moves.
Variant ConditionValues() {
  Variant values = Variant::CreateArray(1, 4);
  values[1] = Variant::ArrayOf({Variant("\x04"), Variant("20040101"), Variant("20040131")});
  values[2] = Variant("20040115");
  values[3] = Variant("200401");
  values[4] = Variant("Y");
  return values;
}

TEST(ApplyDynamicFields, EachMovingDateTakesItsValueOnTheRunDate) {
  const Variant schedule =
      ScheduleArray("08:00", CycleArray(Weekly(1, 3)), CycleRangeArray(Range("20040105")));
  // 7 January 2004, the run date, is a Wednesday.
  const struct {
    const char* Name;
    Variant Entries;
    int Index;  // the condition that changes
    Variant Expected;
  } cases[] = {
      {"a range moves only its begin", DynamicArray({"0|sp03|Y|-1|1|1|0|N|0|0|0|0|D|1"}), 1,
       Variant::ArrayOf({Variant("\x04"), Variant("20031201"), Variant("20040131")})},
      {"or both ends", DynamicArray({"0|sp03|Y|-1|1|1|0|Y|-1|1|2|0|D|1"}), 1,
       Variant::ArrayOf({Variant("\x04"), Variant("20031201"), Variant("20031231")})},
      {"a single date to that week's Sunday", DynamicArray({"1|ed06|Y|0|0|1|0|D|2"}), 2,
       Variant("20040104")},
      {"nothing added is the run date whatever the unit", DynamicArray({"1|ed06|Y|0|1|0|0|D|2"}), 2,
       Variant("20040107")},
      {"a year-month to the month before", DynamicArray({"1|ym|Y|-1|1|0|0|M|3"}), 3,
       Variant("200312")},
      {"a year-month with nothing added", DynamicArray({"1|ym|Y|0|0|0|0|M|3"}), 3,
       Variant("200401")},
      {"a date that does not move keeps its value, numbers unread",
       DynamicArray({"1|ed06|N|x|0|0|0|D|2"}), 2, Variant("20040115")},
      {"an entry without a condition index is not applied",
       DynamicArray({"1|ed06|Y|0|0|1|0|D", "1|ym|Y|-1|1|0|0|M|3"}), 3, Variant("200312")},
  };
  // For example, the begin move -1|1|1|0 goes back one month from the run date and then to the
  // first day, so 20040107 becomes 20031201; the end move -1|1|2|0 gives 20031231.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Expected values start from a fresh copy with one index replaced, so any change at another
    // index fails the comparison.
    Variant expected = ConditionValues();
    expected[c.Index] = c.Expected;
    EXPECT_EQ(VariantToJson(ApplyDynamicFields(ConditionValues(), schedule, c.Entries, "20040107")),
              VariantToJson(expected));
  }
}

TEST(ApplyDynamicFields, AnEntryThatCannotBeAppliedEmptiesTheWholeArray) {
  const struct {
    const char* Name;
    Variant Entries;
  } cases[] = {
      {"a count that is no number", DynamicArray({"1|ed06|Y|1w|0|0|0|D|2"})},
      {"days that are no number", DynamicArray({"0|sp03|N|0|0|0|0|Y|0|0|0|-|D|1"})},
      {"an index that is no number", DynamicArray({"1|ed06|N|0|0|0|0|D|x"})},
      {"an index outside the array", DynamicArray({"0|sp03|N|0|0|0|0|N|0|0|0|0|D|5"})},
      {"a range entry on a single value", DynamicArray({"0|sp03|Y|0|0|0|0|N|0|0|0|0|D|2"})},
      {"more entries counted than given",
       Variant::ArrayOf({Variant(2), Variant(Entry("1|ed06|N|0|0|0|0|D|2"))})},
      {"no array", Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // One entry that fails returns empty ansi text in place of all the values, never a partly
    // applied array; the schedule is a null variant in every case.
    const Variant result = ApplyDynamicFields(ConditionValues(), Variant(), c.Entries, "20040107");
    EXPECT_EQ(VariantToJson(result), R"({"ansi":""})");
  }
}

TEST(ApplyDynamicFields, WideConditionValuesStayWide) {
  // As the server receives a request: every string wide.
  const Variant values = ConvertVariantToWide(ConditionValues(), CP_BIG5);
  const Variant result = ApplyDynamicFields(
      values, Variant(), DynamicArray({"0|sp03|Y|-1|1|1|0|N|0|0|0|0|D|1"}), "20040107");
  // The moved begin date comes back wide like the rest of the array, which VariantToJson shows as
  // plain JSON strings rather than ansi objects.
  EXPECT_EQ(VariantToJson(result[1]), R"({"lo":0,"items":["\u0004","20031201","20040131"]})");
}

}  // namespace
}  // namespace krp
