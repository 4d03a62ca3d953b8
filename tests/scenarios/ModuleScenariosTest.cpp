// Scenarios: the built module KRPQ07C.so driven through the real krpq07-host, and the
// stand-alone program, run as processes the way a client runs them. Lines are checked
// exactly where the run is deterministic (the partners' seeded data fixes every text).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "tests/host/ProcessRunner.h"

namespace krp::testing {
namespace {

namespace fs = std::filesystem;

const std::string kController = R"({"event":"result","op":"GetController","value":true})";
const std::string kCreated = R"({"event":"notify","code":256})";
const std::string kShown = R"({"event":"notify","code":272})";
const std::string kHidden = R"({"event":"notify","code":288})";
const std::string kDestroyed =
    R"({"event":"notify","code":304,"ResultCode":0,"ResultValue":{"empty":true}})";
const std::string kVisibility =
    R"({"event":"result","op":"SetFormVisible","value":{"empty":true}})";
const std::string kExit = R"({"event":"exit","ResultCode":0,"ResultValue":{"empty":true}})";
const std::string kTitle = "主件品號結構表[測試公司]";
const std::string kParams = "params KV SDTest SDTest 0 \"\"\n";

std::string Result(const std::string& op, const std::string& json) {
  return R"({"event":"result","op":")" + op + R"(","value":)" + json + "}";
}

std::string ErrorDialog(const std::string& caption, const std::string& text) {
  return R"({"event":"dialog","caption":")" + caption + R"(","kind":"error","text":")" + text +
         R"(","buttons":["ok"],"answer":"ok"})";
}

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

class ModuleScenarioTest : public ProcessTest {
 protected:
  // The host on the module beside it, with these options and this script.
  Outcome Host(const std::string& script, std::vector<std::string> options = {}) {
    options.push_back("-");
    return RunProgram(KRP_HOST_EXE, options, script);
  }
  // A registry whose installation folder holds a client configuration with this text.
  std::string InstallationWith(const std::string& clientIni) {
    WriteFile("inst/VantorC.ini", clientIni);
    return WriteFile("vantor.reg",
                     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n"
                     "\"ClientPath\"=\"" +
                         (dir_ / "inst").string() + "/\"\r\n");
  }
};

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
  ASSERT_FALSE(run.Out.empty());
  EXPECT_EQ(run.Out.back(), kExit);
}

TEST_F(ModuleScenarioTest, AFormShownAndClosedNotifies256_272_288_304WithItsOutcomeLast) {
  Outcome modeless = Host("controller\n" + kParams + "show\nclick btnCancel\nfreed\n");
  EXPECT_EQ(modeless.ExitCode, 0) << modeless.Err;
  EXPECT_EQ(modeless.Out, (std::vector<std::string>{kController, kCreated, Result("SetParams", "0"),
                                                    kShown, kVisibility, kHidden, kDestroyed,
                                                    Result("FormFreed", "true"), kExit}));
  // Modally, Escape cancels; the form frees itself when the message loop next runs.
  Outcome modal = Host("controller\n" + kParams + "modal\n  key Esc\nend\nfreed\n");
  EXPECT_EQ(modal.ExitCode, 0) << modal.Err;
  EXPECT_EQ(modal.Out, (std::vector<std::string>{kController, kCreated, Result("SetParams", "0"),
                                                 kShown, kHidden, Result("ShowFormModal", "2"),
                                                 kDestroyed, Result("FormFreed", "true"), kExit}));
}

TEST_F(ModuleScenarioTest, ASecondParamsAnswersMinus1AndALaterShowRaisesOne272) {
  Outcome outcome = Host("controller\n" + kParams + kParams + "show\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{kController, kCreated, Result("SetParams", "0"),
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
  // has no program name, so the caption keeps only the company.
  fs::path copy = dir_ / "XYZQ07C.so";
  fs::copy_file(KRP_MODULE, copy);
  Outcome outcome = Host("controller\n" + kParams + "freed\n", {"--module", copy.string()});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{
                kController, kCreated, ErrorDialog("[測試公司]", "此程式不屬於本系統, 無法執行!"),
                Result("SetParams", "0"), kDestroyed, Result("FormFreed", "true"), kExit}));
}

TEST_F(ModuleScenarioTest, ARemoteAddressWithNothingListeningCannotConnect) {
  std::string remote = InstallationWith(
      "[Server Information]\r\nComputerName=127.0.0.2\r\n"
      "ServerPort=" +
      std::to_string(UnusedPort()) + "\r\n");
  Outcome outcome = Host("controller\n" + kParams + "freed\n", {"--registry", remote});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{
                kController, kCreated, ErrorDialog(kTitle, "無法連接報表伺服器, 程式即將關閉!"),
                Result("SetParams", "-1"), kDestroyed, Result("FormFreed", "true"), kExit}));
  // The same configuration naming the local address reaches the server in-process.
  std::string local = InstallationWith("[Server Information]\r\nComputerName=127.0.0.1\r\n");
  outcome = Host("controller\n" + kParams, {"--registry", local});
  EXPECT_EQ(outcome.Out,
            (std::vector<std::string>{kController, kCreated, Result("SetParams", "0"), kExit}));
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
          kController, noInfo, Result("HostCall", "-1"), kCreated, Result("SetParams", "0"),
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
          kController, kCreated, Result("SetParams", "0"), kShown, kVisibility,
          R"({"event":"state","name":"SystemPageArranged","value":false})",
          R"({"event":"state","name":"SystemPageArranged","value":true})",
          R"({"event":"property","control":"pgOption","name":"ActivePage","value":"tsOption2"})",
          R"({"event":"property","control":"edPrintDate","name":"Text","value":"20260102"})",
          R"({"event":"state","name":"ProgramID","value":"KRPQ07"})", kHidden, kDestroyed, kExit}));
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
