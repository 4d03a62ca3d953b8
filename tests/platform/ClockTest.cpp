/*
 * Checks that the process clock can be fixed to one moment and then released. While it is fixed,
 * Now, Date and Time all report that moment exactly. Scoped fixes nest and restore the earlier
 * state when they close. While it runs, Now follows the C library's local time. The fixture
 * releases the clock after each test, so a failed assertion cannot leave it fixed for the next
 * one.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace krp {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseClock(); }
};

TEST_F(ClockTest, AFixedClockStandsStillUntilReleased) {
  const TDateTime moment = EncodeDateTime({2004, 1, 2, 23, 59, 58, 999});
  FixClock(moment);
  EXPECT_TRUE(IsClockFixed());
  EXPECT_EQ(Now(), moment);
  EXPECT_EQ(Now(), moment);
  EXPECT_EQ(Date(), EncodeDate(2004, 1, 2));
  // Time keeps only the fraction of the day, so it decodes onto day zero, 1899-12-30, the date
  // that EncodeDate turns into 0.
  EXPECT_EQ(DecodeDateTime(Time()), (DateParts{1899, 12, 30, 23, 59, 58, 999}));
  ReleaseClock();
  EXPECT_FALSE(IsClockFixed());
  // A running clock is past 2020, so this shows Now has left the fixed 2004 moment.
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST_F(ClockTest, ScopesNestAndPutBackWhatWasThere) {
  const TDateTime outer = EncodeDate(2004, 1, 2);
  {
    ScopedFixedClock first(outer);
    {
      ScopedFixedClock second(EncodeDate(2011, 12, 31));
      EXPECT_EQ(Date(), EncodeDate(2011, 12, 31));
    }
    // Closing the inner scope puts back the outer fixed moment rather than releasing the clock.
    EXPECT_EQ(Now(), outer);
  }
  EXPECT_FALSE(IsClockFixed());
}

TEST_F(ClockTest, TheRunningClockIsLocalTime) {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0; the C time has whole seconds, so milliseconds are
  // 0.
  const TDateTime expected = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                             EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
  // Within a few seconds of the C library's local time (the test may cross a second).
  EXPECT_LT(std::fabs(Now() - expected) * 86400.0, 5.0);
}

}  // namespace
}  // namespace krp
