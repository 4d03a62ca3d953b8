#include "host/HostOptions.h"

#include <charconv>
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

namespace {

int ParseCodePage(const std::string& word) {
  int codePage = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), codePage);
  if (word.empty() || error != std::errc() || end != word.data() + word.size() || codePage <= 0)
    throw EHostUsage("--acp wants a code page number, not \"" + word + "\"");
  if (!IsValidCodePage(codePage))
    throw EHostUsage("--acp: code page " + word + " is not known on this machine");
  return codePage;
}

}  // namespace

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
  HostOptions options;
  bool scriptGiven = false;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") {
      options.Help = true;
      continue;
    }
    if (word == "-" || word.rfind("-", 0) != 0) {
      if (scriptGiven) throw EHostUsage("more than one script: \"" + word + "\"");
      options.Script = word;
      scriptGiven = true;
      continue;
    }
    for (const auto& earlier : seen) {
      if (earlier == word) throw EHostUsage(word + " is given twice");
    }
    seen.push_back(word);
    if (word == "--trace") {
      options.Trace = true;
      continue;
    }
    if (word == "--dry-run") {
      options.DryRun = true;
      continue;
    }
    bool takesValue = word == "--module" || word == "--registry" || word == "--data" ||
                      word == "--acp" || word == "--now";
    if (!takesValue) throw EHostUsage("unknown option " + word);
    if (i + 1 >= args.size()) throw EHostUsage(word + " needs a value");
    const std::string& value = args[++i];
    // "--module --trace" is a forgotten path rather than a module named "--trace".
    if (value.empty() || value.rfind("--", 0) == 0) throw EHostUsage(word + " needs a value");
    if (word == "--module") {
      options.Module = value;
    } else if (word == "--registry") {
      options.Registry = value;
    } else if (word == "--data") {
      options.Data = value;
    } else if (word == "--acp") {
      options.Acp = ParseCodePage(value);
    } else {
      options.Now = ParseMoment(value);
      if (!options.Now)
        throw EHostUsage("--now wants a moment \"YYYY-MM-DD hh:mm:ss\", not \"" + value + "\"");
    }
  }
  return options;
}

std::string DefaultModulePath() {
  const std::string folder = IncludeTrailingPathDelimiter(ExtractFilePath(GetExeFileName()));
  const std::string beside = folder + "KRPQ07C.so";
  if (FileExists(beside)) return beside;
  // Installed, programs and modules have folders of their own; the build tells how they lie.
  return folder + KRP_MODULE_FOLDER_FROM_PROGRAMS "/KRPQ07C.so";
}

std::string FromCurrentFolder(const std::string& utf8) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), error);
  return error ? utf8 : absolute.string();
}

}  // namespace krp::host
