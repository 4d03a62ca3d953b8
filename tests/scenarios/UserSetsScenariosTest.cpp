// Condition sets through the real host on the built module, as a user keeps them: the
// panel, the naming dialog, the list, recalling with a double click, clearing, deleting;
// a set saved by a GB client and read back by a Big5 one. Only what the scenarios are
// about is compared: dialogs, properties, errors and the list's rows.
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
    return R"({"event":"property","control":"edPrintDate","name":"Text","value":")" + text + "\"}";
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
  Outcome gb = Host(login +
                        "page 1\n"
                        "set edPrintDate 2024/05/06\n"
                        "ondialog frmUserDefOpt\n"
                        "  set Usered01 中文\n"
                        "  set Usered02 中文主件\n"
                        "  click UserbtnOk\n"
                        "end\n"
                        "click USERF201\n"
                        "click USERF2004\n"
                        "dblclick USERLV01 1\n"
                        "page 1\n"
                        "get edPrintDate Text\n",
                    {"--acp", "936", "--registry", registry, "--data", data});
  EXPECT_EQ(gb.ExitCode, 0) << gb.Err;
  EXPECT_EQ(Seen(gb), (std::vector<std::string>{PrintDate("2024/05/06")}));

  Outcome big5 = Host(login +
                          "dump USERLV01\n"
                          "dblclick USERLV01 1\n"
                          "page 1\n"
                          "get edPrintDate Text\n",
                      {"--data", data});
  EXPECT_EQ(big5.ExitCode, 0) << big5.Err;
  EXPECT_EQ(Seen(big5), (std::vector<std::string>{
                            R"("rows":[["ALL","全部主件","Y","KV"],["中文","中文主件","N","KV"]])",
                            PrintDate("2024/05/06"),
                        }));
}

}  // namespace
}  // namespace krp::testing
