// A multi-select F2 lookup into a selection panel's sorted list that drops duplicates, as a
// user picks rows in the lookup window: the result goes through PanelF2Lookup, the joining
// of each row's parts (UseDiscard) and the list's sort and duplicate rules.
//
// Goal: linear in the rows. 10,000 rows in under 50 ms, and at most 12 times the time of
// 1,000 rows, in the release build. The run prints both figures (CPU time, the best of nine
// repetitions) and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/BestTimes.h"
#include "bench/ChosenRows.h"
#include "forms/BaseGene.h"
#include "platform/Automation.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/ui/Application.h"

namespace krp {
namespace {

// Item rows [code, name, unit] in random order; every second code comes again in upper
// case, which the list drops as a duplicate.
Variant ItemRows(int count) {
  std::vector<Variant> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int code = i / 2;
    AnsiString caption(i % 2 == 1 ? "A" : "a");
    caption += IntToStr(100000 + code);
    rows.push_back(Variant::ArrayOf({caption, "Item name " + IntToStr(code % 977), "PCS"}));
  }
  std::mt19937 random(7);
  std::shuffle(rows.begin(), rows.end(), random);
  return Variant::ArrayOf(std::move(rows));
}

void LookupIntoPanel(benchmark::State& state) {
  Application().Reset();
  TKvForm::SetCaptureStart([](TCustomForm&) {});
  SetModuleFileNameOverride(AnsiString("/opt/krp/bin/KRPQ07C.so"));
  auto& form = Create<TfrmBaseGene>(nullptr);
  form.F2Window = Variant(std::make_shared<ChosenRows>(ItemRows(static_cast<int>(state.range(0)))));
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetName("sp01");
  panel.SetParent(form.tsOption1);
  panel.SetStyle(sp_Discrete);
  panel.SetUseDiscard(true);
  panel.SetDiscard("-");
  panel.SetCheckDuplicate(cd_CaseInsensitive);
  for (auto _ : state) {
    form.PanelF2Lookup(&panel.ListBox(), "KRPMF", "01", "", "ZQDB7.2.0000", Variant());
    state.PauseTiming();
    if (panel.ListBox().Items().Count() != state.range(0) / 2) state.SkipWithError("rows lost");
    panel.ListBox().Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  form.Free();
  Application().Reset();
  SetModuleFileNameOverride(std::nullopt);
}

BENCHMARK(LookupIntoPanel)->Arg(1000)->Arg(10000)->Repetitions(9)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two sizes' times after the table.
class RatioReporter : public BestTimesReporter {
 public:
  RatioReporter() : BestTimesReporter([](const Run& run) { return run.run_name.args; }) {}
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (Has("1000") && Has("10000") && Best("1000") > 0) {
      std::printf(
          "LookupIntoPanel: 1,000 rows %.2f ms, 10,000 rows %.2f ms, ratio %.1f (CPU time; goal: "
          "under 50 ms and at most 12)\n",
          Best("1000"), Best("10000"), Best("10000") / Best("1000"));
    }
  }
};

}  // namespace
}  // namespace krp

int main(int argc, char** argv) {
  // The two sizes' repetitions take turns, so that a change in the machine's load meets
  // both alike; the command line may still say otherwise.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  krp::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
