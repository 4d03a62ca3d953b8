/*
 * Simulates user input by delivering window messages straight to controls. Each action first
 * checks AcceptsInput (the control is showing, every ancestor is enabled, and its form is not
 * disabled by a modal), then holds the requested modifiers through HeldModifiers while it sends
 * the down, up and character messages. Handlers may free the target, so every later delivery is
 * guarded by an ObjectRef. Keys go to KeyTarget: the focused control of the active form, or else
 * the form itself. The higher-level helpers compute a point from item, column, tab or cell
 * geometry and click there, returning false when the input is refused or an index is invalid.
 */
#include "platform/ui/Input.h"

#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

namespace krp {

namespace Input {
namespace {

// Up and move messages pass 0 for the buttons, since none is held.
WPARAM MouseKeys(TShiftState shift, WPARAM buttons) {
  WPARAM keys = buttons;
  if (shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  return keys;
}

// Holds the modifiers for the duration of one simulated action.
class HeldModifiers {
 public:
  // The destructor resets to no modifiers rather than to the earlier state, and it also runs if a
  // handler throws.
  explicit HeldModifiers(TShiftState shift) { detail::SetKeyboardShiftState(shift); }
  ~HeldModifiers() { detail::SetKeyboardShiftState({}); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;
};

// Result starts at 0, so a nonzero return tells the caller that a handler took the message.
LRESULT Deliver(TControl& control, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  DeliverMessage(control, message);
  return message.Result;
}

// A click in a form that is not active activates it first.
void ActivateFormOf(TControl& control) {
  TCustomForm* form = GetParentForm(&control);
  if (form != nullptr && Screen().ActiveForm() != form) Screen().ActivateForm(form);
}

// Sends down and up; for a double click it then sends a second down, which is a DBLCLK message
// only when the control has csDoubleClicks, followed by a final up. Each later step first checks
// that the target still exists.
bool Press(TControl& control, TMouseButton button, TShiftState shift, int x, int y,
           bool doubleClick) {
  if (!AcceptsInput(control)) return false;
  ObjectRef<TControl> target(&control);
  HeldModifiers held(shift);
  ActivateFormOf(control);
  // Activating the form may free the control; the action still counts as accepted.
  if (!target) return true;
  LPARAM at = MakeLParam(x, y);
  UINT down = button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  UINT up = button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP;
  UINT dbl = button == mbRight ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
  WPARAM pressed = button == mbRight ? MK_RBUTTON : MK_LBUTTON;
  Deliver(control, down, MouseKeys(shift, pressed), at);
  if (target) Deliver(*target.Get(), up, MouseKeys(shift, 0), at);
  if (!doubleClick) return true;
  if (target) {
    bool doubles = target->ControlStyle().Contains(csDoubleClicks);
    Deliver(*target.Get(), doubles ? dbl : down, MouseKeys(shift, pressed), at);
  }
  if (target) Deliver(*target.Get(), up, MouseKeys(shift, 0), at);
  return true;
}

}  // namespace

bool AcceptsInput(const TControl& control) {
  if (!control.Showing()) return false;
  for (const TControl* c = &control; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return false;
  }
  const TCustomForm* form = GetParentForm(&control);
  return form != nullptr && !form->DisabledByModal();
}

// The focused window is used only when it belongs to the active form.
TWinControl* KeyTarget() {
  TCustomForm* form = Screen().ActiveForm();
  if (form == nullptr) return nullptr;
  TWinControl* focused = Screen().FocusedWindow();
  if (focused != nullptr && GetParentForm(focused) == form) return focused;
  return form;
}

// Ctrl with a letter gives a control code, for example Ctrl+C gives 3. Ctrl with any other key
// gives 0. Shifted digits come from the table, so Shift+2 gives '@'. A return of 0 means no
// character is sent.
char CharOfKey(Word key, TShiftState shift) {
  bool upper = shift.Contains(ssShift);
  if (key >= 'A' && key <= 'Z') {
    if (shift.Contains(ssCtrl)) return static_cast<char>(key - 'A' + 1);
    return static_cast<char>(upper ? key : key - 'A' + 'a');
  }
  if (shift.Contains(ssCtrl)) return 0;
  if (key >= '0' && key <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return upper ? kShifted[key - '0'] : static_cast<char>(key);
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + (key - VK_NUMPAD0));
  switch (key) {
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return '\t';
    case VK_SPACE:
      return ' ';
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case 0xBA:
      return upper ? ':' : ';';
    case 0xBB:
      return upper ? '+' : '=';
    case 0xBC:
      return upper ? '<' : ',';
    case 0xBD:
      return upper ? '_' : '-';
    case 0xBE:
      return upper ? '>' : '.';
    case 0xBF:
      return upper ? '?' : '/';
    default:
      return 0;
  }
}

// A nonzero CN_KEYDOWN result counts as handled and skips both WM_KEYDOWN and the character. Alt
// sets KF_ALTDOWN_BIT and selects the SYS variants. A nonzero CN_CHAR result skips WM_CHAR. The
// key-up is always sent.
bool PressKey(Word key, TShiftState shift) {
  TWinControl* first = KeyTarget();
  if (first == nullptr || !AcceptsInput(*first)) return false;
  HeldModifiers held(shift);
  LPARAM data = shift.Contains(ssAlt) ? KF_ALTDOWN_BIT : 0;
  ObjectRef<TWinControl> target(first);
  bool handled = Deliver(*first, CN_KEYDOWN, key, data) != 0;
  if (!handled && target)
    Deliver(*target.Get(), shift.Contains(ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data);
  char ch = CharOfKey(key, shift);
  if (!handled && ch != 0 && target) {
    if (shift.Contains(ssAlt)) {
      Deliver(*target.Get(), CN_SYSCHAR, static_cast<unsigned char>(ch), data);
    } else if (Deliver(*target.Get(), CN_CHAR, static_cast<unsigned char>(ch), data) == 0 &&
               target) {
      Deliver(*target.Get(), WM_CHAR, static_cast<unsigned char>(ch), data);
    }
  }
  // The key comes up wherever the focus is now.
  if (TWinControl* now = KeyTarget()) {
    ObjectRef<TWinControl> upTarget(now);
    if (Deliver(*now, CN_KEYUP, key, data) == 0 && upTarget) {
      Deliver(*upTarget.Get(), shift.Contains(ssAlt) ? WM_SYSKEYUP : WM_KEYUP, key, data);
    }
  }
  return true;
}

// Sends only character messages, with no key down or up and no modifiers.
bool TypeChar(char ch) {
  TWinControl* target = KeyTarget();
  if (target == nullptr || !AcceptsInput(*target)) return false;
  ObjectRef<TWinControl> ref(target);
  if (Deliver(*target, CN_CHAR, static_cast<unsigned char>(ch), 0) == 0 && ref) {
    Deliver(*ref.Get(), WM_CHAR, static_cast<unsigned char>(ch), 0);
  }
  return true;
}

// Stops at the first refused character; the characters before it have already been delivered.
bool TypeText(std::string_view text) {
  for (char ch : text) {
    if (!TypeChar(ch)) return false;
  }
  return true;
}

// Clicks the centre of the client area using integer division, so a width of 75 gives x = 37.
bool Click(TControl& control, TShiftState shift) {
  return ClickAt(control, control.ClientWidth() / 2, control.ClientHeight() / 2, shift);
}

bool ClickAt(TControl& control, int x, int y, TShiftState shift) {
  return Press(control, mbLeft, shift, x, y, false);
}

bool DblClick(TControl& control) {
  return DblClickAt(control, control.ClientWidth() / 2, control.ClientHeight() / 2);
}

bool DblClickAt(TControl& control, int x, int y) {
  return Press(control, mbLeft, {}, x, y, true);
}

bool RightClick(TControl& control) {
  return Press(control, mbRight, {}, control.ClientWidth() / 2, control.ClientHeight() / 2, false);
}

bool MouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
  if (!AcceptsInput(control)) return false;
  HeldModifiers held(shift);
  ActivateFormOf(control);
  Deliver(control, button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN,
          MouseKeys(shift, button == mbRight ? MK_RBUTTON : MK_LBUTTON), MakeLParam(x, y));
  return true;
}

bool MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
  if (!AcceptsInput(control)) return false;
  HeldModifiers held(shift);
  Deliver(control, button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP, MouseKeys(shift, 0),
          MakeLParam(x, y));
  return true;
}

bool MouseMove(TControl& control, TShiftState shift, int x, int y) {
  if (!AcceptsInput(control)) return false;
  HeldModifiers held(shift);
  Deliver(control, WM_MOUSEMOVE, MouseKeys(shift, 0), MakeLParam(x, y));
  return true;
}

// Clicks 2 pixels inside the item's left edge, at its vertical middle.
bool ClickListItem(TListView& list, int index, TShiftState shift) {
  if (index < 0 || index >= list.Items().Count()) return false;
  TRect r = list.ItemRect(index);
  return ClickAt(list, r.Left + 2, r.Top + r.Height() / 2, shift);
}

bool DblClickListItem(TListView& list, int index) {
  if (index < 0 || index >= list.Items().Count()) return false;
  TRect r = list.ItemRect(index);
  return DblClickAt(list, r.Left + 2, r.Top + r.Height() / 2);
}

// x is the sum of the preceding column widths. A header height of 0 means there is nothing to
// click.
bool ClickColumnHeader(TListView& list, int column) {
  if (column < 0 || column >= list.Columns().Count() || list.HeaderHeight() == 0) return false;
  int x = 0;
  for (int i = 0; i < column; ++i) x += list.Columns().Items(i).Width();
  return ClickAt(list, x + 2, list.HeaderHeight() / 2);
}

// TabRect is empty for a tab that cannot be clicked, and then false is returned.
bool ClickTab(TPageControl& pages, int tabIndex) {
  TRect r = pages.TabRect(tabIndex);
  if (r.IsEmpty()) return false;
  return ClickAt(pages, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// Clicks first so the box gets focus, then drops it down, selects as the user would, and closes
// it, rechecking ref before each step. An exception from a handler goes to HandleException and is
// not propagated.
bool ChooseComboItem(TComboBox& combo, int index) {
  if (index < 0 || index >= combo.Items().Count()) return false;
  // The click's focus handlers may free the combo box.
  ObjectRef<TComboBox> ref(&combo);
  if (!Click(combo)) return false;
  if (!ref) return true;
  try {
    if (!ref->DroppedDown()) ref->SetDroppedDown(true);
    if (ref) ref->SelectByUser(index);
    if (ref) ref->SetDroppedDown(false);
  } catch (const std::exception& error) {
    Application().HandleException(ref.Get(), error);
  }
  return true;
}

// Clicks the cell's centre. With default sizes, cell (2, 1) is clicked at (162, 37). A fixed cell
// is still clicked, but FocusCell will not select it.
bool ClickCell(TCustomGrid& grid, int col, int row) {
  TRect r = grid.CellRect(col, row);
  if (r.IsEmpty()) return false;
  return ClickAt(grid, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

// Only Enabled and Visible are checked; AcceptsInput is not applied to menu items.
bool ClickMenuItem(TMenuItem& item) {
  if (!item.Enabled() || !item.Visible()) return false;
  try {
    item.Click();
  } catch (const std::exception& error) {
    Application().HandleException(&item, error);
  }
  return true;
}

}  // namespace Input
}  // namespace krp
