/*
 * Keeps the scripted answers in four first-in-first-out queues, held in one process-wide static
 * and guarded by one mutex, so pushes and takes from different threads may interleave. Each Push
 * appends under the lock. Each Take removes the oldest entry, and gives nullopt when its queue is
 * empty. Clear and Pending take the lock once for all four queues, so Pending's total is one
 * consistent snapshot.
 */
#include "partners/PartnerScript.h"

#include <deque>
#include <mutex>

namespace krp::partners {
namespace {

struct Queues {
  std::mutex mutex;
  std::deque<F2Answer> f2;
  std::deque<std::string> inputDay;
  std::deque<std::string> phrase;
  std::deque<std::string> refusals;
};

Queues& The() {
  static Queues queues;
  return queues;
}

template <typename T>
void Push(std::deque<T>& queue, T value) {
  std::lock_guard lock(The().mutex);
  queue.push_back(std::move(value));
}

template <typename T>
std::optional<T> Take(std::deque<T>& queue) {
  std::lock_guard lock(The().mutex);
  if (queue.empty()) return std::nullopt;
  // The value is moved out before pop_front, because pop_front destroys the front element.
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

void PartnerScript::PushF2(Variant answer) {
  Push(The().f2, F2Answer(std::move(answer)));
}
void PartnerScript::PushF2Pick(std::vector<std::string> keys) {
  Push(The().f2, F2Answer(F2Pick{std::move(keys)}));
}
void PartnerScript::PushInputDay(std::string text) {
  Push(The().inputDay, std::move(text));
}
void PartnerScript::PushPhrase(std::string utf8) {
  Push(The().phrase, std::move(utf8));
}
void PartnerScript::RefuseNextRequest(std::string reasonUtf8) {
  Push(The().refusals, std::move(reasonUtf8));
}

void PartnerScript::Clear() {
  auto& queues = The();
  std::lock_guard lock(queues.mutex);
  queues.f2.clear();
  queues.inputDay.clear();
  queues.phrase.clear();
  queues.refusals.clear();
}

std::size_t PartnerScript::Pending() {
  auto& queues = The();
  std::lock_guard lock(queues.mutex);
  return queues.f2.size() + queues.inputDay.size() + queues.phrase.size() + queues.refusals.size();
}

std::optional<F2Answer> PartnerScript::TakeF2() {
  return Take(The().f2);
}
std::optional<std::string> PartnerScript::TakeInputDay() {
  return Take(The().inputDay);
}
std::optional<std::string> PartnerScript::TakePhrase() {
  return Take(The().phrase);
}
std::optional<std::string> PartnerScript::TakeRefusal() {
  return Take(The().refusals);
}

}  // namespace krp::partners
