// minimal-host: a host of one's own for the KRPQ07C report-option module, built against the
// installed package (docs/writing-a-host.md walks through it). Run with no arguments it
// loads the installed module, gives it a configuration, hands it the login, shows the
// form, goes to the system page, cancels, and prints what happened. Exit status 0 when
// the form came and went as a host expects; a module path as the only argument loads
// that module instead.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interfaces/DLLController.h"
#include "partners/Partners.h"
#include "platform/CodePage.h"
#include "platform/ConfigWarnings.h"
#include "platform/DynLib.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Input.h"
#include "platform/ui/PageControl.h"

namespace {

// The module's texts are bytes in the process ANSI code page (Big5 unless set otherwise).
std::string Utf8(const std::string& ansi) {
  return krp::AnsiToUtf8(ansi);
}

// An installation folder with a client configuration: the report server on this machine,
// which the module then reaches in-process.
std::filesystem::path MakeInstallation() {
  std::string pattern = (std::filesystem::temp_directory_path() / "minimal-host-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  std::filesystem::path folder = pattern;
  std::ofstream(folder / "VantorC.ini") << "[CodePage]\r\nUICodePage=950\r\nDBCodePage=950\r\n"
                                           "[Server Information]\r\nSupportCallBack=0\r\n"
                                           "ComputerName=127.0.0.1\r\nServerPort=211\r\n";
  return folder;
}

// The host's notification handler: the controller says when its form is created (256),
// shown (272), hidden (288) and destroyed (304).
struct Notifications {
  std::vector<int> Codes;
  static void Receive(void* receiver, std::int32_t code, krp::TDLLBaseController* controller) {
    static_cast<Notifications*>(receiver)->Codes.push_back(code);
    std::printf("notification %d", code);
    if (code == krp::NOTIFY_FORM_DESTROYED) std::printf(" (outcome %d)", controller->ResultCode);
    std::printf("\n");
  }
};

int Run(const std::string& modulePath) {
  // 1. Say what is wrong with a configuration, before the module's own messages do.
  krp::ScopedConfigWarningHandler warnings([](const krp::TConfigWarning& w) {
    std::printf("warning: %s:%d: %s\n", Utf8(w.File).c_str(), w.Line, Utf8(w.Reason).c_str());
  });

  // 2. The registry names the installation; its VantorC.ini holds the rest.
  const std::filesystem::path installation = MakeInstallation();
  if (installation.empty()) return 2;
  const std::string registry =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TAV\\Vantor]\r\n\"ClientPath\"=\"" +
      installation.string() + "/\"\r\n";
  krp::LoadRegistryText(registry, nullptr, "minimal-host registry");

  // 3. The work-center manager and the report server: here the reference partners, on a
  //    fresh database of their own. They must outlive every object they hand out.
  krp::partners::PartnerStore store;
  krp::partners::RegisterPartners(store);

  // 4. Every message the module shows; a host answers it (nothing: the default button).
  krp::Dialogs().Responder = [](const krp::TDialogRecord& dialog) -> std::optional<int> {
    std::printf("dialog: %s\n", Utf8(dialog.Text).c_str());
    return std::nullopt;
  };

  // 5. The module, and the libraries it loads by name beside it. It stays loaded until
  //    the process ends.
  krp::SetDllDirectory(std::filesystem::path(modulePath).parent_path().string());
  krp::HMODULE module = krp::LoadLibrary(modulePath);
  auto getController = reinterpret_cast<krp::GetControllerFunc>(
      krp::GetProcAddress(module, krp::kGetControllerName));
  if (getController == nullptr) {
    std::printf("cannot load %s: %s\n", modulePath.c_str(), krp::LastLibraryError().c_str());
    return 2;
  }

  // 6. A controller, with the manager and the notification handler set before SetParams.
  Notifications notifications;
  krp::TDLLBaseController* controller = getController();
  controller->Manager = krp::CreateOleObject(krp::partners::kWorkCenterManagerProgId);
  controller->OnNotify = {&notifications, &Notifications::Receive};

  // 7. The login: user, company, database, a host window to repaint (none), an extra value.
  const int taken = controller->SetParams(krp::Variant::ArrayOf({"KV", "SDTest", "SDTest", 0, ""}));
  krp::Application().ProcessMessages();  // a form that cannot start closes itself here
  std::printf("SetParams: %d\n", taken);

  bool asExpected = taken == 0 && !controller->FormFreed();
  if (asExpected) {
    // 8. Show the form, and act on it as a user would; the message loop runs after each
    //    action, as a real host's does.
    controller->SetFormVisible(1);
    krp::Application().ProcessMessages();
    auto* form = dynamic_cast<krp::TCustomForm*>(krp::FindControl(controller->GetFormHandle()));
    auto* pages =
        form ? dynamic_cast<krp::TPageControl*>(form->FindComponent("pgOption")) : nullptr;
    auto* cancel = form ? dynamic_cast<krp::TControl*>(form->FindComponent("btnCancel")) : nullptr;
    asExpected = pages != nullptr && cancel != nullptr;
    if (asExpected) {
      std::printf("form: %s\n", Utf8(form->Caption()).c_str());
      krp::Input::ClickTab(*pages, 1);
      krp::Application().ProcessMessages();
      std::printf("page: %s\n", Utf8(pages->ActivePage()->Caption()).c_str());
      krp::Input::Click(*cancel);
      krp::Application().ProcessMessages();
    }
  }

  // 9. The outcome: ResultCode and ResultValue hold what the form left when it went.
  std::printf("outcome: ResultCode %d, form freed: %s\n", controller->ResultCode,
              controller->FormFreed() ? "yes" : "no");
  const std::vector<int> expected{krp::NOTIFY_FORM_CREATED, krp::NOTIFY_FORM_SHOWN,
                                  krp::NOTIFY_FORM_HIDDEN, krp::NOTIFY_FORM_DESTROYED};
  asExpected = asExpected && notifications.Codes == expected && controller->FormFreed();

  // 10. The host owns the controller; the partners go after it.
  delete controller;
  krp::Dialogs().Responder = nullptr;
  krp::partners::UnregisterPartners();
  std::filesystem::remove_all(installation);
  return asExpected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: minimal-host [MODULE]\n");
    return 2;
  }
  return Run(argc == 2 ? argv[1] : KRPQ07C_MODULE_FILE);
}
