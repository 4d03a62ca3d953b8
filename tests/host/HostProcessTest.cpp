// The real krpq07-host, run as a process on the fake module: its command line, its script
// and its JSON lines, exactly as integrators and scenario tests see them.
#include "ProcessRunner.h"

namespace krp::host {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

// Path of the fake module build, passed with --module in each test.
const std::string kFake = KRP_FAKE_MODULE;
// The report server Request that the fake module makes during params. It appears even without
// --trace, and its reply 00000001 is the value later shown as ResultValue in the 304 notify and
// the exit event.
const std::string kRequestCall =
    R"({"event":"call","object":"report server","name":"Request","args":[{"lo":0,"items":[)"
    R"({"lo":1,"items":["FAKE07",9,0,"KV","U01","SDTest",{"date":"2026-01-02 00:00:00.000"},)"
    R"("FAKE07S.Class1","R"]},)"
    R"({"lo":1,"items":[]},{"lo":1,"items":[]}]}],"reply":"00000001"})";

class HostProcessTest : public testing::ProcessTest {
 protected:
  // Runs the host with these words after its name and this standard input.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    // RunProgram gives input on standard input and returns the exit code, standard output split
    // into lines, and standard error.
    return RunProgram(KRP_HOST_EXE, args, input);
  }
};

TEST_F(HostProcessTest, AScriptFileRunsInOrderAndEndsWithTheExitEvent) {
  // The line starting with # gives no event; each command then yields its result, with the
  // module's notify events and the report server call interleaved in the order they happen.
  std::string script = WriteFile("run.txt",
                                 "# open the form, look at it, close it\n"
                                 "controller\n"
                                 "params U01 KV SDTest 0 \"\"\n"
                                 "show\n"
                                 "visible\n"
                                 "info\n"
                                 "conditions [0, [true, []]]\n"
                                 "hide\n"
                                 "free\n"
                                 "freed\n"
                                 "release\n");
  // The script path is the only word that is not an option, so the host reads it instead of
  // standard input.
  Outcome outcome = Run({"--module", kFake, script});
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          R"({"event":"result","op":"GetController","value":true})",
          R"({"event":"notify","code":256})",
          kRequestCall,
          R"({"event":"result","op":"SetParams","value":0})",
          R"({"event":"notify","code":272})",
          R"({"event":"result","op":"SetFormVisible","value":{"empty":true}})",
          R"({"event":"result","op":"GetFormVisible","value":true})",
          R"({"event":"result","op":"GetFormInfo","value":0,"info":{"lo":0,"items":["U01","KV","FAKE07","Fake report"]}})",
          R"({"event":"result","op":"SetConditions","value":0})",
          R"({"event":"notify","code":288})",
          R"({"event":"result","op":"SetFormVisible","value":{"empty":true}})",
          R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000001"})",
          R"({"event":"result","op":"FreeForm","value":{"empty":true}})",
          R"({"event":"result","op":"FormFreed","value":true})",
          R"({"event":"result","op":"Release","value":{"empty":true}})",
          R"({"event":"exit","ResultCode":1,"ResultValue":"00000001"})",
      }));
}

TEST_F(HostProcessTest, TraceReportsEveryPartnerCallAndTheScriptedAnswers) {
  // "-" reads the script from standard input. With --trace, each partner call is written as a call
  // event before the result of the command that caused it.
  Outcome outcome = Run({"--trace", "--module", kFake, "-"},
                        "controller\n"
                        "params U01 KV SDTest\n"
                        "f2 null\n"
                        "inputday 20260102\n"
                        "phrase \"常用 片語\"\n"
                        "hostcall 101 null\n"
                        "hostcall 102 null\n"
                        "hostcall 103 null\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // F2GetData replies null, while ShowInputDay and GetPhrase reply with the answers the script
  // gave (20260102 and the quoted phrase, the latter as ANSI text). Each hostcall still ends with
  // its own HostCall result.
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          R"({"event":"result","op":"GetController","value":true})",
          R"({"event":"notify","code":256})",
          R"({"event":"call","object":"manager","name":"VersionType","args":[],"reply":1})",
          kRequestCall,
          R"({"event":"result","op":"SetParams","value":0})",
          R"({"event":"call","object":"manager","name":"Com_F2Window","args":[],"reply":{"object":"TorvelWorkCenter.F2Window"}})",
          R"({"event":"call","object":"F2 window","name":"F2GetData","args":[{"lo":0,"items":["KRPMF","01","",false,"","KV","SDTest",0,null,null,true,true,"1"]}],"reply":null})",
          R"({"event":"result","op":"HostCall","value":0})",
          R"({"event":"call","object":"date quick-pick","name":"ShowInputDay","args":[{"lo":0,"items":[false,"20260101","SDTest"]}],"reply":"20260102"})",
          R"({"event":"result","op":"HostCall","value":0})",
          R"({"event":"call","object":"manager","name":"Com_Phrase","args":[],"reply":{"object":"TorvelWorkCenter.Phrase"}})",
          R"({"event":"call","object":"phrase","name":"GetPhrase","args":["U01","SDTest",0],"reply":{"ansi":"常用 片語"}})",
          R"({"event":"result","op":"HostCall","value":0})",
          R"({"event":"exit","ResultCode":0,"ResultValue":{"empty":true}})",
      }));
}

TEST_F(HostProcessTest, LinesThatCannotRunAreReportedAndTheRunGoesOnToExit1) {
  // A line that cannot run gives an error event with its 1-based line number and the run
  // continues; any such error makes the exit code 1.
  Outcome outcome = Run({"--module", kFake},
                        "params U01\n"
                        "controller\n"
                        "params U01 KV SDTest\n"
                        "hostcall 99 null\n"
                        "wobble\n"
                        "click btnOk\n"
                        "conditions\n"
                        "modal\n"
                        "  click btnOk\n"
                        "end\n"
                        "end\n");
  EXPECT_EQ(outcome.ExitCode, 1) << outcome.Err;
  EXPECT_EQ(
      outcome.Out,
      (std::vector<std::string>{
          R"({"event":"error","line":1,"message":"no controller: run \"controller\" first"})",
          R"({"event":"result","op":"GetController","value":true})",
          R"({"event":"notify","code":256})",
          kRequestCall,
          R"({"event":"result","op":"SetParams","value":0})",
          R"({"event":"error","line":4,"message":"假模組失敗"})",
          R"({"event":"error","line":5,"message":"unknown command \"wobble\""})",
          R"({"event":"error","line":6,"message":"no form: the controller holds none"})",
          R"({"event":"error","line":7,"message":"usage: conditions JSON"})",
          R"({"event":"notify","code":272})",
          R"({"event":"notify","code":288})",
          R"({"event":"notify","code":304,"ResultCode":1,"ResultValue":"00000001"})",
          R"({"event":"error","line":9,"message":"not run: no modal loop took these actions: the controller showed no form modally"})",
          R"({"event":"result","op":"ShowFormModal","value":2})",
          R"({"event":"error","line":11,"message":"\"end\" without \"modal\" or \"ondialog\""})",
          R"({"event":"exit","ResultCode":1,"ResultValue":"00000001"})",
      }));
}

TEST_F(HostProcessTest, ClockCodePageAndRegistryReachTheModule) {
  // REGEDIT4 text with CRLF line ends; each doubled backslash in the file is a single backslash in
  // the ClientPath value.
  std::string reg = WriteFile("vantor.reg",
                              "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n"
                              "\"ClientPath\"=\"C:\\\\KRP\\\\\"\r\n");
  // The fake module's version string echoes the fixed clock, the code page and the ClientPath, so
  // one result shows that all three options reached it.
  Outcome outcome =
      Run({"--module", kFake, "--registry", reg, "--acp", "936", "--now", "2026-05-04 10:20:30"},
          "controller\nparams U01\nversion\n");
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // The version result is the second to last line, just before the exit event.
  ASSERT_GE(outcome.Out.size(), 2u);
  EXPECT_EQ(
      outcome.Out[outcome.Out.size() - 2],
      R"({"event":"result","op":"GetVersion","value":"fake 2026-05-04 10:20:30 936 C:\\KRP\\"})");
}

TEST_F(HostProcessTest, ADataFileKeepsJobNumbersFromRunToRun) {
  std::string data = (dir_ / "partners.sqlite").string();
  // The same data file serves both runs in turn, so the second run's job number 00000002 shows the
  // counter was kept in the file.
  for (const char* job : {"00000001", "00000002"}) {
    Outcome outcome = Run({"--module", kFake, "--data", data}, "controller\nparams U01\nfree\n");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    ASSERT_FALSE(outcome.Out.empty());
    EXPECT_EQ(outcome.Out.back(),
              std::string(R"({"event":"exit","ResultCode":1,"ResultValue":")") + job + "\"}");
  }
}

TEST_F(HostProcessTest, WhatTheRunNeedsIsCheckedBeforeTheScriptWithExit2) {
  // A real shared library beside the host that does not export GetController.
  std::string platformLibrary =
      (fs::path(KRP_HOST_EXE).parent_path() / "libkrp_platform.so").string();
  std::string missing = (dir_ / "missing").string();
  // Its skipped line is a warning of a run that never starts: not written either.
  std::string broken = WriteFile("broken.reg", "REGEDIT4\r\nnot a registry line\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "krpq07-host: unknown option --bogus\nusage: krpq07-host"},
      {{"--acp", "12345", "--module", kFake}, "code page 12345 is not known"},
      {{"--module", missing + ".so"}, "cannot load the module " + missing + ".so"},
      {{"--registry", broken, "--module", missing + ".so"}, "cannot load the module"},
      {{"--module", platformLibrary}, "does not export GetController"},
      {{"--module", kFake, missing + ".txt"}, "cannot read the script " + missing + ".txt"},
      {{"--module", kFake, dir_.string()}, "cannot read the script " + dir_.string()},
      {{"--module", kFake, "--registry", missing + ".reg"}, "cannot read the registry"},
      {{"--module", kFake, "--data", dir_.string()}, "krpq07-host: "},
  };
  // Every case fails before the script runs, so the host exits 2 with its message on standard
  // error and writes no JSON line, although standard input holds a runnable line. For a directory
  // given as --data, only the krpq07-host: prefix is checked.
  for (const auto& c : cases) {
    Outcome outcome = Run(c.args, "controller\n");
    EXPECT_EQ(outcome.ExitCode, 2) << c.args[0] << " " << outcome.Err;
    EXPECT_NE(outcome.Err.find(c.message), std::string::npos) << outcome.Err;
    EXPECT_TRUE(outcome.Out.empty()) << c.args[0];
  }
}

TEST_F(HostProcessTest, HelpPrintsTheUsage) {
  // Help exits 0 and prints the usage on standard output.
  Outcome outcome = Run({"--help"});
  EXPECT_EQ(outcome.ExitCode, 0);
  ASSERT_FALSE(outcome.Out.empty());
  // rfind from position 0 tests that the first line starts with the usage text.
  EXPECT_EQ(outcome.Out[0].rfind("usage: krpq07-host", 0), 0u);
}

}  // namespace
}  // namespace krp::host
