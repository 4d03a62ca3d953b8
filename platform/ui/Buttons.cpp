/*
 * Implements bitmap buttons and speed buttons on top of a shared glyph helper. TButtonGlyph holds
 * a strip of one to four equal images, chosen by state in the order normal, disabled, down,
 * exclusive. It lays one image plus the caption out in a rectangle according to layout, margin and
 * spacing. TBitBtn is a TButton whose Kind fills in Caption, Default, Cancel and ModalResult from
 * a table. TSpeedButton tracks its own mouse press; with a non-zero GroupIndex it stays down and
 * raises the other down buttons of its group under the same parent.
 */
#include "platform/ui/Buttons.h"

#include <algorithm>
#include <array>

#include "platform/ui/Forms.h"

namespace krp {
namespace {

struct KindInfo {
  const char* Caption;
  TModalResult Result;
};
// Kind and SetKind index this table by TBitBtnKind value, so the entries must stay in the
// enumeration's order.
constexpr std::array<KindInfo, 11> kKinds = {{{"", mrNone},
                                              {"OK", mrOk},
                                              {"Cancel", mrCancel},
                                              {"&Help", mrNone},
                                              {"&Yes", mrYes},
                                              {"&No", mrNo},
                                              {"&Close", mrNone},
                                              {"Abort", mrAbort},
                                              {"&Retry", mrRetry},
                                              {"&Ignore", mrIgnore},
                                              {"&All", mrAll}}};

}  // namespace

// ---------------------------------------------------------------- TButtonGlyph

TButtonGlyph::TButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {}

void TButtonGlyph::SetGlyph(const TBitmap& value) {
  glyph_->Assign(value);
  // The image count is guessed only when the width is an exact multiple of the height. 64 by 16
  // gives 4; 80 by 16 gives 5, which is taken as one wide image. 20 by 16, or a zero height,
  // leaves NumGlyphs unchanged.
  if (value.Height() > 0 && value.Width() % value.Height() == 0) {
    int count = value.Width() / value.Height();
    SetNumGlyphs(count > 4 ? 1 : count);
  }
}

void TButtonGlyph::SetNumGlyphs(int value) {
  numGlyphs_ = std::clamp(value, 1, 4);
}

void TButtonGlyph::Draw(TCanvas& canvas, const TRect& rect, const AnsiString& caption,
                        TButtonLayout layout, int margin, int spacing, TButtonState state,
                        const TFont& font) const {
  canvas.Font().Assign(font);
  // Each image is a Width / NumGlyphs slice of the strip. An empty bitmap gives a zero-size image
  // that is never drawn.
  int imageWidth = glyph_->Empty() ? 0 : glyph_->Width() / numGlyphs_;
  int imageHeight = glyph_->Empty() ? 0 : glyph_->Height();
  TRect textRect{0, 0, rect.Width(), 0};
  // The font is set before DT_CALCRECT so the caption is measured in the font it is drawn with. An
  // empty caption counts as 0 by 0.
  if (!caption.empty()) canvas.DrawText(caption, textRect, DT_SINGLELINE | DT_CALCRECT);
  int textWidth = caption.empty() ? 0 : textRect.Width();
  int textHeight = caption.empty() ? 0 : textRect.Height();
  int gap = (imageWidth > 0 && textWidth > 0) ? spacing : 0;
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  int totalW = horizontal ? imageWidth + gap + textWidth : std::max(imageWidth, textWidth);
  int totalH = horizontal ? std::max(imageHeight, textHeight) : imageHeight + gap + textHeight;
  // A margin of 0 or more fixes the distance from the left or top edge along the layout's axis; -1
  // centres the whole block. Example: a 71-pixel rect, a 16-pixel image, 30-pixel text, spacing 4,
  // blGlyphLeft and margin -1 give totalW = 50, so the image starts at Left + 10 and the text at
  // Left + 30.
  int startX = rect.Left + (margin >= 0 && horizontal ? margin : (rect.Width() - totalW) / 2);
  int startY = rect.Top + (margin >= 0 && !horizontal ? margin : (rect.Height() - totalH) / 2);
  TPoint image{};
  TPoint text{};
  // Across the layout's axis, each element is centred on its own.
  switch (layout) {
    case blGlyphLeft:
      image = {startX, rect.Top + (rect.Height() - imageHeight) / 2};
      text = {startX + imageWidth + gap, rect.Top + (rect.Height() - textHeight) / 2};
      break;
    case blGlyphRight:
      text = {startX, rect.Top + (rect.Height() - textHeight) / 2};
      image = {startX + textWidth + gap, rect.Top + (rect.Height() - imageHeight) / 2};
      break;
    case blGlyphTop:
      image = {rect.Left + (rect.Width() - imageWidth) / 2, startY};
      text = {rect.Left + (rect.Width() - textWidth) / 2, startY + imageHeight + gap};
      break;
    case blGlyphBottom:
      text = {rect.Left + (rect.Width() - textWidth) / 2, startY};
      image = {rect.Left + (rect.Width() - imageWidth) / 2, startY + textHeight + gap};
      break;
  }
  if (imageWidth > 0) {
    int index = 0;
    // A state without its own image falls back to image 0. A two-image strip shows image 1 when
    // disabled but image 0 when down.
    if (state == bsDisabled && numGlyphs_ > 1) index = 1;
    if (state == bsDown && numGlyphs_ > 2) index = 2;
    if (state == bsExclusive && numGlyphs_ > 3) index = 3;
    // Only the chosen slice is copied, with the glyph's transparent colour passed along.
    canvas.BrushCopy(Bounds(image.X, image.Y, imageWidth, imageHeight), *glyph_,
                     Bounds(index * imageWidth, 0, imageWidth, imageHeight),
                     glyph_->TransparentColor());
  }
  if (!caption.empty()) {
    canvas.Brush().Style = bsClear;
    if (state == bsDisabled) canvas.Font().SetColor(clGrayText);
    TRect r = Bounds(text.X, text.Y, textWidth, textHeight);
    canvas.DrawText(caption, r, DT_SINGLELINE);
  }
}

// ---------------------------------------------------------------- TBitBtn

KRP_DEFINE_COMPONENT(TBitBtn, [](auto& p) {
  p.Object("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  p.Ordinal("Kind", "TBitBtnKind", &TBitBtn::Kind, &TBitBtn::SetKind);
  p.Ordinal("Layout", "TButtonLayout", &TBitBtn::Layout, &TBitBtn::SetLayout);
  p.Integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin);
  p.Integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs);
  p.Integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing);
})

TBitBtn::TBitBtn() {
  // Changes made to the glyph bitmap itself, not only those made through SetGlyph, repaint the
  // button through its OnChange.
  glyph_.Glyph().OnChange = TNotifyEvent([this](TObject*) { Invalidate(); }, this);
}

TBitBtnKind TBitBtn::Kind() const {
  if (kind_ == bkCustom) return bkCustom;
  bool defaultKind = kind_ == bkOK || kind_ == bkYes;
  bool cancelKind = kind_ == bkCancel || kind_ == bkNo;
  // If Default, Cancel or ModalResult drift from what the stored kind sets, the reported kind
  // becomes bkCustom; the caption is not compared. After SetKind(bkOK), SetModalResult(mrCancel)
  // makes Kind() return bkCustom while kind_ stays bkOK.
  if (defaultKind != Default() || cancelKind != Cancel() || ModalResult() != kKinds[kind_].Result)
    return bkCustom;
  return kind_;
}

void TBitBtn::SetKind(TBitBtnKind value) {
  if (value == kind_) return;
  if (value != bkCustom) {
    SetDefault(value == bkOK || value == bkYes);
    SetCancel(value == bkCancel || value == bkNo);
    // While loading, a caption already read is kept; only an empty caption gets the kind's
    // caption.
    if (!IsLoading() || Caption().empty()) SetCaption(kKinds[value].Caption);
    SetModalResult(kKinds[value].Result);
    glyph_.SetNumGlyphs(2);
  }
  kind_ = value;
  Invalidate();
}

void TBitBtn::SetGlyph(const TBitmap& value) {
  glyph_.SetGlyph(value);
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int value) {
  glyph_.SetNumGlyphs(value);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value) {
  layout_ = value;
  Invalidate();
}

void TBitBtn::SetMargin(int value) {
  // -1 means centred; lower values are raised to -1.
  margin_ = std::max(value, -1);
  Invalidate();
}

void TBitBtn::SetSpacing(int value) {
  spacing_ = value;
  Invalidate();
}

void TBitBtn::Click() {
  // bkClose closes the parent form and returns without setting the form's ModalResult or raising
  // OnClick. Without a parent form, it clicks like any other button.
  if (Kind() == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::Paint() {
  TCanvas& canvas = Canvas();
  PaintFace(canvas);
  // Disabled takes precedence over pressed when choosing the glyph image.
  glyph_.Draw(canvas, ClientRect().Inflated(-2, -2), Caption(), layout_, margin_, spacing_,
              Enabled() ? (pressed_ ? bsDown : bsUp) : bsDisabled, Font());
  if (Focused()) canvas.DrawFocusRect(ClientRect().Inflated(-4, -4));
}

// ---------------------------------------------------------------- TSpeedButton

KRP_DEFINE_COMPONENT(TSpeedButton, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TSpeedButton::Align, &TSpeedButton::SetAlign);
  p.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
  p.Text("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
  p.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
  p.Boolean("Enabled", &TSpeedButton::Enabled, &TSpeedButton::SetEnabled);
  p.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
  p.Object("Font", &TSpeedButton::Font, &TSpeedButton::SetFont);
  p.Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  p.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
  p.Ordinal("Layout", "TButtonLayout", &TSpeedButton::Layout, &TSpeedButton::SetLayout);
  p.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin);
  p.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs);
  p.Boolean("ParentFont", &TSpeedButton::ParentFont, &TSpeedButton::SetParentFont);
  p.Boolean("ParentShowHint", &TSpeedButton::ParentShowHint, &TSpeedButton::SetParentShowHint);
  p.Object("PopupMenu", &TSpeedButton::PopupMenu, &TSpeedButton::SetPopupMenu);
  p.Boolean("ShowHint", &TSpeedButton::ShowHint, &TSpeedButton::SetShowHint);
  p.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing);
  p.Boolean("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent);
  p.Boolean("Visible", &TSpeedButton::Visible, &TSpeedButton::SetVisible);
  p.Event("OnClick", &TSpeedButton::OnClick);
  p.Event("OnDblClick", &TSpeedButton::OnDblClick);
  p.Event("OnMouseDown", &TSpeedButton::OnMouseDown);
  p.Event("OnMouseMove", &TSpeedButton::OnMouseMove);
  p.Event("OnMouseUp", &TSpeedButton::OnMouseUp);
})

TSpeedButton::TSpeedButton() {
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetBounds(0, 0, 23, 22);
  glyph_.Glyph().OnChange = TNotifyEvent([this](TObject*) { Invalidate(); }, this);
}

void TSpeedButton::SetAllowAllUp(bool value) {
  if (allowAllUp_ == value) return;
  allowAllUp_ = value;
  // UpdateExclusive copies the new AllowAllUp to the whole group.
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int value) {
  if (groupIndex_ == value) return;
  groupIndex_ = value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
  // Ungrouped buttons never stay down, and a down button ignores SetDown(false) without
  // AllowAllUp. If A is down in group 1, B.SetDown(true) raises A through UpdateExclusive.
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = value;
  state_ = value ? bsExclusive : bsUp;
  Invalidate();
  if (value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    // Only buttons under the same parent with the same non-zero GroupIndex count. Other buttons
    // are raised by writing their fields directly, bypassing SetDown's AllowAllUp guard.
    if (other == nullptr || other == this || other->groupIndex_ != groupIndex_) continue;
    if (down_ && other->down_) {
      other->down_ = false;
      other->state_ = bsUp;
      other->Invalidate();
    }
    other->allowAllUp_ = allowAllUp_;
  }
}

void TSpeedButton::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& value) {
  glyph_.SetGlyph(value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
  glyph_.SetNumGlyphs(value);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  layout_ = value;
  Invalidate();
}

void TSpeedButton::SetMargin(int value) {
  margin_ = std::max(value, -1);
  Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
  spacing_ = value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
  transparent_ = value;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == mbLeft && Enabled()) {
    if (!down_) {
      state_ = bsDown;
      Invalidate();
    }
    // dragging_ marks a press that began here, so MouseUp acts only on such a press.
    dragging_ = true;
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  inherited::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  // A release outside the client area restores the look without a click.
  bool doClick = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  if (groupIndex_ == 0) {
    state_ = bsUp;
    Invalidate();
  } else if (doClick) {
    // When SetDown refuses to release a down button, down_ stays true and the state stays
    // bsExclusive.
    SetDown(!down_);
    if (down_) state_ = bsExclusive;
  } else {
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
  }
  if (doClick) Click();
}

void TSpeedButton::WndProc(TMessage& message) {
  if (message.Msg == WM_LBUTTONDBLCLK) {
    ObjectRef<TSpeedButton> self(this);
    inherited::WndProc(message);
    // DblClick is raised only for a button that is down after the inherited handling and still
    // exists.
    if (self && down_) DblClick();
    return;
  }
  inherited::WndProc(message);
}

void TSpeedButton::Paint() {
  TCanvas& canvas = Canvas();
  TButtonState shown = Enabled() ? state_ : bsDisabled;
  if (!transparent_ || !flat_) {
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(ClientRect());
  }
  const bool in = shown == bsDown || shown == bsExclusive;
  TRect edge = ClientRect();
  // A flat button that is up gets no border at all.
  if (in) {
    Frame3D(canvas, edge, clBtnShadow, clBtnHighlight, 1);
  } else if (!flat_) {
    DrawRaisedEdge(canvas, edge);
  }
  // The content shifts one pixel right and down while pushed in.
  int offset = (shown == bsDown || shown == bsExclusive) ? 1 : 0;
  glyph_.Draw(canvas, ClientRect().Inflated(-1, -1).Offset(offset, offset), Caption(), layout_,
              margin_, spacing_, shown, Font());
}

}  // namespace krp
