/*
 * Holds one process-wide handler, and the set of warnings it has already been given, under one
 * mutex. ReportConfigWarning drops a warning when no handler is installed or when the same file,
 * line and reason was seen before. Otherwise it copies the handler and calls it outside the lock.
 * SetConfigWarningHandler swaps the handler and empties the set.
 */
#include "platform/ConfigWarnings.h"

#include <mutex>
#include <set>
#include <tuple>

namespace krp {
namespace {

struct Reporter {
  std::mutex Mutex;
  TConfigWarningHandler Handler;
  std::set<std::tuple<AnsiString, int, AnsiString>> Reported;
};

Reporter& TheReporter() {
  static Reporter reporter;
  return reporter;
}

}  // namespace

TConfigWarningHandler SetConfigWarningHandler(TConfigWarningHandler handler) {
  Reporter& reporter = TheReporter();
  std::lock_guard lock(reporter.Mutex);
  reporter.Reported.clear();
  std::swap(reporter.Handler, handler);
  return handler;
}

void ReportConfigWarning(std::string_view file, int line, std::string_view reason) {
  TConfigWarningHandler handler;
  TConfigWarning warning{AnsiString(file), line, AnsiString(reason)};
  {
    Reporter& reporter = TheReporter();
    std::lock_guard lock(reporter.Mutex);
    // A warning dropped for lack of a handler is not recorded, so reporting it again later reaches
    // a handler installed in between.
    if (!reporter.Handler) return;
    if (!reporter.Reported.emplace(warning.File, warning.Line, warning.Reason).second) return;
    handler = reporter.Handler;
  }
  // Called outside the lock: a handler may itself read configuration.
  handler(warning);
}

}  // namespace krp
