// The built module as a host meets it: loaded by file name, reached only through
// GetController and the controller's table of operations.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/DLLController.h"
#include "interfaces/FormInspection.h"
#include "lib/VantorINI.h"
#include "partners/Partners.h"
#include "platform/DynLib.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

// Has the shape of an OnNotify callback: the receiver is the test's vector, so each code the
// controller raises is appended in order, and the controller argument goes unused.
void CollectCodes(void* receiver, std::int32_t code, TDLLBaseController*) {
  static_cast<std::vector<std::int32_t>*>(receiver)->push_back(code);
}

TEST(ModuleLoadTest, TheLibraryTakesTheLoginAndReachesTheSeededReportServer) {
  // Starts with no form left over from another test; the end of the test undoes the setup in
  // reverse.
  Application().Reset();
  const testing::TempFolder installation;
  LoadRegistryText(DefaultInstallationRegistry(installation.Path()));
  partners::PartnerStore store;
  partners::RegisterPartners(store);
  // The module stays loaded: its classes are registered in the platform's tables.
  HMODULE module = LoadLibrary(KRP_MODULE_PATH);
  ASSERT_NE(module, nullptr) << LastLibraryError();
  auto getController = reinterpret_cast<GetControllerFunc>(GetProcAddress(module, "GetController"));
  ASSERT_NE(getController, nullptr);
  // Looking up any other exported symbol must fail.
  EXPECT_EQ(GetProcAddress(module, "_ZN3krp12TfrmBaseGene10InitParamsERKNS_7VariantE"), nullptr)
      << "the module shows its host more than GetController";

  std::vector<std::int32_t> codes;
  {
    // The block ends before the codes are compared, so notifications raised while the controller
    // is destroyed are counted too.
    std::unique_ptr<TDLLBaseController> controller(getController());
    controller->Manager = CreateOleObject(partners::kWorkCenterManagerProgId);
    controller->OnNotify = {&codes, &CollectCodes};
    EXPECT_EQ(controller->SetParams(Variant::ArrayOf({u"KV", u"SDTest", u"SDTest", 0, u""})), 0);
    Variant info;
    ASSERT_EQ(controller->GetFormInfo(info), 0);
    // Element 2 of the form info is KRPQ07, the same program id the report server keeps for
    // requests.
    EXPECT_EQ(info[2], Variant(u"KRPQ07"));

    // What a host may read of the form's state, across the boundary.
    auto* form = FindControl(static_cast<HWND>(controller->GetFormHandle()));
    // The form found through its window handle must implement IFormInspection. It reads fields by
    // name, and an unknown name answers false.
    auto* inspection = dynamic_cast<IFormInspection*>(form);
    ASSERT_NE(inspection, nullptr);
    Variant value;
    ASSERT_TRUE(inspection->InspectField("resultcode", value));
    EXPECT_EQ(value, Variant(0));
    ASSERT_TRUE(inspection->InspectField("AppServer", value));
    EXPECT_TRUE(value.IsDispatch());
    EXPECT_FALSE(inspection->InspectField("NoSuchField", value));
    controller->SetFormVisible(1);
  }
  // The codes, in this order, are everything the controller raised from SetParams through its
  // destruction.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{256, 272, 288, 304}));
  Application().Reset();
  partners::UnregisterPartners();
  ClearRegistry();
}

TEST(ModuleLoadTest, TheReferenceHostRunsTheModule) {
  testing::TempFolder temp;
  const std::string script = temp.Write("run.krp",
                                        "controller\n"
                                        "params KV SDTest SDTest 0 \"\"\n"
                                        "show\n"
                                        "free\n");
  // The reference host runs as a child process on the script; its output is read line by line, and
  // pclose reaps it when the pointer goes.
  std::unique_ptr<FILE, int (*)(FILE*)> run(
      ::popen((std::string(KRP_HOST_EXE) + " --module " + KRP_MODULE_PATH + " " + script).c_str(),
              "r"),
      &::pclose);
  ASSERT_NE(run, nullptr);
  std::vector<std::string> lines;
  char buffer[4096];
  // The report server's calls are told too; this run is about the controller's events.
  while (std::fgets(buffer, sizeof buffer, run.get())) {
    if (std::string_view(buffer).find("\"event\":\"call\"") == std::string_view::npos)
      lines.emplace_back(buffer);
  }
  const std::vector<std::string> expected = {
      "{\"event\":\"result\",\"op\":\"GetController\",\"value\":true}\n",
      "{\"event\":\"notify\",\"code\":256}\n",
      "{\"event\":\"result\",\"op\":\"SetParams\",\"value\":0}\n",
      "{\"event\":\"notify\",\"code\":272}\n",
  };
  // Only the first four lines and the last one are fixed; whatever lies between them is not
  // compared.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
  // The run must end with result code 0 and an empty result value.
  EXPECT_EQ(lines.back(),
            "{\"event\":\"exit\",\"ResultCode\":0,\"ResultValue\":{\"empty\":true}}\n");
}

}  // namespace
}  // namespace krp
