/*
 * Implements the spin edit and its two-part button. The button is a child window of the edit; its
 * halves raise OnUpClick or OnDownClick, which the edit's constructor routes to UpClick and
 * DownClick. Those read Value from the edit's text, step it by Increment without integer overflow,
 * and write the result back through SetValue. The up and down arrow keys take the same path. Every
 * value that is written passes through CheckValue, which holds it between MinValue and MaxValue
 * whenever the two differ.
 */
#include "platform/ui/SpinEdit.h"

#include <algorithm>
#include <limits>

#include "platform/FormatSettings.h"
#include "platform/SysUtils.h"

namespace krp {

// Registers the button's published members by name: the FocusControl object property with its
// getter and setter, and its two click events.
KRP_DEFINE_COMPONENT(TSpinButton, [](auto& p) {
  p.Object("FocusControl", &TSpinButton::FocusControl, &TSpinButton::SetFocusControl);
  p.Event("OnDownClick", &TSpinButton::OnDownClick);
  p.Event("OnUpClick", &TSpinButton::OnUpClick);
})

TSpinButton::TSpinButton() {
  // A default 15 by 20 button. The edit moves and resizes it in BoundsChanged.
  SetBounds(0, 0, 15, 20);
}

// The button's top half steps the value up and its bottom half steps it down. For a height of 20,
// y from 0 to 9 is the up half and y from 10 to 19 is the down half. Only the left button counts.
void TSpinButton::NativeMouseDown(TMouseButton button, TShiftState, int, int y) {
  if (button != mbLeft) return;
  // Moving the focus can run handlers that destroy this button. The reference is checked
  // afterwards so that no event is raised from a button that no longer exists.
  ObjectRef<TSpinButton> self(this);
  if (TWinControl* focus = focusControl_.Get();
      focus != nullptr && focus->CanFocus() && !focus->Focused()) {
    focus->SetFocus();
  }
  if (!self) return;
  // Uses the same split point as Paint, so the half that is clicked is the half that was drawn.
  if (y < Height() / 2) {
    OnUpClick(this);
  } else {
    OnDownClick(this);
  }
}

// Draws each half as a raised button with a three-row triangle. The glyph turns gray when the
// control is disabled.
void TSpinButton::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(ClientRect());
  const int middle = Height() / 2;
  for (int half = 0; half < 2; ++half) {
    // With an odd height the lower half is one pixel taller. For example, a height of 21 gives
    // rows 0 to 9 and rows 10 to 20.
    TRect r = half == 0 ? TRect{0, 0, Width(), middle} : TRect{0, middle, Width(), Height()};
    DrawRaisedEdge(canvas, r);
    // The arrow: up on the upper half, down on the lower.
    const int x = r.Left + r.Width() / 2, y = r.Top + r.Height() / 2 + (half == 0 ? -1 : 1);
    canvas.Pen().Color = Enabled() ? clBtnText : clGrayText;
    // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide. In the upper half
    // the rows go downward from y; in the lower half they go upward.
    for (int i = 0; i < 3; ++i) {
      const int row = half == 0 ? y + i : y - i;
      canvas.MoveTo(x - 2 + i, row);
      canvas.LineTo(x + 3 - i, row);
    }
  }
}

// Publishes Value, the limits, Increment and the usual edit properties and events. Text is not
// among them.
KRP_DEFINE_COMPONENT(TSpinEdit, [](auto& p) {
  p.Boolean("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect);
  p.Ordinal("Color", "TColor", &TSpinEdit::Color, &TSpinEdit::SetColor);
  p.Boolean("Ctl3D", &TSpinEdit::Ctl3D, &TSpinEdit::SetCtl3D);
  p.Boolean("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled);
  p.Boolean("Enabled", &TSpinEdit::Enabled, &TSpinEdit::SetEnabled);
  p.Object("Font", &TSpinEdit::Font, &TSpinEdit::SetFont);
  p.Integer("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement);
  p.Integer("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength);
  p.Integer("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue);
  p.Integer("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
  p.Boolean("ParentColor", &TSpinEdit::ParentColor, &TSpinEdit::SetParentColor);
  p.Boolean("ParentCtl3D", &TSpinEdit::ParentCtl3D, &TSpinEdit::SetParentCtl3D);
  p.Boolean("ParentFont", &TSpinEdit::ParentFont, &TSpinEdit::SetParentFont);
  p.Boolean("ParentShowHint", &TSpinEdit::ParentShowHint, &TSpinEdit::SetParentShowHint);
  p.Object("PopupMenu", &TSpinEdit::PopupMenu, &TSpinEdit::SetPopupMenu);
  p.Boolean("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly);
  p.Boolean("ShowHint", &TSpinEdit::ShowHint, &TSpinEdit::SetShowHint);
  p.Integer("TabOrder", &TSpinEdit::TabOrder, &TSpinEdit::SetTabOrder);
  p.Boolean("TabStop", &TSpinEdit::TabStop, &TSpinEdit::SetTabStop);
  p.Integer("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
  p.Boolean("Visible", &TSpinEdit::Visible, &TSpinEdit::SetVisible);
  p.Event("OnChange", &TSpinEdit::OnChange);
  p.Event("OnClick", &TSpinEdit::OnClick);
  p.Event("OnDblClick", &TSpinEdit::OnDblClick);
  p.Event("OnEnter", &TSpinEdit::OnEnter);
  p.Event("OnExit", &TSpinEdit::OnExit);
  p.Event("OnKeyDown", &TSpinEdit::OnKeyDown);
  p.Event("OnKeyPress", &TSpinEdit::OnKeyPress);
  p.Event("OnKeyUp", &TSpinEdit::OnKeyUp);
  p.Event("OnMouseDown", &TSpinEdit::OnMouseDown);
  p.Event("OnMouseMove", &TSpinEdit::OnMouseMove);
  p.Event("OnMouseUp", &TSpinEdit::OnMouseUp);
})

TSpinEdit::TSpinEdit() : button_(&Create<TSpinButton>(this)) {
  // The button is made a visible child of the edit. Its focus control is the edit, so a click on
  // the button moves the focus into the edit before the value steps.
  button_->SetVisible(true);
  button_->SetParent(this);
  button_->SetFocusControl(this);
  button_->OnUpClick = TNotifyEvent(this, &TSpinEdit::UpClick);
  button_->OnDownClick = TNotifyEvent(this, &TSpinEdit::DownClick);
  // A default size of 121 by 24. BoundsChanged then places the button inside the right edge.
  SetBounds(0, 0, 121, 24);
  // Starts as "0", so Value reads 0 before any text is set.
  StoreText("0");
}

void TSpinEdit::BoundsChanged(bool moved, bool sized) {
  TCustomEdit::BoundsChanged(moved, sized);
  // Keeps the button 15 pixels wide, 4 pixels inside the right edge and 1 pixel below the top. For
  // 121 by 24 it lands at x 102, 20 pixels high. The max calls stop negative values on a very
  // small edit.
  if (sized) button_->SetBounds(std::max(Width() - 19, 0), 1, 15, std::max(Height() - 4, 0));
}

int TSpinEdit::CheckValue(int value) const {
  // When the limits are equal, as with the default 0 and 0, there is no limit. The min and max
  // calls let swapped limits work too: MinValue 10 with MaxValue 0 still clamps to 0 .. 10.
  if (maxValue_ != minValue_)
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return value;
}

int TSpinEdit::Value() const {
  std::int32_t value = 0;
  // Text that does not parse as an integer, such as an empty text or a lone "-", reads as MinValue
  // and is then clamped.
  if (!TryStrToInt(StoredText(), value)) value = minValue_;
  return CheckValue(value);
}

void TSpinEdit::SetValue(int value) {
  SetText(IntToStr(CheckValue(value)));
}

namespace {

// A step beyond the integer range stops at its end instead of overflowing.
int Stepped(int value, long long step) {
  // The sum is taken in long long. For example, INT_MAX plus 1 clamps back to INT_MAX instead of
  // wrapping around.
  return static_cast<int>(std::clamp<long long>(value + step, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

void TSpinEdit::UpClick(TObject*) {
  // A read-only edit ignores both the arrow keys and the button.
  if (ReadOnly()) return;
  // SetValue clamps the stepped number to the limits, so repeated clicks stop at MaxValue.
  SetValue(Stepped(Value(), increment_));
}

void TSpinEdit::DownClick(TObject*) {
  if (ReadOnly()) return;
  // Negating in long long lets an increment of INT_MIN step without overflow.
  SetValue(Stepped(Value(), -static_cast<long long>(increment_)));
}

bool TSpinEdit::IsValidChar(char key) const {
  // Accepts digits, both signs, the locale's decimal separator and control characters other than
  // Enter. Ctrl shortcuts and backspace reach this check as control characters.
  bool valid = key == ProcessFormatSettings().DecimalSeparator || key == '+' || key == '-' ||
               (key >= '0' && key <= '9') || (static_cast<unsigned char>(key) < 32 && key != '\r');
  // With the editor disabled, every printable character, backspace (8) and delete (127) are also
  // rejected. Other control characters still pass.
  if (!editorEnabled_ && valid && (static_cast<unsigned char>(key) >= 32 || key == 8 || key == 127))
    valid = false;
  return valid;
}

void TSpinEdit::KeyDown(Word& key, TShiftState shift) {
  // The arrow keys step the value first. The key is then still passed to the edit's own handling.
  if (key == VK_UP) {
    UpClick(this);
  } else if (key == VK_DOWN) {
    DownClick(this);
  }
  TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::KeyPress(char& key) {
  // A rejected key is cleared to 0 so that the base edit never receives it.
  if (!IsValidChar(key)) key = 0;
  if (key != 0) TCustomEdit::KeyPress(key);
}

void TSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  if (CheckValue(Value()) != Value()) SetValue(Value());
}

}  // namespace krp
