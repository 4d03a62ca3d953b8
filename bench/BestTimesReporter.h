#pragma once
// The console table, and then a line of the benchmark's own from the best CPU time of each
// benchmark's repetitions (other work on the machine only ever adds time), by a key the
// benchmark chooses from the run's name.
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
  // The best time of a key, 0 when no run had it.
  using Best = std::function<double(const std::string& key)>;
  BestTimesReporter(std::function<std::string(const Run&)> key,
                    std::function<void(const Best&)> summary)
      : key_(std::move(key)), summary_(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double time = run.GetAdjustedCPUTime();
      auto [at, fresh] = times_.emplace(key_(run), time);
      if (!fresh) at->second = std::min(at->second, time);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_([this](const std::string& key) {
      auto found = times_.find(key);
      return found == times_.end() ? 0.0 : found->second;
    });
  }

 private:
  std::function<std::string(const Run&)> key_;
  std::function<void(const Best&)> summary_;
  std::map<std::string, double> times_;
};

}  // namespace krp
