/*
 * Draws and sizes label text and moves focus on accelerator keys. Each property setter stores a
 * value only when it differs and then repaints; the setters that change the measured text (word
 * wrap and accelerator display) also rerun AdjustSize. TextFlags turns alignment, layout, wrapping
 * and accelerator display into DrawText flags, and both CanAutoSize and Paint use them, so a label
 * measures its text by the same rule it draws it. WndProc takes dialog characters and moves the
 * focus to FocusControl.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Menus.h"

namespace krp {

KRP_DEFINE_CLASS(TCustomLabel, [](auto&) {})

TCustomLabel::TCustomLabel() {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (layout_ == value) return;
  layout_ = value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (showAccelChar_ == value) return;
  showAccelChar_ = value;
  AdjustSize();
  Invalidate();
}

unsigned TCustomLabel::TextFlags() const {
  unsigned flags = 0;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (layout_ == tlCenter) flags |= DT_VCENTER;
  if (layout_ == tlBottom) flags |= DT_BOTTOM;
  if (wordWrap_) flags |= DT_WORDBREAK;
  // With DT_NOPREFIX an ampersand is drawn literally instead of underlining the character after
  // it.
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  return flags;
}

bool TCustomLabel::CanAutoSize(int& width, int& height) {
  AnsiString text = Caption();
  // An empty caption, or a lone "&" that prefix handling would draw as nothing, is measured as one
  // blank so the label keeps the height of one line.
  if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  // The current width bounds the rectangle, so with DT_WORDBREAK the text wraps at that width;
  // DT_CALCRECT makes DrawText only compute the rectangle, not draw.
  TRect r{0, 0, width, 0};
  canvas.DrawText(text, r, TextFlags() | DT_CALCRECT);
  // A right-justified label keeps its right edge.
  if (alignment_ == taRightJustify) SetLeft(Left() + width - r.Width());
  // For example, Left 100 with width 65 measuring 40 moves Left to 125, so the right edge stays at
  // 165.
  width = r.Width();
  height = r.Height();
  return true;
}

void TCustomLabel::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  // An opaque label fills its client area with its Color; a transparent one leaves whatever lies
  // beneath.
  if (!transparent_) {
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = Color();
    canvas.FillRect(ClientRect());
  }
  // The clear brush keeps DrawText from painting a background behind the glyphs.
  canvas.Brush().Style = bsClear;
  // Only the canvas copy of the font turns gray, so the label's Font keeps its colour.
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  TRect r = ClientRect();
  canvas.DrawText(Caption(), r, TextFlags());
}

void TCustomLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    TWinControl* target = focusControl_.Get();
    char accel = AcceleratorOf(Caption());
    // WParam carries the typed character; lower-case letters are folded to upper case before
    // comparing with the caption's accelerator.
    char typed = static_cast<char>(message.WParam);
    if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
    // Focus moves only when every condition holds; Result 1 marks the character handled, otherwise
    // Result is left as it came.
    if (target != nullptr && Enabled() && showAccelChar_ && accel != 0 && accel == typed &&
        target->CanFocus()) {
      target->SetFocus();
      message.Result = 1;
    }
    // Dialog characters never reach the inherited handler, whether or not they matched.
    return;
  }
  TCustomLabel::inherited::WndProc(message);
}

// Registers the published properties and events by name with their getters and setters.
KRP_DEFINE_COMPONENT(TLabel, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TLabel::Align, &TLabel::SetAlign);
  p.Ordinal("Alignment", "TAlignment", &TLabel::Alignment, &TLabel::SetAlignment);
  p.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
  p.Text("Caption", &TLabel::Caption, &TLabel::SetCaption);
  p.Ordinal("Color", "TColor", &TLabel::Color, &TLabel::SetColor);
  p.Boolean("Enabled", &TLabel::Enabled, &TLabel::SetEnabled);
  p.Object("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  p.Object("Font", &TLabel::Font, &TLabel::SetFont);
  p.Ordinal("Layout", "TTextLayout", &TLabel::Layout, &TLabel::SetLayout);
  p.Boolean("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor);
  p.Boolean("ParentFont", &TLabel::ParentFont, &TLabel::SetParentFont);
  p.Boolean("ParentShowHint", &TLabel::ParentShowHint, &TLabel::SetParentShowHint);
  p.Object("PopupMenu", &TLabel::PopupMenu, &TLabel::SetPopupMenu);
  p.Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
  p.Boolean("ShowHint", &TLabel::ShowHint, &TLabel::SetShowHint);
  p.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
  p.Boolean("Visible", &TLabel::Visible, &TLabel::SetVisible);
  p.Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
  p.Event("OnClick", &TLabel::OnClick);
  p.Event("OnDblClick", &TLabel::OnDblClick);
  p.Event("OnMouseDown", &TLabel::OnMouseDown);
  p.Event("OnMouseMove", &TLabel::OnMouseMove);
  p.Event("OnMouseUp", &TLabel::OnMouseUp);
})

TLabel::TLabel() = default;

}  // namespace krp
