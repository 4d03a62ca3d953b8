#pragma once
// The bit check box: a check box the control draws entirely itself from three pictures
// (checked, unchecked, grayed), so that its caption is in the control's own font and it
// looks the same on every client. Every check box of the module's forms is one.
//
// A click (mouse, space key, ClickBitCheckBox) toggles it, raises OnClick and then takes
// the focus; writing Checked or State raises nothing. Alt and the caption's accelerator
// focus and toggle it without OnClick. It has no double click: two quick clicks are two.
//
// The pictures are by default the module's bitmaps "CHECKED", "UNCHECKED" and "GRAYED"
// (19 x 14, olive transparent). A picture may hold two images side by side, enabled then
// disabled (its glyph count, 1 or 2); a disabled box draws the second.
#include <memory>

#include "platform/ui/Bitmap.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Controls.h"

namespace krp {

class TBitCheckBox : public TCustomControl {
  KRP_CLASS(TBitCheckBox, TCustomControl)
  TBitCheckBox();
  ~TBitCheckBox() override;

  // The pictures. Writing copies the given bitmap, or loads the module's own for the role
  // when none is given; a strip of square images sets the role's glyph count (1 or 2).
  TBitmap& CheckedGlyph() const { return *checkedGlyph_; }
  void SetCheckedGlyph(const TBitmap* value);
  TBitmap& UncheckedGlyph() const { return *uncheckedGlyph_; }
  void SetUncheckedGlyph(const TBitmap* value);
  TBitmap& GrayedGlyph() const { return *grayedGlyph_; }
  void SetGrayedGlyph(const TBitmap* value);
  // Limited to 1 .. 2.
  int CheckedNumGlyphs() const { return checkedNumGlyphs_; }
  void SetCheckedNumGlyphs(int value);
  int UncheckedNumGlyphs() const { return uncheckedNumGlyphs_; }
  void SetUncheckedNumGlyphs(int value);
  int GrayedNumGlyphs() const { return grayedNumGlyphs_; }
  void SetGrayedNumGlyphs(int value);

  // taRightJustify: picture at the left, caption right of it; taLeftJustify: caption at
  // the left, picture at the right edge.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // Writing the state raises no OnClick.
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  // Whether a click can reach the grayed state.
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }

  // Advances the state as a click does: unchecked -> grayed (when AllowGrayed) or checked,
  // checked -> unchecked, grayed -> checked.
  virtual void Toggle();
  void Click() override;

 protected:
  void Paint() override;
  void KeyPress(char& key) override;
  void WndProc(TMessage& message) override;

 private:
  void SetGlyph(TBitmap& glyph, int& numGlyphs, const TBitmap* value, const char* resource);

  std::unique_ptr<TBitmap> checkedGlyph_;
  std::unique_ptr<TBitmap> uncheckedGlyph_;
  std::unique_ptr<TBitmap> grayedGlyph_;
  TAlignment alignment_ = taRightJustify;
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  int checkedNumGlyphs_ = 1;
  int grayedNumGlyphs_ = 1;
  int uncheckedNumGlyphs_ = 1;
};

// Clicks the box as the mouse would: a left-button press and release with the two message
// parameters (the press point is in second), delivered straight to the box, not queued.
// The report form clicks its direct-print box this way. A null box is left alone.
void ClickBitCheckBox(TBitCheckBox* box, WPARAM first, LPARAM second);

}  // namespace krp
