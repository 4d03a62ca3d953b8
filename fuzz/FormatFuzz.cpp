// Message templates come from the server and are filled with values from everywhere;
// separated texts (name lists, ranges) come from forms, packages and saved sets. Input: a
// pattern, its arguments as a typed JSON array, a text and a separator, one a line. Format
// may refuse a pattern only with its own error.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "lib/LibStrs.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/VariantJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  fuzz::FuzzInput input(data, size);
  const std::string_view pattern = input.Line();
  std::vector<Variant> args;
  try {
    const Variant list = VariantFromJson(input.Line());
    if (list.DimCount() == 1) args = list.ArrayData()->Elements();
  } catch (const EJsonError&) {
  }
  try {
    Format(pattern, args);
  } catch (const EConvertError&) {
  }

  const std::string_view separator = input.Line();
  const int n = input.Integer(INT_MIN, INT_MAX, 1);
  const std::string_view text = input.Rest();
  FieldCount(text, separator);
  NthField(text, separator, n);
  if (!separator.empty()) {
    AnsiString rest(text);
    while (!rest.empty()) CutField(rest, separator);
  }
  return 0;
}
