// Dates come from users' fields, hosts' packages, saved condition sets and the company's
// settings. Input: a text, a style, a separator, a shift unit, a shift count and a format
// pattern, one a line. Nothing here may raise.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "lib/DateUtils.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  fuzz::FuzzInput input(data, size);
  const AnsiString text(input.Line());
  const int style = input.Integer(-1, 6, dt_YYYYMMDD);
  const std::string_view separator = input.Line();
  const std::string_view unit = input.Line();
  const int count = input.Integer(INT_MIN, INT_MAX, 1);
  const std::string_view pattern = input.Rest();

  const TDateTime date = ParseDateText(text, style, separator);
  FormatDateText(style, separator, date);
  FormatYearMonthText(style, separator, date);
  const TDateTime ymd = ParseYmd(text);
  IsValidYmd(text);
  FormatYmd(ymd);
  ShiftDate(text, unit, count);
  ShiftDate(date, unit, count);
  ShiftDate(Variant(text), unit, count);
  ShiftDate(Variant::FromDate(static_cast<double>(count) * 1000.5), unit, count);
  DateStyleFromSysInfo(text);
  DateSeparatorFromSysInfo(separator);

  const DateFormat format{style, AnsiString(separator)};
  format.GetDateMask();
  format.GetYearMonthMask();
  format.GetBlankDate();
  format.GetBlankYearMonth();
  format.DateTextToYmd(text);
  format.YearMonthTextToYm(text);

  TDateTime moment = 0;
  if (TryStrToDateTime(text, moment)) DateTimeToStr(moment);
  ParseMoment(text);
  FormatDateTime(pattern, date);
  FormatDateTime(pattern, static_cast<double>(count));
  return 0;
}
