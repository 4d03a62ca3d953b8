#pragma once
// Labels: text on a form. A label sizes itself to its caption (AutoSize, on by default)
// by the toolkit's text-measurement rule: as wide as its widest line, as high as its lines
// (an empty caption measures as one blank). "&x" in the caption marks x as the accelerator:
// Alt+x focuses the label's FocusControl. A label publishes Caption (it has no Text).
#include "platform/ui/Controls.h"

namespace krp {

class TCustomLabel : public TGraphicControl {
  KRP_CLASS(TCustomLabel, TGraphicControl)
  TCustomLabel();

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  TWinControl* FocusControl() const { return focusControl_.Get(); }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  bool CanAutoSize(int& width, int& height) override;

 private:
  unsigned TextFlags() const;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  ObjectRef<TWinControl> focusControl_;
};

class TLabel : public TCustomLabel {
  KRP_CLASS(TLabel, TCustomLabel)
  TLabel();
};

}  // namespace krp
