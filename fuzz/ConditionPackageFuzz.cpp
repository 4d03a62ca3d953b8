// A host hands the option form condition packages (SetConditions, HostCall) built from its
// own data. Input: the package as typed JSON, applied to a report form that has taken its
// parameters; the form is not shown first. A package may be refused by an exception (the
// controller turns it into -1), but nothing else may go wrong.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "forms/KRPQ07CF.h"
#include "lib/VantorINI.h"
#include "partners/Partners.h"
#include "platform/Automation.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/VariantJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace {

using namespace krp;

// Made once and kept to the end of the process: the partners and the form refer to it
// until the last input has run.
partners::PartnerStore& Store() {
  static auto* store = new partners::PartnerStore();
  return *store;
}

// The form of the runs; made again when a package closed and freed it.
TfrmKRPQ07* Form() {
  static ObjectRef<TfrmKRPQ07> form;
  if (!form) {
    auto& made = Create<TfrmKRPQ07>(nullptr);
    made.Manager = CreateOleObject(partners::kWorkCenterManagerProgId);
    made.InitParams(Variant::ArrayOf({u"KV", u"SDTest", u"SDTest", 0, u""}));
    form = ObjectRef<TfrmKRPQ07>(&made);
  }
  return form.Get();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An installation with nothing configured: the report server is reached in-process.
  LoadRegistryText(DefaultInstallationRegistry(std::filesystem::temp_directory_path().string()));
  SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
  frmBaseGeneClass = &TfrmKRPQ07::StaticClassInfo();
  partners::RegisterPartners(Store());
  Application().OnException = [](TObject*, const std::exception&) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Variant package;
  try {
    package = VariantFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EJsonError&) {
    return 0;
  }
  TfrmKRPQ07* form = Form();
  try {
    form->ApplyConditionPackage(package);
  } catch (const std::exception&) {
    // Refused: the controller answers the host -1.
  }
  // Back to a hidden form with empty logs, so that runs do not pile up.
  if (ObjectRef<TfrmKRPQ07> alive(form); alive) {
    form->Hide();
    form->RecordExceptionText("");
  }
  Dialogs().ClearLog();
  Application().ProcessMessages();
  return 0;
}
