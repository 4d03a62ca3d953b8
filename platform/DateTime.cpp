/*
 * Converts between TDateTime day counts and calendar parts, with std::chrono counting days from 30
 * December 1899. It also checks dates and parses the fixed "YYYY-MM-DD hh:mm:ss" form. The Encode
 * functions throw EConvertError on parts out of range, and TryEncodeDate answers false instead.
 * Decoding splits a value into whole days and a fraction, and rounds the fraction to the
 * millisecond.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <string>

#include "platform/Exceptions.h"

namespace krp {
namespace {
using namespace std::chrono;
// Day 0 is this date, so 31 December 1899 is 1 and 1 January 1900 is 2.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

// Digits only, as many as asked: "2026" for 4.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // Fails when the field runs past the end, or at the first character that is not a digit.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}
}  // namespace

bool IsValidDate(int y, int m, int d) {
  // chrono's month and day keep only a byte, so 257 would pass as 1: range-check first.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  // ok() rejects days a month lacks, such as 31 April or 29 February 2023.
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}
      .ok();
}

// Plain Gregorian arithmetic: chrono's year keeps only 16 bits, so it would judge a year
// such as 70100 by another year's rule.
bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  // DaysInMonth(2024, 2) is 29, while DaysInMonth(1900, 2) is 28, because 1900 is divisible by 100
  // and not by 400.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
  if (!IsValidDate(y, m, d)) return false;
  sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
  // The count of days since the epoch: 1 January 2000 gives 36526.
  out = static_cast<double>((date - kEpoch).count());
  return true;
}

TDateTime EncodeDate(int y, int m, int d) {
  TDateTime out = 0;
  if (!TryEncodeDate(y, m, d, out)) throw EConvertError("Invalid argument to date encode");
  return out;
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    throw EConvertError("Invalid argument to time encode");
  // The time of day as a fraction of 86400000 ms: 12:00 gives 0.5 and 06:00 gives 0.25.
  return (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

TDateTime EncodeDateTime(const DateParts& p) {
  TDateTime date = EncodeDate(p.Year, p.Month, p.Day);
  // For 29 December 1899 (day -1) at 06:00, the result is -1 - 0.25 = -1.25.
  TDateTime time = EncodeTime(p.Hour, p.Minute, p.Second, p.Millisecond);
  // Before the epoch the fraction counts away from zero, as in the runtime.
  return date >= 0 ? date + time : date - time;
}

DateParts DecodeDateTime(TDateTime value) {
  DateParts parts;
  double whole = std::trunc(value);
  double fraction = std::fabs(value - whole);
  // A fraction of 0.9999999999 rounds to 86400000 ms, which the next step carries into the whole
  // day.
  auto ms = static_cast<long long>(std::llround(fraction * 86400000.0));
  if (ms >= 86400000LL) {  // rounding reached the next day
    ms -= 86400000LL;
    whole += value >= 0 ? 1 : -1;
  }
  // The whole part is taken as a day offset from the epoch, and chrono turns it into year, month
  // and day.
  year_month_day ymd{kEpoch + days{static_cast<long long>(whole)}};
  parts.Year = static_cast<int>(ymd.year());
  parts.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  parts.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  parts.Hour = static_cast<int>(ms / 3600000LL);
  parts.Minute = static_cast<int>(ms / 60000LL % 60);
  parts.Second = static_cast<int>(ms / 1000LL % 60);
  parts.Millisecond = static_cast<int>(ms % 1000LL);
  return parts;
}

int DayOfWeek(TDateTime value) {
  weekday wd{kEpoch + days{static_cast<long long>(std::trunc(value))}};
  // c_encoding gives 0 for Sunday, so adding 1 gives 1 to 7. The day is the truncated value, so
  // -1.25 falls on day -1, as encoding puts it.
  return static_cast<int>(wd.c_encoding()) + 1;
}

std::optional<TDateTime> ParseMoment(std::string_view text) {
  // YYYY-MM-DD hh:mm:ss
  int year, month, day, hour, minute, second;
  // Separators are checked at fixed positions first, so any other length or layout is refused
  // before any digit is read.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
      !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second))
    return std::nullopt;
  if (year < 1 || !IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  // The milliseconds are always 0, since the form has no field for them.
  return EncodeDateTime(DateParts{year, month, day, hour, minute, second, 0});
}

}  // namespace krp
