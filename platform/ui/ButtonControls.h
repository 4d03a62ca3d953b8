#pragma once
// The standard buttons, check boxes and radio buttons. They take the focus when pressed
// with the mouse and "click" when the mouse is released over them or when space is
// released while they have the focus.
//   TButton: Click sets the form's ModalResult to the button's ModalResult (ending a
//            modal form), then raises OnClick. A Default button is pressed by Enter and
//            a Cancel button by Escape, unless the focused control wants those keys.
//   TCheckBox: writing Checked or State raises OnClick, as a user's click does (unless
//            clicks are disabled); a click cycles unchecked, (grayed when AllowGrayed), checked.
//   TRadioButton: writing Checked true unchecks the radio buttons of its family beside it
//            (same parent) and raises OnClick; a radio button that gets the focus by the
//            keyboard (or SetFocus) becomes checked, as the platform's radio buttons do.
#include <string_view>

#include "platform/ui/Controls.h"

namespace krp {

// True when a character typed with Alt is the caption's accelerator letter (either case).
bool IsAccel(WPARAM typed, std::string_view caption);

class TButtonControl : public TWinControl {
  KRP_CLASS(TButtonControl, TWinControl)
  TButtonControl();

  // While true, writing a check box's state or a radio button's Checked raises no OnClick.
  bool ClicksDisabled() const { return clicksDisabled_; }
  void SetClicksDisabled(bool value) { clicksDisabled_ = value; }

 protected:
  // What a press of the native button does.
  virtual void NativeClick() {}
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  void NativeKeyUp(Word key, TShiftState shift) override;
  void WndProc(TMessage& message) override;
  // Draws the mark (box or circle) and the caption beside it.
  void PaintMarkAndCaption(bool radio, bool checked, bool grayed, TAlignment alignment);
  bool pressed_ = false;

 private:
  bool clicksDisabled_ = false;
};

class TButton : public TButtonControl {
  KRP_CLASS(TButton, TButtonControl)
  TButton();
  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  void Click() override;
  unsigned DlgCode() const override;
  void WndProc(TMessage& message) override;

 protected:
  void NativeClick() override { Click(); }
  // The button's face: raised, pressed in while held, framed once more when default.
  void PaintFace(TCanvas& canvas);
  void Paint() override;
  // True while Enter presses this button: it is focused, or it is the default button
  // and no other button is focused.
  bool ActiveForEnter() const;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight : std::uint8_t { lrLeftJustify = 0, lrRightJustify = 1 };

// The state a click moves a check box to: unchecked -> grayed (when allowGrayed) or checked,
// checked -> unchecked, grayed -> checked. Check boxes that draw themselves cycle the same way.
TCheckBoxState ToggledState(TCheckBoxState state, bool allowGrayed);

class TCustomCheckBox : public TButtonControl {
  KRP_CLASS(TCustomCheckBox, TButtonControl)
  TCustomCheckBox();
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  // taLeftJustify puts the caption left of the box; taRightJustify (the default) right of it.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  virtual void Toggle();
  void Click() override;
  unsigned DlgCode() const override { return DLGC_BUTTON; }
  void WndProc(TMessage& message) override;

 protected:
  void NativeClick() override { Toggle(); }
  void Paint() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  KRP_CLASS(TCheckBox, TCustomCheckBox)
  TCheckBox();
};

class TRadioButton : public TButtonControl {
  KRP_CLASS(TRadioButton, TButtonControl)
  TRadioButton();
  bool Checked() const { return checked_; }
  virtual void SetChecked(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  unsigned DlgCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
  void WndProc(TMessage& message) override;

 protected:
  // The family a checked button unchecks among its siblings: here the class itself. A
  // subclass that answers its own class keeps its buttons apart from the platform's ones in
  // the same parent; its own subclasses stay in its family.
  virtual const TClassInfo& RadioFamily() const { return StaticClassInfo(); }
  void NativeClick() override { SetChecked(true); }
  void Paint() override;

 private:
  bool checked_ = false;
  TAlignment alignment_ = taRightJustify;
};

}  // namespace krp
