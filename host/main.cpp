// krpq07-host, the reference host shell: loads a report-option module, drives its
// controller from a script and reports what happens as JSON lines. host/README.md holds
// its contract: the command line, the script's commands and the events.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/CallTracer.h"
#include "host/EventWriter.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/HostToolkit.h"
#include "host/RecordCommands.h"
#include "host/ReportServerCommands.h"
#include "host/ScriptStream.h"
#include "host/ScriptedAnswers.h"
#include "host/WarningEvents.h"
#include "lib/VantorINI.h"
#include "partners/Partners.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/FileNames.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"

namespace krp::host {
namespace {

// Something the run needs is missing; the host stops before the script starts.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The partners answer under their programmatic names for as long as the run lasts.
class PartnersRegistration {
 public:
  PartnersRegistration(partners::PartnerStore& store, partners::PartnerOptions options) {
    partners::RegisterPartners(store, options);
  }
  ~PartnersRegistration() { partners::UnregisterPartners(); }
  PartnersRegistration(const PartnersRegistration&) = delete;
  PartnersRegistration& operator=(const PartnersRegistration&) = delete;
};

GetControllerFunc LoadModule(const HostOptions& options) {
  std::string path = options.Module.empty()
                         ? DefaultModulePath()
                         : Utf8ToAnsi(FromCurrentFolder(options.Module), GetACP());
  std::string shown = AnsiToUtf8(path);
  // The libraries the module loads by name (its picture store) sit beside it.
  SetDllDirectory(ExtractFileDir(path));
  // The module stays loaded until the process ends: its start-up registers classes in the
  // shared platform library's process-wide tables, which must not outlive its code.
  HMODULE module = LoadLibrary(path);
  if (!module) throw SetupError("cannot load the module " + shown + ": " + LastLibraryError());
  void* entry = GetProcAddress(module, kGetControllerName);
  if (!entry) {
    throw SetupError("the module " + shown + " does not export " + kGetControllerName);
  }
  return reinterpret_cast<GetControllerFunc>(entry);
}

int RunHost(const HostOptions& options) {
  SetACP(options.Acp);
  if (options.Now) FixClock(*options.Now);
  WarningEvents warnings;
  if (!options.Registry.empty()) {
    std::string error;
    if (!LoadRegistryFile(Utf8ToAnsi(FromCurrentFolder(options.Registry), GetACP()), &error))
      throw SetupError("cannot read the registry " + options.Registry + ": " + error);
  } else {
    // The program's own folder as an installation with nothing configured: every
    // configuration default holds.
    LoadRegistryText(DefaultInstallationRegistry(ExtractFileDir(GetExeFileName())));
  }

  std::ifstream file;
  std::istream* script = &std::cin;
  if (options.Script != "-") {
    // A folder opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.Script, ignored))
      file.open(options.Script, std::ios::binary);
    if (!file.is_open()) throw SetupError("cannot read the script " + options.Script);
    script = &file;
  }

  partners::PartnerStore store(options.Data.empty() ? partners::PartnerStore::kInMemory
                                                    : options.Data);
  PartnersRegistration registration(store, partners::PartnerOptions{options.DryRun});
  GetControllerFunc getController = LoadModule(options);

  EventWriter events(stdout);
  warnings.Start(events);
  CallTracer tracer(events, options.Trace);
  HostEnvironment environment;
  environment.GetController = getController;
  environment.CreateManager = [] { return CreateOleObject(partners::kWorkCenterManagerProgId); };
  HostToolkit toolkit(events);
  toolkit.Wire(environment);

  HostSession session(std::move(environment), events);
  AddScriptedAnswerCommands(session);
  AddReportServerCommands(session);
  RecordCommands records(session, store);
  toolkit.AddCommands(session);
  ScriptStream stream(*script);
  std::vector<ScriptCommand> commands;
  while (stream.Next(commands)) session.RunAll(commands);
  session.WriteExit();
  // The session releases the controller when it goes; the exit event stays the last line.
  events.Close();
  return events.FailedLines() > 0 ? 1 : 0;
}

}  // namespace
}  // namespace krp::host

int main(int argc, char** argv) {
  using namespace krp::host;
  HostOptions options;
  try {
    options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const EHostUsage& error) {
    std::fprintf(stderr, "krpq07-host: %s\n%s", error.what(), kHostUsage);
    return 2;
  }
  if (options.Help) {
    std::fputs(kHostUsage, stdout);
    return 0;
  }
  try {
    return RunHost(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "krpq07-host: %s\n", error.what());
    return 2;
  }
}
