#pragma once
// The one clock of the process. Everything that needs "today" or "now" asks it, so that a
// test or a host can fix the moment and get reproducible dates, file names and time stamps.
#include "platform/DateTime.h"

namespace krp {

// Local date and time, to the millisecond; the fixed moment while the clock is fixed.
TDateTime Now();
TDateTime Date();  // Now without its time of day
TDateTime Time();  // Now without its date

// Stops the clock at moment (local time) until ReleaseClock.
void FixClock(TDateTime moment);
void ReleaseClock();
bool IsClockFixed();

// Fixes the clock for a scope and puts back what was there before.
class ScopedFixedClock {
 public:
  explicit ScopedFixedClock(TDateTime moment);
  ~ScopedFixedClock();
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

 private:
  bool wasFixed_;
  TDateTime previous_;
};

}  // namespace krp
