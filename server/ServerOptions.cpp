#include "server/ServerOptions.h"

#include <charconv>

#include "platform/CodePage.h"

namespace krp::server {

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

namespace {

int Number(const std::string& option, const std::string& word, int lowest, int highest) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < lowest ||
      value > highest)
    throw EServerUsage(option + " wants a number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + ", not \"" + word + "\"");
  return value;
}

}  // namespace

ServerOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") {
      options.Help = true;
      continue;
    }
    for (const auto& earlier : seen) {
      if (earlier == word) throw EServerUsage(word + " is given twice");
    }
    seen.push_back(word);
    const bool takesValue = word == "--data" || word == "--listen" || word == "--port" ||
                            word == "--acp" || word == "--now" || word == "--stall-ms";
    if (!takesValue) throw EServerUsage("unknown option " + word);
    if (i + 1 >= args.size()) throw EServerUsage(word + " needs a value");
    const std::string& value = args[++i];
    if (value.empty() || value.rfind("--", 0) == 0) throw EServerUsage(word + " needs a value");
    if (word == "--data") {
      options.Data = value;
    } else if (word == "--listen") {
      options.Listen = value;
    } else if (word == "--port") {
      options.Port = Number(word, value, 0, 65535);
    } else if (word == "--acp") {
      options.Acp = Number(word, value, 1, 65535);
      if (!IsValidCodePage(options.Acp))
        throw EServerUsage("--acp: code page " + value + " is not known on this machine");
    } else if (word == "--stall-ms") {
      options.StallMs = Number(word, value, 1, 3600000);
    } else {
      options.Now = ParseMoment(value);
      if (!options.Now)
        throw EServerUsage("--now wants a moment \"YYYY-MM-DD hh:mm:ss\", not \"" + value + "\"");
    }
  }
  return options;
}

}  // namespace krp::server
