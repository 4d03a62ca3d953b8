/*
 * Turns the host's command-line words into HostOptions, holds the usage text, and resolves module
 * and script paths. ParseHostOptions only sorts the words: ReadCommandLine is told which options
 * take a value and which are bare flags, and CodePageValue and MomentValue check the --acp and
 * --now values. Nothing is opened here. DefaultModulePath and FromCurrentFolder turn what was
 * parsed into paths.
 */
#include "host/HostOptions.h"

#include <filesystem>

#include "platform/CodePage.h"
#include "platform/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"

namespace krp::host {

const char* const kHostUsage =
    "usage: krpq07-host [--module PATH] [--registry FILE.reg] [--data FILE.sqlite]\n"
    "                   [--acp CODEPAGE] [--now \"YYYY-MM-DD hh:mm:ss\"] [--trace] [--dry-run]\n"
    "                   [SCRIPT | -]\n"
    "  --module PATH    the module to load (default: KRPQ07C.so beside krpq07-host, or\n"
    "                   where the installed package keeps it)\n"
    "  --registry FILE  the registry script to read (default: the host's folder as an\n"
    "                   installation with nothing configured)\n"
    "  --data FILE      the partners' database (default: a fresh one in memory)\n"
    "  --acp CODEPAGE   the process ANSI code page (default: 950)\n"
    "  --now MOMENT     fixes the clock at that local moment\n"
    "  --trace          reports every call to every partner, not only the report server's\n"
    "  --dry-run        the report server checks each request and answers as usual, with\n"
    "                   \"DRYRUN-\" before the number the job would have; it keeps no job\n"
    "  SCRIPT           the script to run; \"-\" or nothing reads standard input\n";

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  const CommandLine line = ReadCommandLine(
      args, {"--module", "--registry", "--data", "--acp", "--now"}, {"--trace", "--dry-run"});
  // Only one script operand is allowed, and the error quotes the second; for "a.txt b.txt" it
  // names b.txt.
  if (line.Operands.size() > 1)
    throw EHostUsage("more than one script: \"" + line.Operands[1] + "\"");
  HostOptions options;
  options.Help = line.Help;
  options.Trace = line.Has("--trace");
  options.DryRun = line.Has("--dry-run");
  // With no operand, Script keeps its default "-", which means standard input.
  if (!line.Operands.empty()) options.Script = line.Operands[0];
  options.Module = line.Value("--module");
  options.Registry = line.Value("--registry");
  options.Data = line.Value("--data");
  // Acp and Now are only touched when their option is given, so the struct's defaults stand
  // otherwise.
  if (line.Has("--acp")) options.Acp = CodePageValue("--acp", line.Value("--acp"));
  if (line.Has("--now")) options.Now = MomentValue("--now", line.Value("--now"));
  return options;
}

std::string DefaultModulePath() {
  const std::string folder = IncludeTrailingPathDelimiter(ExtractFilePath(GetExeFileName()));
  const std::string beside = folder + "KRPQ07C.so";
  // A module beside the executable wins over the installed layout.
  if (FileExists(beside)) return beside;
  // Installed, programs and modules have folders of their own; the build tells how they lie.
  return folder + KRP_MODULE_FOLDER_FROM_PROGRAMS "/KRPQ07C.so";
}

std::string FromCurrentFolder(const std::string& utf8) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), error);
  // If the path cannot be made absolute, the word comes back unchanged instead of failing.
  return error ? utf8 : absolute.string();
}

}  // namespace krp::host
