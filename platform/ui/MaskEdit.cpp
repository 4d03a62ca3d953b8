/*
 * Turns keys and characters into edits of a fixed-layout text governed by a TEditMask. Each edit
 * builds the whole new text and hands it to ReplaceText with the caret position to use, so
 * literals stay where they are and only input positions change. Caret moves skip literals through
 * NextInputPosition and PrevInputPosition, and deleting blanks positions instead of removing them.
 * DoEnter records the text that Escape restores. DoExit validates, and a failure puts the focus
 * back with reEntering_ set, so that text is kept and SuppressAutoSelect reports the return. Text
 * and EditText convert through the mask's TextOf and EditTextOf.
 */
#include "platform/ui/MaskEdit.h"

#include "platform/CodePage.h"
#include "platform/ui/UiExceptions.h"

namespace krp {

// The lambda registers no properties; the published list is on TMaskEdit.
KRP_DEFINE_CLASS(TCustomMaskEdit, [](auto&) {})

TCustomMaskEdit::TCustomMaskEdit() = default;

const AnsiString& TCustomMaskEdit::EditText() const {
  return StoredText();
}

// Takes the shown text as given, literals and blanks included, and puts the caret at the start.
void TCustomMaskEdit::SetEditText(const AnsiString& value) {
  if (StoredText() == value) return;
  ReplaceText(value, 0);
}

// Example: with mask "99/99;0;_" the shown "1_/23" loses its '/', and its blank becomes a space,
// giving "1 23".
AnsiString TCustomMaskEdit::GetText() const {
  AnsiString shown = StoredText();
  return mask_.TextOf(shown);
}

void TCustomMaskEdit::SetText(const AnsiString& value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(value);
    return;
  }
  AnsiString edit = mask_.EditTextOf(value);
  if (StoredText() == edit) return;
  // Text set by the program clears Modified, so leaving the field does not validate it and Escape
  // does not undo it.
  SetModified(false);
  ReplaceText(edit, 0);
}

void TCustomMaskEdit::SetEditMask(const AnsiString& value) {
  if (value == mask_.Mask()) return;
  // The old mask strips its own literals before mask_ is replaced; stripping afterwards would use
  // the new mask's positions.
  AnsiString raw = mask_.RemoveFormat(StoredText());
  mask_ = TEditMask(value);
  AnsiString edit = raw;
  if (IsMasked()) {
    // Characters beyond the new mask's length are dropped before formatting.
    if (static_cast<int>(edit.size()) > mask_.Size())
      edit.resize(static_cast<std::size_t>(mask_.Size()));
    edit = mask_.FormatText(edit, mask_.Blank());
  }
  // MaxLength follows the mask length, and is 0 when unmasked.
  SetMaxLength(IsMasked() ? mask_.Size() : 0);
  if (StoredText() != edit) ReplaceText(edit, 0);
}

void TCustomMaskEdit::ValidateEdit() {
  // Only text the user changed is checked.
  if (!IsMasked() || !Modified()) return;
  int position = 0;
  if (!mask_.Validate(StoredText(), position)) {
    // Back into the field, the caret on the first blank that must be filled.
    reEntering_ = true;
    if (CanFocus()) SetFocus();
    reEntering_ = false;
    // The caret goes to the failing position only after the focus has returned; the throw then
    // ends DoExit early.
    SetSelStart(position);
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
  }
}

void TCustomMaskEdit::DoEnter() {
  // Coming back after a failed check keeps the text to restore from the first entry.
  if (!reEntering_) oldValue_ = StoredText();
  reEntering_ = false;
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  // A failed check keeps the focus in the field (ValidateEdit puts it back); the error
  // reaches the user through the application, and OnExit is not raised.
  ValidateEdit();
  TCustomEdit::DoExit();
}

void TCustomMaskEdit::KeyPress(char& key) {
  // The base KeyPress runs first, and the Escape test sees the key as that call leaves it.
  TCustomEdit::KeyPress(key);
  // Escape restores the text from entry and clears Modified, so leaving no longer validates; the
  // key is then swallowed.
  if (key == 27 && IsMasked() && Modified()) {
    ReplaceText(oldValue_, 0);
    SetModified(false);
    key = 0;
  }
}

// The first input position at or after from, or Size when only literals remain: for "(000)", from
// 4 gives 5.
int TCustomMaskEdit::NextInputPosition(int from) const {
  const auto& positions = mask_.Positions();
  while (from < static_cast<int>(positions.size()) &&
         positions[static_cast<std::size_t>(from)].Literal)
    ++from;
  return from;
}

// The last input position before from, or -1 when there is none: for "(000)", from 1 gives -1.
int TCustomMaskEdit::PrevInputPosition(int from) const {
  const auto& positions = mask_.Positions();
  --from;
  while (from >= 0 && positions[static_cast<std::size_t>(from)].Literal) --from;
  return from;
}

// Blanks the input positions in [from, to), clipped to both the text and the mask, and leaves
// literals; when nothing changes, only the caret moves to from.
void TCustomMaskEdit::ClearPositions(int from, int to) {
  AnsiString edit = StoredText();
  const auto& positions = mask_.Positions();
  for (int i = from;
       i < to && i < static_cast<int>(edit.size()) && i < static_cast<int>(positions.size()); ++i) {
    if (!positions[static_cast<std::size_t>(i)].Literal)
      edit[static_cast<std::size_t>(i)] = mask_.Blank();
  }
  if (edit != StoredText()) {
    SetModified(true);
    ReplaceText(edit, from);
  } else {
    SetSelStart(from);
  }
}

void TCustomMaskEdit::NativeKeyDown(Word key, TShiftState shift) {
  if (!IsMasked()) {
    TCustomEdit::NativeKeyDown(key, shift);
    return;
  }
  // Unshifted Right and Left, Home and Delete are handled here; shifted arrows, End and other keys
  // fall through to the base handler.
  switch (key) {
    case VK_DELETE:
      if (ReadOnly()) return;
      if (SelLength() > 0) {
        ClearPositions(SelStart(), SelStart() + SelLength());
      } else {
        ClearPositions(SelStart(), SelStart() + 1);
      }
      return;
    case VK_RIGHT:
      if (!shift.Contains(ssShift)) {
        // Example for "(000)": from caret 3, min(4, 5) = 4 is the literal ')', so the caret goes
        // on to 5, past the last digit.
        SetSelStart(NextInputPosition(std::min(SelStart() + 1, mask_.Size())));
        return;
      }
      break;
    case VK_LEFT:
      if (!shift.Contains(ssShift)) {
        int p = PrevInputPosition(SelStart());
        // With no input position to the left, the caret lands on the first one, which is 1 for
        // "(000)".
        SetSelStart(p < 0 ? NextInputPosition(0) : p);
        return;
      }
      break;
    case VK_HOME:
      SetSelStart(NextInputPosition(0));
      return;
    default:
      break;
  }
  TCustomEdit::NativeKeyDown(key, shift);
}

void TCustomMaskEdit::NativeChar(char ch) {
  if (!IsMasked()) {
    TCustomEdit::NativeChar(ch);
    return;
  }
  if (ReadOnly()) return;
  auto byte = static_cast<unsigned char>(ch);
  // Byte 8 is Backspace: it blanks the selection, or else the input position before the caret, and
  // leaves the caret there.
  if (byte == 8) {
    if (SelLength() > 0) {
      ClearPositions(SelStart(), SelStart() + SelLength());
    } else {
      int p = PrevInputPosition(SelStart());
      if (p >= 0) ClearPositions(p, p + 1);
    }
    return;
  }
  // Other control bytes are ignored.
  if (byte < 32) return;
  // A lead byte of the ANSI code page is held until the next byte arrives; while one is held, that
  // next byte is taken as its trail whatever it is.
  if (pendingLead_ == 0 && IsLeadByte(byte, GetACP())) {
    pendingLead_ = ch;
    return;
  }
  char lead = pendingLead_;
  pendingLead_ = 0;
  // Typing over a selection first blanks its input positions, then writes at the selection's
  // start.
  if (SelLength() > 0) {
    AnsiString cleared = StoredText();
    const auto& positions = mask_.Positions();
    for (int i = SelStart(); i < SelStart() + SelLength() && i < static_cast<int>(cleared.size());
         ++i) {
      if (!positions[static_cast<std::size_t>(i)].Literal)
        cleared[static_cast<std::size_t>(i)] = mask_.Blank();
    }
    int start = SelStart();
    ReplaceText(cleared, start);
  }
  int at = SelStart();
  const auto& positions = mask_.Positions();
  // Typing the literal the caret stands on steps over it.
  if (lead == 0 && at < mask_.Size() && positions[static_cast<std::size_t>(at)].Literal &&
      positions[static_cast<std::size_t>(at)].Ch == ch) {
    SetSelStart(NextInputPosition(at + 1));
    return;
  }
  // The character goes to the next input position; the text is padded with blanks to the mask
  // length so that this position exists.
  at = NextInputPosition(at);
  AnsiString edit = StoredText();
  if (edit.size() < static_cast<std::size_t>(mask_.Size()))
    edit.resize(static_cast<std::size_t>(mask_.Size()), mask_.Blank());
  if (lead != 0) {
    // A double-byte character needs two free-character positions side by side.
    auto anyChar = [&](int i) {
      return i < mask_.Size() && !positions[static_cast<std::size_t>(i)].Literal &&
             (positions[static_cast<std::size_t>(i)].Ch == 'C' ||
              positions[static_cast<std::size_t>(i)].Ch == 'c');
    };
    // Past the end anyChar is false, so a double-byte character with no room is dropped, not
    // written out of range.
    if (!anyChar(at) || !anyChar(at + 1)) return;
    edit[static_cast<std::size_t>(at)] = lead;
    edit[static_cast<std::size_t>(at) + 1] = ch;
    SetModified(true);
    ReplaceText(edit, NextInputPosition(at + 2));
    return;
  }
  // Accept returns 0 for a refused character, and also when at equals Size because no input
  // position is left; otherwise it returns the character with the position's case applied.
  char accepted = mask_.Accept(at, ch);
  if (accepted == 0) return;
  edit[static_cast<std::size_t>(at)] = accepted;
  SetModified(true);
  ReplaceText(edit, NextInputPosition(at + 1));
}

// Publishes the component's properties and events by name with their accessors.
KRP_DEFINE_COMPONENT(TMaskEdit, [](auto& p) {
  p.Boolean("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect);
  p.Ordinal("BorderStyle", "TBorderStyle", &TMaskEdit::BorderStyle, &TMaskEdit::SetBorderStyle);
  p.Ordinal("CharCase", "TEditCharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase);
  p.Ordinal("Color", "TColor", &TMaskEdit::Color, &TMaskEdit::SetColor);
  p.Boolean("Ctl3D", &TMaskEdit::Ctl3D, &TMaskEdit::SetCtl3D);
  p.Text("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
  p.Boolean("Enabled", &TMaskEdit::Enabled, &TMaskEdit::SetEnabled);
  p.Object("Font", &TMaskEdit::Font, &TMaskEdit::SetFont);
  p.Integer("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength);
  p.Boolean("ParentColor", &TMaskEdit::ParentColor, &TMaskEdit::SetParentColor);
  p.Boolean("ParentCtl3D", &TMaskEdit::ParentCtl3D, &TMaskEdit::SetParentCtl3D);
  p.Boolean("ParentFont", &TMaskEdit::ParentFont, &TMaskEdit::SetParentFont);
  p.Boolean("ParentShowHint", &TMaskEdit::ParentShowHint, &TMaskEdit::SetParentShowHint);
  p.Ordinal("PasswordChar", "Char", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar);
  p.Object("PopupMenu", &TMaskEdit::PopupMenu, &TMaskEdit::SetPopupMenu);
  p.Boolean("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly);
  p.Boolean("ShowHint", &TMaskEdit::ShowHint, &TMaskEdit::SetShowHint);
  p.Integer("TabOrder", &TMaskEdit::TabOrder, &TMaskEdit::SetTabOrder);
  p.Boolean("TabStop", &TMaskEdit::TabStop, &TMaskEdit::SetTabStop);
  p.Text("Text", &TMaskEdit::Text, &TMaskEdit::SetText);
  p.Boolean("Visible", &TMaskEdit::Visible, &TMaskEdit::SetVisible);
  p.Event("OnChange", &TMaskEdit::OnChange);
  p.Event("OnClick", &TMaskEdit::OnClick);
  p.Event("OnDblClick", &TMaskEdit::OnDblClick);
  p.Event("OnEnter", &TMaskEdit::OnEnter);
  p.Event("OnExit", &TMaskEdit::OnExit);
  p.Event("OnKeyDown", &TMaskEdit::OnKeyDown);
  p.Event("OnKeyPress", &TMaskEdit::OnKeyPress);
  p.Event("OnKeyUp", &TMaskEdit::OnKeyUp);
  p.Event("OnMouseDown", &TMaskEdit::OnMouseDown);
  p.Event("OnMouseMove", &TMaskEdit::OnMouseMove);
  p.Event("OnMouseUp", &TMaskEdit::OnMouseUp);
})

TMaskEdit::TMaskEdit() = default;

}  // namespace krp
