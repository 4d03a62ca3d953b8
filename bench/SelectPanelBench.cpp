// Rows added one at a time to a selection panel's list, as a multi-select F2 lookup adds
// them: the cost per row must not grow with the rows already there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "controls/SelectPnl.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace krp {
namespace {

// Lookup results: a code, a name and a unit; with repeats, when asked, that differ only in
// letter case, in random order.
std::vector<std::vector<AnsiString>> LookupRows(int count, bool repeats) {
  std::vector<std::vector<AnsiString>> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    int code = repeats ? i / 2 : i;
    AnsiString caption(repeats && i % 2 == 1 ? "A" : "a");
    caption += IntToStr(100000 + code);
    AnsiString name("Item name ");
    name += IntToStr(code % 977);
    rows.push_back({caption, name, "PCS"});
  }
  std::mt19937 random(7);
  std::shuffle(rows.begin(), rows.end(), random);
  return rows;
}

void AddRows(benchmark::State& state, TCheckDuplicate check, bool sorted, bool repeats) {
  Application().Reset();
  auto& form = Create<TForm>(nullptr);
  form.SetBounds(0, 0, 600, 400);
  form.Show();
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetParent(&form);
  panel.SetStyle(sp_Discrete);
  panel.SetSortListBox(sorted);
  panel.SetCheckDuplicate(check);
  const auto rows = LookupRows(static_cast<int>(state.range(0)), repeats);
  for (auto _ : state) {
    for (const auto& row : rows) benchmark::DoNotOptimize(panel.ListBox().AddItem(row));
    state.PauseTiming();
    panel.ListBox().Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Application().Reset();
}

void ClearRows(benchmark::State& state) {
  Application().Reset();
  auto& form = Create<TForm>(nullptr);
  form.Show();
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetParent(&form);
  panel.SetStyle(sp_Discrete);
  const auto rows = LookupRows(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& row : rows) panel.ListBox().AddItem(row);
    state.ResumeTiming();
    panel.ListBox().Clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Application().Reset();
}

BENCHMARK_CAPTURE(AddRows, plain, cd_None, false, false)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddRows, sorted, cd_None, true, false)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddRows, no_duplicates_any_case, cd_CaseInsensitive, true, true)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClearRows)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krp

BENCHMARK_MAIN();
