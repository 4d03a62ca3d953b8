#pragma once
// Key names of the host's "key" command: a key, optionally after modifiers joined by "+",
// without regard to case:
//   F1 ... F12, Enter (Return), Esc (Escape), Tab, Space, Backspace, Delete (Del), Insert
//   (Ins), Home, End, PageUp (PgUp), PageDown (PgDn), Left, Right, Up, Down, A ... Z, 0 ... 9
//   Ctrl+Right, Ctrl+Alt+I, Shift+F2, ctrl+shift+right
// Modifiers are Ctrl (Control), Alt and Shift, each at most once.
#include <optional>
#include <string_view>

#include "platform/ui/Types.h"

namespace krp::host {

struct KeyStroke {
  Word Key = 0;  // the virtual-key code
  TShiftState Shift;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Nullopt for a name that is no key (an unknown name, a modifier alone or twice, an empty
// part as in "Ctrl++").
std::optional<KeyStroke> ParseKeyName(std::string_view name);

}  // namespace krp::host
