/*
 * Keeps shell requests in one process-wide list behind a mutex, so requests from any thread append
 * in the order they take the lock, and readers get a copy they can use without holding it.
 */
#include "platform/Shell.h"

#include <mutex>

namespace krp {
namespace {

struct Recorded {
  std::mutex Mutex;
  std::vector<ShellRequest> Requests;
};

Recorded& TheRecord() {
  // A function-local static, built on first use.
  static Recorded record;
  return record;
}

}  // namespace

bool ShellExecuteVerb(std::string_view verb, std::string_view file, std::uint32_t mask) {
  auto& record = TheRecord();
  std::lock_guard lock(record.Mutex);
  record.Requests.push_back(ShellRequest{AnsiString(verb), AnsiString(file), mask});
  return true;
}

std::vector<ShellRequest> ShellRequests() {
  auto& record = TheRecord();
  std::lock_guard lock(record.Mutex);
  return record.Requests;
}

void ClearShellRequests() {
  auto& record = TheRecord();
  std::lock_guard lock(record.Mutex);
  record.Requests.clear();
}

}  // namespace krp
