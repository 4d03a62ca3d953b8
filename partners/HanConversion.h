#pragma once
// Big5 <-> GB re-encoding with the Traditional <-> Simplified character mapping: the work
// behind the work-center manager's BIG5toGB, GBtoBig5 and Big5ToGB, which the module's code
// converter relies on for GB screens and GB databases. The mapping is ICU's Hant-Hans
// transliteration; where an ICU build lacks it, texts are only re-encoded (every character
// keeps its form, and those the target code page lacks become "?").
#include <string_view>

#include "platform/Strings.h"
#include "platform/Variant.h"

namespace krp::partners {

// Whether this ICU build offers the Traditional/Simplified transliterators.
bool HasHanConversion();

WideString ToSimplified(std::u16string_view text);
WideString ToTraditional(std::u16string_view text);

// Big5 bytes (code page 950) to GB bytes (code page 936), Traditional characters mapped to
// Simplified ones; and back.
AnsiString Big5BytesToGb(std::string_view big5);
AnsiString GbBytesToBig5(std::string_view gb);

// The manager's value conversions. A byte string is re-encoded; a wide string (which has
// no code page) keeps its kind and has its characters mapped; arrays of any dimension are
// converted element by element with their bounds kept; every other value is returned as
// it came.
Variant Big5ValueToGb(const Variant& value);
Variant GbValueToBig5(const Variant& value);

}  // namespace krp::partners
