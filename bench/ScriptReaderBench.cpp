// Reading one long script line: a word made of escaped quotes, none of which closes, against
// a plain word of the same length read in the same run. The quotes must cost no more per
// byte than the plain word at every length (reading stays linear); each quote once searched
// the rest of the line for its closing quote, and 160,000 of them took 23 s.
#include <benchmark/benchmark.h>

#include <string>

#include "host/ScriptReader.h"

namespace krp::host {
namespace {

void ReadLine(benchmark::State& state, const std::string& unit) {
  std::string line = "f2 ";
  for (std::int64_t i = 0; i < state.range(0); ++i) line += unit;
  line += "\n";
  for (auto _ : state) benchmark::DoNotOptimize(ReadScript(line));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

void EscapedQuotes(benchmark::State& state) {
  ReadLine(state, "\\\"");
}
void PlainLetters(benchmark::State& state) {
  ReadLine(state, "ab");
}

BENCHMARK(PlainLetters)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(EscapedQuotes)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krp::host

BENCHMARK_MAIN();
