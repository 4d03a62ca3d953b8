#pragma once
// Radio buttons that paint their caption again themselves after the platform has painted
// them, so that a Chinese caption appears in the control's own font, and in the font colour
// even when the button is disabled, on every client. Otherwise a TKvRadioButton is the
// platform's radio button: a click checks it, a double click raises OnDblClick, the
// accelerator focuses it, and focus that does not come from the mouse checks it. Writing
// Checked true sets its tab stop, unchecks every other TKvRadioButton beside it (same
// parent) and only those, and raises OnClick unless clicks are disabled; writing false
// clears the tab stop.
//
// TKvGroupButton is the button a TKvRadioGroup makes for each of its items.
#include "platform/ui/ButtonControls.h"

namespace krp {

// How far right of the control's left edge the caption starts for a font size in points:
// the width of the platform's mark at that size. The module's check boxes use it too.
int CaptionIndent(int fontSize);

class TKvRadioButton : public TRadioButton {
  KRP_CLASS(TKvRadioButton, TRadioButton)
  TKvRadioButton();

 protected:
  // Its own family: checking it leaves the platform's radio buttons beside it alone.
  const TClassInfo& RadioFamily() const override { return StaticClassInfo(); }
  void Paint() override;
};

// A group's button: it hands its key-down and key-press events on to the group as well. A
// user's click is handled once at a time; an error inside it goes to the application's
// error handler instead of escaping. The group routes the button's OnClick to itself.
class TKvGroupButton : public TKvRadioButton {
  KRP_CLASS(TKvGroupButton, TKvRadioButton)
  TKvGroupButton();

 protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void NativeClick() override;

 private:
  bool inClick_ = false;
};

}  // namespace krp
