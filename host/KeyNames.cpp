/*
 * Turns a key name such as "Ctrl+Shift+F2" into a virtual-key code plus a set of shift flags.
 * ParseKeyName peels off each part that ends in "+" as a modifier through ModifierOfName. It then
 * hands the last part to KeyOfName, which tries a single letter or digit, then F1 to F12, then the
 * named-key table. Every name comparison ignores case.
 */
#include "host/KeyNames.h"

#include <array>
#include <utility>

#include "platform/SysUtils.h"
#include "platform/ui/Messages.h"

namespace krp::host {
namespace {

// Names that share a code (Enter and Return, Del and Delete) give the same key, so the first
// SameText match decides and the order of entries does not change any result.
constexpr std::array<std::pair<std::string_view, Word>, 21> kNamedKeys = {{
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},      {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Del", VK_DELETE},   {"Insert", VK_INSERT}, {"Ins", VK_INSERT},     {"Home", VK_HOME},
    {"End", VK_END},      {"PageUp", VK_PRIOR},  {"PgUp", VK_PRIOR},     {"PageDown", VK_NEXT},
    {"PgDn", VK_NEXT},    {"Left", VK_LEFT},     {"Right", VK_RIGHT},    {"Up", VK_UP},
    {"Down", VK_DOWN},
}};

// The name is never empty here, because ParseKeyName rejects empty parts first. A single character
// maps to its own code: a letter upper-cased ('a' gives 'A'), a digit as itself. Any other single
// character is no key.
std::optional<Word> KeyOfName(std::string_view name) {
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return static_cast<Word>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    return std::nullopt;
  }
  // Two or three characters starting with F are taken only as function keys, so "Fx" is refused
  // rather than looked up in the table, and "F12" gives VK_F1 + 11.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    std::int32_t number = 0;
    // "F01" and "F+1" are no key names.
    if (name[1] >= '1' && name[1] <= '9' && TryStrToInt(name.substr(1), number) && number >= 1 &&
        number <= 12) {
      return static_cast<Word>(VK_F1 + number - 1);
    }
    return std::nullopt;
  }
  for (const auto& [known, key] : kNamedKeys) {
    if (SameText(name, known)) return key;
  }
  return std::nullopt;
}

std::optional<TShiftStateFlag> ModifierOfName(std::string_view name) {
  if (SameText(name, "Ctrl") || SameText(name, "Control")) return ssCtrl;
  if (SameText(name, "Alt")) return ssAlt;
  if (SameText(name, "Shift")) return ssShift;
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ParseKeyName(std::string_view name) {
  KeyStroke stroke;
  for (;;) {
    std::size_t plus = name.find('+');
    std::string_view part = name.substr(0, plus);
    // An empty part covers an empty name, a leading "+", "Ctrl++" and a trailing "Ctrl+".
    if (part.empty()) return std::nullopt;
    if (plus == std::string_view::npos) {
      std::optional<Word> key = KeyOfName(part);
      if (!key) return std::nullopt;
      stroke.Key = *key;
      return stroke;
    }
    std::optional<TShiftStateFlag> modifier = ModifierOfName(part);
    // Ctrl and Control both map to ssCtrl, so "Ctrl+Control+A" counts as a repeat and is refused.
    if (!modifier || stroke.Shift.Contains(*modifier)) return std::nullopt;
    stroke.Shift.Include(*modifier);
    name.remove_prefix(plus + 1);
  }
}

}  // namespace krp::host
