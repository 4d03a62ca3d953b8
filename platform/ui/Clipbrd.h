#pragma once
// The clipboard, as far as the forms use it: one text in the process ANSI code page. There
// is one per process, in the platform library, so a host that puts a text on it and the
// module that pastes it see the same clipboard. Application().Reset() empties it.
#include "platform/Strings.h"

namespace krp {

class TClipboard {
 public:
  // The text on the clipboard; empty when it holds none.
  const AnsiString& AsText() const { return text_; }
  void SetAsText(const AnsiString& value) {
    text_ = value;
    hasText_ = true;
  }
  bool HasText() const { return hasText_; }
  void Clear() {
    text_.clear();
    hasText_ = false;
  }

 private:
  AnsiString text_;
  bool hasText_ = false;
};

TClipboard& Clipboard();

}  // namespace krp
