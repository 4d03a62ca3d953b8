// Typed JSON is how hosts hand variants to the module (f2, conditions, hostcall lines) and
// how the partners keep saved condition sets. A text is read or refused with the reader's
// own error; whatever is read writes back to a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"
#include "platform/VariantJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Variant value;
  try {
    value = VariantFromJson(text);
  } catch (const EJsonError&) {
    return 0;  // refused: the only way a text may fail
  }
  const std::string written = VariantToJson(value);
  if (VariantToJson(VariantFromJson(written)) != written) std::abort();
  return 0;
}
