/*
 * Converts Chinese text between Traditional and Simplified forms with two ICU transliterators,
 * built once on first use and kept for the life of the process. Open tries each candidate ICU id
 * in order and keeps the first that builds; when none does, Run returns the text unchanged, so the
 * conversion falls back to plain re-encoding. The byte-level functions decode Big5 or GBK to
 * UTF-16, map the characters, then encode in the other code page. The Variant versions send byte
 * and wide strings through those functions via MapStrings.
 */
#include "partners/HanConversion.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"

namespace krp::partners {
namespace {

// Returns null rather than throwing when no id can be built. The status is reset for each id
// because ICU calls do nothing when they are handed a status that already failed.
std::unique_ptr<icu::Transliterator> Open(std::initializer_list<const char*> ids) {
  for (const char* id : ids) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    if (U_SUCCESS(status) && transliterator) return transliterator;
  }
  return nullptr;
}

// ICU transliterators keep state while they run, so one lock serialises their use.
struct Transliterators {
  std::mutex mutex;
  std::unique_ptr<icu::Transliterator> toSimplified = Open({"Hant-Hans", "Traditional-Simplified"});
  std::unique_ptr<icu::Transliterator> toTraditional =
      Open({"Hans-Hant", "Simplified-Traditional"});
};

// A function-local static, so the transliterators are built on the first call, and C++ runs that
// initialisation once even when several threads call first.
Transliterators& The() {
  static Transliterators transliterators;
  return transliterators;
}

WideString Run(icu::Transliterator* transliterator, std::u16string_view text) {
  // A transliterator that could not be opened, or an empty text, skips ICU and hands the text back
  // as it came.
  if (!transliterator || text.empty()) return WideString(text);
  // The buffer holds its own characters, so transliterate can rewrite them in place without
  // touching the caller's view.
  icu::UnicodeString buffer(text.data(), static_cast<int32_t>(text.size()));  // a copy
  {
    std::lock_guard lock(The().mutex);
    transliterator->transliterate(buffer);
  }
  return WideString(buffer.getBuffer(), static_cast<std::size_t>(buffer.length()));
}

}  // namespace

bool HasHanConversion() {
  return The().toSimplified && The().toTraditional;
}

WideString ToSimplified(std::u16string_view text) {
  return Run(The().toSimplified.get(), text);
}
WideString ToTraditional(std::u16string_view text) {
  return Run(The().toTraditional.get(), text);
}

AnsiString Big5BytesToGb(std::string_view big5) {
  return UnicodeToAnsi(ToSimplified(AnsiToUnicode(big5, CP_BIG5)), CP_GBK);
}

AnsiString GbBytesToBig5(std::string_view gb) {
  return UnicodeToAnsi(ToTraditional(AnsiToUnicode(gb, CP_GBK)), CP_BIG5);
}

Variant Big5ValueToGb(const Variant& value) {
  return MapStrings(
      value, [](std::string_view b) { return Variant(Big5BytesToGb(b)); },
      [](std::u16string_view t) { return Variant(ToSimplified(t)); });
}

Variant GbValueToBig5(const Variant& value) {
  return MapStrings(
      value, [](std::string_view b) { return Variant(GbBytesToBig5(b)); },
      [](std::u16string_view t) { return Variant(ToTraditional(t)); });
}

}  // namespace krp::partners
