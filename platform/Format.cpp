/*
 * Walks the pattern once, copying plain bytes and turning each directive into text from the next
 * Variant, or from the one a "n:" index moves the cursor to. Each directive checks its argument's
 * kind and raises EConvertError through Invalid or Missing on a mismatch or a missing argument.
 * Integers are written by hand in base 10 or 16. Floating values are written by std::to_chars and
 * then adjusted: the process decimal separator, comma grouping, or an exponent of at least three
 * digits. Width then pads the finished text with spaces.
 */
#include "platform/Format.h"

#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

namespace krp {
namespace {

// The largest width, precision or index a directive takes.
constexpr int kMaxNumber = 100000;

[[noreturn]] void Invalid(std::string_view pattern) {
  throw EConvertError("Format '" + std::string(pattern) +
                      "' invalid or incompatible with argument");
}
[[noreturn]] void Missing(std::string_view pattern) {
  throw EConvertError("No argument for format '" + std::string(pattern) + "'");
}

// varUInt64 counts as an integer kind, but currency and dates do not, so "%d" with a date argument
// raises.
bool IsIntegerKind(const Variant& v) {
  switch (v.ValueType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}

// Currency and dates are floating kinds here, so "%f" and "%n" accept them.
bool IsFloatKind(const Variant& v) {
  switch (v.ValueType()) {
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      return true;
    default:
      return false;
  }
}

// Builds the digits from the least significant end, each inserted at the front. The do-while loop
// makes zero "0". Hex digits are upper case: 255 in base 16 gives "FF".
std::string Digits(unsigned long long value, int base) {
  const char* digits = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % static_cast<unsigned>(base)]);
    value /= static_cast<unsigned>(base);
  } while (value != 0);
  return out;
}

// Zero-pads up to precision and never shortens: "42" with precision 5 gives "00042", and precision
// -1 or 0 leaves it as it is.
std::string WithLeastDigits(std::string digits, int precision) {
  if (precision > 0 && static_cast<int>(digits.size()) < precision)
    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
  return digits;
}

// The digits of a double as the C library writes them in the "C" locale, whatever locale
// the process that loaded us runs in, and however many the precision asks for.
std::string Digits(double value, std::chars_format format, int precision) {
  // A fixed text holds at most 309 digits before the point; the others hold fewer.
  std::string out(static_cast<std::size_t>(precision) + 330, '\0');
  const auto result = std::to_chars(out.data(), out.data() + out.size(), value, format, precision);
  assert(result.ec == std::errc());
  // Trims the buffer to the characters to_chars actually wrote.
  out.resize(static_cast<std::size_t>(result.ptr - out.data()));
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Fixed(double value, int precision) {
  std::string out = Digits(value, std::chars_format::fixed, precision);
  const char separator = ProcessFormatSettings().DecimalSeparator;
  // Only the decimal point follows the process settings; Thousands always groups with ",".
  if (separator != '.') {
    if (auto dot = out.find('.'); dot != std::string::npos) out[dot] = separator;
  }
  return out;
}

std::string Thousands(double value, int precision) {
  // Groups the digits of the absolute value so that no "-" sits among them, and puts the sign back
  // afterwards.
  std::string fixed = Fixed(std::fabs(value), precision);
  std::size_t end = fixed.find_first_not_of("0123456789");
  if (end == std::string::npos) end = fixed.size();
  // Inserts a comma before every third digit, counting back from the point. For 1234567.5 with
  // precision 2, "1234567.50" has end 7, so commas go in at 4 and then 1, giving "1,234,567.50".
  for (std::size_t pos = end; pos > 3; pos -= 3) fixed.insert(pos - 3, ",");
  return (value < 0 && std::fabs(value) > 0 ? "-" : "") + fixed;
}

// The runtime writes the exponent with a sign and at least three digits.
std::string Scientific(double value, int precision) {
  // Precision here counts significant digits, while to_chars counts digits after the point, hence
  // the minus one. For 1500.0 with precision 3, "1.50e+03" becomes "1.50E+003".
  std::string out =
      Upper(Digits(value, std::chars_format::scientific, precision > 0 ? precision - 1 : 0));
  std::size_t e = out.find('E');
  if (e == std::string::npos) return out;
  std::string mantissa = out.substr(0, e);
  char sign = out[e + 1];
  std::string exponent = out.substr(e + 2);
  while (exponent.size() < 3) exponent.insert(0, "0");
  return mantissa + "E" + sign + exponent;
}

std::string General(double value, int precision) {
  return Upper(Digits(value, std::chars_format::general, precision));
}

}  // namespace

AnsiString Format(std::string_view pattern, std::span<const Variant> args) {
  AnsiString out;
  std::size_t next = 0;
  std::size_t i = 0;
  // Hands out the argument at the cursor and advances it; past the end it raises "No argument".
  auto take = [&]() -> const Variant& {
    if (next >= args.size()) Missing(pattern);
    return args[next++].Deref();
  };
  // A number of the directive, or "*" for one taken from the arguments; -1 when absent.
  auto number = [&](bool& present) {
    present = false;
    if (i < pattern.size() && pattern[i] == '*') {
      ++i;
      present = true;
      const Variant& v = take();
      if (!IsIntegerKind(v)) Invalid(pattern);
      // Held to the limit of a written number, so that no argument builds a text of
      // gigabytes, and to the 32 bits the runtime takes; a negative one asks for nothing.
      const std::int64_t value = v.AsInt64();
      // Accepts negative values down to INT32_MIN; a varUInt64 that reads as negative is rejected.
      if (value > kMaxNumber || value < INT32_MIN || (v.ValueType() == varUInt64 && value < 0))
        Invalid(pattern);
      return static_cast<int>(value);
    }
    int value = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
      present = true;
      value = value * 10 + (pattern[i] - '0');
      // Stops as soon as the value passes kMaxNumber, so a long run of digits cannot overflow int.
      if (value > kMaxNumber) Invalid(pattern);
      ++i;
    }
    return present ? value : -1;
  };

  while (i < pattern.size()) {
    char c = pattern[i++];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    // A "%" that ends the pattern is invalid.
    if (i >= pattern.size()) Invalid(pattern);
    if (pattern[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool present = false;
    int first = number(present);
    // "%1:s %s" takes args[1] and then args[2], because the index only moves the cursor. The index
    // may also come from "*", but it must not be negative.
    if (i < pattern.size() && pattern[i] == ':') {
      ++i;
      if (!present || first < 0) Invalid(pattern);
      next = static_cast<std::size_t>(first);
      first = -1;
      present = false;
    }
    bool left = false;
    // A "-" is read only before any width, so "%5-d" fails, since "-" is no type.
    if (!present && i < pattern.size() && pattern[i] == '-') {
      left = true;
      ++i;
    }
    int width = present ? first : number(present);
    int precision = -1;
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      precision = number(present);
      // A "." with no digits means precision 0.
      if (!present) precision = 0;
    }
    if (i >= pattern.size()) Invalid(pattern);
    // OR-ing 0x20 lower-cases the letter, so "%D" works like "%d".
    const char type = static_cast<char>(pattern[i++] | 0x20);

    std::string text;
    const Variant& arg = take();
    switch (type) {
      case 'd': {
        if (!IsIntegerKind(arg)) Invalid(pattern);
        long long v =
            arg.ValueType() == varUInt64 ? static_cast<long long>(arg.AsInt64()) : arg.AsInt64();
        unsigned long long magnitude =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        text = (v < 0 ? "-" : "") + WithLeastDigits(Digits(magnitude, 10), precision);
        break;
      }
      case 'u':
      case 'x': {
        if (!IsIntegerKind(arg)) Invalid(pattern);
        long long v = arg.AsInt64();
        // A negative 32-bit argument reads as its unsigned 32-bit value, as the runtime's did.
        unsigned long long u = v < 0 && v >= INT32_MIN
                                   ? static_cast<unsigned long long>(static_cast<std::uint32_t>(v))
                                   : static_cast<unsigned long long>(v);
        // For example, -1 given as a varInteger prints as FFFFFFFF with "%x".
        text = WithLeastDigits(Digits(u, type == 'x' ? 16 : 10), precision);
        break;
      }
      case 's': {
        if (!arg.IsString()) Invalid(pattern);
        text = arg.AsString();
        // Precision cuts the text to that many bytes before width pads it.
        if (precision >= 0 && static_cast<int>(text.size()) > precision)
          text.resize(static_cast<std::size_t>(precision));
        break;
      }
      case 'f':
      case 'n':
      case 'e':
      case 'g': {
        if (!IsFloatKind(arg)) Invalid(pattern);
        double v = arg.AsDouble();
        // Without a precision, "f" and "n" use 2 digits and "e" and "g" use 15.
        if (type == 'f') text = Fixed(v, precision < 0 ? 2 : precision);
        if (type == 'n') text = Thousands(v, precision < 0 ? 2 : precision);
        if (type == 'e') text = Scientific(v, precision < 0 ? 15 : precision);
        if (type == 'g') text = General(v, precision < 0 ? 15 : precision);
        break;
      }
      default:
        Invalid(pattern);
    }
    // Width only pads, to the right when "-" was given, and never truncates.
    if (width > static_cast<int>(text.size())) {
      std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace krp
