#pragma once
// The command line of krpq07-host:
//   krpq07-host [--module PATH] [--registry FILE.reg] [--data FILE.sqlite] [--acp CODEPAGE]
//               [--now "YYYY-MM-DD hh:mm:ss"] [--trace] [--dry-run] [SCRIPT | -]
// Parsing only reads the words; main() opens what they name.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/DateTime.h"

namespace krp::host {

struct HostOptions {
  std::string Module;            // UTF-8; empty: KRPQ07C.so beside the host (DefaultModulePath)
  std::string Registry;          // UTF-8; empty: the host's folder as an unconfigured installation
  std::string Data;              // UTF-8; empty: a fresh in-memory partners' database
  int Acp = 950;                 // the process ANSI code page
  std::optional<TDateTime> Now;  // fixes the clock
  bool Trace = false;            // every partner call, not only the report server's
  bool DryRun = false;           // the report server checks and answers, and keeps no job
  std::string Script = "-";      // a file, or "-" for standard input
  bool Help = false;             // --help: print the usage and do nothing else
};

// A command line the host cannot run; the message says which word is wrong.
using EHostUsage = EUsage;

// The words after the program name. Raises EHostUsage.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

// The module a host loads when none is named: "KRPQ07C.so" in the folder of the running
// executable, or where the installed package keeps it when it is not there (a path in the
// process ANSI code page).
std::string DefaultModulePath();

// A path of the command line (UTF-8) as an absolute path of this machine: a relative path
// starts from the current folder, as for every program (a bare module name too, which the
// library search would otherwise look for beside the host first).
std::string FromCurrentFolder(const std::string& utf8);

extern const char* const kHostUsage;

}  // namespace krp::host
