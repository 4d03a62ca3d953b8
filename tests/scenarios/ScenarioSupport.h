#pragma once
// What the scenarios share: the built host run on the built module as a process of its
// own, and the lines every run writes.
#include <string>
#include <vector>

#include "tests/host/ProcessRunner.h"

namespace krp::testing {

namespace fs = std::filesystem;

inline const std::string kController = R"({"event":"result","op":"GetController","value":true})";
inline const std::string kCreated = R"({"event":"notify","code":256})";
inline const std::string kShown = R"({"event":"notify","code":272})";
inline const std::string kHidden = R"({"event":"notify","code":288})";
inline const std::string kDestroyed =
    R"({"event":"notify","code":304,"ResultCode":0,"ResultValue":{"empty":true}})";
inline const std::string kVisibility =
    R"({"event":"result","op":"SetFormVisible","value":{"empty":true}})";
inline const std::string kExit = R"({"event":"exit","ResultCode":0,"ResultValue":{"empty":true}})";
// Cancel, or Escape, ends the form with ResultCode 2.
inline const std::string kCancelled =
    R"({"event":"notify","code":304,"ResultCode":2,"ResultValue":{"empty":true}})";
inline const std::string kExitCancelled =
    R"({"event":"exit","ResultCode":2,"ResultValue":{"empty":true}})";
// A form that takes its parameters asks the report server for its SQL type and the user's
// rights.
inline const std::string kSqlType =
    R"({"event":"call","object":"report server","name":"SQLType","args":[],"reply":1})";
inline const std::string kGetPower =
    R"({"event":"call","object":"report server","name":"GetPower","args":[{"lo":0,"items":)"
    R"([{"ansi":"SDTest"},{"ansi":"KV"},{"ansi":"KRPQ07"},{"ansi":""}]}],"reply":{"lo":0,)"
    R"("items":["KV","000000,Y,Y,YYYYYYYY,,","系統管理者","資訊部"]}})";
inline const std::string kTitle = "主件品號結構表[測試公司]";

// The information dialog the form shows, answered with OK; the one that tells a job number.
inline std::string InformationDialog(const std::string& text) {
  return R"({"event":"dialog","caption":")" + kTitle + R"(","kind":"information","text":")" + text +
         R"(","buttons":["ok"],"answer":"ok"})";
}
inline std::string JobDialog(const std::string& job) {
  return InformationDialog("報表工作已送出, 工作編號: " + job);
}
inline const std::string kParams = "params KV SDTest SDTest 0 \"\"\n";

inline std::string Result(const std::string& op, const std::string& json) {
  return R"({"event":"result","op":")" + op + R"(","value":)" + json + "}";
}

inline std::string ErrorDialog(const std::string& caption, const std::string& text) {
  return R"({"event":"dialog","caption":")" + caption + R"(","kind":"error","text":")" + text +
         R"(","buttons":["ok"],"answer":"ok"})";
}

// The lines of one kind of event, in order.
inline std::vector<std::string> Events(const Outcome& outcome, const std::string& kind) {
  std::vector<std::string> lines;
  const std::string prefix = R"({"event":")" + kind + "\"";
  for (const std::string& line : outcome.Out) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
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

}  // namespace krp::testing
