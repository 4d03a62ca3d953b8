#pragma once
// The command line of krpq07-server:
//   krpq07-server [--data FILE.sqlite] [--listen ADDRESS] [--port PORT] [--acp CODEPAGE]
//                 [--now "YYYY-MM-DD hh:mm:ss"] [--stall-ms MILLISECONDS]
// Parsing only reads the words; main() opens what they name.
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/DateTime.h"

namespace krp::server {

struct ServerOptions {
  // The job store. A file keeps every accepted job; ":memory:" keeps nothing past the run.
  std::string Data = "krpq07-server.sqlite";
  std::string Listen = "0.0.0.0";
  int Port = 211;  // 0: any free port, named in the log's "listening on" line
  int Acp = 950;
  std::optional<TDateTime> Now;
  int StallMs = 10000;
  bool Help = false;
};

// The words after the program name. Raises EUsage naming the wrong word.
ServerOptions ParseServerOptions(const std::vector<std::string>& args);

extern const char* const kServerUsage;

}  // namespace krp::server
