/*
 * Converts between text and numbers, trims text and compares it, byte by byte with ASCII-only case
 * folding. Integer reads all go through TryTextToInt64 and are then narrowed to 32 bits. Float
 * reads trim the text, check its shape themselves using the process decimal separator, then hand a
 * '.'-form copy to from_chars. FloatToStr writes 15 significant digits in the runtime's exponent
 * style with the same separator.
 */
#include "platform/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

namespace krp {
namespace {
// The unsigned cast keeps bytes 0x80 and above from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a decimal number that no double holds is too small rather than too large: the
// runtime reads the small ones as 0. The text is [-]digits[.digits][e[+-]digits].
bool Underflows(std::string_view number) {
  // Only text TryTextToFloat has shaped reaches here, so it is non-empty and holds at least one
  // digit.
  std::size_t i = number.front() == '-' ? 1 : 0;
  std::int64_t integerDigits = 0;    // significant digits before the point
  std::int64_t zerosAfterPoint = 0;  // before the first significant digit after it
  bool significant = false;
  bool afterPoint = false;
  for (; i < number.size() && number[i] != 'e'; ++i) {
    const char c = number[i];
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (c != '0') significant = true;
    if (!afterPoint && significant) ++integerDigits;
    if (afterPoint && !significant) ++zerosAfterPoint;
  }
  // The power of ten of the first significant digit, then the exponent's.
  std::int64_t power = integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1);
  // Example: "0.0012e-3" has two zeros after the point, so its first digit sits at 10^-3 and the
  // exponent moves it to 10^-6, an underflow; "1e400" gives 400, an overflow.
  if (i < number.size()) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    std::int64_t exponent = 0;
    for (; i < number.size(); ++i)
      exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1000000000);
    power += negative ? -exponent : exponent;
  }
  return power < 0;
}

}  // namespace

AnsiString Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

AnsiString TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return AnsiString(text.substr(i));
}

AnsiString TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlankOrControl(text[n - 1])) --n;
  return AnsiString(text.substr(0, n));
}

bool TryTextToInt64(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, or a sign alone, is no number.
  if (i >= text.size()) return false;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    std::uint64_t next = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Stops near 1.8e19, beyond any int64, so the range checks below see an unwrapped magnitude.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
    magnitude = next;
  }
  if (negative) {
    // The negative side allows one more, so -9223372036854775808 reads; negating in unsigned
    // arithmetic avoids signed overflow.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return false;
    value = static_cast<std::int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
  std::int64_t wide = 0;
  if (!TryTextToInt64(text, wide)) return false;
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(wide);
  return true;
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

bool TryTextToFloat(std::string_view raw, double& value) {
  // Unlike the integer reads, blanks and control bytes on both sides are trimmed first.
  AnsiString text = Trim(raw);
  if (text.empty()) return false;
  const char decimal = ProcessFormatSettings().DecimalSeparator;
  // Validate the shape ourselves: digits, one decimal separator, optional exponent.
  std::string normalized;
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') normalized.push_back(text[i++]);
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normalized.push_back(text[i++]); digits = true; }
  // Only the process separator is accepted: with ',' set, "1,5" reads as 1.5 and "1.5" fails.
  // Digits on one side suffice, so ".5" and "5." both read.
  if (i < text.size() && text[i] == decimal) {
    normalized.push_back('.');
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normalized.push_back(text[i++]); digits = true; }
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normalized.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normalized.push_back(text[i++]);
    bool exponentDigits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { normalized.push_back(text[i++]); exponentDigits = true; }
    if (!exponentDigits) return false;
  }
  // Any trailing text fails the whole read.
  if (i != text.size()) return false;
  // from_chars reads as the "C" locale does, whatever locale the host's process runs in;
  // it takes no plus sign.
  std::string_view digitsText(normalized);
  if (digitsText.front() == '+') digitsText.remove_prefix(1);
  double parsed = 0;
  const auto result =
      std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), parsed);
  // A value too small for a double reads as zero keeping its sign, so "-1e-400" gives -0.0; one
  // too large fails.
  if (result.ec == std::errc::result_out_of_range && Underflows(digitsText)) {
    parsed = digitsText.front() == '-' ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != digitsText.data() + digitsText.size()) {
    return false;
  }
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool TryTextToBool(std::string_view text, bool& value) {
  // Either word, in any case, comes first; otherwise any number counts, nonzero as true: "0.0" is
  // false, "-2" true.
  if (SameText(text, "True")) { value = true; return true; }
  if (SameText(text, "False")) { value = false; return true; }
  double number = 0;
  if (TryTextToFloat(text, number)) { value = number != 0; return true; }
  return false;
}

AnsiString IntToStr(std::int64_t value) { return std::to_string(value); }

AnsiString FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, written.ptr);
  for (char& c : text) c = AsciiUpper(c);
  // "%G" writes 1E+20 and 1.5E-07; the runtime writes 1E20 and 1.5E-7.
  auto e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    std::size_t start = (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) ? 1 : 0;
    while (start + 1 < exponent.size() && exponent[start] == '0') ++start;
    text = mantissa + "E" + (negative ? "-" : "") + exponent.substr(start);
  }
  const char decimal = ProcessFormatSettings().DecimalSeparator;
  // Swapping in the process separator mirrors what TryTextToFloat accepts, so the output reads
  // back.
  if (decimal != '.') {
    for (char& c : text) if (c == '.') c = decimal;
  }
  return text;
}

AnsiString UpperCase(std::string_view text) {
  AnsiString out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

AnsiString LowerCase(std::string_view text) {
  AnsiString out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Different lengths never match; folding is ASCII only, so bytes outside a-z and A-Z must match
// exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace krp
