/*
 * Maps letter case and compares text through ICU, both for byte strings in a Windows code page and
 * for UTF-16. Byte strings are converted to UTF-16, mapped or compared there, and for case mapping
 * converted back one character at a time. Locale comparisons use collators opened lazily per code
 * page and cached under a mutex. The case-insensitive kinds fold case before collating. Ordinal
 * comparisons compare folded code points, with a byte-wise shortcut when both strings are ASCII.
 */
#include "platform/TextCase.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/CodePage.h"

namespace krp {
namespace {

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The platform maps letters one to one (no "SS" for sharp s), so the simple mappings.
WideString MapCodePoints(std::u16string_view text, UChar32 (*map)(UChar32)) {
  WideString out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    UChar32 c;
    // U16_NEXT advances i past a surrogate pair as one code point, so supplementary letters are
    // mapped whole.
    U16_NEXT(text.data(), i, text.size(), c);
    UChar32 mapped = map(c);
    // A mapped code point outside the BMP is written back as a surrogate pair.
    if (U_IS_BMP(mapped)) {
      out.push_back(static_cast<char16_t>(mapped));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(mapped)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(mapped)));
    }
  }
  return out;
}

// One character at a time, so that bytes which are not valid characters of the code page,
// and characters whose other case the code page lacks, stay exactly as they were.
AnsiString MapAnsi(std::string_view text, int codePage, UChar32 (*map)(UChar32),
                   char (*ascii)(char)) {
  AnsiString out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = CharLengthAt(text, i, codePage);
    std::string_view character = text.substr(i, length);
    i += length;
    // Single ASCII bytes take the fixed ASCII mapping without a round trip through UTF-16.
    if (length == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      out.push_back(ascii(character[0]));
      continue;
    }
    auto wide = TryAnsiToUnicode(character, codePage);
    // Bytes that fail to convert, or convert to U+FFFD, are copied through untouched.
    if (!wide || wide->empty() || wide->find(u'\uFFFD') != WideString::npos) {
      out.append(character);
      continue;
    }
    WideString mapped = MapCodePoints(*wide, map);
    // Characters without another case, such as digits or ideographs, keep their original bytes
    // rather than being re-encoded.
    if (mapped == *wide) {
      out.append(character);
      continue;
    }
    AnsiString back = UnicodeToAnsi(mapped, codePage);
    // The mapped character is kept only when converting it back and reading it again gives the
    // same UTF-16. When the code page lacks the other case, the re-read text differs and the
    // original bytes stay.
    auto check = TryAnsiToUnicode(back, codePage);
    out.append(check && *check == mapped ? std::string_view(back) : character);
  }
  return out;
}

WideString Folded(std::u16string_view text) {
  if (text.empty()) return {};
  // Full folding can lengthen text (sharp s folds to "ss"), so the buffer allows three units per
  // input unit plus one. If ICU still reports failure, the unfolded text is used.
  WideString out(text.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            reinterpret_cast<const UChar*>(text.data()),
                            static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return WideString(text);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

const char* CollationLocaleFor(int codePage) {
  switch (codePage) {
    case 950:
      return "zh_TW";
    case 936:
    case 54936:
      return "zh_CN";
    case 932:
      return "ja_JP";
    case 949:
      return "ko_KR";
    default:
      return "en_US";
  }
}

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// Collators are opened once per locale; comparing with an open collator is thread-safe.
const UCollator* CollatorFor(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<UCollator, CollatorCloser>> collators;
  std::lock_guard lock(mutex);
  auto it = collators.find(codePage);
  if (it == collators.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> collator(
        ucol_open(CollationLocaleFor(codePage), &status));
    // A failed open is cached as a null collator, so it is not retried, and Collate then falls
    // back to code-unit order for that code page.
    if (U_FAILURE(status)) collator.reset();
    // Tertiary strength tells case apart. The Text comparisons ignore case only because Folded
    // removes it first.
    if (collator) ucol_setStrength(collator.get(), UCOL_TERTIARY);
    it = collators.emplace(codePage, std::move(collator)).first;
  }
  return it->second.get();
}

// Reduces any int to -1, 0 or 1; for example, 5 becomes 1.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

int Collate(std::u16string_view a, std::u16string_view b) {
  // The locale comes from the process ANSI code page, even for UTF-16 input.
  const UCollator* collator = CollatorFor(GetACP());
  if (!collator) return Sign(a.compare(b));
  UCollationResult r = ucol_strcoll(
      collator, reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
      reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int ByteOrder(std::string_view a, std::string_view b) {
  return Sign(a.compare(b));
}

}  // namespace

AnsiString AnsiUpperCase(std::string_view text) {
  return AnsiUpperCase(text, GetACP());
}
AnsiString AnsiUpperCase(std::string_view text, int codePage) {
  return MapAnsi(text, codePage, u_toupper, AsciiUpper);
}
AnsiString AnsiLowerCase(std::string_view text) {
  return AnsiLowerCase(text, GetACP());
}
AnsiString AnsiLowerCase(std::string_view text, int codePage) {
  return MapAnsi(text, codePage, u_tolower, AsciiLower);
}
WideString WideUpperCase(std::u16string_view text) {
  return MapCodePoints(text, u_toupper);
}
WideString WideLowerCase(std::u16string_view text) {
  return MapCodePoints(text, u_tolower);
}

int WideCompareText(std::u16string_view a, std::u16string_view b) {
  return Collate(Folded(a), Folded(b));
}
int WideCompareStr(std::u16string_view a, std::u16string_view b) {
  return Collate(a, b);
}
bool WideSameText(std::u16string_view a, std::u16string_view b) {
  return WideCompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  return WideCompareText(AnsiToUnicode(a), AnsiToUnicode(b));
}
int AnsiCompareStr(std::string_view a, std::string_view b) {
  return WideCompareStr(AnsiToUnicode(a), AnsiToUnicode(b));
}
std::string AnsiCompareTextKey(std::string_view text) {
  const WideString folded = Folded(AnsiToUnicode(text));
  std::string key;
  const UCollator* collator = CollatorFor(GetACP());
  if (collator == nullptr) {
    // Code-unit order, as Collate falls back to: each unit big-endian.
    for (char16_t unit : folded) {
      // std::string compares bytes as unsigned char, so big-endian bytes keep code-unit order:
      // 0x00E9 gives 00 E9, which sorts below 0x0100's 01 00.
      key += static_cast<char>(unit >> 8);
      key += static_cast<char>(unit & 0xFF);
    }
    return key;
  }
  const auto* source = reinterpret_cast<const UChar*>(folded.data());
  const auto length = static_cast<int32_t>(folded.size());
  // ucol_getSortKey returns the full length it needs even when the buffer is short, so a key
  // longer than 32 bytes costs a second call with the exact size.
  key.resize(32);
  int32_t needed = ucol_getSortKey(collator, source, length, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(needed));
    needed = ucol_getSortKey(collator, source, length, reinterpret_cast<uint8_t*>(key.data()),
                             static_cast<int32_t>(key.size()));
  }
  // The key ends in a zero byte, which orders nothing.
  key.resize(needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0);
  return key;
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiCompareText(a, b) == 0;
}

int CompareTextOrdinal(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t r =
      u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                       reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                       U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return Sign(a.compare(b));
  return Sign(r);
}

int CompareTextOrdinal(std::string_view a, std::string_view b, int codePage) {
  // Identical bytes are equal in any code page, so no conversion is needed.
  if (a == b) return 0;
  if (IsAscii(a) && IsAscii(b)) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Both strings are pure ASCII, so lowering each byte matches case folding. "ABc" against
      // "abd" differs at the third byte, and c < d gives -1.
      char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    // After a common prefix, the shorter string sorts first.
    return Sign(static_cast<int>(a.size()) - static_cast<int>(b.size()));
  }
  WideString wa = AnsiToUnicode(a, codePage);
  WideString wb = AnsiToUnicode(b, codePage);
  int r = CompareTextOrdinal(wa, wb);
  // Two different invalid byte sequences both read as the substitution character; they are
  // still different names.
  if (r == 0 && (wa.find(u'\uFFFD') != WideString::npos)) return ByteOrder(a, b);
  return r;
}

bool SameTextOrdinal(std::u16string_view a, std::u16string_view b) {
  return CompareTextOrdinal(a, b) == 0;
}
bool SameTextOrdinal(std::string_view a, std::string_view b) {
  return CompareTextOrdinal(a, b, GetACP()) == 0;
}

}  // namespace krp
