#pragma once
// The runtime's Format: a pattern whose directives take the arguments in order, as message
// templates and fixed texts are filled. A directive is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d (integer; precision = least digits), u (unsigned), x (hexadecimal),
// s (text; precision = most bytes), f, n (thousands separated), e, g (floating) and "%%"
// for a percent sign. Width and precision may be "*", taken from the next argument.
// Arguments left over are ignored.
//
// The runtime is strict about kinds: a text argument for a numeric directive, or a number
// for "s", raises EConvertError "Format '...' invalid or incompatible with argument", and a
// directive without an argument raises EConvertError "No argument for format '...'".
// Byte strings are taken as they are; wide strings through the process ANSI code page.
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp {

AnsiString Format(std::string_view pattern, std::span<const Variant> args);
inline AnsiString Format(std::string_view pattern, std::initializer_list<Variant> args) {
  return Format(pattern, std::span<const Variant>(args.begin(), args.size()));
}

}  // namespace krp
