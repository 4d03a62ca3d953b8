#pragma once
// Shared fixture for the forms' tests: a clean toolkit, the reference partners on a fresh
// in-memory store, an empty registry (so the report server is reached in-process), and
// the forms believing they live in the library KRPQ07C.so. Scripted automation objects
// stand in for a partner where a test needs an answer the partners never give.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/KRPQ07CF.h"
#include "lib/VantorINI.h"
#include "partners/Partners.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/ui/ListView.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {

// An automation object whose members a test declares (a later declaration of a name
// replaces the earlier one), counting the calls it gets.
class ScriptedObject : public DispatchObject {
 public:
  explicit ScriptedObject(std::string className = "Scripted")
      : DispatchObject(std::move(className)) {}
  ScriptedObject& On(const std::string& name, MethodHandler handler) {
    if (!handlers_.contains(name)) {
      Method(name, [this, name](std::span<Variant> args) {
        ++calls[name];
        return handlers_[name](args);
      });
    }
    handlers_[name] = std::move(handler);
    return *this;
  }
  ScriptedObject& Answer(const std::string& name, Variant reply) {
    return On(name, [reply](std::span<Variant>) { return reply; });
  }
  ScriptedObject& Prop(const std::string& name, Variant value) {
    Property(name, [value] { return value; });
    return *this;
  }
  std::map<std::string, int> calls;

 private:
  std::map<std::string, MethodHandler> handlers_;
};

inline std::shared_ptr<ScriptedObject> Scripted(std::string className = "Scripted") {
  return std::make_shared<ScriptedObject>(std::move(className));
}

// The generic option form as a report form starts it, with no level above it: named for the
// report's subsystem, reaching the report server in-process and asking for the lookup
// window and the quick-pick. The generic services are tested on it, with controls a test
// adds of its own.
struct TGeneForm : TfrmBaseGene {
  TGeneForm() { SetName("frmKRPQ07"); }
  void SetupFields() override {
    TfrmBaseGene::SetupFields();
    ServerObjectFlags = 4;
  }
  void SetupConnection(TSocketConnection& connection) override {
    TfrmBaseGene::SetupConnection(connection);
    connection.SetServerName(partners::kReportServerProgId);
  }
};

// The host parameter array.
inline Variant LoginParams(const char* database = "SDTest") {
  return Variant::ArrayOf({"KV", "SDTest", database, 0, ""});
}

class FormsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ClearPathMappings();
    // An installation with nothing configured: the report server is reached in-process.
    LoadRegistryText(DefaultInstallationRegistry(temp.Path()));
    SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
    store = std::make_unique<partners::PartnerStore>();
    partners::RegisterPartners(*store);
  }
  void TearDown() override {
    UiTest::TearDown();  // the forms go first: they hold partner objects
    partners::UnregisterPartners();
    store.reset();
    SetModuleFileNameOverride(std::nullopt);
    ClearRegistry();
    ResetPathMappings();
  }

  // A report form, created as the controller creates it, with the host's manager.
  template <class F = TfrmKRPQ07>
  F& NewForm() {
    F& form = Create<F>(nullptr);
    form.Manager = CreateOleObject(partners::kWorkCenterManagerProgId);
    return form;
  }

  // The client configuration: VantorC.ini with these lines under [Server Information].
  void ClientConfiguration(const std::string& serverInformation) {
    SetDriveMapping('D', temp.Path());
    temp.Write("App/VantorC.ini", "[Server Information]\r\n" + serverInformation);
    ASSERT_TRUE(
        LoadRegistryText("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\r\n"
                         "\"ClientPath\"=\"D:\\\\App\\\\\"\r\n\"ProfileType\"=\"0\"\r\n"));
  }

  // The texts of the dialogs shown so far, as UTF-8.
  static std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    for (const TDialogRecord& dialog : Dialogs().Log()) texts.push_back(AnsiToUtf8(dialog.Text));
    return texts;
  }

  static std::string Utf8(const AnsiString& bytes) { return AnsiToUtf8(bytes); }

  // The rows of a list view (a selection panel's list too), each its caption and
  // sub-items joined by "|", as UTF-8.
  static std::vector<std::string> ListRows(const TListView& list) {
    std::vector<std::string> rows;
    const TListItems& items = list.Items();
    for (int i = 0; i < items.Count(); ++i) {
      std::string row = AnsiToUtf8(items[i].Caption());
      for (const AnsiString& cell : items[i].SubItems().ToVector()) row += "|" + AnsiToUtf8(cell);
      rows.push_back(row);
    }
    return rows;
  }

  std::unique_ptr<partners::PartnerStore> store;
  TempFolder temp;
};

}  // namespace krp::testing
