#pragma once
// Locale-aware comparison and letter case of byte strings in the process ANSI code page,
// as the runtime's AnsiCompareText and AnsiUpperCase: the texts are read through their
// code page and compared with the collation of the code page's locale (Traditional
// Chinese for 950, Simplified for 936), through ICU. String lists and list views sort
// with these.
#include <string_view>

#include "platform/Strings.h"

namespace krp {

// Negative, zero or positive, as a sorts before, with or after b.
int AnsiCompareStr(std::string_view a, std::string_view b);
// As AnsiCompareStr, without regard to letter case.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
AnsiString AnsiUpperCase(std::string_view text);
AnsiString AnsiLowerCase(std::string_view text);

}  // namespace krp
