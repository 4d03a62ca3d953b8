// Condition sets through the real host on the built module, as a user keeps them: the
// panel, the naming dialog, the list, recalling with a double click, clearing, deleting;
// a set saved by a GB client and read back by a Big5 one. Only what the scenarios are
// about is compared: dialogs, properties, errors and the list's rows.
#include <algorithm>

#include "tests/host/ProcessRunner.h"

namespace krp::testing {
namespace {

const std::string kTitle = "主件品號結構表[測試公司]";

class UserSetsScenarioTest : public ProcessTest {
 protected:
  Outcome Host(const std::string& script, std::vector<std::string> options = {}) {
    options.push_back("-");
    return RunProgram(KRP_HOST_EXE, options, script);
  }
  // The dialogs, properties and errors of a run, and the rows of each list it dumped.
  static std::vector<std::string> Seen(const Outcome& outcome) {
    std::vector<std::string> seen;
    for (const std::string& line : outcome.Out) {
      if (line.find(R"("event":"dump")") != std::string::npos) {
        const std::size_t rows = line.find(R"("rows":)");
        const std::size_t end = line.find(R"(,"hint")", rows);
        if (rows != std::string::npos && end != std::string::npos)
          seen.push_back(line.substr(rows, end - rows));
      } else if (line.find(R"("event":"dialog")") != std::string::npos ||
                 line.find(R"("event":"property")") != std::string::npos ||
                 line.find(R"("event":"error")") != std::string::npos) {
        seen.push_back(line);
      }
    }
    return seen;
  }
  static std::string PrintDate(const std::string& text) {
    return Property("edPrintDate", "Text", "\"" + text + "\"");
  }
  static std::string Property(const std::string& control, const std::string& name,
                              const std::string& json) {
    return R"({"event":"property","control":")" + control + R"(","name":")" + name +
           R"(","value":)" + json + "}";
  }
  static std::string Dialog(const std::string& kind, const std::string& text,
                            const std::string& buttons, const std::string& answer) {
    return R"({"event":"dialog","caption":")" + kTitle + R"(","kind":")" + kind + R"(","text":")" +
           text + R"(","buttons":)" + buttons + R"(,"answer":")" + answer + "\"}";
  }
};

TEST_F(UserSetsScenarioTest, ASetIsSavedListedClearedAwayAndRecalledWithADoubleClick) {
  Outcome outcome = Host(
      "controller\n"
      "params USER01 SDTest SDTest 0 \"\"\n"
      "show\n"
      "click USERBTN01\n"
      "dump USERLV01\n"
      "page 1\n"
      "set edPrintDate 2024/05/06\n"
      "ondialog frmUserDefOpt\n"
      "  set Usered01 MINE\n"
      "  set Usered02 我的日期\n"
      "  click UserChk01\n"  // only a super user may share
      "  click UserbtnOk\n"
      "end\n"
      "click USERF201\n"
      "dump USERLV01\n"
      "click USERF2004\n"
      "get edPrintDate Text\n"
      "dblclick USERLV01 1\n"
      "page 1\n"
      "get edPrintDate Text\n");
  EXPECT_EQ(outcome.ExitCode, 1) << outcome.Err;
  EXPECT_EQ(
      Seen(outcome),
      (std::vector<std::string>{
          R"("rows":[["ALL","全部主件","Y","KV"]])",
          R"({"event":"error","line":11,"message":"\"UserChk01\" cannot be clicked now: it is disabled"})",
          R"("rows":[["ALL","全部主件","Y","KV"],["MINE","我的日期","N","USER01"]])",
          PrintDate("    /  /  "),
          PrintDate("2024/05/06"),
      }));
}

TEST_F(UserSetsScenarioTest, EveryKindOfTheReportsControlsIsSavedClearedAndRecalled) {
  const std::string items =
      R"("rows":[["1A0001","桌上型電腦主機","ATX 直立式","台","Y"],["1C0002","多功能鍵盤","含快捷鍵","個","N"],)"
      R"(["2A0001","主機板","ATX B760","片","Y"]])";
  const std::string look =
      "dump sp01.ListBox\nget sp01 UserChoice\nget cbo02 ItemIndex\nget cbo02 Text\n"
      "get sp03.edBegin Text\nget sp03.edFinal Text\nget sp03 Enabled\nget ed06 Text\n"
      "get chk05 Checked\nget edPrintDate Text\nget edNote1 Text\n";
  // KV is a super user (group 000000 in the rights): the set may be shared.
  Outcome outcome = Host(
      "controller\n"
      "params KV SDTest SDTest 0 \"\"\n"
      "show\n"
      "click USERBTN01\n"
      "state ClearableControls\n"
      "paste sp01 \"1A0001\\r\\n1C0002\\r\\n2A0001\"\n"
      "prop cbo02 ItemIndex -1\n"
      "set sp03.edBegin 20260301\n"
      "set ed06 20260311\n"
      "click chk05\n"
      "page 1\n"
      "set edPrintDate 2026/03/10\n"
      "ondialog frmUserDefOpt\n"
      "  set Usered01 FULL\n"
      "  set Usered02 全部條件\n"
      "  click UserChk01\n"
      "  click UserbtnOk\n"
      "end\n"
      "click USERF201\n"
      "dump USERLV01\n"
      "click USERF2004\n" +
      look +
      // The user changes what clearing left, and takes the panel off; the set puts it all back.
      "page 0\nselect cbo02 0\nclick chk05\nprop sp03 Enabled 0\n"
      "dblclick USERLV01 1\n" +
      look);
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // The system page is part of a set, the schedule's page is not.
  EXPECT_NE(
      std::find(outcome.Out.begin(), outcome.Out.end(),
                R"({"event":"state","name":"ClearableControls","value":"sp01\r\ncbo02\r\n)"
                R"(sp03\r\nsp04\r\ned06\r\nchk05\r\nchk07\r\nedPrintDate\r\nrdoRealTime\r\n)"
                R"(rdoQueue\r\nrdoExceptTime\r\nedDate\r\nedHour\r\nedMin\r\nedSec\r\n)"
                R"(chkAlarm\r\nchkKvPager\r\nchkKeepFrame\r\ncboDateType\r\nchkView\r\n)"
                R"(chkHTML\r\nchkDirectPrint\r\nedNoteID\r\nedNote1\r\nedNote2\r\nedNote3\r\n)"
                R"(chkNoteEPPrint\r\nedSignInID\r\nedSignIn1\r\nedSignIn2\r\nedSignIn3\r\n)"
                R"(chkSignInEPPrint\r\nchkPrintOption\r\nchkPrintUser\r\n"})"),
      outcome.Out.end());
  const std::string note = Property("edNote1", "Text", "\"本報表僅供內部參考\"");
  const std::string noDate = "\"    /  /  \"";
  EXPECT_EQ(
      Seen(outcome),
      (std::vector<std::string>{
          Property("cbo02", "ItemIndex", "-1"),
          R"("rows":[["ALL","全部主件","Y","KV"],["FULL","全部條件","Y","KV"]])",
          // Cleared: the lists and edits emptied (the notes too: this report lets the user
          // change them), the combo and check box as they were.
          R"("rows":[])", Property("sp01", "UserChoice", "0"), Property("cbo02", "ItemIndex", "-1"),
          Property("cbo02", "Text", "\"\""), Property("sp03.edBegin", "Text", noDate),
          Property("sp03.edFinal", "Text", noDate), Property("sp03", "Enabled", "1"),
          Property("ed06", "Text", noDate), Property("chk05", "Checked", "1"),
          PrintDate("    /  /  "), Property("edNote1", "Text", "\"\""),
          Property("sp03", "Enabled", "0"),
          // Recalled: three rows, no selection, the begin date alone in the company's
          // style with its panel enabled.
          items, Property("sp01", "UserChoice", "0"), Property("cbo02", "ItemIndex", "-1"),
          Property("cbo02", "Text", "\"\""), Property("sp03.edBegin", "Text", "\"2026/03/01\""),
          Property("sp03.edFinal", "Text", noDate), Property("sp03", "Enabled", "1"),
          Property("ed06", "Text", "\"2026/03/11\""), Property("chk05", "Checked", "1"),
          PrintDate("2026/03/10"), note}));
}

TEST_F(UserSetsScenarioTest, AnOwnCodeIsOverwrittenAfterYesInItsRowAnotherOwnersCodeIsNot) {
  const std::string asked = "此條件代號:[ALL]已存在，是否覆蓋? ";
  auto save = [](const std::string& name) {
    return "ondialog frmUserDefOpt\n  set Usered01 ALL\n  set Usered02 " + name +
           "\n  click UserbtnOk\nend\nclick USERF201\n";
  };
  const std::string login =
      "controller\nparams USER01 SDTest SDTest 0 \"\"\nshow\nclick USERBTN01\n";
  Outcome outcome = Host(login + save("我的全部") + "dump USERLV01\n" + "answer no\n" +
                         save("不要") + "dump USERLV01\n" + "answer yes\n" + save("改過") +
                         "dump USERLV01\n"
                         // What the server kept, as the next login lists it.
                         "release\n" +
                         login + "dump USERLV01\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  const std::string mine =
      R"("rows":[["ALL","全部主件","Y","KV"],["ALL","我的全部","N","USER01"]])";
  const std::string changed = R"("rows":[["ALL","全部主件","Y","KV"],["ALL","改過","N","USER01"]])";
  EXPECT_EQ(Seen(outcome),
            (std::vector<std::string>{mine, Dialog("confirmation", asked, R"(["yes","no"])", "no"),
                                      mine, Dialog("confirmation", asked, R"(["yes","no"])", "yes"),
                                      changed, changed}));
}

TEST_F(UserSetsScenarioTest, OnlyTheOwnerDeletesASetAndOnlyAfterYes) {
  const std::string notOwner = "非此自定條件擁有者OR超級使用者，\\r無法刪除此筆自訂資料!";
  const std::string sure = "確定要刪除此筆條件設定？";
  Outcome outcome = Host(
      "controller\n"
      "params USER01 SDTest SDTest 0 \"\"\n"
      "show\n"
      "click USERBTN01\n"
      "select USERLV01 0\n"
      "key Ctrl+Delete\n"
      "dump USERLV01\n"
      "release\n"
      "controller\n"
      "params KV SDTest SDTest 0 \"\"\n"
      "show\n"
      "click USERBTN01\n"
      "select USERLV01 0\n"
      "answer no\n"
      "key Ctrl+Delete\n"
      "answer yes\n"
      "key Ctrl+Delete\n"
      "dump USERLV01\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(Seen(outcome), (std::vector<std::string>{
                               Dialog("error", notOwner, R"(["ok"])", "ok"),
                               R"("rows":[["ALL","全部主件","Y","KV"]])",
                               Dialog("confirmation", sure, R"(["yes","no"])", "no"),
                               Dialog("confirmation", sure, R"(["yes","no"])", "yes"),
                               R"("rows":[])",
                           }));
}

TEST_F(UserSetsScenarioTest, ASetSavedByAGbClientComesBackUnchangedToABig5Client) {
  // A client whose screen is GB (code page 936) on a Big5 database: its texts go to the
  // server through the converter, and come back from it the same way.
  WriteFile("inst/VantorC.ini", "[CodePage]\r\nUICodePage=936\r\nDBCodePage=950\r\n");
  const std::string registry =
      WriteFile("vantor.reg",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n\"ClientPath\"=\"" +
                    (dir_ / "inst").string() + "/\"\r\n");
  const std::string data = (dir_ / "partners.sqlite").string();
  const std::string login = "controller\nparams KV SDTest SDTest 0 \"\"\nshow\nclick USERBTN01\n";
  // The GB screen shows the item master's rows and the note in simplified characters; the
  // user types a note of its own in them.
  const std::string look = "dump sp01.ListBox\npage 1\nget edPrintDate Text\nget edNote1 Text\n";
  Outcome gb = Host(login +
                        "paste sp01 \"1A0001\\r\\n1C0002\"\n"
                        "page 1\n"
                        "set edPrintDate 2024/05/06\n"
                        "set edNote2 机密文件\n"
                        "ondialog frmUserDefOpt\n"
                        "  set Usered01 中文\n"
                        "  set Usered02 中文主件\n"
                        "  click UserbtnOk\n"
                        "end\n"
                        "click USERF201\n"
                        "click USERF2004\n"
                        "dblclick USERLV01 1\n" +
                        look + "get edNote2 Text\n",
                    {"--acp", "936", "--registry", registry, "--data", data});
  EXPECT_EQ(gb.ExitCode, 0) << gb.Err;
  EXPECT_EQ(Seen(gb),
            (std::vector<std::string>{
                R"("rows":[["1A0001","桌上型电脑主机","ATX 直立式","台","Y"],)"
                R"(["1C0002","多功能键盘","含快捷键","个","N"]])",
                PrintDate("2024/05/06"), Property("edNote1", "Text", "\"本报表仅供内部参考\""),
                Property("edNote2", "Text", "\"机密文件\"")}));

  // Every character comes back as a Big5 client writes it.
  Outcome big5 = Host(login + "dump USERLV01\ndblclick USERLV01 1\n" + look + "get edNote2 Text\n",
                      {"--data", data});
  EXPECT_EQ(big5.ExitCode, 0) << big5.Err;
  EXPECT_EQ(Seen(big5),
            (std::vector<std::string>{
                R"("rows":[["ALL","全部主件","Y","KV"],["中文","中文主件","N","KV"]])",
                R"("rows":[["1A0001","桌上型電腦主機","ATX 直立式","台","Y"],)"
                R"(["1C0002","多功能鍵盤","含快捷鍵","個","N"]])",
                PrintDate("2024/05/06"), Property("edNote1", "Text", "\"本報表僅供內部參考\""),
                Property("edNote2", "Text", "\"機密文件\"")}));
}

}  // namespace
}  // namespace krp::testing
