#include "controls/KvSpin.h"

#include "platform/SysUtils.h"

namespace krp {

KRP_DEFINE_COMPONENT(TKvSpinEdit, [](auto&) {})

TKvSpinEdit::TKvSpinEdit() = default;

void TKvSpinEdit::Change() {
  const AnsiString text = Text();
  if (text.find('+', 1) != AnsiString::npos || text.find('-', 1) != AnsiString::npos) {
    // The shorter text comes back here as a change of its own, which finishes the work.
    AnsiString shorter = text.substr(0, text.size() - 1);
    const int caret = static_cast<int>(shorter.size());
    ReplaceText(shorter, caret);
    return;
  }
  if (!Trim(text).empty()) inherited::Change();
}

}  // namespace krp
