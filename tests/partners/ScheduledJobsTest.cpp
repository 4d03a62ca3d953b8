// The report server keeps periodic jobs and answers their next runs: when each falls and the
// conditions it sees. Records are built as the report form builds them.
#include "partners/ScheduledJobs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PartnersFixture.h"
#include "lib/PeriodicSchedule.h"
#include "platform/VariantJson.h"
#include "tests/server/SampleRecord.h"

namespace krp::partners {
namespace {

// Entries are written with "|" for their separator.
constexpr const char* kNothingMoves = "0|sp03|N|0|0|0|0|N|0|0|0|0|D|1";

// Replaces every "|" with kDynamicFieldSeparator, so entries can be written legibly in the tests.
// No field can hold a literal "|" as a result.
Variant Entry(const char* text) {
  std::string entry = text;
  std::replace(entry.begin(), entry.end(), '|', kDynamicFieldSeparator);
  return Variant(entry);
}

// Sets only Style and Count and leaves every other TCycle field at its default. Count is text, as
// a spin edit holds it, so a case can pass a non-number such as "abc".
TCycle Cycle(int style, const char* count = "1") {
  TCycle cycle;
  cycle.Style = style;
  cycle.Count = count;
  return cycle;
}

// Builds the three parts of the schedule array: the run time, the one-cycle array and the range
// array. The limit names an end date or a number of runs, depending on end.
Variant Schedule(const char* runTime, const TCycle& cycle, const char* start, int end = ce_NoEnd,
                 const char* limit = "") {
  TCycleRange range;
  range.StartYmd = start;
  range.End = end;
  (end == ce_EndDate ? range.EndYmd : range.Runs) = limit;
  return ScheduleArray(runTime, CycleArray(cycle), CycleRangeArray(range));
}

// Element 0 is the number of entries and the entries follow it. Entries({}) is therefore a
// one-element array holding 0. The mismatched count in the refusal cases is built by hand instead.
Variant Entries(std::initializer_list<const char*> entries) {
  std::vector<Variant> items{Variant(static_cast<std::int32_t>(entries.size()))};
  for (const char* e : entries) items.push_back(Entry(e));
  return Variant::ArrayOf(std::move(items));
}

class ScheduledJobsTest : public PartnersTest {
 protected:
  // The server is created after the base SetUp, so each test gets a new server object over the
  // fixture's prepared store.
  void SetUp() override {
    PartnersTest::SetUp();
    server_ = CreateOleObject(kReportServerProgId);
  }
  Variant server_;

  // Succeeds only when ErrorDescript stays empty. The reply is the new job's number, for example
  // "00000001" for the first job in a fresh store.
  std::string Submit(const Variant& schedule, const Variant& entries = Entries({kNothingMoves})) {
    const Variant reply = server_.Call("Request", testing::PeriodicSampleRecord(schedule, entries));
    EXPECT_EQ(server_.Get("ErrorDescript"), Variant(u""));
    return Utf16ToUtf8(reply.AsWideString());
  }
  // The moments of the next runs, "yyyy-mm-dd hh:nn".
  std::vector<std::string> Moments(const std::string& job, int count) {
    const Variant runs = server_.Call("NextRuns", Variant(Utf8ToUtf16(job)), Variant(count));
    std::vector<std::string> moments;
    // LowBound to HighBound yields nothing when NextRuns returns an empty array. The JSON of a
    // run's date looks like {"date":"2004-01-05 09:00:00.000"}, so substr(9, 16) skips the 9
    // characters before the digits and keeps "2004-01-05 09:00".
    for (int i = runs.LowBound(); i <= runs.HighBound(); ++i)
      moments.push_back(VariantToJson(runs[i][0]).substr(9, 16));
    return moments;
  }
};

TEST_F(ScheduledJobsTest, AJobEndingAfterThreeRunsHasThreeCountedFromTheFirst) {
  // The clock stands at 2 January 2004, 08:30.
  const std::string job =
      Submit(Schedule("09:00", Cycle(cs_EveryDays), "20040105", ce_AfterRuns, "3"));
  const std::vector<std::string> all{"2004-01-05 09:00", "2004-01-06 09:00", "2004-01-07 09:00"};
  // The job has only three runs, so a request for ten returns three. A request for two (next line)
  // is cut to the first two, and a request for zero returns none.
  EXPECT_EQ(Moments(job, 10), all);
  EXPECT_EQ(Moments(job, 2), std::vector<std::string>(all.begin(), all.begin() + 2));
  EXPECT_TRUE(Moments(job, 0).empty());
  // Runs already past still count: at a run's own moment that run is next, a moment later
  // the one after it.
  {
    // At exactly 09:00 on the 6th, that run is still returned, so a run at the current moment
    // counts as upcoming.
    ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 1, 6, 9, 0, 0, 0}));
    EXPECT_EQ(Moments(job, 10), std::vector<std::string>(all.begin() + 1, all.end()));
  }
  {
    // The last DateParts field is one higher, so only the 7th remains. The limit of three counts
    // from the first run, not from now.
    ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 1, 6, 9, 0, 0, 1}));
    EXPECT_EQ(Moments(job, 10), std::vector<std::string>(all.begin() + 2, all.end()));
  }
  // This clock lasts to the end of the test. After the third run's moment, the finished job
  // answers no runs.
  ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 1, 7, 9, 1, 0, 0}));
  EXPECT_TRUE(Moments(job, 10).empty());
}

TEST_F(ScheduledJobsTest, AnEndDateStopsAfterItsDay) {
  const std::string job =
      Submit(Schedule("23:59", Cycle(cs_EveryDays, "2"), "20040105", ce_EndDate, "20040109"));
  // Every two days from the 5th gives the 5th, 7th and 9th. The run at 23:59 on the end date
  // itself is kept, so the end date covers its whole day.
  EXPECT_EQ(Moments(job, 10),
            (std::vector<std::string>{"2004-01-05 23:59", "2004-01-07 23:59", "2004-01-09 23:59"}));
  // A job whose end falls before its first run has no runs.
  TCycle lastFriday = Cycle(cs_EveryMonths);
  lastFriday.MonthForm = mf_NthWeekday;
  lastFriday.Nth = kLastWeekdayOfMonth;
  // With weekday 7 refused below as outside 0..6, 5 is the Friday of that range. The last Friday
  // of January 2004 is the 30th, after the end date of the 29th.
  lastFriday.Weekday = 5;
  EXPECT_TRUE(Moments(Submit(Schedule("08:00", lastFriday, "20040105", ce_EndDate, "20040129")), 5)
                  .empty());
}

TEST_F(ScheduledJobsTest, HoursAndMinutesRunFromTheRunTimeToTheEndOfEachDay) {
  TCycle every45 = Cycle(cs_HourMin);
  every45.HourMin = HourMinText(0, 45);
  const std::string job = Submit(Schedule("21:30", every45, "20040105"));
  // Runs go 45 minutes apart from 21:30. The step after 23:45 would pass midnight, so the next day
  // starts again at 21:30.
  EXPECT_EQ(Moments(job, 6),
            (std::vector<std::string>{"2004-01-05 21:30", "2004-01-05 22:15", "2004-01-05 23:00",
                                      "2004-01-05 23:45", "2004-01-06 21:30", "2004-01-06 22:15"}));
  ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 1, 5, 22, 20, 0, 0}));
  // At 22:20 the 22:15 run is past, so the next two are 23:00 and 23:45.
  EXPECT_EQ(Moments(job, 2), (std::vector<std::string>{"2004-01-05 23:00", "2004-01-05 23:45"}));
  // Each run of a day counts towards the repetitions (asked at 22:20 of the first day).
  const std::string limited = Submit(Schedule("21:30", every45, "20040105", ce_AfterRuns, "5"));
  // The clock from above still holds. Counting five runs from 21:30 on the 5th reaches 21:30 on
  // the 6th. The two runs before 22:20 are past, so three remain.
  EXPECT_EQ(Moments(limited, 10).back(), "2004-01-06 21:30");
  EXPECT_EQ(Moments(limited, 10).size(), 3u);
}

TEST_F(ScheduledJobsTest, AMonthlyJobOnThe31stRunsOnEachMonthsLastDay) {
  TCycle day31 = Cycle(cs_EveryMonths);
  day31.Day = "31";
  const std::string job = Submit(Schedule("07:00", day31, "20040110"));
  // Day 31 falls back to each shorter month's last day. 2004 is a leap year, so February gives the
  // 29th. The start on the 10th makes January 31 the first run.
  EXPECT_EQ(Moments(job, 5),
            (std::vector<std::string>{"2004-01-31 07:00", "2004-02-29 07:00", "2004-03-31 07:00",
                                      "2004-04-30 07:00", "2004-05-31 07:00"}));
}

TEST_F(ScheduledJobsTest, APreviousMonthRangeMovesMonthByMonthAcrossAYearEnd) {
  TCycle firstOfMonth = Cycle(cs_EveryMonths);
  firstOfMonth.Day = "1";
  // The creation-date range: begin the previous month's first day, end its last day; the
  // single date stays as it was typed.
  const std::string job =
      Submit(Schedule("06:00", firstOfMonth, "20041101"),
             Entries({"0|sp03|Y|-1|1|1|0|Y|-1|1|2|0|D|1", "1|ed06|N|0|0|0|0|D|2"}));
  // NextRuns is called directly because element 1 of each run, the condition array, is checked as
  // well as the date.
  const Variant runs = server_.Call("NextRuns", Variant(Utf8ToUtf16(job)), Variant(3));
  const char* expected[][3] = {{"2004-11-01", "20041001", "20041031"},
                               {"2004-12-01", "20041101", "20041130"},
                               {"2005-01-01", "20041201", "20041231"}};
  // A high bound of 2 on a zero-based array means exactly three runs, which the loop indexes.
  ASSERT_EQ(runs.HighBound(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(VariantToJson(runs[i][0]),
              std::string(R"({"date":")") + expected[i][0] + R"( 06:00:00.000"})");
    // The moving range follows each run's month, including the year change: the run on 2005-01-01
    // gets 20041201 to 20041231. The items after the first are identical in every run.
    EXPECT_EQ(VariantToJson(runs[i][1]),
              std::string(R"({"lo":1,"items":[{"lo":0,"items":["\u0004",")") + expected[i][1] +
                  R"(",")" + expected[i][2] + R"("]},"20031115","20031201"]})");
  }
}

// Every case must answer "ERROR" and leave its reason in ErrorDescript. The closing checks show
// that none of them stored a job.
TEST_F(ScheduledJobsTest, AScheduleThatCannotRunIsRefusedWithItsReasonAndNotKept) {
  TCycle weekly = Cycle(cs_EveryWeeks);
  weekly.Weekday = 7;
  TCycle zeroInterval = Cycle(cs_HourMin);
  zeroInterval.HourMin = "0000";
  // Style 5 lies outside the four cycle styles named in the refusal text.
  Variant style5Array = Variant::ArrayOf({Variant(5), Variant("1")});
  const Variant daily = Schedule("08:00", Cycle(cs_EveryDays), "20040105");
  Variant notFlagged = daily;
  // A copy of a valid daily schedule with only element 0 changed, so the flag alone causes the
  // refusal.
  notFlagged[0] = Variant("N");
  // Each case pairs a schedule and entries with the exact reason expected. Dynamic entries are
  // numbered from 1 in the reasons, so the second entry is reported as the 2nd.
  const struct {
    const char* Name;
    Variant Schedule;
    Variant Entries;
    const char* Reason;
  } cases[] = {
      {"no schedule array", Variant("Y"), Entries({}), "週期性工作的排程陣列應為 [0..3] 的陣列"},
      {"no periodic flag", notFlagged, Entries({}), "排程陣列的週期旗標應為 \"Y\""},
      {"an hour past the day", Schedule("24:00", Cycle(cs_EveryDays), "20040105"), Entries({}),
       "執行時間應為 hh:mm (00:00 到 23:59), 而不是 \"24:00\""},
      {"an unknown cycle style", ScheduleArray("08:00", style5Array, CycleRangeArray({})),
       Entries({}), "循環模式應為 0 (每天), 1 (每週), 2 (每月) 或 3 (時分), 而不是 5"},
      {"a spin edit holding text", Schedule("08:00", Cycle(cs_EveryDays, "abc"), "20040105"),
       Entries({}), "循環的間隔 \"abc\" 不是數字"},
      {"a weekday outside the week", Schedule("08:00", weekly, "20040105"), Entries({}),
       "星期應為 0 (星期日) 到 6 (星期六), 而不是 7"},
      {"no time between runs", Schedule("08:00", zeroInterval, "20040105"), Entries({}),
       "時分循環應為 hhmm (時 00..23, 分 00..59, 不可皆為 0), 而不是 \"0000\""},
      {"an unreadable start", Schedule("08:00", Cycle(cs_EveryDays), ""), Entries({}),
       "開始日期 \"\" 不是日期"},
      {"a start that is no date", Schedule("08:00", Cycle(cs_EveryDays), "20040230"), Entries({}),
       "開始日期 \"20040230\" 不是日期"},
      {"an unreadable end",
       Schedule("08:00", Cycle(cs_EveryDays), "20040105", ce_EndDate, "2004/1/9"), Entries({}),
       "結束日期 \"2004/1/9\" 不是日期"},
      {"an end before the start",
       Schedule("08:00", Cycle(cs_EveryDays), "20040105", ce_EndDate, "20031231"), Entries({}),
       "結束日期 \"20031231\" 早於開始日期 \"20040105\""},
      {"repetitions holding text",
       Schedule("08:00", Cycle(cs_EveryDays), "20040105", ce_AfterRuns, Big5("三").c_str()),
       Entries({}), "反覆次數 \"三\" 不是數字"},
      {"a dynamic field count that is not the entries'", daily,
       Variant::ArrayOf({Variant(2), Entry(kNothingMoves)}),
       "動態欄位陣列應為 [0..n] 的陣列, 第 0 個元素為 n"},
      {"a dynamic entry with a non-number", daily, Entries({kNothingMoves, "1|ed06|Y|x|0|0|0|D|2"}),
       "第 2 個動態欄位 \"1|ed06|Y|x|0|0|0|D|2\" 無法套用於第一次執行日: 欄位不是數字, "
       "或條件索引不在條件陣列中"},
      {"a condition index outside the conditions", daily, Entries({"1|ed06|Y|0|0|0|0|D|9"}),
       "第 1 個動態欄位 \"1|ed06|Y|0|0|0|0|D|9\" 無法套用於第一次執行日: 欄位不是數字, "
       "或條件索引不在條件陣列中"},
  };
  for (const auto& c : cases) {
    // Names the failing case in the test output, since every case runs in one loop on one server.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(server_.Call("Request", testing::PeriodicSampleRecord(c.Schedule, c.Entries)),
              Variant(u"ERROR"));
    EXPECT_EQ(Utf16ToUtf8(server_.Get("ErrorDescript").AsWideString()), c.Reason);
  }
  // What the form sends when its entries cannot be applied: the condition array as the
  // empty text.
  Variant emptied = testing::PeriodicSampleRecord(daily, Entries({kNothingMoves}));
  // Element 2 of the record is the condition array. Replacing it with empty text must give its own
  // reason.
  emptied[2] = Variant(u"");
  EXPECT_EQ(server_.Call("Request", emptied), Variant(u"ERROR"));
  EXPECT_EQ(Utf16ToUtf8(server_.Get("ErrorDescript").AsWideString()),
            "條件陣列不是陣列: 動態欄位無法套用於第一次執行日");

  // Neither a submitted request nor a periodic_jobs row may remain from any of the refused
  // records.
  EXPECT_TRUE(SubmittedRequests(*store_).empty());
  EXPECT_TRUE(store_->Query("SELECT job_no FROM periodic_jobs").empty());
}

TEST_F(ScheduledJobsTest, NextRunsNamesAJobByItsNumberAndRefusesWhatIsNoPeriodicJob) {
  const std::string job = Submit(Schedule("09:00", Cycle(cs_EveryDays), "20040105"));
  // Job numbers are eight digits with leading zeros.
  ASSERT_EQ(job, "00000001");
  const Variant first = server_.Call("NextRuns", Variant(u"00000001"), Variant(1));
  EXPECT_EQ(VariantToJson(first[0][0]), R"({"date":"2004-01-05 09:00:00.000"})");
  // The text "1", the integer 1 and narrow text "00000001" all name the same job and give an equal
  // answer.
  for (const Variant& same : {Variant(u"1"), Variant(1), Variant("00000001")})
    EXPECT_EQ(server_.Call("NextRuns", same, Variant(1)), first) << VariantToJson(same);

  Variant once = testing::SampleRecord(u"KV");
  // An ordinary, non-periodic request takes the next number, so periodic and ordinary jobs share
  // one numbering.
  ASSERT_EQ(server_.Call("Request", once), Variant(u"00000002"));
  const struct {
    Variant Job, Count;
    const char* Error;
  } refused[] = {
      {Variant(u"00000002"), Variant(1), "NextRuns: job 2 is not a periodic job"},
      {Variant(u"9"), Variant(1), "NextRuns: there is no job 9"},
      {Variant(u"1.0"), Variant(1),
       "NextRuns: expects a job number (its digits) and a count of runs from 0 to 1000"},
      {Variant(), Variant(1),
       "NextRuns: expects a job number (its digits) and a count of runs from 0 to 1000"},
      {Variant(u"1"), Variant(-1),
       "NextRuns: expects a job number (its digits) and a count of runs from 0 to 1000"},
      {Variant(u"1"), Variant(1001),
       "NextRuns: expects a job number (its digits) and a count of runs from 0 to 1000"},
      {Variant(u"1"), Variant(u"3"),
       "NextRuns: expects a job number (its digits) and a count of runs from 0 to 1000"},
  };
  // Each call must throw EOleError with the exact text. A call that returns instead fails with the
  // expected text as its message.
  for (const auto& c : refused) {
    // Among the refusals, a number with a decimal point, an empty job, a count outside 0..1000 and
    // a count sent as text all get the same usage message.
    try {
      server_.Call("NextRuns", c.Job, c.Count);
      ADD_FAILURE() << c.Error;
    } catch (const EOleError& error) {
      EXPECT_STREQ(error.what(), c.Error);
    }
  }
}

TEST_F(ScheduledJobsTest, ADatabaseMadeBeforePeriodicJobsWereKeptGetsTheirTable) {
  // The periodic_jobs table is dropped before a new server object is made. The request still
  // succeeds and NextRuns finds one run, so a missing table is created when needed.
  store_->Execute("DROP TABLE periodic_jobs");
  Variant server = CreateOleObject(kReportServerProgId);
  const Variant reply =
      server.Call("Request", testing::PeriodicSampleRecord(
                                 Schedule("09:00", Cycle(cs_EveryDays), "20040105"), Entries({})));
  EXPECT_EQ(reply, Variant(u"00000001"));
  EXPECT_EQ(server.Call("NextRuns", reply, Variant(1)).HighBound(), 0);
}

}  // namespace
}  // namespace krp::partners
