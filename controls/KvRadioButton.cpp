#include "controls/KvRadioButton.h"

#include <exception>

#include "platform/ui/Application.h"

namespace krp {
namespace {

bool IsAccelerator(WPARAM typed, const AnsiString& caption) {
  char accel = AcceleratorOf(caption);
  auto c = static_cast<char>(typed);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return accel != 0 && accel == c;
}

}  // namespace

int CaptionIndent(int fontSize) {
  struct Step {
    int UpTo;
    int Indent;
  };
  static constexpr Step kSteps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                    {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (fontSize >= 1) {
    for (const Step& s : kSteps) {
      if (fontSize <= s.UpTo) return s.Indent;
    }
  }
  return 44;
}

// ---------------------------------------------------------------- TKvRadioButton

KRP_DEFINE_COMPONENT(TKvRadioButton, [](auto& p) {
  p.Ordinal("Alignment", "TLeftRight", &TKvRadioButton::Alignment, &TKvRadioButton::SetAlignment);
  p.Text("Caption", &TKvRadioButton::Caption, &TKvRadioButton::SetCaption);
  p.Boolean("Checked", &TKvRadioButton::Checked, &TKvRadioButton::SetChecked);
  p.Ordinal("Color", "TColor", &TKvRadioButton::Color, &TKvRadioButton::SetColor);
  p.Boolean("Ctl3D", &TKvRadioButton::Ctl3D, &TKvRadioButton::SetCtl3D);
  p.Boolean("Enabled", &TKvRadioButton::Enabled, &TKvRadioButton::SetEnabled);
  p.Object("Font", &TKvRadioButton::Font, &TKvRadioButton::SetFont);
  p.Boolean("ParentColor", &TKvRadioButton::ParentColor, &TKvRadioButton::SetParentColor);
  p.Boolean("ParentCtl3D", &TKvRadioButton::ParentCtl3D, &TKvRadioButton::SetParentCtl3D);
  p.Boolean("ParentFont", &TKvRadioButton::ParentFont, &TKvRadioButton::SetParentFont);
  p.Boolean("ParentShowHint", &TKvRadioButton::ParentShowHint, &TKvRadioButton::SetParentShowHint);
  p.Object("PopupMenu", &TKvRadioButton::PopupMenu, &TKvRadioButton::SetPopupMenu);
  p.Boolean("ShowHint", &TKvRadioButton::ShowHint, &TKvRadioButton::SetShowHint);
  p.Integer("TabOrder", &TKvRadioButton::TabOrder, &TKvRadioButton::SetTabOrder);
  p.Boolean("TabStop", &TKvRadioButton::TabStop, &TKvRadioButton::SetTabStop);
  p.Boolean("Visible", &TKvRadioButton::Visible, &TKvRadioButton::SetVisible);
  p.Event("OnClick", &TKvRadioButton::OnClick);
  p.Event("OnDblClick", &TKvRadioButton::OnDblClick);
  p.Event("OnEnter", &TKvRadioButton::OnEnter);
  p.Event("OnExit", &TKvRadioButton::OnExit);
  p.Event("OnKeyDown", &TKvRadioButton::OnKeyDown);
  p.Event("OnKeyPress", &TKvRadioButton::OnKeyPress);
  p.Event("OnKeyUp", &TKvRadioButton::OnKeyUp);
  p.Event("OnMouseDown", &TKvRadioButton::OnMouseDown);
  p.Event("OnMouseMove", &TKvRadioButton::OnMouseMove);
  p.Event("OnMouseUp", &TKvRadioButton::OnMouseUp);
})

TKvRadioButton::TKvRadioButton() {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TKvRadioButton::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  SetTabStop(value);
  Invalidate();
  if (!value) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* sibling = dynamic_cast<TKvRadioButton*>(parent->Controls(i));
          sibling != nullptr && sibling != this) {
        sibling->SetChecked(false);
      }
    }
  }
  if (!ClicksDisabled()) Click();
}

void TKvRadioButton::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TKvRadioButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS: {
      ObjectRef<TKvRadioButton> self(this);
      inherited::WndProc(message);
      // Focus that does not come from a mouse press checks the button.
      if (self && !checked_ && !ControlState().Contains(csLButtonDown) && !pressed_ && Focused())
        NativeClick();
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccelerator(message.WParam, Caption()) && CanFocus()) {
        SetFocus();
        message.Result = 1;
      }
      return;
    case WM_LBUTTONDBLCLK: {
      ObjectRef<TKvRadioButton> self(this);
      inherited::WndProc(message);
      if (self) DblClick();
      return;
    }
    default:
      break;
  }
  inherited::WndProc(message);
}

void TKvRadioButton::Paint() {
  PaintMarkAndCaption(true, checked_, false, alignment_);
  if (alignment_ != taRightJustify) return;
  TCanvas& canvas = Canvas();
  const int indent = CaptionIndent(Font().Size());
  canvas.Pen().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.Rectangle(indent - 4, -4, ClientWidth() + 4, ClientHeight() + 4);
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsClear;
  TRect text{indent, 0, ClientWidth(), ClientHeight()};
  canvas.DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER);
}

// ---------------------------------------------------------------- TKvGroupButton

KRP_DEFINE_CLASS(TKvGroupButton, [](auto&) {})

TKvGroupButton::TKvGroupButton() = default;

void TKvGroupButton::KeyDown(Word& key, TShiftState shift) {
  inherited::KeyDown(key, shift);
  if (TWinControl* group = Parent()) group->OnKeyDown(group, key, shift);
}

void TKvGroupButton::KeyPress(char& key) {
  inherited::KeyPress(key);
  if (TWinControl* group = Parent()) group->OnKeyPress(group, key);
}

void TKvGroupButton::NativeClick() {
  if (inClick_) return;
  inClick_ = true;
  ObjectRef<TKvGroupButton> self(this);
  try {
    inherited::NativeClick();
  } catch (const std::exception& error) {
    Application().HandleException(self.Get(), error);
  }
  if (self) inClick_ = false;
}

}  // namespace krp
