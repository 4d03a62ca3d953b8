// A column of 10,000 item numbers pasted into a selection panel's list: once into a panel
// without a lookup (each value a row as it is), once into a panel whose values the item
// master checks (one validator call on the reference partners' store, each row with the
// item's description). Beside each, in the same run, the reference: the same rows picked
// in the lookup window (PanelF2Lookup), which is what the paste saves the user from.
//
// Goal: well under a second, in the release build: each paste of 10,000 values under
// 250 ms. The run prints the four figures (CPU time, the best of five repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/ChosenRows.h"
#include "forms/BaseGene.h"
#include "forms/PanelPaste.h"
#include "partners/PartnerStore.h"
#include "partners/ServiceObjects.h"
#include "platform/Automation.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Application.h"

namespace krp {
namespace {

constexpr int kValues = 10000;

AnsiString ItemNo(int i) {
  AnsiString number = IntToStr(100000 + i);
  return "P" + number;
}

// The store's item master with the pasted items in it.
partners::PartnerStore& Store() {
  static auto store = [] {
    auto made = std::make_unique<partners::PartnerStore>();
    made->InTransaction([&made] {
      for (int i = 0; i < kValues; ++i) {
        made->Execute("INSERT INTO items VALUES (?, ?, ?, ?, ?, ?)",
                      {ItemNo(i), "Item name " + IntToStr(i % 977), "detail", "PCS", "N", "P"});
      }
    });
    return made;
  }();
  return *store;
}

// The values in the order a user's spreadsheet has them, one a line.
AnsiString PastedText() {
  std::vector<int> order(kValues);
  for (int i = 0; i < kValues; ++i) order[static_cast<std::size_t>(i)] = i;
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  AnsiString text;
  for (int i : order) text += ItemNo(i) + "\r\n";
  return text;
}

struct PasteForm : TfrmBaseGene {
  TSelectPanel* panel = nullptr;
  bool checked = false;
  bool PanelValueCheck(const TSelectPanel&, AnsiString& programID,
                       AnsiString& conditionID) override {
    programID = "KRPMF";
    conditionID = "02";
    return checked;
  }
};

enum TWay { w_Paste, w_Lookup };

void FillPanel(benchmark::State& state, TWay way, bool checked) {
  Application().Reset();
  TKvForm::SetCaptureStart([](TCustomForm&) {});
  SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
  auto& form = Create<PasteForm>(nullptr);
  form.checked = checked;
  form.panel = &Create<TSelectPanel>(&form);
  form.panel->SetName("spItems");
  form.panel->SetParent(form.tsOption1);
  form.panel->SetStyle(sp_Discrete);
  form.Validator = Variant(partners::NewValidator(Store()));
  const AnsiString text = PastedText();
  if (way == w_Lookup) {
    // The rows the paste adds, as the lookup window would hand them over.
    const std::vector<AnsiString> values = SplitPastedValues(text);
    Variant rows;
    if (checked) {
      form.QueryValidator("KRPMF", "02", true,
                          Variant::ArrayOf(std::vector<Variant>(values.begin(), values.end())),
                          rows);
    } else {
      std::vector<Variant> single;
      single.reserve(values.size());
      for (const AnsiString& value : values) single.push_back(Variant::ArrayOf({value}));
      rows = Variant::ArrayOf(std::move(single));
    }
    form.F2Window = Variant(std::make_shared<ChosenRows>(rows));
  }
  for (auto _ : state) {
    if (way == w_Paste) {
      form.PastePanelValues(*form.panel, text);
    } else {
      form.PanelF2Lookup(&form.panel->ListBox(), "KRPMF", "01", "", "ZQDB7.2.0000", Variant());
    }
    state.PauseTiming();
    if (form.panel->ListBox().Items().Count() != kValues) state.SkipWithError("rows lost");
    form.panel->ListBox().Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kValues);
  form.Free();
  Application().Reset();
  SetModuleFileNameOverride(std::nullopt);
}

void PasteWithoutLookup(benchmark::State& state) {
  FillPanel(state, w_Paste, false);
}
void PickWithoutLookupCheck(benchmark::State& state) {
  FillPanel(state, w_Lookup, false);
}
void PasteWithLookup(benchmark::State& state) {
  FillPanel(state, w_Paste, true);
}
void PickWithLookupRows(benchmark::State& state) {
  FillPanel(state, w_Lookup, true);
}

BENCHMARK(PasteWithoutLookup)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PickWithoutLookupCheck)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteWithLookup)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PickWithLookupRows)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Prints the four figures after the table.
class FiguresReporter : public BestTimesReporter {
 public:
  FiguresReporter()
      : BestTimesReporter([](const Run& run) { return run.run_name.function_name; }) {}
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "Paste of 10,000 values (CPU time; goal: under 250 ms each): without a lookup %.1f ms "
        "(the same rows picked in the lookup window %.1f ms); checked against the item master "
        "%.1f ms (the same rows picked %.1f ms)\n",
        Best("PasteWithoutLookup"), Best("PickWithoutLookupCheck"), Best("PasteWithLookup"),
        Best("PickWithLookupRows"));
  }
};

}  // namespace
}  // namespace krp

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krp::FiguresReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
