#pragma once
// Small text and value routines used all over the module: cutting separated texts into
// fields, variant tests, and re-encoding texts into wide strings in a given code page.
// Texts are bytes in the process ANSI code page; separators are found only where a
// character starts, so a double-byte character whose second byte looks like the
// separator (Big5 "才" ends in "~") is never cut.
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

// The text before the first separator, which text loses together with the separator; the
// whole text (text becoming empty) when there is no separator.
AnsiString CutField(AnsiString& text, std::string_view separator);
// Field n, counting from 1, taken as CutField takes them; empty when there are fewer.
AnsiString NthField(std::string_view text, std::string_view separator, int n);
// 0 for an empty text, else the separators (without overlap) plus one.
int FieldCount(std::string_view text, std::string_view separator);

// a when flag is set, else b.
template <typename A, typename B>
std::common_type_t<std::decay_t<A>, std::decay_t<B>> ChooseValue(bool flag, A&& a, B&& b) {
  if (flag) return std::forward<A>(a);
  return std::forward<B>(b);
}

// Orders version texts such as "ZQDB7.10.0000": byte by byte, except that runs of digits
// standing at the same place are compared as numbers, so "ZQDB7.10" follows "ZQDB7.2".
// Texts whose numbers read alike ("7.02", "7.2") keep their byte order. Negative, zero or
// positive as a is before, equal to or after b.
int CompareVersions(std::string_view a, std::string_view b);

bool IsEmptyOrNull(const Variant& value);
// Exactly "127.0.0.1".
bool IsLocalHost(std::string_view host);

// The text as a wide string in codePage, up to its first zero character; in the process
// ANSI code page when codePage cannot convert it.
WideString AnsiToWide(std::string_view text, int codePage);
// The value with its strings (also in arrays, see the unit) re-encoded: each taken as
// bytes in the process ANSI code page and converted with AnsiToWide. A failure leaves the
// value unchanged and writes a line to the "libstrs" alert log; nothing is raised.
Variant ConvertVariantToWide(const Variant& value, int codePage);

}  // namespace krp
