/*
 * Splits separated texts into fields, compares version texts number by number, and re-encodes ANSI
 * texts, alone or inside variant arrays, as wide strings of a chosen code page. FindSeparator
 * steps through the text a whole character at a time in the process code page, and both CutField
 * and FieldCount rely on it. ConvertVariantToWide drives the recursive Converted, which stops at a
 * fixed nesting depth and whose failures are logged rather than passed on.
 */
#include "lib/LibStrs.h"

#include <algorithm>

#include "lib/AlertLog.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace krp {
namespace {

// Far deeper than any record the module builds; bounds the recursion so that a hostile
// value fails with a message instead of exhausting the stack.
constexpr int kMaxArrayNesting = 64;

// The first occurrence of separator at or after from that starts a character.
std::size_t FindSeparator(std::string_view text, std::string_view separator, std::size_t from) {
  if (separator.empty()) return std::string_view::npos;
  const int codePage = GetACP();
  // Advancing by whole characters means a separator byte that is the second half of a double-byte
  // character is skipped.
  for (std::size_t i = from; i < text.size(); i += CharLengthAt(text, i, codePage)) {
    if (text.substr(i, separator.size()) == separator) return i;
  }
  return std::string_view::npos;
}

Variant ReEncoded(const Variant& text, int codePage) {
  return Variant(AnsiToWide(text.AsString(), codePage));
}

Variant Converted(const Variant& value, int codePage, int depth) {
  if (!value.IsArray()) return value.IsString() ? ReEncoded(value, codePage) : value.Deref();
  if (depth >= kMaxArrayNesting) throw EVariantError("Variant arrays nested too deeply");
  Variant result = value.Deref();
  // Arrays with more than two dimensions come back as an unconverted copy.
  if (result.DimCount() == 1) {
    for (int i = result.LowBound(1); i <= result.HighBound(1); ++i) {
      const Variant element = result[i];
      if (element.IsArray()) {
        result[i] = Converted(element, codePage, depth + 1);
      } else if (element.IsString()) {
        result[i] = ReEncoded(element, codePage);
      }
    }
  } else if (result.DimCount() == 2) {
    // Cells that are arrays stay as they are.
    for (int row = result.LowBound(1); row <= result.HighBound(1); ++row) {
      for (int column = result.LowBound(2); column <= result.HighBound(2); ++column) {
        Variant& cell = result.At({row, column});
        if (!cell.IsArray() && cell.IsString()) cell = ReEncoded(cell, codePage);
      }
    }
  }
  return result;
}

}  // namespace

AnsiString CutField(AnsiString& text, std::string_view separator) {
  std::size_t at = FindSeparator(text, separator, 0);
  // Without a separator the whole rest is the field and the text is left empty, so a further
  // NthField step finds nothing.
  if (at == std::string_view::npos) return std::exchange(text, AnsiString());
  AnsiString field = text.substr(0, at);
  text.erase(0, at + separator.size());
  return field;
}

AnsiString NthField(std::string_view text, std::string_view separator, int n) {
  if (n < 1) return {};
  AnsiString rest(text);
  AnsiString field;
  for (int taken = 0; taken < n; ++taken) {
    // Asking past the last field gives the empty text: NthField("a,b", ",", 3) is "".
    if (rest.empty()) return {};
    field = CutField(rest, separator);
  }
  return field;
}

int FieldCount(std::string_view text, std::string_view separator) {
  // Counts separators plus one, so "a," has two fields and "" none.
  if (text.empty()) return 0;
  int count = 1;
  for (std::size_t at = FindSeparator(text, separator, 0); at != std::string_view::npos;
       at = FindSeparator(text, separator, at + separator.size())) {
    ++count;
  }
  return count;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The run of digits that starts at pos, and where it ends.
std::string_view DigitRun(std::string_view text, std::size_t pos, std::size_t& end) {
  end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  std::string_view run = text.substr(pos, end - pos);
  // Leading zeros are dropped so that "007" and "7" are the same number; a run of only zeros
  // becomes empty.
  run.remove_prefix(std::min(run.find_first_not_of('0'), run.size()));
  return run;
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compared by length first and then digit by digit: no run is too long for it.
      const std::string_view x = DigitRun(a, i, i);
      const std::string_view y = DigitRun(b, j, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int order = x.compare(y); order != 0) return Sign(order);
      continue;
    }
    if (a[i] != b[j])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Texts equal number by number, such as "1.07" and "1.7", are then ordered by plain text
  // comparison, here -1.
  return Sign(a.compare(b));
}

bool IsEmptyOrNull(const Variant& value) {
  return value.IsEmptyOrNull();
}

bool IsLocalHost(std::string_view host) {
  return host == "127.0.0.1";
}

WideString AnsiToWide(std::string_view text, int codePage) {
  if (auto converted = TryAnsiToUnicode(text, codePage); converted && !converted->empty()) {
    if (auto zero = converted->find(u'\0'); zero != WideString::npos) converted->resize(zero);
    return *converted;
  }
  // A failed or empty conversion falls back to the process code page.
  return AnsiToUnicode(text, GetACP());
}

Variant ConvertVariantToWide(const Variant& value, int codePage) {
  const Variant copy = value.Deref();
  if (copy.IsEmptyOrNull()) return copy;
  try {
    return Converted(copy, codePage, 0);
  } catch (const Exception& error) {
    // Any failure, the nesting limit included, leaves the value unconverted instead of raising.
    WriteAlertLog("libstrs", "LINE[115] " + error.Message(), "D");
    return copy;
  }
}

}  // namespace krp
