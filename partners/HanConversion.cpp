#include "partners/HanConversion.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "platform/CodePage.h"

namespace krp::partners {
namespace {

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

Transliterators& The() {
  static Transliterators transliterators;
  return transliterators;
}

WideString Run(icu::Transliterator* transliterator, std::u16string_view text) {
  if (!transliterator || text.empty()) return WideString(text);
  icu::UnicodeString buffer(text.data(), static_cast<int32_t>(text.size()));  // a copy
  {
    std::lock_guard lock(The().mutex);
    transliterator->transliterate(buffer);
  }
  return WideString(buffer.getBuffer(), static_cast<std::size_t>(buffer.length()));
}

template <typename TextFn, typename BytesFn>
Variant ConvertValue(const Variant& value, TextFn mapText, BytesFn mapBytes) {
  const Variant& v = value.Deref();
  if (const VariantArray* array = v.ArrayData()) {
    VariantArray converted(array->Bounds());
    for (std::size_t i = 0; i < array->Elements().size(); ++i)
      converted.Elements()[i] = ConvertValue(array->Elements()[i], mapText, mapBytes);
    return Variant::FromArray(std::move(converted));
  }
  if (v.IsAnsiString()) return Variant(mapBytes(v.AsString()));
  if (v.IsWideString()) return Variant(mapText(v.AsWideString()));
  return v;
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
  return ConvertValue(
      value, [](std::u16string_view t) { return ToSimplified(t); },
      [](std::string_view b) { return Big5BytesToGb(b); });
}

Variant GbValueToBig5(const Variant& value) {
  return ConvertValue(
      value, [](std::u16string_view t) { return ToTraditional(t); },
      [](std::string_view b) { return GbBytesToBig5(b); });
}

}  // namespace krp::partners
