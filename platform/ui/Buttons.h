#pragma once
// Buttons with pictures. A glyph is a horizontal strip of up to four equal square images:
// normal, disabled, pressed, down (as many as NumGlyphs says); it is drawn with its
// transparent colour (the bottom-left pixel) left out. Writing Glyph takes NumGlyphs from
// the strip's proportions (width / height, when that is a whole number from 1 to 4).
//   TBitBtn: a TButton with a glyph and a Kind that sets caption, ModalResult, Default and
//            Cancel (bkOK: Default, mrOk; bkCancel: Cancel, mrCancel; bkClose closes the form).
//   TSpeedButton: a flat-capable graphic button; in a group (GroupIndex > 0) it stays down
//            when clicked and the other buttons of the group with the same parent go up;
//            a down button goes up only when AllowAllUp. Writing Down raises no OnClick.
#include <memory>

#include "platform/ui/Bitmap.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Controls.h"

namespace krp {

enum TBitBtnKind : std::uint8_t {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// The glyph and its drawing, shared by both button kinds.
class TButtonGlyph {
 public:
  TButtonGlyph();
  TBitmap& Glyph() { return *glyph_; }
  const TBitmap& Glyph() const { return *glyph_; }
  void SetGlyph(const TBitmap& value);
  int NumGlyphs() const { return numGlyphs_; }
  // Limited to 1 .. 4.
  void SetNumGlyphs(int value);
  // Draws the image for the state and the caption in rect, as laid out.
  void Draw(TCanvas& canvas, const TRect& rect, const AnsiString& caption, TButtonLayout layout,
            int margin, int spacing, TButtonState state, const TFont& font) const;

 private:
  std::unique_ptr<TBitmap> glyph_;
  int numGlyphs_ = 1;
};

class TBitBtn : public TButton {
  KRP_CLASS(TBitBtn, TButton)
  TBitBtn();
  // Reads bkCustom once Default, Cancel or ModalResult no longer match the kind.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind value);
  TBitmap& Glyph() const { return const_cast<TButtonGlyph&>(glyph_).Glyph(); }
  void SetGlyph(const TBitmap& value);
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  void Click() override;

 protected:
  void Paint() override;

 private:
  TButtonGlyph glyph_;
  TBitBtnKind kind_ = bkCustom;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
};

class TSpeedButton : public TGraphicControl {
  KRP_CLASS(TSpeedButton, TGraphicControl)
  TSpeedButton();

  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Down() const { return down_; }
  // Outside a group a button cannot be down; a down button of a group that does not
  // allow all up stays down.
  void SetDown(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TBitmap& Glyph() const { return const_cast<TButtonGlyph&>(glyph_).Glyph(); }
  void SetGlyph(const TBitmap& value);
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TButtonState State() const { return state_; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

 private:
  void UpdateExclusive();
  TButtonGlyph glyph_;
  bool allowAllUp_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  bool flat_ = false;
  bool dragging_ = false;
  bool transparent_ = true;
  TButtonState state_ = bsUp;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
};

}  // namespace krp
