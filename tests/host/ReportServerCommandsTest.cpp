// The host asks its report server for the next runs of a periodic job.
#include "host/ReportServerCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HostTestSupport.h"
#include "lib/PeriodicSchedule.h"
#include "platform/Clock.h"
#include "tests/server/SampleRecord.h"

namespace krp::host {
namespace {

class ReportServerCommandsTest : public testing::PartnersTest {
 protected:
  // Collects the JSON lines the session writes through events_.Writer(), one per event, for
  // comparison below.
  testing::CapturedEvents events_;
};

TEST_F(ReportServerCommandsTest, RunsWritesEachRunsMomentAndConditions) {
  // The clock is fixed at noon on 20 December 2004. The four weekly runs fall on 6, 13, 20 and 27
  // December at 07:30, and only the 27th is still ahead. So asking for 5 runs yields just one.
  ScopedFixedClock clock(EncodeDateTime(DateParts{2004, 12, 20, 12, 0, 0, 0}));
  // Every week on Monday at 07:30 from 6 December 2004, four times; the single date moves
  // to the Sunday before each run.
  TCycle weekly;
  weekly.Style = cs_EveryWeeks;
  weekly.Weekday = 1;
  TCycleRange range;
  range.StartYmd = "20041206";
  range.End = ce_AfterRuns;
  range.Runs = "4";
  AnsiString entry = "1|ed06|Y|0|0|1|0|D|2";
  // The dynamic-field entry is written with '|' for readability and then switched to the real
  // separator.
  std::replace(entry.begin(), entry.end(), '|', kDynamicFieldSeparator);
  const Variant server = CreateOleObject(partners::kReportServerProgId);
  // The report server answers a stored periodic request with its job number, which the script
  // below asks about.
  ASSERT_EQ(
      server.Call("Request", krp::testing::PeriodicSampleRecord(
                                 ScheduleArray("07:30", CycleArray(weekly), CycleRangeArray(range)),
                                 Variant::ArrayOf({Variant(1), Variant(entry)}))),
      Variant(u"00000001"));

  HostSession session(HostEnvironment{}, events_.Writer());
  AddReportServerCommands(session);
  // "runs 1" finds the job stored as "00000001" and returns an empty list for a count of 0. A
  // missing job, a missing count and a non-numeric count each give an error event that carries its
  // script line.
  session.RunAll(
      ReadScript("runs 00000001 5\n"
                 "runs 1 0\n"
                 "runs 2 1\n"
                 "runs 1\n"
                 "runs 1 many\n"));
  const std::string sp03 = R"({"lo":0,"items":["\u0004","20031101","20031130"]})";
  // Builds one expected run. ed06 is the single date moved to the Sunday before the run, so a run
  // on 27 December carries "20041226".
  const auto run = [&sp03](const char* at, const char* ed06) {
    return std::string(R"({"at":{"date":")") + at + R"(:00.000"},"values":{"lo":1,"items":[)" +
           sp03 + ",\"" + ed06 + R"(","20031201"]}})";
  };
  EXPECT_EQ(events_.Lines(),
            (std::vector<std::string>{
                R"({"event":"runs","job":"00000001","runs":[)" +
                    run("2004-12-27 07:30", "20041226") + "]}",
                R"({"event":"runs","job":"1","runs":[]})",
                R"({"event":"error","line":3,"message":"NextRuns: there is no job 2"})",
                R"({"event":"error","line":4,"message":"usage: runs JOB N"})",
                R"({"event":"error","line":5,"message":"\"many\" is no count of runs"})",
            }));
}

}  // namespace
}  // namespace krp::host
