/*
 * Implements the press-and-release logic shared by push buttons, check boxes and radio buttons,
 * and draws them. TButtonControl keeps a press in pressed_. A left mouse press or the space key
 * starts it, and losing the focus cancels it. A release over the control, or of space, calls the
 * virtual NativeClick, which TButton maps to Click, a check box to Toggle and a radio button to
 * SetChecked(true). TButton also answers Enter, Escape and accelerator characters through
 * CM_DIALOGKEY and CM_DIALOGCHAR.
 */
#include "platform/ui/ButtonControls.h"

#include "platform/ui/Forms.h"

namespace krp {

// Only ASCII a to z are folded to upper case before the comparison. A caption without an
// accelerator gives 0, which never matches.
bool IsAccel(WPARAM typed, std::string_view caption) {
  char accel = AcceleratorOf(caption);
  auto c = static_cast<char>(typed);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return accel != 0 && accel == c;
}

TCheckBoxState ToggledState(TCheckBoxState state, bool allowGrayed) {
  switch (state) {
    case cbUnchecked:
      return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked:
      return cbUnchecked;
    case cbGrayed:
      return cbChecked;
  }
  return cbUnchecked;
}

// ---------------------------------------------------------------- TButtonControl

KRP_DEFINE_CLASS(TButtonControl, [](auto&) {})

TButtonControl::TButtonControl() {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csFocusOnMouseDown});
  SetTabStop(true);
}

void TButtonControl::NativeMouseDown(TMouseButton button, TShiftState, int, int) {
  // The press only holds when the button kept the focus it took (a field that refused to
  // give up the focus cancels the click).
  if (button == mbLeft) pressed_ = Focused();
}

// A release outside the client rectangle ends the press without a click. pressed_ is cleared
// before NativeClick, so nothing the click triggers sees a press still under way.
void TButtonControl::NativeMouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft || !pressed_) return;
  pressed_ = false;
  if (ClientRect().Contains({x, y})) NativeClick();
}

// Space only arms the press. A WM_KILLFOCUS before key up clears pressed_ and so cancels the
// click.
void TButtonControl::NativeKeyDown(Word key, TShiftState) {
  if (key == VK_SPACE) pressed_ = true;
}

void TButtonControl::NativeKeyUp(Word key, TShiftState) {
  if (key != VK_SPACE || !pressed_) return;
  pressed_ = false;
  NativeClick();
}

void TButtonControl::WndProc(TMessage& message) {
  if (message.Msg == WM_KILLFOCUS) pressed_ = false;
  // A press is under way before the focus arrives, so that the focus knows it came by mouse.
  if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) pressed_ = true;
  // Because pressed_ is set before the inherited handler runs, TRadioButton's WM_SETFOCUS already
  // sees a mouse press when the focus arrives and does not check the button.
  inherited::WndProc(message);
}

namespace {

// A sunken 13-pixel box with a tick, grey when the state is grayed.
void PaintCheckMark(TCanvas& canvas, int left, int top, bool checked, bool grayed) {
  TRect box = Bounds(left, top, 13, 13);
  DrawSunkenEdge(canvas, box);
  canvas.Brush().Color = grayed ? clBtnFace : clWindow;
  canvas.FillRect(box);
  // A grayed box gets a grey tick on a button-face fill even though checked is false. Only a plain
  // unchecked box stays empty.
  if (!checked && !grayed) return;
  canvas.Pen().Color = grayed ? clGrayText : clWindowText;
  // Three strokes one pixel apart make the tick 3 pixels thick. Row 0 runs from (3,5) down to
  // (5,7) and up to (10,2) inside the box.
  for (int row = 0; row < 3; ++row) {
    canvas.MoveTo(left + 3, top + 5 + row);
    canvas.LineTo(left + 5, top + 7 + row);
    canvas.LineTo(left + 10, top + 2 + row);
  }
}

// A sunken 12-pixel circle, row by row: shadowed on its upper left, lit on its lower right.
void PaintRadioMark(TCanvas& canvas, int left, int top, bool checked) {
  // kFrom[y] is the first column of row y and 11 - kFrom[y] is the last. Row 0 spans columns 4 to
  // 7; rows 4 to 7 span the full 0 to 11.
  static constexpr int kFrom[12] = {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4};
  for (int y = 0; y < 12; ++y) {
    const int from = kFrom[y], to = 11 - from;
    canvas.Brush().Color = clWindow;
    canvas.FillRect(Bounds(left + from, top + y, to - from + 1, 1));
    const int next = y < 6 ? (y + 1 < 12 ? kFrom[y + 1] : from) : kFrom[y - 1];
    for (int x = from; x <= to; ++x) {
      const bool edge = x == from || x == to || y == 0 || y == 11 || x < next || x > 11 - next;
      // When x + y is below 11 the pixel takes the shadow colour, otherwise the highlight, which
      // splits the ring along the diagonal from top right to bottom left. For example, (4,0) gives
      // 4 and is shadow; (7,11) gives 18 and is highlight.
      if (edge) canvas.SetPixel(left + x, top + y, x + y < 11 ? clBtnShadow : clBtnHighlight);
    }
  }
  if (checked) {
    canvas.Brush().Color = clWindowText;
    canvas.FillRect(Bounds(left + 4, top + 4, 4, 4));
  }
}

}  // namespace

void TButtonControl::PaintMarkAndCaption(bool radio, bool checked, bool grayed,
                                         TAlignment alignment) {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  constexpr int kMark = 13;
  // A 17-pixel-high control puts the mark's top at (17 - 13) / 2 = 2. taRightJustify puts the mark
  // at x = 0 with the caption to its right. Any other alignment puts it at the right edge, so a
  // 97-pixel-wide box starts its mark at 84.
  int top = (Height() - kMark) / 2;
  int markLeft = alignment == taRightJustify ? 0 : Width() - kMark;
  if (radio) {
    PaintRadioMark(canvas, markLeft, top, checked);
  } else {
    PaintCheckMark(canvas, markLeft, top, checked, grayed);
  }
  canvas.Brush().Style = bsClear;
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  TRect text = alignment == taRightJustify ? TRect{kMark + 4, 0, Width(), Height()}
                                           : TRect{0, 0, Width() - kMark - 4, Height()};
  canvas.DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER);
  if (Focused()) {
    TRect calc = text;
    // DT_CALCRECT only measures the caption. The focus rectangle therefore hugs the caption by one
    // pixel, vertically centred, rather than framing the whole text area.
    canvas.DrawText(Caption(), calc, DT_SINGLELINE | DT_CALCRECT);
    int h = calc.Height();
    canvas.DrawFocusRect(TRect{text.Left - 1, (Height() - h) / 2 - 1, text.Left + calc.Width() + 1,
                               (Height() - h) / 2 + h + 1});
  }
}

// ---------------------------------------------------------------- TButton

KRP_DEFINE_COMPONENT(TButton, [](auto& p) {
  p.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel);
  p.Text("Caption", &TButton::Caption, &TButton::SetCaption);
  p.Boolean("Default", &TButton::Default, &TButton::SetDefault);
  p.Boolean("Enabled", &TButton::Enabled, &TButton::SetEnabled);
  p.Object("Font", &TButton::Font, &TButton::SetFont);
  p.Ordinal("ModalResult", "TModalResult", &TButton::ModalResult, &TButton::SetModalResult);
  p.Boolean("ParentFont", &TButton::ParentFont, &TButton::SetParentFont);
  p.Boolean("ParentShowHint", &TButton::ParentShowHint, &TButton::SetParentShowHint);
  p.Object("PopupMenu", &TButton::PopupMenu, &TButton::SetPopupMenu);
  p.Boolean("ShowHint", &TButton::ShowHint, &TButton::SetShowHint);
  p.Integer("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder);
  p.Boolean("TabStop", &TButton::TabStop, &TButton::SetTabStop);
  p.Boolean("Visible", &TButton::Visible, &TButton::SetVisible);
  p.Event("OnClick", &TButton::OnClick);
  p.Event("OnEnter", &TButton::OnEnter);
  p.Event("OnExit", &TButton::OnExit);
  p.Event("OnKeyDown", &TButton::OnKeyDown);
  p.Event("OnKeyPress", &TButton::OnKeyPress);
  p.Event("OnKeyUp", &TButton::OnKeyUp);
  p.Event("OnMouseDown", &TButton::OnMouseDown);
  p.Event("OnMouseMove", &TButton::OnMouseMove);
  p.Event("OnMouseUp", &TButton::OnMouseUp);
})

TButton::TButton() {
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TButton::Click() {
  ObjectRef<TButton> self(this);
  // The form gets ModalResult first, even mrNone, so an OnClick handler can still override it.
  // self is tested so that TButtonControl::Click runs only if the button still exists afterwards.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  if (self) TButtonControl::Click();
}

bool TButton::ActiveForEnter() const {
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form != nullptr ? form->ActiveControl() : nullptr;
  if (focused == this) return true;
  // A null ActiveControl counts as no button being focused. With focus in an edit, a Default OK
  // button answers true; with focus on another button, only that button does.
  return default_ && dynamic_cast<TButton*>(focused) == nullptr;
}

unsigned TButton::DlgCode() const {
  return DLGC_BUTTON | (ActiveForEnter() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGKEY:
      // Enter or Escape with an empty shift state clicks a button that can take the focus and
      // marks the message handled, skipping the inherited handler. Anything else falls through to
      // it.
      if (((message.WParam == VK_RETURN && ActiveForEnter()) ||
           (message.WParam == VK_ESCAPE && cancel_)) &&
          KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
        Click();
        message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      // Every CM_DIALOGCHAR stops here. Result becomes 1 only when the accelerator matched and the
      // click ran.
      if (IsAccel(message.WParam, Caption()) && CanFocus()) {
        Click();
        message.Result = 1;
      }
      return;
    default:
      break;
  }
  inherited::WndProc(message);
}

void TButton::PaintFace(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush().Style = bsSolid;
  // FrameRect draws with the brush, so the brush colour is set for the extra one-pixel default
  // border, and the rest of the face is drawn inside it.
  if (Default()) {
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(r);
    r = r.Inflated(-1, -1);
  }
  // This is the same pressed_ that the input handlers keep, so the face looks pushed in exactly
  // while a mouse or space press is under way.
  if (pressed_) {
    Frame3D(canvas, r, clBtnShadow, clBtnShadow, 1);
  } else {
    DrawRaisedEdge(canvas, r);
  }
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(r);
}

void TButton::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  PaintFace(canvas);
  canvas.Brush().Style = bsClear;
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  TRect r = ClientRect();
  canvas.DrawText(Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (Focused()) canvas.DrawFocusRect(ClientRect().Inflated(-4, -4));
}

// ---------------------------------------------------------------- TCustomCheckBox

KRP_DEFINE_CLASS(TCustomCheckBox, [](auto&) {})

TCustomCheckBox::TCustomCheckBox() {
  SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
  // Writing the current state neither repaints nor raises OnClick. Any change raises OnClick
  // through Click unless ClicksDisabled is set.
  if (state_ == value) return;
  state_ = value;
  Invalidate();
  if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TCustomCheckBox::Toggle() {
  // With AllowGrayed the box cycles unchecked, grayed, checked, unchecked. Without it, unchecked
  // and checked alternate.
  SetState(ToggledState(state_, allowGrayed_));
}

void TCustomCheckBox::Click() {
  TButtonControl::Click();
}

void TCustomCheckBox::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(message.WParam, Caption()) && CanFocus()) {
      // SetFocus can be refused, so the box toggles only if it really got the focus. The message
      // counts as handled either way.
      SetFocus();
      if (Focused()) Toggle();
      message.Result = 1;
    }
    return;
  }
  inherited::WndProc(message);
}

void TCustomCheckBox::Paint() {
  PaintMarkAndCaption(false, state_ == cbChecked, state_ == cbGrayed, alignment_);
}

KRP_DEFINE_COMPONENT(TCheckBox, [](auto& p) {
  p.Ordinal("Alignment", "TLeftRight", &TCheckBox::Alignment, &TCheckBox::SetAlignment);
  p.Boolean("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
  p.Text("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  p.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
  p.Ordinal("Color", "TColor", &TCheckBox::Color, &TCheckBox::SetColor);
  p.Boolean("Ctl3D", &TCheckBox::Ctl3D, &TCheckBox::SetCtl3D);
  p.Boolean("Enabled", &TCheckBox::Enabled, &TCheckBox::SetEnabled);
  p.Object("Font", &TCheckBox::Font, &TCheckBox::SetFont);
  p.Boolean("ParentColor", &TCheckBox::ParentColor, &TCheckBox::SetParentColor);
  p.Boolean("ParentCtl3D", &TCheckBox::ParentCtl3D, &TCheckBox::SetParentCtl3D);
  p.Boolean("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont);
  p.Boolean("ParentShowHint", &TCheckBox::ParentShowHint, &TCheckBox::SetParentShowHint);
  p.Object("PopupMenu", &TCheckBox::PopupMenu, &TCheckBox::SetPopupMenu);
  p.Boolean("ShowHint", &TCheckBox::ShowHint, &TCheckBox::SetShowHint);
  p.Ordinal("State", "TCheckBoxState", &TCheckBox::State, &TCheckBox::SetState);
  p.Integer("TabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder);
  p.Boolean("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop);
  p.Boolean("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible);
  p.Event("OnClick", &TCheckBox::OnClick);
  p.Event("OnEnter", &TCheckBox::OnEnter);
  p.Event("OnExit", &TCheckBox::OnExit);
  p.Event("OnKeyDown", &TCheckBox::OnKeyDown);
  p.Event("OnKeyPress", &TCheckBox::OnKeyPress);
  p.Event("OnKeyUp", &TCheckBox::OnKeyUp);
  p.Event("OnMouseDown", &TCheckBox::OnMouseDown);
  p.Event("OnMouseMove", &TCheckBox::OnMouseMove);
  p.Event("OnMouseUp", &TCheckBox::OnMouseUp);
})

TCheckBox::TCheckBox() = default;

// ---------------------------------------------------------------- TRadioButton

KRP_DEFINE_COMPONENT(TRadioButton, [](auto& p) {
  p.Ordinal("Alignment", "TLeftRight", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
  p.Text("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  p.Boolean("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
  p.Ordinal("Color", "TColor", &TRadioButton::Color, &TRadioButton::SetColor);
  p.Boolean("Ctl3D", &TRadioButton::Ctl3D, &TRadioButton::SetCtl3D);
  p.Boolean("Enabled", &TRadioButton::Enabled, &TRadioButton::SetEnabled);
  p.Object("Font", &TRadioButton::Font, &TRadioButton::SetFont);
  p.Boolean("ParentColor", &TRadioButton::ParentColor, &TRadioButton::SetParentColor);
  p.Boolean("ParentFont", &TRadioButton::ParentFont, &TRadioButton::SetParentFont);
  p.Boolean("ParentShowHint", &TRadioButton::ParentShowHint, &TRadioButton::SetParentShowHint);
  p.Object("PopupMenu", &TRadioButton::PopupMenu, &TRadioButton::SetPopupMenu);
  p.Boolean("ShowHint", &TRadioButton::ShowHint, &TRadioButton::SetShowHint);
  p.Integer("TabOrder", &TRadioButton::TabOrder, &TRadioButton::SetTabOrder);
  p.Boolean("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop);
  p.Boolean("Visible", &TRadioButton::Visible, &TRadioButton::SetVisible);
  p.Event("OnClick", &TRadioButton::OnClick);
  p.Event("OnDblClick", &TRadioButton::OnDblClick);
  p.Event("OnEnter", &TRadioButton::OnEnter);
  p.Event("OnExit", &TRadioButton::OnExit);
  p.Event("OnKeyDown", &TRadioButton::OnKeyDown);
  p.Event("OnKeyPress", &TRadioButton::OnKeyPress);
  p.Event("OnKeyUp", &TRadioButton::OnKeyUp);
  p.Event("OnMouseDown", &TRadioButton::OnMouseDown);
  p.Event("OnMouseMove", &TRadioButton::OnMouseMove);
  p.Event("OnMouseUp", &TRadioButton::OnMouseUp);
})

TRadioButton::TRadioButton() {
  SetBounds(0, 0, 113, 17);
  // Only the checked button of a group is a tab stop, because SetChecked keeps the two in step, so
  // Tab reaches the group at its checked button.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  SetTabStop(value);
  Invalidate();
  // Unchecking touches no sibling and raises no OnClick, which also ends the recursion from the
  // loop below.
  if (!value) return;
  // Siblings of the same parent whose RadioFamily is the very same class info are unchecked; a
  // button without a parent unchecks none. OnClick comes only after the group is consistent.
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
          sibling != nullptr && sibling != this && &sibling->RadioFamily() == &RadioFamily()) {
        sibling->SetChecked(false);
      }
    }
  }
  if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TRadioButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS: {
      ObjectRef<TRadioButton> self(this);
      // self is tested because the inherited focus handling runs first.
      inherited::WndProc(message);
      // Focus that does not come from a mouse press checks the button.
      if (self && !checked_ && !ControlState().Contains(csLButtonDown) && !pressed_ && Focused())
        NativeClick();
      return;
    }
    case CM_DIALOGCHAR:
      // The accelerator only moves the focus. The WM_SETFOCUS case then checks the button, since
      // SetFocus is not a mouse press.
      if (IsAccel(message.WParam, Caption()) && CanFocus()) {
        SetFocus();
        message.Result = 1;
      }
      return;
    case WM_LBUTTONDBLCLK: {
      ObjectRef<TRadioButton> self(this);
      // The inherited handler still sees the double click, so press tracking keeps working.
      // DblClick runs only if the button survived.
      inherited::WndProc(message);
      if (self) DblClick();
      return;
    }
    default:
      break;
  }
  inherited::WndProc(message);
}

void TRadioButton::Paint() {
  PaintMarkAndCaption(true, checked_, false, alignment_);
}

}  // namespace krp
