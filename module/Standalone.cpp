// KRPQ07CT, the option form on its own: the form is its own host, as it is whenever its
// program file is not a library. It creates its work-center manager, logs in as the test
// user ("KV" on "SDTest"), and connects; this program then shows it, reports what it
// sees as JSON lines on standard output, and closes it.
//
//   KRPQ07CT [--registry FILE.reg] [--data FILE.sqlite] [--acp CODEPAGE]
//            [--now "YYYY-MM-DD hh:mm:ss"]
//
// Events: {"event":"warning","file":...,"line":...,"reason":...} for a configuration line
// skipped or a setting looked for in vain, {"event":"dialog",...} for every message the
// form shows (answered with its default button), {"event":"started","state":{...}} with the form's
// state after its start, {"event":"shown","caption":...,"focused":...}, {"event":"closed"}, and
// last
// {"event":"exit","ResultCode":...,"ResultValue":...}. Exit status 0 when the form
// started and was shown, 1 when it closed itself while starting, 2 for a wrong command
// line or a run that cannot start.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "forms/KRPQ07CF.h"
#include "lib/VantorINI.h"
#include "partners/Partners.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/CommandLine.h"
#include "platform/ConfigWarnings.h"
#include "platform/DynLib.h"
#include "platform/FileNames.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/VariantJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace krp {
namespace {

constexpr char kUsage[] =
    "usage: KRPQ07CT [--registry FILE.reg] [--data FILE.sqlite] [--acp CODEPAGE]\n"
    "                [--now \"YYYY-MM-DD hh:mm:ss\"]\n";

struct Options {
  std::string Registry;
  std::string Data;
  int Acp = CP_BIG5;
  std::optional<TDateTime> Now;
  bool Help = false;
};

Options ParseOptions(const std::vector<std::string>& words) {
  const CommandLine line = ReadCommandLine(words, {"--registry", "--data", "--acp", "--now"});
  if (!line.Operands.empty()) throw EUsage("unexpected word \"" + line.Operands[0] + "\"");
  Options options;
  options.Help = line.Help;
  options.Registry = line.Value("--registry");
  options.Data = line.Value("--data");
  if (line.Has("--acp")) options.Acp = CodePageValue("--acp", line.Value("--acp"));
  if (line.Has("--now")) options.Now = MomentValue("--now", line.Value("--now"));
  return options;
}

void WriteLine(const std::string& json) {
  std::fputs((json + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Text(const AnsiString& bytes) {
  return JsonQuote(AnsiToUtf8(bytes));
}

void ReportDialogs() {
  Dialogs().Responder = [](const TDialogRecord& dialog) -> std::optional<int> {
    WriteLine(std::string("{\"event\":\"dialog\",\"caption\":") + Text(dialog.Caption) +
              ",\"kind\":\"" + MsgDlgTypeName(dialog.Type) + "\",\"text\":" + Text(dialog.Text) +
              "}");
    return std::nullopt;
  };
}

std::string StateJson(const TfrmBaseGene& form) {
  std::string json = "{";
  for (const std::string& name : form.InspectableFields()) {
    Variant value;
    form.InspectField(name, value);
    if (json.size() > 1) json += ",";
    json += JsonQuote(name) + ":" + VariantToJson(value);
  }
  return json + "}";
}

int Run(const Options& options) {
  // Installed, the picture store the form's buttons load by name sits with the module.
  SetDllDirectory(IncludeTrailingPathDelimiter(ExtractFilePath(GetExeFileName())) +
                  KRP_MODULE_FOLDER_FROM_PROGRAMS);
  SetACP(options.Acp);
  if (options.Now) FixClock(*options.Now);
  ScopedConfigWarningHandler warnings([](const TConfigWarning& warning) {
    WriteLine("{\"event\":\"warning\",\"file\":" + Text(warning.File) + ",\"line\":" +
              std::to_string(warning.Line) + ",\"reason\":" + Text(warning.Reason) + "}");
  });
  if (!options.Registry.empty()) {
    std::string error;
    if (!LoadRegistryFile(Utf8ToAnsi(options.Registry, GetACP()), &error))
      throw std::runtime_error("cannot read the registry " + options.Registry + ": " + error);
  } else {
    // The program's own folder as an installation with nothing configured: every
    // configuration default holds.
    LoadRegistryText(DefaultInstallationRegistry(ExtractFileDir(GetExeFileName())));
  }
  partners::PartnerStore store(options.Data.empty() ? partners::PartnerStore::kInMemory
                                                    : options.Data);
  partners::RegisterPartners(store);
  ReportDialogs();

  std::int32_t resultCode = 0;
  Variant resultValue;
  bool started = false;
  {
    // The form starts itself: manager, login, connection.
    auto& created = Create<TfrmKRPQ07>(nullptr);
    ObjectRef<TfrmKRPQ07> form(&created);
    created.OnDestroy = [&, previous = created.OnDestroy](TObject* sender) {
      resultCode = created.ResultCode;
      resultValue = created.ResultValue;
      previous(sender);
    };
    WriteLine("{\"event\":\"started\",\"state\":" + StateJson(created) + "}");
    // A form that cannot start has asked to close itself.
    Application().ProcessMessages();
    if (form) {
      started = true;
      form->Show();
      TWinControl* focused = form->FocusedControl();
      WriteLine("{\"event\":\"shown\",\"caption\":" + Text(form->Caption()) +
                ",\"focused\":" + Text(focused != nullptr ? focused->Name() : AnsiString()) + "}");
      form->Close();
      Application().ProcessMessages();
    }
    if (form) form->Free();
    WriteLine("{\"event\":\"closed\"}");
  }
  WriteLine("{\"event\":\"exit\",\"ResultCode\":" + std::to_string(resultCode) +
            ",\"ResultValue\":" + VariantToJson(resultValue) + "}");
  Dialogs().Responder = nullptr;
  Application().Reset();
  partners::UnregisterPartners();
  return started ? 0 : 1;
}

}  // namespace
}  // namespace krp

int main(int argc, char** argv) {
  krp::Options options;
  try {
    options = krp::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const krp::EUsage& error) {
    std::fprintf(stderr, "KRPQ07CT: %s\n%s", error.what(), krp::kUsage);
    return 2;
  }
  if (options.Help) {
    std::fputs(krp::kUsage, stdout);
    return 0;
  }
  try {
    return krp::Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "KRPQ07CT: %s\n", error.what());
    return 2;
  }
}
