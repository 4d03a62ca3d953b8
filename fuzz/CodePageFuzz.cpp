// Texts cross code pages wherever the module meets the outside: host strings, partners'
// answers in the database's code page, requests re-encoded for the report server. Input:
// a code page on the first line, then bytes; the bytes are also read as a typed JSON value
// and re-encoded as a request's values are. Nothing here may raise but the documented
// errors.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "lib/LibStrs.h"
#include "lib/VantorINI.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/VariantJson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed re-encodings go to the alert log; an installation whose folder cannot hold one
  // keeps the fuzzer from filling the disk, and exercises that failure too.
  krp::LoadRegistryText(krp::DefaultInstallationRegistry("/proc/krp-fuzz-no-installation"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  fuzz::FuzzInput input(data, size);
  // The code pages the suite uses, and whatever number the input names.
  const int named = input.Integer(INT_MIN, INT_MAX, 950);
  const int pages[] = {named, 950, 936, 65001, 1252};
  const std::string_view bytes = input.Rest();

  for (int page : pages) {
    if (auto wide = TryAnsiToUnicode(bytes, page)) {
      UnicodeToAnsi(*wide, 950);
      UnicodeToAnsi(*wide, 936);
    }
    try {
      AnsiToUtf8(bytes, page);
      Utf8ToAnsi(bytes, page);
    } catch (const Exception&) {
      // A code page this machine does not know.
    }
    AnsiToWide(bytes, page);
    for (std::size_t i = 0; i < bytes.size(); i += CharLengthAt(bytes, i, page)) {
      IsLeadByte(static_cast<unsigned char>(bytes[i]), page);
    }
  }
  const WideString wide = Utf8ToUtf16(bytes);
  Utf16ToUtf8(wide);
  UnicodeToAnsi(wide);
  std::u16string halves(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < halves.size(); ++i)
    halves[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  Utf16ToUtf8(halves);
  UnicodeToAnsi(halves, 950);

  ConvertVariantToWide(Variant(AnsiString(bytes)), named);
  try {
    ConvertVariantToWide(VariantFromJson(bytes), named);
  } catch (const EJsonError&) {
  }
  return 0;
}
