#pragma once
// Spin edits: an edit for a whole number with an up-down button inside it (a child
// window). Value reads the text as a number, limited to MinValue .. MaxValue (no limits
// when both are equal); a text that is no number reads as MinValue. Up and Down (the keys
// or the button's halves) add or subtract Increment. Only digits, signs and the decimal
// separator can be typed; Enter is not passed to the edit. A spin edit publishes Value,
// not Text.
#include "platform/ui/Edit.h"

namespace krp {

class TSpinButton : public TWinControl {
  KRP_CLASS(TSpinButton, TWinControl)
  TSpinButton();
  TWinControl* FocusControl() const { return focusControl_.Get(); }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }
  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

 protected:
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

 private:
  ObjectRef<TWinControl> focusControl_;
};

class TSpinEdit : public TCustomEdit {
  KRP_CLASS(TSpinEdit, TCustomEdit)
  TSpinEdit();

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Value() const;
  void SetValue(int value);
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  TSpinButton& Button() const { return *button_; }

  virtual void UpClick(TObject* sender);
  virtual void DownClick(TObject* sender);

 protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoExit() override;
  void BoundsChanged(bool moved, bool sized) override;
  bool IsValidChar(char key) const;
  int CheckValue(int value) const;

 private:
  TSpinButton* button_;
  int minValue_ = 0;
  int maxValue_ = 0;
  int increment_ = 1;
  bool editorEnabled_ = true;
};

}  // namespace krp
