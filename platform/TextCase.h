#pragma once
// Letter case and comparison beyond ASCII, through ICU. SysUtils keeps the runtime's
// ASCII-only UpperCase/SameText; these are the locale-aware Ansi*/Wide* kinds:
// - AnsiUpperCase/AnsiCompareText work on byte strings in a code page (the process ANSI
//   code page by default), one whole character at a time, so a Big5 trail byte that
//   happens to be an ASCII letter is never changed on its own;
// - Compare*Text sort as the locale of the code page does (Traditional-Chinese order for
//   950, Simplified for 936), ignoring case: what sorted lists and duplicate checks use;
// - *Ordinal compare code points after case folding: what the registry, profile files and
//   file names use to match names, as the platform does.
#include <string>
#include <string_view>

#include "platform/Strings.h"

namespace krp {

AnsiString AnsiUpperCase(std::string_view text);
AnsiString AnsiUpperCase(std::string_view text, int codePage);
AnsiString AnsiLowerCase(std::string_view text);
AnsiString AnsiLowerCase(std::string_view text, int codePage);
WideString WideUpperCase(std::u16string_view text);
WideString WideLowerCase(std::u16string_view text);

// Collation order of the code page's locale: negative, 0 or positive. "Text" ignores case,
// "Str" does not (lower case sorts before upper case, as the platform's collation does).
int AnsiCompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// A key whose byte order (std::string's compare) is AnsiCompareText's order, equal keys for
// texts that compare equal: a list sorted by many comparisons converts each text once.
std::string AnsiCompareTextKey(std::string_view text);
int WideCompareText(std::u16string_view a, std::u16string_view b);
int WideCompareStr(std::u16string_view a, std::u16string_view b);
bool WideSameText(std::u16string_view a, std::u16string_view b);

// Code-point order after full case folding.
int CompareTextOrdinal(std::u16string_view a, std::u16string_view b);
int CompareTextOrdinal(std::string_view a, std::string_view b, int codePage);
bool SameTextOrdinal(std::u16string_view a, std::u16string_view b);
bool SameTextOrdinal(std::string_view a, std::string_view b);  // process ANSI code page

}  // namespace krp
