// A host hands the form prepared conditions through SetConditions and HostCall: the form is
// shown for the user, or submitted without ever being shown. What each run shows, what it
// tells the host and what reaches the report server are compared; the rest (the start-up's
// calls, the record's every element) is the submission scenarios' business.
#include "tests/scenarios/ScenarioSupport.h"

namespace krp::testing {
namespace {

const std::vector<std::string> kNow = {"--now", "2026-03-11 09:00:00"};
const std::string kStarted = "controller\n" + kParams;
// The effective date filled in, as a host prepares the form before it hands the package.
const std::string kPrepared = kStarted + "prop ed06 Text 20260311\n";
// A generic package naming controls of the form, as the host's SetConditions receives it
// (the package is element 1).
const std::string kControls = R"([["品號","sp01"],["保稅品","cbo02"],["有效日期","ed06"]])";
std::string Generic(const std::string& mode, const std::string& controls = kControls,
                    const std::string& values = "[]") {
  return "[0,[" + mode + ",[true,[" + controls + "," + values + "]]]]";
}

std::string Submitted(const std::string& job) {
  return R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":")" + job + "\"}";
}
const std::string kNoSuchControl =
    R"({"event":"dialog","caption":")" + kTitle +
    R"(","kind":"warning","text":"傳入條件所指定的欄位不存在或無法設定!","buttons":["ok"],"answer":"ok"})";

// What a run shows and tells: dialogs, notifications, the results of the package calls,
// errors, and each request the report server got (by its reply) and job it kept. The
// first lines, up to SetParams, are left out.
std::vector<std::string> Seen(const Outcome& outcome) {
  std::vector<std::string> seen;
  bool started = false;
  for (const std::string& line : outcome.Out) {
    if (!started) {
      started = line.find(R"("op":"SetParams")") != std::string::npos;
      continue;
    }
    auto has = [&line](const char* text) { return line.find(text) != std::string::npos; };
    if (has(R"("name":"Request")")) {
      seen.push_back("Request " + line.substr(line.find(R"("reply":)")));
    } else if (has(R"("event":"job")")) {
      seen.push_back(line.substr(0, line.find(R"(,"program")")) + "}");
    } else if (has(R"("event":"dialog")") || has(R"("event":"notify")") ||
               has(R"("op":"SetConditions")") || has(R"("op":"HostCall")") ||
               has(R"("event":"error")") || has(R"("event":"state")")) {
      seen.push_back(line);
    }
  }
  return seen;
}

// The value of one condition of the record event, found by its control.
std::string ConditionOf(const Outcome& outcome, const std::string& control) {
  for (const std::string& line : outcome.Out) {
    if (line.rfind(R"({"event":"record")", 0) != 0) continue;
    const std::size_t at = line.find(R"("control":")" + control + "\"");
    if (at == std::string::npos) return "no condition " + control;
    std::size_t end = line.find(R"(},{"caption")", at);
    if (end == std::string::npos) end = line.find("}]", at);
    return line.substr(at, end - at);
  }
  return "no record";
}

using HostDrivenRunScenarioTest = ModuleScenarioTest;

TEST_F(HostDrivenRunScenarioTest, AnAcceptedPackageIsSubmittedUnseenAndOnlyModes0And1ConfirmIt) {
  struct Case {
    const char* command;
    const char* op;
    const char* mode;
    bool confirmed;
  };
  for (const Case& c :
       {Case{"conditions", "SetConditions", "1", true}, Case{"hostcall 5", "HostCall", "2", false},
        Case{"hostcall 9", "HostCall", "-3", false}}) {
    SCOPED_TRACE(c.command);
    // The package's values are not put into the controls: what the form holds is sent.
    Outcome outcome =
        Host(kPrepared + c.command + " " +
                 Generic(c.mode, kControls, R"(["1A0001","1","20991231"])") + "\nrecord\njobs\n",
             kNow);
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    std::vector<std::string> expected = {R"(Request "reply":"00000001"})"};
    if (c.confirmed) expected.push_back(JobDialog("00000001"));
    expected.insert(expected.end(), {Result(c.op, "0"), Submitted("00000001"),
                                     R"({"event":"job","job":"00000001"})"});
    EXPECT_EQ(Seen(outcome), expected);
    EXPECT_EQ(ConditionOf(outcome, "sp01"),
              R"("control":"sp01","value":{"lo":0,"items":["\u0004","",""]})");
    EXPECT_EQ(ConditionOf(outcome, "cbo02"),
              R"("control":"cbo02","value":{"lo":0,"items":["9","9.全部"]})");
    EXPECT_EQ(ConditionOf(outcome, "ed06"), R"("control":"ed06","value":"20260311")");
  }
}

TEST_F(HostDrivenRunScenarioTest, TheShippedExampleSubmitsWithoutShowingTheForm) {
  Outcome outcome = RunProgram(
      KRP_HOST_EXE, {"--now", "2026-03-11 09:00:00",
                     std::string(KRP_SOURCE_DIR) + "/host/examples/submit-without-showing.krp"});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(Seen(outcome), (std::vector<std::string>{
                               R"(Request "reply":"00000001"})", Result("SetConditions", "0"),
                               Submitted("00000001"), R"({"event":"job","job":"00000001"})"}));
  EXPECT_EQ(ConditionOf(outcome, "ed06"), R"("control":"ed06","value":"20260311")");
}

TEST_F(HostDrivenRunScenarioTest, PackagesThatSubmitNothingShowTheForm) {
  struct Case {
    const char* name;
    std::string package;
    std::vector<std::string> told;  // before the form is shown
    bool confirmed;                 // the mode keeps the job number's message
  };
  const Case cases[] = {
      {"mode 0", Generic("0"), {}, true},
      {"a control missing",
       Generic("1", R"([["品號","sp01"],["?","sp99"],["有效日期","ed06"]])"),
       {kNoSuchControl},
       true},
      {"a control without a value",
       Generic("2", R"([["品號","sp01"],["頁","pgOption"]])"),
       {kNoSuchControl},
       false},
      {"no controls", Generic("1", "[]"), {kNoSuchControl}, true},
      {"element 1 empty", "[0,[2,[]]]", {}, false},
      {"element 1 null", "[0,[1,null]]", {}, true},
      {"no values", "[0,[1,[true,[]]]]", {}, true},
      {"a form-specific package", R"([0,[1,[false,[["sp01"],["1A0001"]]]]])", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The user confirms afterwards: the record is the form's, and the job number is told
    // as the package's mode says.
    Outcome outcome = Host(
        kPrepared + "conditions " + c.package + "\nstate AutoSubmit\njobs\nclick btnOk\nrecord\n",
        kNow);
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    std::vector<std::string> expected = c.told;
    expected.insert(expected.end(), {kShown, Result("SetConditions", "0"),
                                     R"({"event":"state","name":"AutoSubmit","value":false})",
                                     R"(Request "reply":"00000001"})"});
    if (c.confirmed) expected.push_back(JobDialog("00000001"));
    expected.insert(expected.end(), {kHidden, Submitted("00000001")});
    EXPECT_EQ(Seen(outcome), expected);
    EXPECT_EQ(ConditionOf(outcome, "ed06"), R"("control":"ed06","value":"20260311")");
  }
}

TEST_F(HostDrivenRunScenarioTest, AnEmptyOrNullPackageLeavesTheFormAsItIs) {
  Outcome outcome = Host(kStarted +
                             "conditions [0,null]\nconditions [0,[]]\nhostcall 9 [0]\nvisible\n"
                             "show\nconditions [0,null]\nhostcall 5 [0,[]]\nvisible\n"
                             "state NormalConfirm\n",
                         kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(Seen(outcome),
            (std::vector<std::string>{Result("SetConditions", "0"), Result("SetConditions", "0"),
                                      // The host's data has no element 1.
                                      Result("HostCall", "-1"), kShown,
                                      Result("SetConditions", "0"), Result("HostCall", "0"),
                                      R"({"event":"state","name":"NormalConfirm","value":true})"}));
  std::vector<std::string> visible;
  for (const std::string& line : outcome.Out) {
    if (line.find(R"("op":"GetFormVisible")") != std::string::npos) visible.push_back(line);
  }
  EXPECT_EQ(visible, (std::vector<std::string>{Result("GetFormVisible", "false"),
                                               Result("GetFormVisible", "true")}));
}

TEST_F(HostDrivenRunScenarioTest, AMalformedPackageIsRefusedAndChangesNothing) {
  // Each would have made the next confirmation silent, or submitted, had it been read in
  // part; the user's own confirmation afterwards still tells the job number.
  Outcome outcome = Host(kPrepared +
                             "conditions [0,[2]]\n"
                             "conditions [0,[\"two\",[true,[" +
                             kControls +
                             ",[]]]]]\n"
                             "hostcall 9 [0,[2,[\"yes\",[" +
                             kControls +
                             ",[]]]]]\n"
                             "hostcall 5 [0,[2,[true,[[\"sp01\",\"ed06\"],[]]]]]\n"
                             "hostcall 5 [0,[2,[true,[[[\"品號\"]],[]]]]]\n"
                             "state NormalConfirm\nstate ConditionPackage\nvisible\n"
                             "show\nclick btnOk\n",
                         kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(Seen(outcome),
            (std::vector<std::string>{Result("SetConditions", "-1"), Result("SetConditions", "-1"),
                                      Result("HostCall", "-1"), Result("HostCall", "-1"),
                                      Result("HostCall", "-1"),
                                      R"({"event":"state","name":"NormalConfirm","value":true})",
                                      R"({"event":"state","name":"ConditionPackage","value":null})",
                                      kShown, R"(Request "reply":"00000001"})",
                                      JobDialog("00000001"), kHidden, Submitted("00000001")}));
}

TEST_F(HostDrivenRunScenarioTest, ASubmissionThatFailsShowsTheFormForTheUserToPutRight) {
  // A fresh form lacks its effective date; then the report server refuses.
  Outcome outcome = Host(kStarted + "conditions " + Generic("2") +
                             "\nstate ResultCode\nstate MessageCodes\n"
                             "hide\nprop ed06 Text 20260311\nrefuse 資料庫忙碌\n"
                             "hostcall 9 " +
                             Generic("1") +
                             "\nstate ResultCode\njobs\n"
                             "click btnOk\n",
                         kNow);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(
      Seen(outcome),
      (std::vector<std::string>{
          ErrorDialog(kTitle, "必要欄位不可空白, 請輸入資料!"), kShown,
          Result("SetConditions", "0"), R"({"event":"state","name":"ResultCode","value":0})",
          R"({"event":"state","name":"MessageCodes","value":"E;000037; "})", kHidden,
          R"(Request "reply":"ERROR"})", ErrorDialog(kTitle, "報表工作送出失敗! 原因: 資料庫忙碌"),
          kShown, Result("HostCall", "0"), R"({"event":"state","name":"ResultCode","value":0})",
          // The user confirms: the last package had mode 1, so the number is told.
          R"(Request "reply":"00000001"})", JobDialog("00000001"), kHidden,
          Submitted("00000001")}));
}

}  // namespace
}  // namespace krp::testing
