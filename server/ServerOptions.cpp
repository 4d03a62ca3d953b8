/*
 * Turns the words after the program name into ServerOptions, checking the form and range of each
 * value, and holds the usage text. ReadCommandLine is told which six options take a value. Data
 * and Listen fall back to their defaults through Value. The other options are only assigned when
 * given, so each one not named keeps the default set in ServerOptions.
 */
#include "server/ServerOptions.h"

namespace krp::server {

// Printed on standard error after the error line of a usage failure, and alone on standard output
// for --help (see main).
const char* const kServerUsage =
    "usage: krpq07-server [--data FILE.sqlite] [--listen ADDRESS] [--port PORT]\n"
    "                     [--acp CODEPAGE] [--now \"YYYY-MM-DD hh:mm:ss\"] [--stall-ms MS]\n"
    "  --data FILE      the job store, created and seeded when new\n"
    "                   (default: krpq07-server.sqlite in the current folder)\n"
    "  --listen ADDRESS the address to listen on (default: 0.0.0.0, every IPv4 address)\n"
    "  --port PORT      the port (default: 211; 0 picks a free one, named in the log)\n"
    "  --acp CODEPAGE   the process ANSI code page (default: 950)\n"
    "  --now MOMENT     fixes the clock at that local moment\n"
    "  --stall-ms MS    how long a frame, a first Open or an answer may stall before the\n"
    "                   connection is cut (default: 10000)\n"
    "Logs one line per connection and per refused frame on standard error; SIGTERM stops it.\n";

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  const CommandLine line =
      ReadCommandLine(args, {"--data", "--listen", "--port", "--acp", "--now", "--stall-ms"});
  // Only the first stray word is named in the error, however many there are.
  if (!line.Operands.empty()) throw EUsage("unexpected word \"" + line.Operands[0] + "\"");
  ServerOptions options;
  options.Help = line.Help;
  options.Data = line.Value("--data", options.Data);
  options.Listen = line.Value("--listen", options.Listen);
  // 0 passes the range and is handed on as "any free port"; 65535 is the highest TCP port.
  if (line.Has("--port")) options.Port = NumberValue("--port", line.Value("--port"), 0, 65535);
  if (line.Has("--acp")) options.Acp = CodePageValue("--acp", line.Value("--acp"));
  if (line.Has("--now")) options.Now = MomentValue("--now", line.Value("--now"));
  // The lower bound of 1 refuses a zero stall; the upper bound, 3600000 ms, is one hour.
  if (line.Has("--stall-ms"))
    options.StallMs = NumberValue("--stall-ms", line.Value("--stall-ms"), 1, 3600000);
  return options;
}

}  // namespace krp::server
