// Scenarios: the built module KRPQ07C.so driven through the real krpq07-host, and the
// stand-alone program, run as processes the way a client runs them. Lines are checked
// exactly where the run is deterministic (the partners' seeded data fixes every text).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "tests/scenarios/ScenarioSupport.h"
#include "tests/server/DaemonProcess.h"

namespace krp::testing {
namespace {

// A port of 127.0.0.2 on which nothing listens: the system's pick for a socket that is
// closed again at once.
int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "no free port on 127.0.0.2";
  }
  close(fd);
  return ntohs(address.sin_port);
}

// The example of a careless host: it frees the form or the controller inside each of the
// four notifications, modelessly and modally. Each notification that still has a form to
// report comes, the host's action right after it, and nothing fails.
TEST_F(ModuleScenarioTest, AHostMayFreeTheFormOrTheControllerInsideEveryNotification) {
  const Outcome run = RunProgram(
      KRP_HOST_EXE, {std::string(KRP_HOST_EXAMPLES) + "/free-in-every-notification.krp"}, "");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // Each event in short: a notification's code, or an operation and its result.
  std::string trace;
  for (const std::string& line : run.Out) {
    const std::size_t code = line.find(R"("code":)");
    const std::size_t op = line.find(R"("op":")");
    if (code != std::string::npos) trace += line.substr(code + 7, 3) + " ";
    if (op != std::string::npos) {
      trace += line.substr(op + 6, line.find('"', op + 6) - op - 6);
      const std::size_t value = line.find(R"("value":)");
      if (line.compare(value + 8, 1, "{") != 0)
        trace += "=" + line.substr(value + 8, line.size() - value - 9);
      trace += " ";
    }
    if (line.find(R"("event":"error")") != std::string::npos) trace += "ERROR ";
  }
  EXPECT_EQ(trace,
            // the form freed in 256, 272, 288, 304, and in 272 of a modal showing
            "GetController=true 256 FreeForm SetParams=-1 "
            "256 SetParams=0 272 288 304 FreeForm SetFormVisible "
            "256 SetParams=0 272 SetFormVisible 288 304 FreeForm SetFormVisible "
            "256 SetParams=0 304 FreeForm FreeForm "
            "256 SetParams=0 272 288 304 FreeForm ShowFormModal=2 "
            // the controller freed in 304, 256, 272, 288, and in 272 and 288 of modal showings
            "256 SetParams=0 304 Release FreeForm "
            "GetController=true 256 Release SetParams=-1 "
            "GetController=true 256 SetParams=0 272 288 304 Release SetFormVisible "
            "GetController=true 256 SetParams=0 272 SetFormVisible 288 304 Release SetFormVisible "
            "GetController=true 256 SetParams=0 272 288 304 Release ShowFormModal=2 "
            "GetController=true 256 SetParams=0 272 288 304 Release ShowFormModal=2 ");
  // The last form was cancelled: the host ends on its outcome.
  ASSERT_FALSE(run.Out.empty());
  EXPECT_EQ(run.Out.back(), R"({"event":"exit","ResultCode":2,"ResultValue":{"empty":true}})");
}

TEST_F(ModuleScenarioTest, AFormShownAndClosedNotifies256_272_288_304WithItsOutcomeLast) {
  Outcome modeless = Host("controller\n" + kParams + "show\nclick btnCancel\nfreed\n");
  EXPECT_EQ(modeless.ExitCode, 0) << modeless.Err;
  EXPECT_EQ(modeless.Out,
            (std::vector<std::string>{kController, kCreated, kSqlType, kGetPower,
                                      Result("SetParams", "0"), kShown, kVisibility, kHidden,
                                      kCancelled, Result("FormFreed", "true"), kExitCancelled}));
  // Modally, Escape cancels; the form frees itself when the message loop next runs.
  Outcome modal = Host("controller\n" + kParams + "modal\n  key Esc\nend\nfreed\n");
  EXPECT_EQ(modal.ExitCode, 0) << modal.Err;
  EXPECT_EQ(modal.Out, (std::vector<std::string>{kController, kCreated, kSqlType, kGetPower,
                                                 Result("SetParams", "0"), kShown, kHidden,
                                                 Result("ShowFormModal", "2"), kCancelled,
                                                 Result("FormFreed", "true"), kExitCancelled}));
}

TEST_F(ModuleScenarioTest, ASecondParamsAnswersMinus1AndALaterShowRaisesOne272) {
  Outcome outcome = Host("controller\n" + kParams + kParams + "show\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out, (std::vector<std::string>{
                             kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"),
                             Result("SetParams", "-1"), kShown, kVisibility, kExit}));
}

TEST_F(ModuleScenarioTest, FourParametersAreRefusedAndTheFormClosesItself) {
  // The message stays pending, so the connection set-up shows it again and refuses.
  const std::string missing = "主程式傳入的參數不足, 無法執行!";
  Outcome outcome = Host("controller\nparams KV SDTest SDTest 0\nfreed\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{
                kController, kCreated, ErrorDialog("", missing), ErrorDialog(kTitle, missing),
                ErrorDialog(kTitle, "無法連接報表伺服器, 程式即將關閉!"), Result("SetParams", "-1"),
                kDestroyed, Result("FormFreed", "true"), kExit}));
}

TEST_F(ModuleScenarioTest, AnOlderDatabaseVersionIsRefusedNamingTheVersionNeeded) {
  // Database SDOLD is at ZQDB7.1.0000, older than the ZQDB7.2.0000 the module needs.
  const std::string tooOld = "資料庫版本不符, 本程式需要 ZQDB7.2.0000 以上版本的資料庫!";
  Outcome outcome = Host("controller\nparams KV SDTest SDOLD 0 \"\"\nfreed\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{
                kController, kCreated, ErrorDialog(kTitle, tooOld), ErrorDialog(kTitle, tooOld),
                ErrorDialog(kTitle, "無法連接報表伺服器, 程式即將關閉!"), Result("SetParams", "-1"),
                kDestroyed, Result("FormFreed", "true"), kExit}));
}

TEST_F(ModuleScenarioTest, AModuleFileOfAnotherProgramIdIsNotTheFormsProgram) {
  // The program id comes from the file name: XYZQ07 does not belong to frmKRPQ07, and it
  // has no program name, so the caption keeps only the company. No connection is tried, so
  // the report server cannot say the user's rights: the start fails and the form closes.
  fs::path copy = dir_ / "XYZQ07C.so";
  fs::copy_file(KRP_MODULE, copy);
  Outcome outcome = Host("controller\n" + kParams + "freed\n", {"--module", copy.string()});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{
                kController, kCreated, ErrorDialog("[測試公司]", "此程式不屬於本系統, 無法執行!"),
                Result("SetParams", "-1"), kDestroyed, Result("FormFreed", "true"), kExit}));
}

TEST_F(ModuleScenarioTest, ARemoteAddressWithNothingListeningCannotConnect) {
  std::string remote = InstallationWith(
      "[Server Information]\r\nComputerName=127.0.0.2\r\n"
      "ServerPort=" +
      std::to_string(UnusedPort()) + "\r\n");
  // Keys the section leaves out are told, with the value that holds instead.
  const std::string ini = (dir_ / "inst/VantorC.ini").string();
  auto noKey = [&](const std::string& key, const std::string& holds) {
    return R"({"event":"warning","file":")" + ini +
           R"(","line":1,"reason":"the section [Server Information] has no key \")" + key +
           R"(\": )" + holds + R"( holds"})";
  };
  Outcome outcome = Host("controller\n" + kParams + "freed\n", {"--registry", remote});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{kController, noKey("SupportCallBack", R"(\"0\")"), kCreated,
                                      ErrorDialog(kTitle, "無法連接報表伺服器, 程式即將關閉!"),
                                      Result("SetParams", "-1"), kDestroyed,
                                      Result("FormFreed", "true"), kExit}));
  // The same configuration naming the local address reaches the server in-process.
  std::string local = InstallationWith("[Server Information]\r\nComputerName=127.0.0.1\r\n");
  outcome = Host("controller\n" + kParams, {"--registry", local});
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{kController, noKey("SupportCallBack", R"(\"0\")"),
                                      noKey("ServerPort", "211"), kCreated, kSqlType, kGetPower,
                                      Result("SetParams", "0"), kExit}));
}

std::string Warning(const std::string& file, int line, const std::string& reason) {
  return R"({"event":"warning","file":")" + file + R"(","line":)" + std::to_string(line) +
         R"(,"reason":")" + reason + R"("})";
}

TEST_F(ModuleScenarioTest, AConfigurationThatCannotWorkSaysWhyBeforeTheModulesMessage) {
  // A misnamed folder value, and a line the registry editor would not take.
  std::string registry = WriteFile("vantor.reg",
                                   "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n"
                                   "\"ClientPth\"=\"/srv/krp/\"\r\nProfileType=0\r\n");
  Outcome outcome = Host("controller\n" + kParams, {"--registry", registry});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  ASSERT_GE(outcome.Out.size(), 4u);
  EXPECT_EQ(outcome.Out[0],
            Warning(registry, 5, "skipped: neither a key, a value nor a comment: ProfileType=0"));
  EXPECT_EQ(outcome.Out[1], kController);
  EXPECT_EQ(
      outcome.Out[2],
      Warning(registry, 3,
              R"(the key HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor has no value \"ClientPath\", )"
              R"(the installation folder (it has \"ClientPth\"): nothing is configured)"));
  EXPECT_EQ(outcome.Out[3], kCreated);
  EXPECT_EQ(outcome.Out[4], ErrorDialog(kTitle, "無法連接報表伺服器, 程式即將關閉!"));

  // A section line without its "]": the keys under it belong to no section, so the
  // defaults hold (the local server), and both lines are told.
  std::string broken = InstallationWith("[Server Information\r\nComputerName=127.0.0.2\r\n");
  const std::string ini = (dir_ / "inst/VantorC.ini").string();
  outcome = Host("controller\n" + kParams, {"--registry", broken});
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          kController,
          Warning(ini, 1, R"(skipped: a section without its closing \"]\": [Server Information)"),
          Warning(ini, 2, "skipped: a key before the first section: ComputerName=127.0.0.2"),
          kCreated, kSqlType, kGetPower, Result("SetParams", "0"), kExit}));
}

TEST_F(ModuleScenarioTest, ModuleAndRegistryPathsMayBeRelativeToTheCurrentFolder) {
  // The copy's name gives another program id, so its refusal shows that the copy was loaded.
  fs::create_directories(dir_ / "mods");
  fs::create_directories(dir_ / "work");
  fs::copy_file(KRP_MODULE, dir_ / "mods/XYZQ07C.so");
  WriteFile("vantor.reg",
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n"
            "\"ClientPath\"=\"" +
                dir_.string() + "/\"\r\n");
  Outcome outcome = RunProgram(
      KRP_HOST_EXE, {"--module", "../mods/XYZQ07C.so", "--registry", "../vantor.reg", "-"},
      "controller\n" + kParams, dir_ / "work");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{kController, kCreated,
                                      ErrorDialog("[測試公司]", "此程式不屬於本系統, 無法執行!"),
                                      Result("SetParams", "-1"), kDestroyed, kExit}));
}

TEST_F(ModuleScenarioTest, PicturesShowTheFormThePageChosenOrOneControl) {
  Outcome outcome = RunProgram(KRP_HOST_EXE, {"-"},
                               "controller\n" + kParams +
                                   "show\n"
                                   "picture form.svg\n"
                                   "page 1\n"
                                   "picture system.svg\n"
                                   "picture date.svg edPrintDate\n"
                                   "picture nowhere/x.svg\n"
                                   "picture\n",
                               dir_);
  EXPECT_EQ(outcome.ExitCode, 1) << outcome.Err;
  auto picture = [](const std::string& file, const std::string& control, int width, int height) {
    return R"({"event":"picture","file":")" + file + R"(","control":")" + control +
           R"(","width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) + "}";
  };
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"), kShown, kVisibility,
          picture("form.svg", "frmKRPQ07", 627, 512), picture("system.svg", "frmKRPQ07", 627, 512),
          picture("date.svg", "edPrintDate", 120, 24),
          R"({"event":"error","line":8,"message":"cannot write the picture nowhere/x.svg"})",
          R"({"event":"error","line":9,"message":"usage: picture FILE.svg [CONTROL]"})", kExit}));
  // The system page's print date shows on its picture only; its caption on both.
  const std::string form = ReadFile(dir_ / "form.svg"), system = ReadFile(dir_ / "system.svg");
  EXPECT_EQ(form.rfind("<?xml", 0), 0u);
  EXPECT_NE(form.find(">" + kTitle + "</title>"), std::string::npos);
  EXPECT_NE(system.find(">" + kTitle + "</title>"), std::string::npos);
  EXPECT_EQ(form.find(">製表日期</text>"), std::string::npos);
  EXPECT_NE(system.find(">製表日期</text>"), std::string::npos);
  EXPECT_NE(ReadFile(dir_ / "date.svg").find(R"(data-name="edPrintDate")"), std::string::npos);
}

TEST_F(ModuleScenarioTest, TheHostAndTheStandAloneProgramReachARemoteServerByConfigurationOnly) {
  DaemonProcess daemon((dir_ / "jobs.sqlite").string());
  ASSERT_TRUE(daemon.Started());
  std::string remote =
      InstallationWith("[Server Information]\r\nComputerName=127.0.0.2\r\nServerPort=" +
                       std::to_string(daemon.Port()) + "\r\nSupportCallBack=0\r\n");
  Outcome outcome = Host("controller\n" + kParams + "state LocalServer\nstate AppServer\nfree\n",
                         {"--registry", remote});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"),
          R"({"event":"state","name":"LocalServer","value":false})",
          R"({"event":"state","name":"AppServer","value":{"object":"ZeredaVididuzS.dmZeredaVididuz"}})",
          kDestroyed, Result("FreeForm", "{\"empty\":true}"), kExit}));
  // The form held its connection from its start, when it asked for the SQL type and the
  // user's rights, until it was freed.
  EXPECT_NE(daemon.WaitForLog("for ZeredaVididuzS.dmZeredaVididuz: 2 calls in"), "")
      << daemon.LogText();

  Outcome standalone = RunProgram(KRP_STANDALONE_EXE, {"--registry", remote});
  EXPECT_EQ(standalone.ExitCode, 0) << standalone.Err;
  ASSERT_FALSE(standalone.Out.empty());
  EXPECT_NE(standalone.Out[0].find(R"("LocalServer":false)"), std::string::npos)
      << standalone.Out[0];
}

TEST_F(ModuleScenarioTest, FormInfoAndHostCallsAnswerAsTheControllerSays) {
  const std::string noInfo =
      R"({"event":"result","op":"GetFormInfo","value":-1,"info":{"empty":true}})";
  Outcome outcome = Host("controller\ninfo\nhostcall 7 [0,[true,[]]]\n" + kParams +
                         "info\nhostcall 7 [0,[true,[]]]\nhostcall 5 \"no array\"\nfree\ninfo\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          kController, noInfo, Result("HostCall", "-1"), kCreated, kSqlType, kGetPower,
          Result("SetParams", "0"),
          R"({"event":"result","op":"GetFormInfo","value":0,"info":{"lo":0,"items":["KV","SDTest","KRPQ07","主件品號結構表"]}})",
          Result("HostCall", "-1"), Result("HostCall", "-1"), kDestroyed,
          Result("FreeForm", "{\"empty\":true}"), noInfo, kExit}));
}

TEST_F(ModuleScenarioTest, TheUserActsOnTheRealForm) {
  Outcome outcome = Host("controller\n" + kParams +
                         "show\n"
                         "state SystemPageArranged\n"
                         "page 1\n"
                         "state SystemPageArranged\n"
                         "get pgOption ActivePage\n"
                         "set edPrintDate 20260102\n"
                         "get edPrintDate Text\n"
                         "state ProgramID\n"
                         "click btnCancel\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"), kShown, kVisibility,
          R"({"event":"state","name":"SystemPageArranged","value":false})",
          R"({"event":"state","name":"SystemPageArranged","value":true})",
          R"({"event":"property","control":"pgOption","name":"ActivePage","value":"tsOption2"})",
          R"({"event":"property","control":"edPrintDate","name":"Text","value":"2026/01/02"})",
          R"({"event":"state","name":"ProgramID","value":"KRPQ07"})", kHidden, kCancelled,
          kExitCancelled}));
}

TEST_F(ModuleScenarioTest, ThePrintDateIsCheckedOnExitAndFilledByTheQuickPick) {
  const std::string kEscaped = R"({"event":"notify","code":288})";
  auto property = [](const std::string& text) {
    return R"({"event":"property","control":"edPrintDate","name":"Text","value":")" + text +
           R"("})";
  };
  // A date that does not exist keeps the focus in its field until it is put right.
  Outcome checked = Host("controller\n" + kParams +
                         "show\npage 1\nset edPrintDate 20040230\nfocus btnOk\n"
                         "state FieldCheckFailed\ntype 20040229\nfocus btnOk\n"
                         "state FieldCheckFailed\nkey Esc\n");
  EXPECT_EQ(checked.ExitCode, 0) << checked.Err;
  EXPECT_EQ(checked.Out, (std::vector<std::string>{
                             kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"),
                             kShown, kVisibility, ErrorDialog(kTitle, "日期或時間資料不正確!"),
                             R"({"event":"state","name":"FieldCheckFailed","value":true})",
                             R"({"event":"state","name":"FieldCheckFailed","value":false})",
                             kEscaped, kCancelled, kExitCancelled}));

  // A company that writes ROC years (style 4): typed, picked and shown with three digits;
  // a cancelled quick-pick keeps the date.
  Outcome roc = Host(
      "controller\nparams KV SDROC SDTest 0 \"\"\nshow\npage 1\nset edPrintDate 1151213\n"
      "get edPrintDate Text\ninputday 20040102\nkey F2\nget edPrintDate Text\n"
      "inputday \"\"\nclick btnPrintDate\nget edPrintDate Text\nkey Ctrl+Alt+I\nkey F1\n"
      "key Esc\n",
      {"--now", "2026-03-11 10:00:00"});
  EXPECT_EQ(roc.ExitCode, 0) << roc.Err;
  EXPECT_EQ(roc.Out,
            (std::vector<std::string>{
                kController, kCreated, kSqlType, kGetPower, Result("SetParams", "0"), kShown,
                kVisibility, property("115/12/13"), property("093/01/02"), property("093/01/02"),
                R"({"event":"dialog","caption":"主件品號結構表[民國年公司]","kind":"information",)"
                R"("text":"Last Common Group Message :\r\nDBVersion  : ZQDB7.2.0000\r\n)"
                R"(F2Window   : \r\nCheckValue : HXNMT-01\r\nMessage    : ","buttons":["ok"],)"
                R"("answer":"ok"})",
                kEscaped, kCancelled, kExitCancelled}));
}

TEST_F(ModuleScenarioTest, TheStandAloneProgramStartsWithItsOwnManager) {
  Outcome outcome = RunProgram(KRP_STANDALONE_EXE, {});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  ASSERT_EQ(outcome.Out.size(), 4u);
  const std::string& started = outcome.Out[0];
  EXPECT_EQ(started.rfind(R"({"event":"started","state":{)", 0), 0u) << started;
  for (const char* field :
       {R"("Manager":{"object":"TorvelWorkCenter.Manager"})", R"("UserID":{"ansi":"KV"})",
        R"("CompanyID":{"ansi":"SDTest"})", R"("DatabaseID":{"ansi":"SDTest"})",
        R"("ProgramID":{"ansi":"KRPQ07"})"}) {
    EXPECT_NE(started.find(field), std::string::npos) << field;
  }
  EXPECT_EQ(
      outcome.Out[1].rfind(
          R"({"event":"shown","caption":"主件品號結構表[您現在執行的是Exe版本!][測試公司]")", 0),
      0u)
      << outcome.Out[1];
  EXPECT_EQ(outcome.Out[2], R"({"event":"closed"})");
  EXPECT_EQ(outcome.Out[3], kExit);
}

}  // namespace
}  // namespace krp::testing
