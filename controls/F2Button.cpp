#include "controls/F2Button.h"

#include "platform/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace krp {

KRP_DEFINE_COMPONENT(TF2Button, [](auto& p) {
  p.Boolean("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign);
  p.Object("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
  p.Ordinal("Gap", "Byte", &TF2Button::Gap, &TF2Button::SetGap);
})

TF2Button::TF2Button() {
  SetGlyphIndex(8);
  SetFlat(true);
}

// The buttons of the container are those it owns and those that sit in it: a form owns
// the buttons on its panels, a panel owns nothing but holds its buttons.
bool TF2Button::BoundElsewhere(const TWinControl* control) const {
  TWinControl* container = Parent();
  if (container == nullptr) return false;
  auto boundToControl = [this, control](const TObject* candidate) {
    const auto* other = dynamic_cast<const TF2Button*>(candidate);
    return other != nullptr && other != this && other->F2Control() == control;
  };
  for (int i = 0; i < container->ComponentCount(); ++i) {
    if (boundToControl(container->Components(i))) return true;
  }
  for (int i = 0; i < container->ControlCount(); ++i) {
    if (boundToControl(container->Controls(i))) return true;
  }
  return false;
}

void TF2Button::SetF2Control(TWinControl* value) {
  if (value != nullptr && BoundElsewhere(value)) {
    MessageDlg(Big5("不能同時有兩個 F2Button 指到同一個 Edit."), mtError, {mbOK});
    return;
  }
  if (value == F2Control()) return;
  f2Control_ = value;
  if (value != nullptr) AlignToControl();
}

void TF2Button::SetAutoAlign(bool value) {
  autoAlign_ = value;
  AlignToControl();
}

void TF2Button::SetGap(Byte value) {
  if (value == gap_) return;
  gap_ = value;
  AlignToControl();
}

void TF2Button::AlignToControl() {
  TWinControl* control = F2Control();
  if (control == nullptr || !autoAlign_) return;
  int side = control->Height();
  SetBounds(control->Left() + control->Width() + gap_, control->Top(), side, side);
}

void TF2Button::Click() {
  ObjectRef<TF2Button> self(this);
  inherited::Click();
  if (!self) return;
  ObjectRef<TWinControl> control(F2Control());
  if (!control || !control->Enabled()) return;
  if (control->CanFocus()) control->SetFocus();
  // A field whose exit check keeps the focus stops the lookup here.
  if (!control || !control->Focused()) return;
  if (TCustomForm* form = GetParentForm(control.Get())) {
    SendMessage(form->Handle(), WM_F2KEYDOWN, 0, ObjectToLParam(control.Get()));
  }
}

}  // namespace krp
