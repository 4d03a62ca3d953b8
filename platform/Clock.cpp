/*
 * Keeps one local wall clock for the process that can be stopped at a chosen moment. A single
 * function-local ClockState holds whether the clock is fixed and at what moment, and its mutex
 * guards both. Now answers that moment when the clock is fixed; otherwise it turns the system time
 * into a TDateTime through EncodeDateTime, and Date and Time are derived from Now. FixClock and
 * ReleaseClock change the state, while ScopedFixedClock saves the state, fixes the clock, and
 * restores the saved state when it is destroyed, so nested scopes unwind in reverse order.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace krp {
namespace {

struct ClockState {
  std::mutex Mutex;
  bool Fixed = false;
  TDateTime Moment = 0;
};

ClockState& State() {
  static ClockState state;
  return state;
}

TDateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The remainder keeps the sign of the count, so for a time before 1970 it can be negative (for
  // example -250), and the later step adds 1000 to give 750.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  // The fields are local time: tm_year counts from 1900 and tm_mon from 0, which is why the parts
  // below add 1900 and 1.
  localtime_r(&seconds, &local);
  DateParts parts;
  parts.Year = local.tm_year + 1900;
  parts.Month = local.tm_mon + 1;
  parts.Day = local.tm_mday;
  parts.Hour = local.tm_hour;
  parts.Minute = local.tm_min;
  // A leap second is shown as the last second of its minute.
  parts.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
  parts.Millisecond = static_cast<int>(millis < 0 ? millis + 1000 : millis);
  return EncodeDateTime(parts);
}

}  // namespace

TDateTime Now() {
  auto& state = State();
  {
    std::lock_guard lock(state.Mutex);
    // The lock is released before SystemNow, so reading the system time never holds the clock's
    // mutex.
    if (state.Fixed) return state.Moment;
  }
  return SystemNow();
}

TDateTime Date() {
  return std::trunc(Now());
}

TDateTime Time() {
  TDateTime now = Now();
  // fabs turns a time before the epoch into a positive fraction: -1.25 gives 0.25.
  return std::fabs(now - std::trunc(now));
}

void FixClock(TDateTime moment) {
  auto& state = State();
  std::lock_guard lock(state.Mutex);
  state.Fixed = true;
  state.Moment = moment;
}

void ReleaseClock() {
  auto& state = State();
  std::lock_guard lock(state.Mutex);
  state.Fixed = false;
}

bool IsClockFixed() {
  auto& state = State();
  std::lock_guard lock(state.Mutex);
  return state.Fixed;
}

ScopedFixedClock::ScopedFixedClock(TDateTime moment) {
  auto& state = State();
  {
    std::lock_guard lock(state.Mutex);
    // Both fields are read under one lock, so the saved pair always belongs together.
    wasFixed_ = state.Fixed;
    previous_ = state.Moment;
  }
  FixClock(moment);
}

ScopedFixedClock::~ScopedFixedClock() {
  if (wasFixed_) {
    FixClock(previous_);
  } else {
    ReleaseClock();
  }
}

}  // namespace krp
