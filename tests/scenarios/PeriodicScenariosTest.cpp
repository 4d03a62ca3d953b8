// Scenarios of the periodic schedule: the user switches the report to periodic through the
// real host, chooses a cycle, a range and how the date conditions move, and confirms; the
// first run shows on the system page, and the record the module sent is read back with
// `record`. The clock stands still, so every date is exact.
#include <algorithm>

#include "tests/scenarios/ScenarioSupport.h"

namespace krp::testing {
namespace {

const std::string kStarted = "controller\n" + kParams + "show\nset ed06 20260311\n";

// The value of each property event, as JSON.
std::vector<std::string> PropertyValues(const Outcome& outcome) {
  std::vector<std::string> values;
  for (const std::string& line : Events(outcome, "property")) {
    const std::size_t at = line.find(R"("value":)");
    values.push_back(line.substr(at + 8, line.size() - at - 9));
  }
  return values;
}

// The names of a required-field list in a state event, each once and in order.
std::vector<std::string> RequiredNames(const std::string& state) {
  const std::size_t begin = state.find(R"("value":")") + 9;
  const std::string list = state.substr(begin, state.rfind('"') - begin);
  std::vector<std::string> names;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string name = list.substr(at, comma - at);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
    at = comma + 1;
  }
  return names;
}

// What a field of a record event holds, as JSON: from its name to the next field's.
std::string Field(const std::string& record, const std::string& name, const std::string& next) {
  const std::size_t begin = record.find("\"" + name + "\":");
  const std::size_t end = next.empty() ? record.size() - 1 : record.find(",\"" + next + "\":");
  if (begin == std::string::npos || end == std::string::npos) return "missing in " + record;
  return record.substr(begin + name.size() + 3, end - begin - name.size() - 3);
}

std::string ErrorText(const std::string& text) {
  return ErrorDialog(kTitle, text);
}

using PeriodicScenarioTest = ModuleScenarioTest;

TEST_F(PeriodicScenarioTest, TheSystemPageShowsTheFirstRunOfEachCycle) {
  struct Case {
    const char* what;
    std::string cycle;  // the lines that choose it
    const char* start;
    const char* firstRun;
  };
  auto weekly = [](int weeks, int weekday) {
    return "click rdoEveryWeek\nset meWeek " + std::to_string(weeks) + "\nselect cboDayofWeek " +
           std::to_string(weekday) + "\n";
  };
  auto onDay = [](int months, int day) {
    return "click rdoEveryMonth\nclick rdomonth_1\nset meMonth_M1 " + std::to_string(months) +
           "\nset meMonth_D " + std::to_string(day) + "\n";
  };
  auto onWeekday = [](int months, int nth, int weekday) {
    return "click rdoEveryMonth\nclick rdomonth_2\nset meMonth_M2 " + std::to_string(months) +
           "\nselect cbo1Month_M2 " + std::to_string(nth) + "\nselect cbo2Month_M2 " +
           std::to_string(weekday) + "\n";
  };
  const Case cases[] = {
      {"every week on Wednesday from a Monday", weekly(1, 3), "20260309", "2026/03/11"},
      {"from a Friday", weekly(1, 3), "20260313", "2026/03/18"},
      {"from a Wednesday", weekly(1, 3), "20260311", "2026/03/11"},
      {"every 2 weeks on Wednesday from a Monday", weekly(2, 3), "20260309", "2026/03/18"},
      {"every 2 weeks on Friday from a Saturday", weekly(2, 5), "20260314", "2026/03/27"},
      {"every month on day 15 from the 10th", onDay(1, 15), "20260310", "2026/03/15"},
      {"on day 5 from the 10th", onDay(1, 5), "20260310", "2026/04/05"},
      {"on day 31 in a month of 30 days", onDay(1, 31), "20260410", "2026/04/30"},
      {"every 2 months on day 5 from the 10th", onDay(2, 5), "20260310", "2026/05/05"},
      {"every 2 months on day 15 from the 10th", onDay(2, 15), "20260310", "2026/04/15"},
      {"the first Monday, after March's", onWeekday(1, 0, 1), "20260310", "2026/04/06"},
      {"every 2 months on the first Monday", onWeekday(2, 0, 1), "20260301", "2026/04/06"},
      {"the last Friday of a month ending on a Wednesday", onWeekday(1, 4, 5), "20260901",
       "2026/09/25"},
      {"every day", "click rdoEveryday\n", "20260310", "2026/03/10"},
      {"every 2 hours", "click rdoHourMin\nset meHour 2\n", "20260310", "2026/03/10"},
  };
  std::string script = kStarted + "click btnPeriod\n";
  for (const Case& c : cases) {
    script += "page 2\n" + c.cycle + "set meStartDate " + c.start + "\npage 1\nget edDate Text\n";
  }
  Outcome outcome = Host(script, {"--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> shown = PropertyValues(outcome);
  ASSERT_EQ(shown.size(), std::size(cases)) << outcome.Err;
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], "\"" + std::string(cases[i].firstRun) + "\"") << cases[i].what;
}

TEST_F(PeriodicScenarioTest, LeavingTheIntervalAndTheDatesPutsThemRight) {
  Outcome outcome = Host(kStarted +
                             "click btnPeriod\nclick rdoHourMin\n"
                             // No interval becomes half an hour once the minutes are left.
                             "set meHour 0\nset meMin 0\nfocus meStartDate\n"
                             "get meHour Value\nget meMin Value\n"
                             // Typing an end date chooses it; one before the start is refused
                             // on leaving: the focus comes back and the page stays.
                             "set meStartDate 20260310\nset meEndDate 20260301\n"
                             "get rbCycleRang_3 Checked\npage 1\n"
                             "get tsPeriodOption Visible\nget frmKRPQ07 ActiveControl\n"
                             "type 20260320\npage 1\nget tsPeriodOption Visible\n"
                             // Without an end date the dates are not compared.
                             "page 2\nclick rbCycleRang_1\nset meStartDate 20260325\n"
                             "focus meEndDate\npage 1\nget tsPeriodOption Visible\n",
                         {"--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(PropertyValues(outcome),
            (std::vector<std::string>{"0", "30", "1", "1", "\"meEndDate\"", "0", "0"}));
  EXPECT_EQ(Events(outcome, "dialog"),
            std::vector<std::string>{ErrorText("結束日期不可早於開始日期!")});
}

TEST_F(PeriodicScenarioTest, DatesThatAreNoDatesAreRefusedWhereTheyAreTypedAndNothingIsSent) {
  Outcome outcome = Host(kStarted +
                             "click btnPeriod\nset meStartDate 20261399\nfocus meEndDate\n"
                             "click btnOk\ntype 20260320\n"
                             "click rbCycleRang_3\nset meEndDate 20261340\nclick btnOk\n"
                             "type 20260401\nclick btnOk\nrecord\n",
                         {"--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // Leaving the start date, then OK (which would leave it), then OK leaving the end date;
  // the focus stays on the date each time, so the user's typing puts it right.
  const std::string noDate = ErrorText("日期或時間資料不正確!");
  EXPECT_EQ(Events(outcome, "dialog"),
            (std::vector<std::string>{
                noDate, noDate, noDate,
                R"({"event":"dialog","caption":")" + kTitle +
                    R"(","kind":"information","text":"報表工作已送出, 工作編號: 00000001",)"
                    R"("buttons":["ok"],"answer":"ok"})"}));
  EXPECT_EQ(Events(outcome, "call").size(), 3u);  // SQLType, GetPower, one Request
  const std::vector<std::string> records = Events(outcome, "record");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Field(records[0], "schedule", "dynamicFields"),
            R"({"lo":0,"items":["Y","00:00",{"lo":0,"items":[0,"1"]},)"
            R"({"lo":0,"items":["20260320",2,"20260401"]}]})");
}

TEST_F(PeriodicScenarioTest, SwitchingTheScheduleOffLeavesNoneOfItsFieldsAndAOneTimeJob) {
  Outcome outcome = Host(kStarted +
                             "click btnPeriod\nclick rdoEveryWeek\nclick rbCycleRang_2\n"
                             "state RequiredFields\n"
                             "click btnPeriod\nstate RequiredFields\n"
                             "get grpGenTime Enabled\nget rdoQueue Checked\n"
                             "click btnOk\nrecord\n",
                         {"--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> states = Events(outcome, "state");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(RequiredNames(states[0]),
            (std::vector<std::string>{"ed06", "meWeek", "meStartDate", "meCycleRang_2", "edDate"}));
  EXPECT_EQ(RequiredNames(states[1]), std::vector<std::string>{"ed06"});
  EXPECT_EQ(PropertyValues(outcome), (std::vector<std::string>{"1", "1"}));
  const std::vector<std::string> records = Events(outcome, "record");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(R"("reportKind":"R","timing":0,)"), std::string::npos) << records[0];
  EXPECT_EQ(records[0].find(R"("schedule":)"), std::string::npos) << records[0];
}

// Every week on Wednesday from Wednesday 11 March 2026: the creation dates are the previous
// month, the effective date the Sunday before the run, the end of the changed dates the
// Saturday after it. The screen is kept and confirmed twice, the second time after the
// timing buttons were moved behind the schedule's back.
TEST_F(PeriodicScenarioTest, APeriodicRecordCarriesItsScheduleAndTheFirstRunsDates) {
  const std::string moves =
      "click rdoEveryWeek\nselect cboDayofWeek 3\nset sePeriodHour 8\nset sePeriodMin 5\n"
      "select cbocondition 0\nclick spChangeDate_B\nset seDay_B1 -1\nselect cboDay_B1 1\n"
      "select cboDay_B2 1\nclick spChangeDate_E\nset seDay_E1 -1\nselect cboDay_E1 1\n"
      "select cboDay_E2 2\n"
      "select cbocondition 1\nclick spChangeDate_E\nselect cboDay_E2 2\n"
      "select cbocondition 2\nclick edChangeDate\nselect cboDay2 1\n";
  Outcome outcome = Host(kStarted + "page 1\nclick chkKeepFrame\nclick btnPeriod\n" + moves +
                             "click btnOk\nrecord\nprop rdoQueue Checked true\nclick btnOk\n"
                             "record\n",
                         {"--now", "2026-03-11 09:00:00"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> records = Events(outcome, "record");
  ASSERT_EQ(records.size(), 2u) << outcome.Err;
  for (const std::string& record : records) {
    // Timed at the first run, at the execution time.
    EXPECT_NE(record.find(R"("reportKind":"r","timing":2,"startAt":{"date":)"
                          R"("2026-03-11 08:05:00.000"},)"),
              std::string::npos)
        << record;
    EXPECT_EQ(Field(record, "schedule", "dynamicFields"),
              R"({"lo":0,"items":["Y","08:05",{"lo":0,"items":[1,{"lo":0,"items":["1",3]}]},)"
              R"({"lo":0,"items":["20260311",0]}]})");
    // Each entry once with the index of its condition: sp03 is 3, sp04 4, ed06 6.
    EXPECT_EQ(
        Field(record, "dynamicFields", ""),
        R"({"lo":0,"items":[3,)"
        R"("0\u0003sp03\u0003Y\u0003-1\u00031\u00031\u00030\u0003Y\u0003-1\u00031\u00032\u00030\u0003D\u00033",)"
        R"("0\u0003sp04\u0003N\u00030\u00030\u00030\u00030\u0003Y\u00030\u00030\u00032\u00030\u0003D\u00034",)"
        R"("1\u0003ed06\u0003Y\u00030\u00030\u00031\u00030\u0003D\u00036"]})");
    EXPECT_NE(record.find(R"("control":"sp03","value":{"lo":0,"items":["\u0004","20260201",)"
                          R"("20260228"]}})"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find(R"("control":"ed06","value":"20260308"})"), std::string::npos) << record;
  }
  // The end of the changed dates moves alone, to the Saturday after the run.
  EXPECT_NE(records[0].find(R"("control":"sp04","value":{"lo":0,"items":["\u0004","",)"
                            R"("20260314"]}})"),
            std::string::npos)
      << records[0];
}

TEST_F(PeriodicScenarioTest, TheShippedMonthlyExampleTellsItsNextSixRuns) {
  Outcome outcome =
      RunProgram(KRP_HOST_EXE, {"--now", "2026-11-20 09:00:00",
                                std::string(KRP_SOURCE_DIR) + "/host/examples/monthly-report.krp"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> runs = Events(outcome, "runs");
  ASSERT_EQ(runs.size(), 1u) << outcome.Err;
  // The last Friday of each month at 07:30, each looking at the month before it, across the
  // year's end.
  const std::pair<const char*, const char*> expected[] = {
      {"2026-11-27", "2026100120261031"}, {"2026-12-25", "2026110120261130"},
      {"2027-01-29", "2026120120261231"}, {"2027-02-26", "2027010120270131"},
      {"2027-03-26", "2027020120270228"}, {"2027-04-30", "2027030120270331"},
  };
  std::size_t at = 0;
  for (const auto& [day, range] : expected) {
    const std::string moment = R"({"at":{"date":")" + std::string(day) + R"( 07:30:00.000"})";
    at = runs[0].find(moment, at);
    ASSERT_NE(at, std::string::npos) << day << " in " << runs[0];
    const std::string value = R"({"lo":0,"items":["\u0004",")" + std::string(range, 8) + R"(",")" +
                              std::string(range + 8) + R"("]})";
    EXPECT_NE(runs[0].find(value, at), std::string::npos) << day << " in " << runs[0];
  }
}

}  // namespace
}  // namespace krp::testing
