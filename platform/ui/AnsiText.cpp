/*
 * Compares and case-maps byte strings by converting them from the process ANSI code page to UTF-16
 * and handing them to ICU with the locale picked for that code page. Collators are opened lazily,
 * one per code page and case mode, and kept in a map behind a mutex in a single instance that is
 * never deleted. Upper and lower casing take a byte-by-byte path for pure ASCII text and the
 * locale-aware conversion otherwise.
 */
#include "platform/ui/AnsiText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/CodePage.h"

namespace krp {
namespace {

// Any code page without a case here uses the root locale's collation and casing.
icu::Locale LocaleForCodePage(int codePage) {
  switch (codePage) {
    case CP_BIG5:
      return icu::Locale("zh", "TW");
    case CP_GBK:
      return icu::Locale("zh", "CN");
    case 932:
      return icu::Locale("ja", "JP");
    case 949:
      return icu::Locale("ko", "KR");
    default:
      return icu::Locale::getRoot();
  }
}

// One collator per code page and strength, opened once.
class Collators {
 public:
  int Compare(std::string_view a, std::string_view b, bool ignoreCase) {
    int codePage = GetACP();
    WideString wa = AnsiToUnicode(a, codePage);
    WideString wb = AnsiToUnicode(b, codePage);
    std::lock_guard lock(mutex_);
    icu::Collator* collator = Get(codePage, ignoreCase);
    // When ICU could not open a collator, the texts are ordered by their UTF-16 code units
    // instead, so the result keeps the same sign convention.
    if (collator == nullptr) return wa < wb ? -1 : (wb < wa ? 1 : 0);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = collator->compare(
        icu::UnicodeString(false, wa.data(), static_cast<int32_t>(wa.size())),
        icu::UnicodeString(false, wb.data(), static_cast<int32_t>(wb.size())), status);
    // An ICU error makes the two texts compare equal.
    if (U_FAILURE(status)) return 0;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }

 private:
  icu::Collator* Get(int codePage, bool ignoreCase) {
    auto key = std::make_pair(codePage, ignoreCase);
    auto it = collators_.find(key);
    if (it != collators_.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(LocaleForCodePage(codePage), status));
    if (U_FAILURE(status)) collator.reset();
    // Secondary strength ignores letter case but keeps accents apart; tertiary tells case too.
    if (collator)
      collator->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    // A failed creation is stored as a null entry too, so later calls fall back at once instead of
    // asking ICU again.
    return collators_.emplace(key, std::move(collator)).first->second.get();
  }
  std::mutex mutex_;
  std::map<std::pair<int, bool>, std::unique_ptr<icu::Collator>> collators_;
};

Collators& TheCollators() {
  static auto* collators = new Collators;
  return *collators;
}

AnsiString ChangeCase(std::string_view text, bool upper) {
  int codePage = GetACP();
  WideString wide = AnsiToUnicode(text, codePage);
  icu::UnicodeString u(wide.data(), static_cast<int32_t>(wide.size()));
  if (upper) {
    u.toUpper(LocaleForCodePage(codePage));
  } else {
    u.toLower(LocaleForCodePage(codePage));
  }
  return UnicodeToAnsi(std::u16string_view(u.getBuffer(), static_cast<std::size_t>(u.length())),
                       codePage);
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) {
  return TheCollators().Compare(a, b, false);
}
int AnsiCompareText(std::string_view a, std::string_view b) {
  return TheCollators().Compare(a, b, true);
}
bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiCompareText(a, b) == 0;
}

AnsiString AnsiUpperCase(std::string_view text) {
  // Example: "abc" becomes "ABC" here without any conversion, while a string with any byte at 0x80
  // or above goes through ICU.
  if (IsAscii(text)) {
    AnsiString r(text);
    for (char& c : r) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return r;
  }
  return ChangeCase(text, true);
}

AnsiString AnsiLowerCase(std::string_view text) {
  if (IsAscii(text)) {
    AnsiString r(text);
    for (char& c : r) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r;
  }
  return ChangeCase(text, false);
}

}  // namespace krp
