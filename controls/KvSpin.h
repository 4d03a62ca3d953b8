#pragma once
// The platform's spin edit that keeps a sign typed after the first character out of its
// text: such a sign cuts the text's last character, and the shorter text is checked again,
// so a sign inside the text goes with everything after it. A leading "-" or "+" stays. A
// text that is empty (or blank) raises no OnChange. The caret stays at the end of the text.
#include "platform/ui/SpinEdit.h"

namespace krp {

class TKvSpinEdit : public TSpinEdit {
  KRP_CLASS(TKvSpinEdit, TSpinEdit)
  TKvSpinEdit();

 protected:
  void Change() override;
};

}  // namespace krp
