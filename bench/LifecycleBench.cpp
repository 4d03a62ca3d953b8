// The whole life of a report form in one process, as a host drives it: GetController,
// SetParams (configuration, service objects, the report server's connection, rights and
// report settings), show, fill the conditions, OK (the record built, re-encoded, sent and
// answered with a job number by the reference report server on SQLite), and the form and
// controller gone again. Beside it, the cost of building the same record by hand.
//
// Goal: under 0.5 ms a lifecycle with the submission, in the release build. The run prints
// both figures (CPU time, the best of the repetitions) and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/BestTimes.h"
#include "forms/KRPQ07CF.h"
#include "interfaces/DLLController.h"
#include "lib/LibStrs.h"
#include "lib/VantorINI.h"
#include "module/DLLRPCtrller.h"
#include "partners/Partners.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/DynLib.h"
#include "platform/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace krp {
namespace {

// An installation as a client has one: the registry names its folder by a Windows path
// (reached through a drive map), whose VantorC.ini names the local report server.
class Installation {
 public:
  Installation() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krp-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "App");
    std::ofstream(folder_ / "App" / "VantorC.ini", std::ios::binary)
        << "[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=211\r\n"
           "SupportCallBack=0\r\n";
    // Installed long ago: nothing in it changed within the file system clock's last tick.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& path : {folder_ / "App" / "VantorC.ini", folder_ / "App", folder_}) {
      std::filesystem::last_write_time(path, longAgo);
    }
    SetDriveMapping('D', folder_.string());
    LoadRegistryText(
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\r\n"
        "\"ClientPath\"=\"D:\\\\App\\\\\"\r\n\"ProfileType\"=\"0\"\r\n");
  }
  ~Installation() {
    ClearRegistry();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

// The world around the forms: the toolkit, the partners on a fresh database, the module's
// identity and the picture store beside this program.
class Environment {
 public:
  Environment() {
    Application().Reset();
    TKvForm::SetCaptureStart([](TCustomForm&) {});
    SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
    SetDllDirectory(ExtractFileDir(GetExeFileName()));
    frmBaseGeneClass = &TfrmKRPQ07::StaticClassInfo();
    // Every dialog (the job number's among them) is answered at once.
    Dialogs().Responder = [](const TDialogRecord&) { return static_cast<int>(mrOk); };
    FixClock(EncodeDateTime(DateParts{2026, 3, 11, 9, 0, 0, 0}));
    store_ = std::make_unique<partners::PartnerStore>();
    partners::RegisterPartners(*store_);
  }
  ~Environment() {
    partners::UnregisterPartners();
    store_.reset();
    ReleaseClock();
    Dialogs().Responder = nullptr;
    frmBaseGeneClass = nullptr;
    SetModuleFileNameOverride(std::nullopt);
    TKvForm::SetCaptureStart(nullptr);
    Application().Reset();
  }

 private:
  Installation installation_;
  std::unique_ptr<partners::PartnerStore> store_;
};

void NoNotifications(void*, std::int32_t, TDLLBaseController*) {}

bool OneLifecycle() {
  std::unique_ptr<TDLLBaseController> controller(GetController());
  controller->Manager = CreateOleObject(partners::kWorkCenterManagerProgId);
  controller->OnNotify = {nullptr, &NoNotifications};
  if (controller->SetParams(Variant::ArrayOf({u"KV", u"SDTest", u"SDTest", 0, u""})) != 0)
    return false;
  controller->SetFormVisible(1);
  auto* form = dynamic_cast<TfrmKRPQ07*>(static_cast<TDLLRPCtrller&>(*controller).Form.Get());
  if (form == nullptr) return false;
  form->sp01->edBegin().SetText("1A0001");
  form->sp01->edFinal().SetText("1B0002");
  form->cbo02->SetItemIndex(0);
  form->sp03->edBegin().SetText("2026/03/01");
  form->sp03->edFinal().SetText("2026/03/31");
  form->ed06->SetText("2026/03/11");
  form->btnOk->Click();
  Application().ProcessMessages();
  return controller->ResultCode == 1 && controller->FormFreed() == HOST_TRUE;
}

void Lifecycle(benchmark::State& state) {
  Environment environment;
  for (auto _ : state) {
    if (!OneLifecycle()) {
      state.SkipWithError("the form did not submit");
      break;
    }
  }
}

// The record of the lifecycle above, built by hand and re-encoded as the submission does.
Variant RecordByHand() {
  auto pair = [](const char* caption, const char* name) {
    return Variant::ArrayOf({Big5(caption), AnsiString(name)});
  };
  auto range = [](const char* begin, const char* end) {
    return Variant::ArrayOf({AnsiString("\x04"), AnsiString(begin), AnsiString(end)});
  };
  const TDateTime now = Now();
  Variant header = Variant::ArrayOf(
      {AnsiString("KRPQ07"), std::int32_t{14}, std::int32_t{13}, AnsiString("SDTest"),
       AnsiString("KV"), AnsiString("SDTest"), Variant::FromDate(now), AnsiString("KRPQ07S.Class1"),
       AnsiString("R"), std::int32_t{0}, Variant::FromDate(now), std::int32_t{1}, std::int32_t{1},
       AnsiString()},
      1);
  Variant texts = Variant::ArrayOf(
      {pair("選擇品號", "sp01"), pair("保稅品", "cbo02"), pair("選擇建立日期", "sp03"),
       pair("選擇修改日期", "sp04"), pair("不同品號跳頁", "chk05"), pair("選擇有效日期", "ed06"),
       pair("物料件也要印出", "chk07"), pair("簽核", "grpSignIn"), pair("註記", "grpNote"),
       pair("日期型態", "cboDateType"), pair("列印製表條件", "chkPrintOption"),
       pair("列印製表人 ", "chkPrintUser"), pair("製表日期", "edPrintDate")},
      1);
  Variant values = Variant::ArrayOf(
      {range("1A0001", "1B0002"), Variant::ArrayOf({AnsiString("1"), Big5("1.保稅品")}),
       range("20260301", "20260331"), range("", ""), AnsiString("N"), AnsiString("20260311"),
       AnsiString("N"),
       Variant::ArrayOf({Big5("每頁列印簽核"), false, AnsiString("S01"), Big5("製表:"),
                         Big5("審核:"), Big5("核准:")}),
       Variant::ArrayOf({Big5("每頁列印註記"), false, AnsiString("N01"), Big5("本報表僅供內部參考"),
                         AnsiString(), AnsiString()}),
       Variant::ArrayOf({std::int32_t{1}, Big5("西元年 YYYYMMDD")}), true, true, AnsiString()},
      1);
  return ConvertVariantToWide(Variant::ArrayOf({header, texts, values}), 950);
}

void RecordByHandBench(benchmark::State& state) {
  FixClock(EncodeDateTime(DateParts{2026, 3, 11, 9, 0, 0, 0}));
  for (auto _ : state) benchmark::DoNotOptimize(RecordByHand());
  ReleaseClock();
}

BENCHMARK(Lifecycle)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordByHandBench)->Name("RecordByHand")->Repetitions(5)->Unit(benchmark::kMillisecond);

// Prints both figures and their ratio after the table.
class RatioReporter : public BestTimesReporter {
 public:
  RatioReporter() : BestTimesReporter([](const Run& run) { return run.run_name.function_name; }) {}
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (Best("Lifecycle") > 0 && Best("RecordByHand") > 0) {
      std::printf(
          "Lifecycle with the submission %.3f ms (goal: under 0.5 ms); the same record by hand "
          "%.4f ms; ratio %.0f (CPU time)\n",
          Best("Lifecycle"), Best("RecordByHand"), Best("Lifecycle") / Best("RecordByHand"));
    }
  }
};

}  // namespace
}  // namespace krp

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krp::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
