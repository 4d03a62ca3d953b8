/*
 * Implements the single-line edit and the multi-line memo, whose text is bytes in the process ANSI
 * code page. Typed keys reach NativeChar and NativeKeyDown, which measure ranges in whole
 * characters through PrevCharStart and NextCharEnd and hand them to UserReplace; UserReplace
 * applies ReadOnly and MaxLength and sets Modified. Program writes go through SetText, which skips
 * those checks and clears Modified. Both paths end in ReplaceText, which stores the text and sends
 * CM_TEXTCHANGED; WndProc turns that message into Change and OnChange. TMemoStrings edits the
 * memo's CR LF text through LineIndex and LineLength, which rebuild the line starts on each call,
 * and writes the whole text back with SetText.
 */
#include "platform/ui/Edit.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/TextCase.h"

namespace krp {
namespace {

// Lone CR or LF become CR LF, as line breaks are in a memo's text.
AnsiString AdjustLineBreaks(std::string_view text) {
  // Example: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n"; each break is CR LF exactly once.
  AnsiString out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // An LF right after a CR belongs to the same break, so it is skipped rather than doubled.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Start offsets of the physical lines of a memo text (at least one line).
std::vector<int> LineStarts(const AnsiString& text) {
  // Offset 0 is always present, so even an empty text has one line. "ab\r\ncd" gives {0, 4}.
  // "ab\r\n" also gives {0, 4}, where the 4 equals the text size and marks an empty last line.
  std::vector<int> starts{0};
  // The bound i + 1 keeps text[i + 1] in range, so a trailing lone CR starts no line.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(static_cast<int>(i + 2));
  }
  return starts;
}

}  // namespace

// ---------------------------------------------------------------- TCustomEdit

KRP_DEFINE_CLASS(TCustomEdit, [](auto&) {})

TCustomEdit::TCustomEdit() {
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFocusOnMouseDown});
  SetBounds(0, 0, 121, 24);
  SetTabStop(true);
  SetParentColor(false);
}

// SetText, SetSelText, SetCharCase and typed characters all pass through this, so the stored text
// follows the current case setting.
AnsiString TCustomEdit::ApplyCharCase(const AnsiString& text) const {
  switch (charCase_) {
    case ecUpperCase:
      return AnsiUpperCase(text);
    case ecLowerCase:
      return AnsiLowerCase(text);
    default:
      return text;
  }
}

void TCustomEdit::SetText(const AnsiString& value) {
  AnsiString text = ApplyCharCase(value);
  // The comparison is made after the case is applied. Writing "abc" to an ecUpperCase edit that
  // holds "ABC" changes nothing: no OnChange is raised and Modified is kept.
  if (StoredText() == text) return;
  // Modified is cleared only when the text really changes, and the caret goes to offset 0.
  modified_ = false;
  ReplaceText(text, 0);
}

void TCustomEdit::ReplaceText(const AnsiString& text, int caret) {
  // The text is stored before CM_TEXTCHANGED is sent, so OnChange handlers see the new text and
  // the collapsed selection. A pending lead byte is dropped, so half of a double-byte character
  // never joins the new content.
  StoreText(text);
  selStart_ = std::clamp(caret, 0, static_cast<int>(text.size()));
  selLength_ = 0;
  pendingLeadByte_ = 0;
  Perform(CM_TEXTCHANGED);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  // Switching case rewrites the stored text and keeps the caret offset. Switching back to ecNormal
  // cannot restore the original case, and this path never touches Modified.
  if (charCase_ == value) return;
  charCase_ = value;
  AnsiString text = ApplyCharCase(StoredText());
  if (text != StoredText()) ReplaceText(text, selStart_);
}

void TCustomEdit::SetPasswordChar(char value) {
  passwordChar_ = value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  borderStyle_ = value;
  Invalidate();
}

// Setting SelStart always collapses the selection, so set it before SelLength.
void TCustomEdit::SetSelStart(int value) {
  selStart_ = std::clamp(value, 0, static_cast<int>(StoredText().size()));
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int value) {
  int length = static_cast<int>(StoredText().size());
  // Example: a text of 5 bytes with SelStart 3 and a value of 10 gives 2; a negative value gives
  // 0.
  selLength_ = std::clamp(value, 0, length - selStart_);
}

AnsiString TCustomEdit::SelText() const {
  return StoredText().substr(static_cast<std::size_t>(selStart_),
                             static_cast<std::size_t>(selLength_));
}

void TCustomEdit::SetSelText(const AnsiString& value) {
  // No ReadOnly or MaxLength check applies here, and Modified is left as it is. The caret lands
  // just after the inserted bytes.
  AnsiString text = StoredText();
  text.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_),
               ApplyCharCase(value));
  ReplaceText(text, selStart_ + static_cast<int>(value.size()));
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(StoredText().size());
}

void TCustomEdit::ClearSelection() {
  // With nothing selected there is no replacement, so no OnChange is raised.
  if (selLength_ > 0) SetSelText(AnsiString());
}

void TCustomEdit::Change() {
  OnChange(this);
}

void TCustomEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED: {
      // self is tested after the inherited handler, so Change runs only while the control still
      // exists. The return keeps the inherited handler from running a second time.
      ObjectRef<TCustomEdit> self(this);
      inherited::WndProc(message);
      if (self) Change();
      return;
    }
    case CM_ENTER:
      // Entering the field selects all of its text only for a single-line edit, only when focus
      // did not come from a left mouse press (which places the caret), and only when the subclass
      // allows it.
      if (autoSelect_ && !IsMultiLine() && !ControlState().Contains(csLButtonDown) &&
          !SuppressAutoSelect()) {
        SelectAll();
      }
      break;
    default:
      break;
  }
  inherited::WndProc(message);
}

// The scan runs forward from offset 0 because a trail byte cannot be told from a lead byte by
// looking backward. Example: "a", a 2-byte character, then "b" (offsets 0, 1 and 3); offset 3
// visits 0, 1 and 3 and returns 1. Offset 0 gives 0.
int TCustomEdit::PrevCharStart(int offset) const {
  const AnsiString& text = StoredText();
  int cp = GetACP();
  int position = 0;
  int last = 0;
  while (position < offset && position < static_cast<int>(text.size())) {
    last = position;
    position += static_cast<int>(CharLengthAt(text, static_cast<std::size_t>(position), cp));
  }
  return last;
}

int TCustomEdit::NextCharEnd(int offset) const {
  const AnsiString& text = StoredText();
  // At or past the end the result is the text size. Otherwise the offset is taken to be the start
  // of a character.
  if (offset >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  return offset + static_cast<int>(CharLengthAt(text, static_cast<std::size_t>(offset), GetACP()));
}

// A MaxLength of 0 means no limit. Refusal (ReadOnly, or nothing fits and nothing is removed)
// returns false and leaves the text, Modified and OnChange untouched.
bool TCustomEdit::UserReplace(int start, int length, const AnsiString& insert) {
  if (readOnly_) return false;
  AnsiString text = StoredText();
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  length = std::clamp(length, 0, static_cast<int>(text.size()) - start);
  AnsiString added = insert;
  if (maxLength_ > 0) {
    // room is the number of bytes left once the replaced range is gone. Example: MaxLength 10, 9
    // bytes of text, length 0 and a 2-byte character to insert give room 1, so keep stays 0 and
    // the insert is refused.
    int room = maxLength_ - (static_cast<int>(text.size()) - length);
    if (room < static_cast<int>(added.size())) {
      // Whole characters only: a double-byte character that does not fit is left out.
      int keep = 0;
      int cp = GetACP();
      while (keep < static_cast<int>(added.size())) {
        int next = keep + static_cast<int>(CharLengthAt(added, static_cast<std::size_t>(keep), cp));
        if (next > room) break;
        keep = next;
      }
      added.resize(static_cast<std::size_t>(std::max(keep, 0)));
      // When length > 0 the range is still deleted, even if none of the inserted text fits.
      if (added.empty() && length == 0) return false;
    }
  }
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), added);
  modified_ = true;
  ReplaceText(text, start + static_cast<int>(added.size()));
  return true;
}

void TCustomEdit::NativeKeyDown(Word key, TShiftState shift) {
  int length = static_cast<int>(StoredText().size());
  // The anchor is the selection start, and the caret is taken to be the selection end.
  int anchor = selStart_;
  int caret = selStart_ + selLength_;
  auto moveTo = [&](int target) {
    target = std::clamp(target, 0, length);
    if (shift.Contains(ssShift)) {
      int from = std::min(anchor, target);
      selLength_ = std::abs(target - anchor);
      selStart_ = from;
    } else {
      selStart_ = target;
      selLength_ = 0;
    }
  };
  switch (key) {
    case VK_LEFT:
      // Without Shift, an existing selection collapses to its start for Left and to its end for
      // Right, rather than moving by one character.
      moveTo(selLength_ > 0 && !shift.Contains(ssShift) ? selStart_ : PrevCharStart(selStart_));
      break;
    case VK_RIGHT:
      moveTo(selLength_ > 0 && !shift.Contains(ssShift) ? caret : NextCharEnd(caret));
      break;
    case VK_HOME:
      moveTo(0);
      break;
    case VK_END:
      moveTo(length);
      break;
    // Delete goes through UserReplace, so ReadOnly refuses it. It removes the selection or else
    // the one whole character after the caret.
    case VK_DELETE:
      if (selLength_ > 0) {
        UserReplace(selStart_, selLength_, AnsiString());
      } else {
        UserReplace(selStart_, NextCharEnd(selStart_) - selStart_, AnsiString());
      }
      break;
    default:
      break;
  }
}

void TCustomEdit::NativeChar(char ch) {
  auto byte = static_cast<unsigned char>(ch);
  // Byte 8 is Backspace. It drops any pending lead byte and removes the selection or else the
  // whole character before the caret.
  if (byte == 8) {
    pendingLeadByte_ = 0;
    if (selLength_ > 0) {
      UserReplace(selStart_, selLength_, AnsiString());
    } else if (selStart_ > 0) {
      int from = PrevCharStart(selStart_);
      UserReplace(from, selStart_ - from, AnsiString());
    }
    return;
  }
  // Any other control character below 32 is ignored.
  if (byte < 32) return;
  AnsiString typed;
  if (pendingLeadByte_ != 0) {
    typed = AnsiString{pendingLeadByte_, ch};
    pendingLeadByte_ = 0;
  } else if (IsLeadByte(byte, GetACP())) {
    pendingLeadByte_ = ch;
    return;
  } else {
    typed = AnsiString(1, ch);
  }
  UserReplace(selStart_, selLength_, ApplyCharCase(typed));
}

void TCustomEdit::PaintField(TCanvas& canvas) {
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  // Only bsSingle gets an edge: a sunken edge with Ctl3D, or else a flat frame in clWindowFrame.
  if (borderStyle_ != bsSingle) return;
  TRect edge = ClientRect();
  if (Ctl3D()) {
    DrawSunkenEdge(canvas, edge);
  } else {
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(edge);
  }
}

void TCustomEdit::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  PaintField(canvas);
  AnsiString shown = StoredText();
  // Every byte is masked, so a double-byte character shows as two mask characters.
  if (passwordChar_ != 0) shown.assign(shown.size(), passwordChar_);
  canvas.Brush().Style = bsClear;
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  TRect r = ClientRect().Inflated(-2, -2);
  canvas.DrawText(shown, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

KRP_DEFINE_COMPONENT(TEdit, [](auto& p) {
  p.Boolean("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect);
  p.Ordinal("BorderStyle", "TBorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle);
  p.Ordinal("CharCase", "TEditCharCase", &TEdit::CharCase, &TEdit::SetCharCase);
  p.Ordinal("Color", "TColor", &TEdit::Color, &TEdit::SetColor);
  p.Boolean("Ctl3D", &TEdit::Ctl3D, &TEdit::SetCtl3D);
  p.Boolean("Enabled", &TEdit::Enabled, &TEdit::SetEnabled);
  p.Object("Font", &TEdit::Font, &TEdit::SetFont);
  p.Boolean("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection);
  p.Integer("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength);
  p.Boolean("ParentColor", &TEdit::ParentColor, &TEdit::SetParentColor);
  p.Boolean("ParentCtl3D", &TEdit::ParentCtl3D, &TEdit::SetParentCtl3D);
  p.Boolean("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont);
  p.Boolean("ParentShowHint", &TEdit::ParentShowHint, &TEdit::SetParentShowHint);
  p.Ordinal("PasswordChar", "Char", &TEdit::PasswordChar, &TEdit::SetPasswordChar);
  p.Object("PopupMenu", &TEdit::PopupMenu, &TEdit::SetPopupMenu);
  p.Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly);
  p.Boolean("ShowHint", &TEdit::ShowHint, &TEdit::SetShowHint);
  p.Integer("TabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder);
  p.Boolean("TabStop", &TEdit::TabStop, &TEdit::SetTabStop);
  p.Text("Text", &TEdit::Text, &TEdit::SetText);
  p.Boolean("Visible", &TEdit::Visible, &TEdit::SetVisible);
  p.Event("OnChange", &TEdit::OnChange);
  p.Event("OnClick", &TEdit::OnClick);
  p.Event("OnDblClick", &TEdit::OnDblClick);
  p.Event("OnEnter", &TEdit::OnEnter);
  p.Event("OnExit", &TEdit::OnExit);
  p.Event("OnKeyDown", &TEdit::OnKeyDown);
  p.Event("OnKeyPress", &TEdit::OnKeyPress);
  p.Event("OnKeyUp", &TEdit::OnKeyUp);
  p.Event("OnMouseDown", &TEdit::OnMouseDown);
  p.Event("OnMouseMove", &TEdit::OnMouseMove);
  p.Event("OnMouseUp", &TEdit::OnMouseUp);
})

TEdit::TEdit() = default;

// ---------------------------------------------------------------- TMemoStrings

KRP_DEFINE_CLASS(TMemoStrings, [](auto&) {})

int TMemoStrings::Count() const {
  // Empty text counts 0 lines. "ab\r\n" gives starts {0, 4}; the last start equals the size, so
  // the count is 1. "ab\r\ncd" counts 2.
  const AnsiString text = memo_.Text();
  if (text.empty()) return 0;
  std::vector<int> starts = LineStarts(text);
  int count = static_cast<int>(starts.size());
  if (starts.back() == static_cast<int>(text.size())) --count;  // an empty last line is not a line
  return count;
}

AnsiString TMemoStrings::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  int start = memo_.LineIndex(index);
  // The line's bytes are returned without their CR LF.
  return memo_.Text().substr(static_cast<std::size_t>(start),
                             static_cast<std::size_t>(memo_.LineLength(index)));
}

void TMemoStrings::Put(int index, const AnsiString& value) {
  if (index < 0 || index >= Count()) IndexError(index);
  AnsiString text = memo_.Text();
  int start = memo_.LineIndex(index);
  // Breaks inside value become CR LF, so putting "x\ny" splits one line into two.
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(memo_.LineLength(index)),
               AdjustLineBreaks(value));
  memo_.SetText(text);
}

void TMemoStrings::Insert(int index, const AnsiString& value) {
  // An index equal to Count appends a line.
  if (index < 0 || index > Count()) IndexError(index);
  AnsiString text = memo_.Text();
  AnsiString line = AdjustLineBreaks(value);
  // Text "ab\r\n" with index 1 inserts "c\r\n" at 4. Text "ab" has no line start at 1, so the else
  // branch inserts "\r\nc" after offset 2, giving "ab\r\nc". Empty text with index 0 gives
  // "c\r\n".
  int start = memo_.LineIndex(index);
  if (start >= 0) {
    text.insert(static_cast<std::size_t>(start), line + "\r\n");
  } else {
    int previous = memo_.LineIndex(index - 1);
    if (previous < 0) return;
    text.insert(static_cast<std::size_t>(previous + memo_.LineLength(index - 1)), "\r\n" + line);
  }
  memo_.SetText(text);
}

void TMemoStrings::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  AnsiString text = memo_.Text();
  int start = memo_.LineIndex(index);
  // Deleting up to the next line's start removes the line's own CR LF. A last line with no break
  // after it loses only its bytes: "ab\r\ncd" with index 1 becomes "ab\r\n".
  int end = memo_.LineIndex(index + 1);
  if (end < 0) end = start + memo_.LineLength(index);
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  memo_.SetText(text);
}

void TMemoStrings::Clear() {
  // Each TMemoStrings change goes through the memo's SetText, so it clears Modified and raises
  // OnChange at most once.
  memo_.SetText(AnsiString());
}

void TMemoStrings::SetText(std::string_view text) {
  memo_.SetText(AdjustLineBreaks(text));
}

// ---------------------------------------------------------------- TCustomMemo

KRP_DEFINE_CLASS(TCustomMemo, [](auto&) {})

TCustomMemo::TCustomMemo() : lines_(std::make_unique<TMemoStrings>(*this)) {
  SetBounds(0, 0, 185, 89);
  // Auto-select is also blocked for memos by IsMultiLine in WndProc.
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetText(const AnsiString& value) {
  // The text is normalized before the base comparison, so writing "a\nb" to a memo that holds
  // "a\r\nb" is no change.
  TCustomEdit::SetText(AdjustLineBreaks(value));
}

void TCustomMemo::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

int TCustomMemo::LineFromChar(int offset) const {
  std::vector<int> starts = LineStarts(StoredText());
  auto it = std::upper_bound(starts.begin(), starts.end(), offset);
  return static_cast<int>(it - starts.begin()) - 1;
}

int TCustomMemo::LineIndex(int line) const {
  std::vector<int> starts = LineStarts(StoredText());
  if (line < 0 || line >= static_cast<int>(starts.size())) return -1;
  return starts[static_cast<std::size_t>(line)];
}

int TCustomMemo::LineLength(int line) const {
  const AnsiString& text = StoredText();
  std::vector<int> starts = LineStarts(text);
  if (line < 0 || line >= static_cast<int>(starts.size())) return 0;
  int end = line + 1 < static_cast<int>(starts.size())
                ? starts[static_cast<std::size_t>(line) + 1] - 2
                : static_cast<int>(text.size());
  return end - starts[static_cast<std::size_t>(line)];
}

TPoint TCustomMemo::CaretPos() const {
  int line = LineFromChar(SelStart());
  return {SelStart() - LineIndex(line), line};
}

void TCustomMemo::SetCaretPos(TPoint value) {
  int start = LineIndex(value.Y);
  // A line that does not exist is ignored. The column is clamped, so moving from a long line to a
  // shorter one lands at the shorter line's end.
  if (start < 0) return;
  SetSelStart(start + std::clamp(value.X, 0, LineLength(value.Y)));
}

unsigned TCustomMemo::DlgCode() const {
  unsigned code = TCustomEdit::DlgCode();
  if (wantReturns_) code |= DLGC_WANTALLKEYS;
  if (wantTabs_) code |= DLGC_WANTTAB;
  return code;
}

void TCustomMemo::NativeChar(char ch) {
  // Enter inserts CR LF as one two-byte replacement, so MaxLength keeps both bytes or neither.
  if (ch == '\r') {
    UserReplace(SelStart(), SelLength(), "\r\n");
    return;
  }
  if (ch == '\t') {
    // Tab is dropped unless WantTabs is set.
    if (wantTabs_) UserReplace(SelStart(), SelLength(), "\t");
    return;
  }
  TCustomEdit::NativeChar(ch);
}

void TCustomMemo::NativeKeyDown(Word key, TShiftState shift) {
  TPoint caret = CaretPos();
  switch (key) {
    case VK_UP:
      // Up and Down keep the byte column. Down stops at the last line that LineIndex knows, which
      // includes the empty line after a trailing break. These moves go through SetSelStart, so
      // Shift does not extend the selection.
      if (caret.Y > 0) SetCaretPos({caret.X, caret.Y - 1});
      return;
    case VK_DOWN:
      if (LineIndex(caret.Y + 1) >= 0) SetCaretPos({caret.X, caret.Y + 1});
      return;
    case VK_HOME:
      SetCaretPos({0, caret.Y});
      return;
    case VK_END:
      SetCaretPos({LineLength(caret.Y), caret.Y});
      return;
    default:
      TCustomEdit::NativeKeyDown(key, shift);
      return;
  }
}

void TCustomMemo::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  PaintField(canvas);
  canvas.Brush().Style = bsClear;
  TRect r = ClientRect().Inflated(-2, -2);
  unsigned flags = DT_NOPREFIX;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  // The text is drawn without DT_SINGLELINE so its CR LF breaks lines. A memo applies no
  // PasswordChar mask and no gray text when disabled.
  canvas.DrawText(StoredText(), r, flags);
}

KRP_DEFINE_COMPONENT(TMemo, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TMemo::Align, &TMemo::SetAlign);
  p.Ordinal("Alignment", "TAlignment", &TMemo::Alignment, &TMemo::SetAlignment);
  p.Ordinal("BorderStyle", "TBorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle);
  p.Ordinal("Color", "TColor", &TMemo::Color, &TMemo::SetColor);
  p.Boolean("Ctl3D", &TMemo::Ctl3D, &TMemo::SetCtl3D);
  p.Boolean("Enabled", &TMemo::Enabled, &TMemo::SetEnabled);
  p.Object("Font", &TMemo::Font, &TMemo::SetFont);
  p.Boolean("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection);
  p.Object("Lines", &TMemo::Lines, &TMemo::SetLines);
  p.Integer("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength);
  p.Boolean("ParentColor", &TMemo::ParentColor, &TMemo::SetParentColor);
  p.Boolean("ParentFont", &TMemo::ParentFont, &TMemo::SetParentFont);
  p.Boolean("ParentShowHint", &TMemo::ParentShowHint, &TMemo::SetParentShowHint);
  p.Object("PopupMenu", &TMemo::PopupMenu, &TMemo::SetPopupMenu);
  p.Boolean("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly);
  p.Ordinal("ScrollBars", "TScrollStyle", &TMemo::ScrollBars, &TMemo::SetScrollBars);
  p.Boolean("ShowHint", &TMemo::ShowHint, &TMemo::SetShowHint);
  p.Integer("TabOrder", &TMemo::TabOrder, &TMemo::SetTabOrder);
  p.Boolean("TabStop", &TMemo::TabStop, &TMemo::SetTabStop);
  p.Boolean("Visible", &TMemo::Visible, &TMemo::SetVisible);
  p.Boolean("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns);
  p.Boolean("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs);
  p.Boolean("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
  p.Event("OnChange", &TMemo::OnChange);
  p.Event("OnClick", &TMemo::OnClick);
  p.Event("OnDblClick", &TMemo::OnDblClick);
  p.Event("OnEnter", &TMemo::OnEnter);
  p.Event("OnExit", &TMemo::OnExit);
  p.Event("OnKeyDown", &TMemo::OnKeyDown);
  p.Event("OnKeyPress", &TMemo::OnKeyPress);
  p.Event("OnKeyUp", &TMemo::OnKeyUp);
  p.Event("OnMouseDown", &TMemo::OnMouseDown);
  p.Event("OnMouseMove", &TMemo::OnMouseMove);
  p.Event("OnMouseUp", &TMemo::OnMouseUp);
})

TMemo::TMemo() = default;

}  // namespace krp
