#pragma once
// A console reporter that also keeps the best CPU time of each benchmark's repetitions
// (other work on the machine only ever adds time), so that a benchmark can print its
// figures beside each other after the table. A run is filed under what KeyOf picks from it:
// its arguments, or its function's name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace krp {

class BestTimesReporter : public benchmark::ConsoleReporter {
 public:
  using KeyOf = std::function<std::string(const Run&)>;
  explicit BestTimesReporter(KeyOf keyOf) : keyOf_(std::move(keyOf)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double time = run.GetAdjustedCPUTime();
      auto [at, fresh] = times_.emplace(keyOf_(run), time);
      if (!fresh) at->second = std::min(at->second, time);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Has(const std::string& key) const { return times_.contains(key); }
  // In the runs' time unit; 0 for a key that had no run.
  double Best(const std::string& key) const {
    auto at = times_.find(key);
    return at == times_.end() ? 0 : at->second;
  }

 private:
  KeyOf keyOf_;
  std::map<std::string, double> times_;
};

}  // namespace krp
