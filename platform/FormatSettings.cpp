/*
 * Turns TDateTime values into text by a format pattern and reads date-and-time text back, using
 * the separators and format strings of a FormatSettings. FormatDateTime walks the pattern token by
 * token over the parts that DecodeDateTime gives. DateTimeToStr picks the short date pattern, the
 * long time pattern or both. TryStrToDateTime takes its field order from ShortDateFormat and
 * builds the value with TryEncodeDate and EncodeTime. ProcessFormatSettings hands out one shared
 * settings object, created on first use.
 */
#include "platform/FormatSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/SysUtils.h"

namespace krp {
namespace {
// One process-wide character, '/' until SetThreadLocaleDateSeparator changes it; both accessors
// below read and write it directly.
char gThreadLocaleDateSeparator = '/';

std::string Padded(int value, int width) {
  char buffer[16];
  // Zero-pads to at least width digits: Padded(7, 2) gives "07", while Padded(2024, 2) stays
  // "2024".
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// Goes through unsigned char because std::tolower is undefined for negative values other than EOF,
// which a signed char above 0x7F would give.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

FormatSettings& ProcessFormatSettings() {
  static FormatSettings settings;
  return settings;
}

char ThreadLocaleDateSeparator() { return gThreadLocaleDateSeparator; }
void SetThreadLocaleDateSeparator(char separator) { gThreadLocaleDateSeparator = separator; }

std::string FormatDateTime(std::string_view pattern, TDateTime value, const FormatSettings& settings) {
  const DateParts p = DecodeDateTime(value);
  std::string out;
  bool lastWasHour = false;
  // i is shared with runOf, which counts how many characters from i on equal the given one in any
  // case; each token then advances i by that count.
  std::size_t i = 0;
  auto runOf = [&](char letter) {
    std::size_t n = 0;
    while (i + n < pattern.size() && Lower(pattern[i + n]) == letter) ++n;
    return n;
  };
  while (i < pattern.size()) {
    char c = pattern[i];
    char lc = Lower(c);
    // Text between a pair of the same quotes is copied without the quotes; an unclosed quote
    // copies the rest of the pattern.
    if (c == '"' || c == '\'') {
      std::size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) close = pattern.size();
      out.append(pattern.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // '/' and ':' become the settings' separators, so "dd/mm/yyyy" with DateSeparator '-' on 5
    // March 2024 gives "05-03-2024".
    if (c == '/') { out.push_back(settings.DateSeparator); ++i; continue; }
    if (c == ':') { out.push_back(settings.TimeSeparator); ++i; continue; }
    std::size_t n = runOf(lc);
    switch (lc) {
      // One or two y's give the last two year digits (2024 gives "24"); three or more give four
      // digits.
      case 'y': out += n <= 2 ? Padded(p.Year % 100, 2) : Padded(p.Year, 4); lastWasHour = false; break;
      // An m run right after an h run means minutes, so "h:m" at 9:07 gives "9:7" with ':' as time
      // separator; the ':' branch continues without clearing lastWasHour, while y, d, n, s and z
      // tokens clear it.
      case 'm':
        if (lastWasHour) out += n >= 2 ? Padded(p.Minute, 2) : std::to_string(p.Minute);
        else out += n >= 2 ? Padded(p.Month, 2) : std::to_string(p.Month);
        lastWasHour = false;
        break;
      case 'd': out += n >= 2 ? Padded(p.Day, 2) : std::to_string(p.Day); lastWasHour = false; break;
      case 'h': out += n >= 2 ? Padded(p.Hour, 2) : std::to_string(p.Hour); lastWasHour = true; break;
      case 'n': out += n >= 2 ? Padded(p.Minute, 2) : std::to_string(p.Minute); lastWasHour = false; break;
      case 's': out += n >= 2 ? Padded(p.Second, 2) : std::to_string(p.Second); lastWasHour = false; break;
      // Three or more z's pad the milliseconds to three digits.
      case 'z': out += n >= 3 ? Padded(p.Millisecond, 3) : std::to_string(p.Millisecond); lastWasHour = false; break;
      // Any other character run is copied as written.
      default: out.append(pattern.substr(i, n == 0 ? 1 : n)); if (n == 0) n = 1; break;
    }
    i += n;
  }
  return out;
}

// A value with no whole-day part but a time (such as 0.5) shows as time only; otherwise the short
// date, followed by the long time when there is a fraction, so 0 and whole days show just a date.
std::string DateTimeToStr(TDateTime value, const FormatSettings& settings) {
  double whole = std::trunc(value);
  double fraction = std::fabs(value - whole);
  if (whole == 0 && fraction != 0) return FormatDateTime(settings.LongTimeFormat, value, settings);
  std::string text = FormatDateTime(settings.ShortDateFormat, value, settings);
  if (fraction != 0) text += " " + FormatDateTime(settings.LongTimeFormat, value, settings);
  return text;
}

bool TryStrToDateTime(std::string_view raw, TDateTime& value, const FormatSettings& settings) {
  // The first blank splits date from time: "2024/03/05 12:30" gives "2024/03/05" and "12:30".
  std::string text = Trim(raw);
  std::string datePart = text;
  std::string timePart;
  if (auto blank = text.find(' '); blank != std::string::npos) {
    datePart = text.substr(0, blank);
    timePart = Trim(text.substr(blank + 1));
  }
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t sep = datePart.find(settings.DateSeparator, start);
    fields.push_back(datePart.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  // Exactly three fields: with '/' as separator, "3/5" and "1/2/3/4" fail.
  if (fields.size() != 3) return false;
  // Field order follows the first letters of the short date format.
  std::string order;
  for (char c : settings.ShortDateFormat) {
    char lc = Lower(c);
    if ((lc == 'y' || lc == 'm' || lc == 'd') && order.find(lc) == std::string::npos) order.push_back(lc);
  }
  // A format that lacks one of y, m and d falls back to year-month-day.
  if (order.size() != 3) order = "ymd";
  int y = 0, m = 0, d = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    std::int32_t number = 0;
    if (fields[k].empty() || !TryStrToInt(fields[k], number)) return false;
    // A year of one or two digits lands in 2000-2099, so "24" gives 2024 and "5" gives 2005, while
    // "0024" stays 24.
    if (order[k] == 'y') y = number < 100 && fields[k].size() <= 2 ? 2000 + number : number;
    if (order[k] == 'm') m = number;
    if (order[k] == 'd') d = number;
  }
  TDateTime date = 0;
  if (!TryEncodeDate(y, m, d, date)) return false;
  TDateTime time = 0;
  if (!timePart.empty()) {
    int parts[4] = {0, 0, 0, 0};
    std::size_t index = 0;
    std::string current;
    // A separator is appended so the last part is closed too; a '.' closes the seconds, so
    // "12:30:45.250" gives parts 12, 30, 45 and 250. An empty part such as in "12::30" fails, and
    // so does a fifth part.
    for (char c : timePart + settings.TimeSeparator) {
      if (c == settings.TimeSeparator || (c == '.' && index == 2)) {
        std::int32_t number = 0;
        if (current.empty() || index > 3 || !TryStrToInt(current, number)) return false;
        parts[index++] = number;
        current.clear();
      } else {
        current.push_back(c);
      }
    }
    if (index < 2) return false;
    // The parts read as signed integers; a negative one is no time of day.
    if (parts[0] < 0 || parts[1] < 0 || parts[2] < 0 || parts[3] < 0 || parts[0] > 23 ||
        parts[1] > 59 || parts[2] > 59 || parts[3] > 999)
      return false;
    time = EncodeTime(parts[0], parts[1], parts[2], parts[3]);
  }
  // For a negative date the time moves the value further below zero, just as it moves a positive
  // date further above it.
  value = date >= 0 ? date + time : date - time;
  return true;
}

}  // namespace krp
