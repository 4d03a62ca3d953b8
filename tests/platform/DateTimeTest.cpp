/*
 * Exercises the date codec: validity of year, month and day parts, encoding dates and times into
 * TDateTime and decoding them back to parts, weekday numbering, and strict parsing of
 * date-and-time text by ParseMoment.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace krp {
namespace {

TEST(DateTime, ValidDatesAndOutOfRangeParts) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  // Months and days beyond a byte must not wrap round into valid ones.
  const Case cases[] = {{2004, 2, 29, true},   {2003, 2, 29, false}, {2004, 257, 1, false},
                        {2004, 1, 257, false}, {2004, 0, 1, false},  {2004, 1, 0, false},
                        {0, 1, 1, false},      {9999, 12, 31, true}, {10000, 1, 1, false}};
  // Years run from 1 to 9999; 2004 is a leap year and 2003 is not, so only the first February 29
  // is valid.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
  // -1 is a sentinel: a failed TryEncodeDate must leave its output untouched.
  TDateTime out = -1;
  EXPECT_FALSE(TryEncodeDate(2004, 257, 1, out));
  EXPECT_EQ(out, -1);
}

TEST(DateTime, EncodeDecodeRoundTrip) {
  const TDateTime value = EncodeDate(2004, 1, 2) + EncodeTime(8, 30, 15, 250);
  EXPECT_EQ(DecodeDateTime(value), (DateParts{2004, 1, 2, 8, 30, 15, 250}));
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // a Saturday
}

TEST(DateTime, MomentsAreExactAndReal) {
  auto leapDay = ParseMoment("2024-02-29 23:59:59");
  ASSERT_TRUE(leapDay.has_value());
  // The leap day is accepted, and the whole seconds decode with zero milliseconds.
  EXPECT_EQ(DecodeDateTime(*leapDay), (DateParts{2024, 2, 29, 23, 59, 59, 0}));
  // Each bad text differs from a good one in one way: empty, a trailing blank, year zero, month
  // 13, minute 60, or a sign in place of a digit.
  for (const char* bad : {"", "2024-02-29 23:59:59 ", "0000-01-01 00:00:00", "2024-13-01 00:00:00",
                          "2024-01-01 00:60:00", "2024-01-01 +1:00:00"}) {
    EXPECT_FALSE(ParseMoment(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace krp
