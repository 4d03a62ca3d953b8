// Scenarios of the submission: the user fills the report form through the real host,
// confirms, and the report server answers; what the module sent is read back with the
// host's `record` and what the server kept with `jobs`. The clock stands still, so every
// line is exact.
#include <algorithm>

#include "tests/scenarios/ScenarioSupport.h"

namespace krp::testing {
namespace {

// Passed as host options so the host's clock reads this one moment; the filledAt, startAt,
// submittedAt and effective-date values expected below all come from it, which is why whole lines
// can be compared exactly.
const std::vector<std::string> kNow = {"--now", "2026-03-11 09:00:00"};
// The script prefix most scenarios start from: take the controller, pass the parameters, show the
// form. The tests below skip the first seven output lines when they want only what their own
// commands produced.
const std::string kStarted = "controller\n" + kParams + "show\n";

// The header object of a record event.
std::string HeaderOf(const std::string& record) {
  // Both markers are searched from the start of the line; 9 is the length of "header": so the
  // substring begins at the header's opening brace and stops just before ,"conditions". If either
  // marker is missing the whole line is returned, so the comparison with Header() fails and prints
  // it.
  const std::size_t begin = record.find(R"("header":)");
  const std::size_t end = record.find(R"(,"conditions":)");
  if (begin == std::string::npos || end == std::string::npos) return record;
  return record.substr(begin + 9, end - begin - 9);
}

// The header of a record filled at the fixed moment, with these timing elements.
std::string Header(int timing, const std::string& startAt, int notification, int output) {
  // headerCount 14 and conditionCount 13 match the request: its header list holds 14 items and its
  // condition list 13 caption/control pairs. Only timing, startAt, notification and output vary
  // between scenarios; for example Header(2, "2026-03-12 08:30:00.000", 4, 1) is the third job of
  // the timing scenario.
  return R"({"program":"KRPQ07","headerCount":14,"conditionCount":13,"company":"SDTest",)"
         R"("user":"KV","database":"SDTest","filledAt":{"date":"2026-03-11 09:00:00.000"},)"
         R"("serverClass":"KRPQ07S.Class1","reportKind":"R","timing":)" +
         std::to_string(timing) + R"(,"startAt":{"date":")" + startAt + R"("},"notification":)" +
         std::to_string(notification) + R"(,"output":)" + std::to_string(output) +
         R"(,"extension":""})";
}

// The line the host writes for a `get control name` command; json is inserted unquoted, so callers
// pass strings already quoted and numbers bare.
std::string Property(const std::string& control, const std::string& name, const std::string& json) {
  return R"({"event":"property","control":")" + control + R"(","name":")" + name + R"(","value":)" +
         json + "}";
}

// The record of a fresh form whose only entry is the effective date, as the report server
// receives it (every string wide) and as the host shows it.
const std::string kFreshRequest =
    R"({"event":"call","object":"report server","name":"Request","args":[{"lo":0,"items":[)"
    R"({"lo":1,"items":["KRPQ07",14,13,"SDTest","KV","SDTest",)"
    R"({"date":"2026-03-11 09:00:00.000"},"KRPQ07S.Class1","R",0,)"
    R"({"date":"2026-03-11 09:00:00.000"},1,1,""]},)"
    R"({"lo":1,"items":[{"lo":0,"items":["選擇品號","sp01"]},{"lo":0,"items":["保稅品","cbo02"]},)"
    R"({"lo":0,"items":["選擇建立日期","sp03"]},{"lo":0,"items":["選擇修改日期","sp04"]},)"
    R"({"lo":0,"items":["不同品號跳頁","chk05"]},{"lo":0,"items":["選擇有效日期","ed06"]},)"
    R"({"lo":0,"items":["物料件也要印出","chk07"]},{"lo":0,"items":["簽核","grpSignIn"]},)"
    R"({"lo":0,"items":["註記","grpNote"]},{"lo":0,"items":["日期型態","cboDateType"]},)"
    R"({"lo":0,"items":["列印製表條件","chkPrintOption"]},)"
    R"({"lo":0,"items":["列印製表人 ","chkPrintUser"]},{"lo":0,"items":["製表日期","edPrintDate"]}]},)"
    R"({"lo":1,"items":[{"lo":0,"items":["\u0004","",""]},{"lo":0,"items":["9","9.全部"]},)"
    R"({"lo":0,"items":["\u0004","",""]},{"lo":0,"items":["\u0004","",""]},"N","20260311","N",)"
    R"({"lo":0,"items":["每頁列印簽核",false,"S01","製表:","審核:","核准:"]},)"
    R"({"lo":0,"items":["每頁列印註記",false,"N01","本報表僅供內部參考","",""]},)"
    R"({"lo":0,"items":[1,"西元年 YYYYMMDD"]},true,true,""]}]}],"reply":"00000001"})";
// The same content as kFreshRequest as the host's `record` command shows it: header fields by
// name, and each condition's caption, control and value together, in the order of the request's
// two condition lists.
const std::string kFreshRecord =
    R"({"event":"record","header":)" + Header(0, "2026-03-11 09:00:00.000", 1, 1) +
    R"(,"conditions":[)"
    R"({"caption":"選擇品號","control":"sp01","value":{"lo":0,"items":["\u0004","",""]}},)"
    R"({"caption":"保稅品","control":"cbo02","value":{"lo":0,"items":["9","9.全部"]}},)"
    R"({"caption":"選擇建立日期","control":"sp03","value":{"lo":0,"items":["\u0004","",""]}},)"
    R"({"caption":"選擇修改日期","control":"sp04","value":{"lo":0,"items":["\u0004","",""]}},)"
    R"({"caption":"不同品號跳頁","control":"chk05","value":"N"},)"
    R"({"caption":"選擇有效日期","control":"ed06","value":"20260311"},)"
    R"({"caption":"物料件也要印出","control":"chk07","value":"N"},)"
    R"({"caption":"簽核","control":"grpSignIn","value":{"lo":0,"items":)"
    R"(["每頁列印簽核",false,"S01","製表:","審核:","核准:"]}},)"
    R"({"caption":"註記","control":"grpNote","value":{"lo":0,"items":)"
    R"(["每頁列印註記",false,"N01","本報表僅供內部參考","",""]}},)"
    R"({"caption":"日期型態","control":"cboDateType","value":{"lo":0,"items":[1,"西元年 YYYYMMDD"]}},)"
    R"({"caption":"列印製表條件","control":"chkPrintOption","value":true},)"
    R"({"caption":"列印製表人 ","control":"chkPrintUser","value":true},)"
    R"({"caption":"製表日期","control":"edPrintDate","value":""}]})";

using SubmissionScenarioTest = ModuleScenarioTest;

TEST_F(SubmissionScenarioTest, AFreshFormSendsItsWholeRecordAndShowsTheJobNumber) {
  // Only the effective date is typed; everything else keeps the form's defaults.
  Outcome outcome = Host(kStarted + "set ed06 20260311\nclick btnOk\nrecord\njobs\n", kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::string job = R"({"event":"job","job":"00000001","program":"KRPQ07",)"
                          R"("company":"SDTest","user":"KV","database":"SDTest",)"
                          R"("submittedAt":"2026-03-11 09:00:00.000","record":)";
  // Seven prelude lines, six from the script's commands and the final exit line; the exact count
  // keeps the slice bounds below valid.
  ASSERT_EQ(outcome.Out.size(), 14u);
  // The job line is the prefix followed by the request's single argument, cut from its
  // {"lo":0,"items":[{"lo":1 up to the ],"reply" that closes the args array, and a closing brace;
  // any change the server made to the record would break the match.
  EXPECT_EQ(
      std::vector<std::string>(outcome.Out.begin() + 7, outcome.Out.end() - 1),
      (std::vector<std::string>{
          kFreshRequest, JobDialog("00000001"), kHidden,
          R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000001"})", kFreshRecord,
          // The server kept the record as it came.
          job +
              kFreshRequest.substr(kFreshRequest.find(R"({"lo":0,"items":[{"lo":1)"),
                                   kFreshRequest.find(R"(],"reply")") -
                                       kFreshRequest.find(R"({"lo":0,"items":[{"lo":1)")) +
              "}"}));
  // Confirming ends the form with ResultCode 1 and the job number as ResultValue, where Cancel
  // gives 2.
  EXPECT_EQ(outcome.Out.back(), R"({"event":"exit","ResultCode":1,"ResultValue":"00000001"})");
}

TEST_F(SubmissionScenarioTest, TheShippedExampleFillsTheConditionsAsAUserWould) {
  // The example file is passed as a path instead of "-", so the host reads its script from that
  // file rather than stdin.
  Outcome outcome = RunProgram(
      KRP_HOST_EXE, {"--now", "2026-03-11 09:00:00",
                     std::string(KRP_SOURCE_DIR) + "/host/examples/submit-a-report.krp"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> records = Events(outcome, "record");
  ASSERT_EQ(records.size(), 1u);
  // The item range as typed, the bonded items' code, the creation dates typed the later
  // first arriving in order, the modification dates left empty, the date picked.
  for (
      const char* condition :
      {R"({"caption":"選擇品號","control":"sp01","value":{"lo":0,"items":["\u0004","1A0001","1B0002"]}})",
       R"({"caption":"保稅品","control":"cbo02","value":{"lo":0,"items":["1","1.保稅品"]}})",
       R"({"caption":"選擇建立日期","control":"sp03","value":{"lo":0,"items":["\u0004","20260301","20260331"]}})",
       R"({"caption":"選擇修改日期","control":"sp04","value":{"lo":0,"items":["\u0004","",""]}})",
       R"({"caption":"選擇有效日期","control":"ed06","value":"20260311"})"}) {
    // Each expected condition is looked for as a substring, so the rest of the record, header
    // included, is not compared.
    EXPECT_NE(records[0].find(condition), std::string::npos) << condition;
  }
  EXPECT_EQ(Events(outcome, "job").size(), 1u);
  // The only dialog of the whole run is the job number's, so the example raises no error or
  // warning.
  EXPECT_EQ(Events(outcome, "dialog"), std::vector<std::string>{JobDialog("00000001")});
  EXPECT_EQ(outcome.Out.back(), R"({"event":"exit","ResultCode":1,"ResultValue":"00000001"})");
}

TEST_F(SubmissionScenarioTest, TimingModesNotificationAndAKeptScreenGoIntoEachNewJob) {
  // The screen is kept, so each confirmation sends a new job from the same form.
  Outcome outcome =
      Host(kStarted +
               "set ed06 20260311\npage 1\nclick chkKeepFrame\n"
               "click btnOk\nrecord\n"
               "click rdoRealTime\nclick chkAlarm\nclick btnOk\nrecord\n"
               "click rdoExceptTime\nset edDate 20260312\nset edHour 8\nset edMin 30\n"
               "click chkKvPager\nclick btnOk\nrecord\n"
               // An emptied hour: no start time, nothing sent.
               "set edHour \"\"\nclick btnOk\nstate ResultValue\n"
               "click btnCancel\n",
           kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::vector<std::string> records = Events(outcome, "record");
  // Three records, not four: the record command shows only what was actually sent, and the emptied
  // hour stopped the fourth.
  ASSERT_EQ(records.size(), 3u);
  // Defaults: timing 0, startAt the current moment, notification 1, output 1.
  EXPECT_EQ(HeaderOf(records[0]), Header(0, "2026-03-11 09:00:00.000", 1, 1));
  // After rdoRealTime and chkAlarm the timing becomes 1 and the notification 2, the start still
  // the current moment.
  EXPECT_EQ(HeaderOf(records[1]), Header(1, "2026-03-11 09:00:00.000", 2, 1));
  // After rdoExceptTime with date 20260312, hour 8 and minute 30, and chkKvPager, the timing is 2,
  // startAt 2026-03-12 08:30:00.000 and the notification 4.
  EXPECT_EQ(HeaderOf(records[2]), Header(2, "2026-03-12 08:30:00.000", 4, 1));
  EXPECT_EQ(
      Events(outcome, "dialog"),
      (std::vector<std::string>{
          JobDialog("00000001"), JobDialog("00000002"), JobDialog("00000003"),
          ErrorDialog(kTitle,
                      "日期或時間資料不正確!請檢查指定產生的日期與時間(時:分:秒)是否正確。")}));
  // Three jobs were sent, the fourth confirmation sent nothing; Cancel keeps the last job.
  const auto requests = std::count_if(outcome.Out.begin(), outcome.Out.end(), [](const auto& line) {
    // Counts Request calls over the whole output, so a refused confirmation that still called the
    // server would raise the count above three.
    return line.find(R"("name":"Request")") != std::string::npos;
  });
  EXPECT_EQ(requests, 3);
  // The last four lines: the job number is still ResultValue when Cancel closes the form, so the
  // notify and exit lines carry ResultCode 2 with 00000003.
  EXPECT_EQ(std::vector<std::string>(outcome.Out.end() - 4, outcome.Out.end()),
            (std::vector<std::string>{
                R"({"event":"state","name":"ResultValue","value":"00000003"})", kHidden,
                R"({"event":"notify","code":304,"ResultCode":2,"ResultValue":"00000003"})",
                R"({"event":"exit","ResultCode":2,"ResultValue":"00000003"})"}));
}

TEST_F(SubmissionScenarioTest, TheOutputOptionsKeepAtLeastOneChoice) {
  Outcome outcome =
      Host(kStarted +
               "set ed06 20260311\npage 1\nstate OutputOptions\n"
               "click chkHTML\nstate OutputOptions\nclick chkView\nstate OutputOptions\n"
               // The last box unchecked: refused, the options stay as they were.
               "click chkHTML\nstate OutputOptions\nget chkHTML State\n"
               "click btnOk\nrecord\n",
           kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  auto options = [](int value) {
    // One `state OutputOptions` line for a given number.
    return R"({"event":"state","name":"OutputOptions","value":)" + std::to_string(value) + "}";
  };
  // The six lines after the prelude. The options start at 1; checking chkHTML gives 3 and
  // unchecking chkView gives 2, so View counts 1 and HTML 2. Unchecking HTML then shows the
  // information dialog and the value stays 2.
  EXPECT_EQ(std::vector<std::string>(outcome.Out.begin() + 7, outcome.Out.begin() + 13),
            (std::vector<std::string>{options(1), options(3), options(2),
                                      InformationDialog("報表產生選項至少須選擇一項!"), options(2),
                                      Property("chkHTML", "State", "0")}));
  const std::vector<std::string> records = Events(outcome, "record");
  ASSERT_EQ(records.size(), 1u);
  // The sent header carries output 2, the value left after the refused uncheck.
  EXPECT_EQ(HeaderOf(records[0]), Header(0, "2026-03-11 09:00:00.000", 1, 2));
}

TEST_F(SubmissionScenarioTest, TheServersRefusalKeepsTheFormAndADryRunKeepsNoJob) {
  Outcome outcome = Host(kStarted +
                             "set ed06 20260311\nrefuse 伺服器忙碌中\nclick btnOk\n"
                             "state ResultCode\nclick btnOk\njobs\n",
                         {"--now", "2026-03-11 09:00:00", "--dry-run"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  std::vector<std::string> lines(outcome.Out.begin() + 7, outcome.Out.end());
  // Both confirmations send a Request and their exact text is not what this scenario checks, so
  // those lines are dropped before comparing.
  std::erase_if(lines, [](const std::string& line) {
    return line.find(R"("name":"Request")") != std::string::npos;
  });
  // The refusal only affects the next Request: the module fetches the reason with ErrorDescript,
  // shows it in an error dialog and leaves ResultCode 0 with the form open. The second OK then
  // succeeds, and the `jobs` command prints no job line.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                R"({"event":"call","object":"report server","name":"ErrorDescript","args":[],)"
                R"("reply":"伺服器忙碌中"})",
                ErrorDialog(kTitle, "報表工作送出失敗! 原因: 伺服器忙碌中"),
                R"({"event":"state","name":"ResultCode","value":0})", JobDialog("DRYRUN-00000001"),
                kHidden,
                R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"DRYRUN-00000001"})",
                R"({"event":"exit","ResultCode":1,"ResultValue":"DRYRUN-00000001"})"}));
}

TEST_F(SubmissionScenarioTest, TheReportSettingsFillTheNotesAndLockWhatMayNotChange) {
  // KRPQ07's settings let the user change the codes; KRPQ01's do not.
  Outcome free = Host(kStarted +
                          "page 1\nget edNoteID Text\nget edNote1 Text\nget btnNote Enabled\n"
                          "get edNoteID ReadOnly\nget chkPrintOption State\n"
                          "focus edNoteID\nf2pick N03\nkey F2\nget edNote2 Text\n"
                          // An unknown code: refused, the code and lines emptied, focus back.
                          "set edNoteID N99\nfocus edNote1\nget edNoteID Text\nget edNote1 Text\n"
                          "state LastFocusedControl\n"
                          "set edNoteID N02\nfocus edNote1\nget edNote1 Text\n"
                          // Clearing the code clears its lines, and asks the server nothing.
                          "set edSignInID \"\"\nfocus edSignIn1\nget edSignIn1 Text\n",
                      kNow);
  EXPECT_EQ(free.ExitCode, 0) << free.Err;
  // Everything between the prelude and the exit line, in command order; `focus` and `set` commands
  // write nothing here, so only dialogs, gets and state lines appear.
  EXPECT_EQ(std::vector<std::string>(free.Out.begin() + 7, free.Out.end() - 1),
            (std::vector<std::string>{
                Property("edNoteID", "Text", R"("N01")"),
                Property("edNote1", "Text", R"("本報表僅供內部參考")"),
                Property("btnNote", "Enabled", "1"), Property("edNoteID", "ReadOnly", "0"),
                Property("chkPrintOption", "State", "1"),
                Property("edNote2", "Text", R"("資料截止日依製表日期")"),
                R"({"event":"dialog","caption":")" + kTitle +
                    R"(","kind":"warning","text":"註記代號不存在, 請重新輸入!",)"
                    R"("buttons":["ok","cancel"],"answer":"ok"})",
                Property("edNoteID", "Text", R"("")"), Property("edNote1", "Text", R"("")"),
                R"({"event":"state","name":"LastFocusedControl","value":"edNoteID"})",
                Property("edNote1", "Text", R"("機密文件, 請勿外流")"),
                Property("edSignIn1", "Text", R"("")")}));

  // The same built module is copied into the test folder under a new file name and loaded through
  // --module; that run then shows locked settings where the first run's were free.
  fs::copy_file(KRP_MODULE, dir_ / "KRPQ01C.so");
  // --trace is on, as in the F2 scenario, so a lookup call would appear in the output; no kNow is
  // passed because no dates are compared.
  Outcome locked = Host(kStarted +
                            "page 1\nget edNoteID Text\nget btnNote Enabled\n"
                            "get edNoteID ReadOnly\nget edNote1 ReadOnly\nget btnSignIn Enabled\n"
                            "get edSignIn3 ReadOnly\nget chkNoteEPPrint State\n"
                            "get chkKeepFrame State\n"
                            // F2 on a code that may not change opens no lookup.
                            "focus edNoteID\nf2pick N03\nkey F2\nget edNote2 Text\n",
                        {"--module", (dir_ / "KRPQ01C.so").string(), "--trace"});
  EXPECT_EQ(locked.ExitCode, 0) << locked.Err;
  // With tracing on only the property events are compared, since trace lines would make a fixed
  // slice fragile.
  std::vector<std::string> properties = Events(locked, "property");
  EXPECT_EQ(properties,
            (std::vector<std::string>{
                Property("edNoteID", "Text", R"("N02")"), Property("btnNote", "Enabled", "0"),
                Property("edNoteID", "ReadOnly", "1"), Property("edNote1", "ReadOnly", "1"),
                Property("btnSignIn", "Enabled", "0"), Property("edSignIn3", "ReadOnly", "1"),
                Property("chkNoteEPPrint", "State", "1"),
                Property("chkKeepFrame", "State", "1"),  // the program's "Y"
                Property("edNote2", "Text", R"("列印後請妥善保管")")}));
  // With tracing on, a lookup would show as an F2GetData call, so its absence on every line proves
  // F2 opened nothing.
  for (const std::string& line : locked.Out) {
    EXPECT_EQ(line.find("F2GetData"), std::string::npos) << line;
  }
}

TEST_F(SubmissionScenarioTest, F2OpensTheQuickPickOnDatesAndTheItemLookupOnItems) {
  Outcome outcome =
      Host(kStarted +
               "focus sp03.edFinal\ninputday 20260315\nkey F2\nget sp03.edFinal Text\n"
               "focus sp01.edBegin\nf2pick 1A0003\nkey F2\nget sp01.edBegin Text\n"
               "page 1\nclick rdoExceptTime\nfocus edDate\ninputday 20260320\nkey F2\n"
               "get edDate Text\n",
           {"--now", "2026-03-11 09:00:00", "--trace"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // The quick pick turns the typed 20260315 into the edit's 2026/03/15 form; the item lookup
  // writes the code given by f2pick; the schedule's date edit behaves like the range's.
  EXPECT_EQ(Events(outcome, "property"),
            (std::vector<std::string>{Property("sp03.edFinal", "Text", R"("2026/03/15")"),
                                      Property("sp01.edBegin", "Text", R"("1A0003")"),
                                      Property("edDate", "Text", R"("2026/03/20")")}));
  // The item lookup is the item master's, for the version the report is made for.
  const auto lookup = std::find_if(outcome.Out.begin(), outcome.Out.end(), [](const auto& line) {
    return line.find(R"("name":"F2GetData")") != std::string::npos;
  });
  ASSERT_NE(lookup, outcome.Out.end());
  // The leading arguments of the lookup: the ansi strings KRPMF and 01, a list holding one empty
  // string, then false.
  EXPECT_NE(
      lookup->find(R"([{"ansi":"KRPMF"},{"ansi":"01"},{"lo":0,"items":[{"ansi":""}]},false,)"),
      std::string::npos);
  // The call's arguments end with this ansi string.
  EXPECT_NE(lookup->find(R"({"ansi":"ZQDB7.2.0000"}]}])"), std::string::npos);
}

TEST_F(SubmissionScenarioTest, BeforeAnyRecordWasSentThereIsNoneToShow) {
  // No kNow is needed: the run fails before any date matters.
  Outcome outcome = Host(kStarted + "record\njobs\n");
  // The host exits with 1 when a command fails.
  EXPECT_EQ(outcome.ExitCode, 1) << outcome.Err;
  EXPECT_EQ(Events(outcome, "error"),
            std::vector<std::string>{R"({"event":"error","line":4,"message":"the module has sent )"
                                     R"(the report server no record yet"})"});
  EXPECT_TRUE(Events(outcome, "job").empty());
}

TEST_F(SubmissionScenarioTest, ACompanyWithoutRocYearsOffersThreeDateStyles) {
  // Only the controller and parameters, with company SDCN instead of SDTest; the form is never
  // shown, since the combo's contents are set up without it.
  Outcome outcome = Host(
      "controller\nparams KV SDCN SDTest 0 \"\"\n"
      "get cboDateType Items\nget cboDateType ItemIndex\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // Three Western styles, with the first chosen; the SDTest form instead records item 1 of its
  // list as 西元年 YYYYMMDD.
  EXPECT_EQ(Events(outcome, "property"),
            (std::vector<std::string>{
                Property("cboDateType", "Items",
                         R"(["西元年 YYYYMMDD","西元年 MMDDYYYY","西元年 DDMMYYYY"])"),
                Property("cboDateType", "ItemIndex", "0")}));
}

}  // namespace
}  // namespace krp::testing
