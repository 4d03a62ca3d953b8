#include "lib/DateUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "lib/LibStrs.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace krp {
namespace {
using namespace std::chrono;

constexpr int kRocOffset = 1911;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
// A field of a screen date that does not read as a number.
constexpr std::int32_t kNotANumber = -1;

bool IsKnownStyle(int style) {
  return style >= dt_YYYYMMDD && style <= dt_YYYMMDD;
}
bool MonthFirst(int style) {
  return style == dt_MMDDYYYY || style == dt_DDMMYYYY;
}

sys_days Epoch() {
  return sys_days{year{1899} / December / 30};
}
sys_days FirstDay() {
  return sys_days{year{kFirstYear} / January / 1};
}
sys_days LastDay() {
  return sys_days{year{kLastYear} / December / 31};
}

bool InYearRange(std::int64_t y) {
  return y >= kFirstYear && y <= kLastYear;
}

// The calendar day of a date value: its whole part, when that is a day the suite can
// write (years 1 to 9999) and not the "no date" 0.
std::optional<year_month_day> DayOf(TDateTime date) {
  if (!std::isfinite(date)) return std::nullopt;
  const double whole = std::trunc(date);
  if (whole == 0) return std::nullopt;
  if (whole < (FirstDay() - Epoch()).count() || whole > (LastDay() - Epoch()).count()) {
    return std::nullopt;
  }
  return year_month_day{Epoch() + days{static_cast<long long>(whole)}};
}

TDateTime ValueOf(sys_days day) {
  return static_cast<TDateTime>((day - Epoch()).count());
}

int YearOf(const year_month_day& ymd) {
  return static_cast<int>(ymd.year());
}
int MonthOf(const year_month_day& ymd) {
  return static_cast<int>(static_cast<unsigned>(ymd.month()));
}
int DayNumberOf(const year_month_day& ymd) {
  return static_cast<int>(static_cast<unsigned>(ymd.day()));
}

// The separator written between the fields: the first whole character of the setting, so
// that a double-byte separator is never cut in half.
AnsiString FirstCharacter(std::string_view separator) {
  if (separator.empty()) return {};
  return AnsiString(separator.substr(0, CharLengthAt(separator, 0, GetACP())));
}

// printf-style, so that the compiler checks every pattern against its values; sized to
// whatever the pattern makes.
[[gnu::format(printf, 1, 2)]] AnsiString Printf(const char* pattern, ...) {
  std::va_list args;
  va_start(args, pattern);
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  AnsiString text;
  if (n > 0) {
    text.resize(static_cast<std::size_t>(n));
    std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  }
  va_end(again);
  return text;
}

std::int32_t FieldNumber(std::string_view field) {
  std::int32_t value = 0;
  return TryStrToInt(Trim(field), value) ? value : kNotANumber;
}

// A fixed-position part of "yyyymmdd"; missing or not a number reads as 0.
std::int32_t YmdPart(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos >= text.size()) return 0;
  std::int32_t value = 0;
  return TryStrToInt(text.substr(pos, count), value) ? value : 0;
}

std::optional<year_month_day> ReadYmd(std::string_view text) {
  const std::int32_t y = YmdPart(text, 0, 4), m = YmdPart(text, 4, 2), d = YmdPart(text, 6, 2);
  if (!IsValidDate(y, m, d)) return std::nullopt;
  return year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
}

AnsiString YmdText(const year_month_day& ymd) {
  return Printf("%.4d%.2d%.2d", YearOf(ymd), MonthOf(ymd), DayNumberOf(ymd));
}

AnsiString YearMask(int style) {
  switch (style) {
    case dt_YYYYMMDD:
    case dt_MMDDYYYY:
    case dt_DDMMYYYY:
      return "9999";
    // Both ROC styles: since 2011 the ROC year has three digits, and a two-digit position
    // would cut 115/12/11 to 11/12/11, a wrong date that still reads as valid.
    case dt_YYMMDD:
    case dt_YYYMMDD:
      return "999";
    default:
      return "";
  }
}

AnsiString YearBlank(int style) {
  return AnsiString(YearMask(style).size(), ' ');
}

constexpr const char* kMaskTail = ";1; ";
constexpr const char* kTwoBlanks = "  ";

std::optional<year_month_day> ShiftYears(year_month_day ymd, int count) {
  const std::int64_t target = static_cast<std::int64_t>(YearOf(ymd)) + count;
  if (!InYearRange(target)) return ymd;
  const year_month_day moved{year{static_cast<int>(target)}, ymd.month(), ymd.day()};
  // Only 29 February can fail to exist in another year.
  return moved.ok() ? moved : year{static_cast<int>(target)} / February / last;
}

std::optional<year_month_day> ShiftMonths(year_month_day ymd, int count) {
  const std::int64_t index =
      static_cast<std::int64_t>(YearOf(ymd)) * 12 + (MonthOf(ymd) - 1) + count;
  if (index < static_cast<std::int64_t>(kFirstYear) * 12 || index >= (kLastYear + 1LL) * 12) {
    return std::nullopt;
  }
  const year_month target{year{static_cast<int>(index / 12)},
                          month{static_cast<unsigned>(index % 12) + 1}};
  const day lastDay = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
  return year_month_day{target.year(), target.month(), std::min(ymd.day(), lastDay)};
}

std::optional<year_month_day> ShiftDays(year_month_day ymd, int count) {
  const sys_days moved = sys_days{ymd} + days{count};
  if (moved < FirstDay() || moved > LastDay()) return std::nullopt;
  return year_month_day{moved};
}

}  // namespace

AnsiString FormatDateText(int style, std::string_view separator, TDateTime date) {
  const std::optional<year_month_day> ymd = DayOf(date);
  if (!ymd || !IsKnownStyle(style)) return "";
  const AnsiString sep = FirstCharacter(separator);
  const char* s = sep.c_str();
  const int y = YearOf(*ymd), m = MonthOf(*ymd), d = DayNumberOf(*ymd);
  switch (style) {
    case dt_YYYYMMDD:
      return Printf("%.4d%s%.2d%s%.2d", y, s, m, s, d);
    case dt_MMDDYYYY:
      return Printf("%.2d%s%.2d%s%.4d", m, s, d, s, y);
    case dt_DDMMYYYY:
      return Printf("%.2d%s%.2d%s%.4d", d, s, m, s, y);
    default:  // both ROC styles write three digits, which the three-digit year mask holds
      return Printf("%.3d%s%.2d%s%.2d", y - kRocOffset, s, m, s, d);
  }
}

AnsiString FormatYearMonthText(int style, std::string_view separator, TDateTime date) {
  const std::optional<year_month_day> ymd = DayOf(date);
  if (!ymd || !IsKnownStyle(style)) return "";
  const AnsiString sep = FirstCharacter(separator);
  const char* s = sep.c_str();
  const int y = YearOf(*ymd), m = MonthOf(*ymd);
  switch (style) {
    case dt_YYYYMMDD:
      return Printf("%.4d%s%.2d", y, s, m);
    case dt_MMDDYYYY:
    case dt_DDMMYYYY:
      return Printf("%.2d%s%.4d", m, s, y);
    default:
      return Printf("%.3d%s%.2d", y - kRocOffset, s, m);
  }
}

TDateTime ParseDateText(std::string_view text, int style, std::string_view separator) {
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty()) return 0;
  AnsiString rest = trimmed;
  const std::int32_t f1 = FieldNumber(CutField(rest, separator));
  const std::int32_t f2 = FieldNumber(CutField(rest, separator));
  const std::int32_t f3 = FieldNumber(CutField(rest, separator));
  if (f1 <= 0 || f2 <= 0 || f3 <= 0 || !IsKnownStyle(style)) return 0;

  std::int64_t y = f1, m = f2, d = f3;
  switch (style) {
    case dt_MMDDYYYY:
      y = f3, m = f1, d = f2;
      break;
    case dt_DDMMYYYY:
      y = f3, m = f2, d = f1;
      break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
      y = std::int64_t{f1} + kRocOffset;
      break;
    default:
      break;
  }
  if (!InYearRange(y) || m > 12) return 0;
  const sys_days first{year{static_cast<int>(y)} / month{static_cast<unsigned>(m)} / 1};
  // The day is counted from the first of the month without checking the month's length,
  // so 30 February is 1 March; a count that runs past the year 9999 is no date.
  const TDateTime result = ValueOf(first + days{d - 1});
  return DayOf(result) ? result : 0;
}

TDateTime ParseYmd(std::string_view text) {
  if (text.size() != 8) return 0;
  const std::optional<year_month_day> ymd = ReadYmd(text);
  return ymd ? ValueOf(sys_days{*ymd}) : 0;
}

bool IsValidYmd(std::string_view text) {
  if (text.empty()) return true;
  // Only an eight-character text is a "yyyymmdd": a three-digit year typed as 204/1/2 gives
  // 2040102, which would otherwise read as 2040-10-02 and reach the server as it is.
  return text.size() == 8 && ReadYmd(text).has_value();
}

AnsiString FormatYmd(TDateTime date) {
  const std::optional<year_month_day> ymd = DayOf(date);
  return ymd ? YmdText(*ymd) : "";
}

AnsiString ShiftDate(const Variant& date, std::string_view unit, int count) {
  if (date.IsString()) {
    try {
      return ShiftDate(date.AsString(), unit, count);
    } catch (const Exception&) {  // a wide text the code page cannot hold is no date
      return "";
    }
  }
  if (date.IsDate()) return ShiftDate(date.AsDateTime(), unit, count);
  return "";
}

AnsiString ShiftDate(const AnsiString& ymd, std::string_view unit, int count) {
  return ShiftDate(ParseYmd(ymd), unit, count);
}

AnsiString ShiftDate(TDateTime date, std::string_view unit, int count) {
  const std::optional<year_month_day> from = DayOf(date);
  if (!from) return "";
  std::optional<year_month_day> to;
  if (SameText(unit, "Y")) {
    to = ShiftYears(*from, count);
  } else if (SameText(unit, "M")) {
    to = ShiftMonths(*from, count);
  } else if (SameText(unit, "D")) {
    to = ShiftDays(*from, count);
  }
  return to ? YmdText(*to) : "";
}

int DateStyleFromSysInfo(std::string_view sys001) {
  return StrToIntDef(sys001, dt_YYYYMMDD);
}

AnsiString DateSeparatorFromSysInfo(std::string_view sys002) {
  return sys002.empty() ? AnsiString("/") : AnsiString(sys002);
}

AnsiString DateFormat::GetDateMask() const {
  const AnsiString year = YearMask(DateStyle);
  if (MonthFirst(DateStyle)) return "99" + Separator + "99" + Separator + year + kMaskTail;
  return year + Separator + "99" + Separator + "99" + kMaskTail;
}

AnsiString DateFormat::GetYearMonthMask() const {
  const AnsiString year = YearMask(DateStyle);
  if (MonthFirst(DateStyle)) return "99" + Separator + year + kMaskTail;
  return year + Separator + "99" + kMaskTail;
}

AnsiString DateFormat::GetBlankDate() const {
  const AnsiString year = YearBlank(DateStyle);
  if (MonthFirst(DateStyle)) return kTwoBlanks + Separator + kTwoBlanks + Separator + year;
  return year + Separator + kTwoBlanks + Separator + kTwoBlanks;
}

AnsiString DateFormat::GetBlankYearMonth() const {
  const AnsiString year = YearBlank(DateStyle);
  if (MonthFirst(DateStyle)) return kTwoBlanks + Separator + year;
  return year + Separator + kTwoBlanks;
}

AnsiString DateFormat::DateTextToYmd(std::string_view text) const {
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty() || trimmed == Trim(GetBlankDate())) return "";
  AnsiString rest = trimmed;
  // Wide enough that an ROC year near the largest number still gains its 1911.
  const long long f1 = FieldNumber(CutField(rest, Separator));
  const long long f2 = FieldNumber(CutField(rest, Separator));
  const long long f3 = FieldNumber(CutField(rest, Separator));
  if (f1 == kNotANumber || f2 == kNotANumber || f3 == kNotANumber) return AnsiString(text);
  // The year has no leading zeros: a two-digit Western year cannot pass as a "yyyymmdd".
  constexpr const char* pattern = "%lld%.2lld%.2lld";
  switch (DateStyle) {
    case dt_YYYYMMDD:
      return Printf(pattern, f1, f2, f3);
    case dt_MMDDYYYY:
      return Printf(pattern, f3, f1, f2);
    case dt_DDMMYYYY:
      return Printf(pattern, f3, f2, f1);
    case dt_YYMMDD:
    case dt_YYYMMDD:
      return Printf(pattern, f1 + kRocOffset, f2, f3);
    default:
      return "";
  }
}

AnsiString DateFormat::YearMonthTextToYm(std::string_view text) const {
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty() || trimmed == Trim(GetBlankYearMonth())) return "";
  AnsiString rest = trimmed;
  // Sixteen bits, as the fields were always held: -1 ("not a number") is 65535.
  const std::uint16_t f1 = static_cast<std::uint16_t>(FieldNumber(CutField(rest, Separator)));
  const std::uint16_t f2 = static_cast<std::uint16_t>(FieldNumber(CutField(rest, Separator)));
  if (f1 == 0 || f2 == 0) return AnsiString(text);
  constexpr const char* pattern = "%u%.2u";
  switch (DateStyle) {
    case dt_YYYYMMDD:
      return Printf(pattern, unsigned{f1}, unsigned{f2});
    case dt_MMDDYYYY:
    case dt_DDMMYYYY:
      return Printf(pattern, unsigned{f2}, unsigned{f1});
    case dt_YYMMDD:
    case dt_YYYMMDD:
      return Printf(pattern, unsigned{f1} + kRocOffset, unsigned{f2});
    default:
      return "";
  }
}

TDateTime TodayDate() {
  return Date();
}

AnsiString TodayYmd() {
  return FormatYmd(TodayDate());
}

}  // namespace krp
