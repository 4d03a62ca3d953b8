#pragma once
// The F2 button: a small square picture button beside an edit. Clicked, it asks the form to
// open the edit's F2 lookup exactly as F2 pressed in the edit would: it focuses the edit and
// sends the edit's form the open-window message with the edit. A button with no edit is a
// plain picture button (the condition-set buttons).
//
// Binding aligns the button once: square, as high as the edit and Gap pixels to its right;
// it does not follow the edit when the edit moves later. Two F2 buttons in one container
// cannot be bound to the same edit: the second binding is refused with the dialog
// "不能同時有兩個 F2Button 指到同一個 Edit.".
#include "controls/GSpdBtn.h"
#include "platform/ui/Messages.h"

namespace krp {

// The open-window messages a form answers as F2 (and F3) pressed on the control whose
// reference (ObjectToLParam) is in LParam. The selection panel sends them too.
constexpr UINT WM_F2KEYDOWN = WM_USER + 10;
constexpr UINT WM_F3KEYDOWN = WM_USER + 11;

class TF2Button : public TGSpeedButton {
  KRP_CLASS(TF2Button, TGSpeedButton)
  // Glyph 8 (the lookup picture), flat.
  TF2Button();

  bool AutoAlign() const { return autoAlign_; }
  void SetAutoAlign(bool value);
  TWinControl* F2Control() const { return f2Control_.Get(); }
  // Null unbinds. Refused, with the dialog above, when another F2 button in the same
  // container is bound to the edit.
  void SetF2Control(TWinControl* value);
  Byte Gap() const { return gap_; }
  void SetGap(Byte value);

  // Puts the button beside its edit when it is bound and AutoAlign is on.
  void AlignToControl();

  // OnClick first; then, for a bound and enabled edit, focuses it and, if it then has the
  // focus, sends WM_F2KEYDOWN to its form and waits for it to be handled.
  void Click() override;

 private:
  bool BoundElsewhere(const TWinControl* control) const;

  bool autoAlign_ = true;
  ObjectRef<TWinControl> f2Control_;
  Byte gap_ = 2;
};

}  // namespace krp
