#pragma once
// Simulated user input: keys and mouse clicks delivered as the window system delivers them.
// A key goes to the focused control of the active form: first as the form's dialog key
// (Tab, arrows, Enter and Escape move the focus or press the default or cancel button
// unless the control wants the key; menu and action shortcuts run), then as a key down
// (to the form first when its KeyPreview is on, then to the control; a handler may set the
// key to 0), then as a character (form first with KeyPreview, then the control; Key set to
// #0 swallows it) unless the key was a handled dialog key, then as a key up. Alt with a key
// is an accelerator (the form offers it to its controls). Clicks go to a control at a
// point of its client area as a mouse press and release (a click in another form
// activates that form first).
//
// Input only reaches what a user could reach: a showing control whose parents are all
// enabled, on a form that no modal loop has disabled; otherwise nothing happens and the
// function answers false. Messages that handlers post meanwhile wait for the message loop
// (Application().ProcessMessages()), as they would for a real user.
#include <string_view>

#include "platform/ui/Controls.h"

namespace krp {

class TListView;
class TPageControl;
class TComboBox;
class TCustomGrid;
class TMenuItem;

namespace Input {

// True when a user could act on the control now.
bool AcceptsInput(const TControl& control);
// The control keys go to: the focused control of the active form, or the form itself.
TWinControl* KeyTarget();

// A key pressed and released with the modifiers held.
bool PressKey(Word key, TShiftState shift = {});
// Characters typed, without key-down or key-up messages (double-byte characters arrive as
// their two bytes).
bool TypeText(std::string_view text);
bool TypeChar(char ch);
// The character a key makes with the modifiers (0 for none).
char CharOfKey(Word key, TShiftState shift);

bool Click(TControl& control, TShiftState shift = {});
bool ClickAt(TControl& control, int x, int y, TShiftState shift = {});
bool DblClick(TControl& control);
bool DblClickAt(TControl& control, int x, int y);
bool RightClick(TControl& control);
bool MouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
bool MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
bool MouseMove(TControl& control, TShiftState shift, int x, int y);

// Clicks where a user would to act on a part of a control.
bool ClickListItem(TListView& list, int index, TShiftState shift = {});
bool DblClickListItem(TListView& list, int index);
bool ClickColumnHeader(TListView& list, int column);
bool ClickTab(TPageControl& pages, int tabIndex);
bool ChooseComboItem(TComboBox& combo, int index);
bool ClickCell(TCustomGrid& grid, int col, int row);
// Picks an enabled, visible menu item (from an open pop-up menu, or by its shortcut).
bool ClickMenuItem(TMenuItem& item);

}  // namespace Input
}  // namespace krp
