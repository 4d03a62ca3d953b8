/*
 * Implements the combo box and the item list it owns, and publishes the combo's properties by
 * name. TComboBoxStrings stores each item's text and object pointer, and after every insert,
 * delete or clear it calls back into the combo (ItemInserted, ItemDeleted, ItemsCleared) so that
 * itemIndex_ stays on the same item. Native key, character and mouse input goes through
 * SelectByUser and UserTyped, which raise OnChange (and OnSelect for a pick), while SetItemIndex
 * and SetText raise neither. In csDropDownList and the owner-draw styles the text is the selected
 * item's text; in the others it is the stored text.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/TextCase.h"
#include "platform/ui/UiExceptions.h"

namespace krp {

// ---------------------------------------------------------------- TComboBoxStrings

KRP_DEFINE_CLASS(TComboBoxStrings, [](auto&) {})

AnsiString TComboBoxStrings::Get(int index) const {
  // Indexes outside 0..Count()-1 are passed to IndexError.
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].Text;
}

void TComboBoxStrings::Put(int index, const AnsiString& value) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_[static_cast<std::size_t>(index)].Text = value;
  // Repaints because the shown text may change; the selection index stays as it is.
  combo_.Invalidate();
}

TObject* TComboBoxStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].Object;
}

void TComboBoxStrings::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) IndexError(index);
  // Only the pointer is kept; Delete and Clear erase it without freeing the object.
  items_[static_cast<std::size_t>(index)].Object = object;
}

void TComboBoxStrings::Insert(int index, const AnsiString& value) {
  // Index Count() is allowed here and appends the item.
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{value, nullptr});
  combo_.ItemInserted(index);
}

int TComboBoxStrings::Add(const AnsiString& value) {
  int index = Count();
  // A sorted list puts the new item after every item that compares less or equal, so equal texts
  // keep their order of arrival; adding "banana" to "apple", "cherry" stops at index 1.
  if (combo_.Sorted()) {
    index = 0;
    while (index < Count() &&
           AnsiCompareText(items_[static_cast<std::size_t>(index)].Text, value) <= 0)
      ++index;
  }
  // Going through Insert keeps the combo's selection in step.
  Insert(index, value);
  return index;
}

void TComboBoxStrings::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_.erase(items_.begin() + index);
  combo_.ItemDeleted(index);
}

void TComboBoxStrings::Clear() {
  // The combo then drops its selection to -1.
  items_.clear();
  combo_.ItemsCleared();
}

// ---------------------------------------------------------------- TComboBox

KRP_DEFINE_COMPONENT(TComboBox, [](auto& p) {
  p.Ordinal("CharCase", "TEditCharCase", &TComboBox::CharCase, &TComboBox::SetCharCase);
  p.Ordinal("Color", "TColor", &TComboBox::Color, &TComboBox::SetColor);
  p.Boolean("Ctl3D", &TComboBox::Ctl3D, &TComboBox::SetCtl3D);
  p.Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
  p.Boolean("Enabled", &TComboBox::Enabled, &TComboBox::SetEnabled);
  p.Object("Font", &TComboBox::Font, &TComboBox::SetFont);
  p.Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight);
  p.Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
  p.Object("Items", &TComboBox::Items, &TComboBox::SetItems);
  p.Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength);
  p.Boolean("ParentColor", &TComboBox::ParentColor, &TComboBox::SetParentColor);
  p.Boolean("ParentCtl3D", &TComboBox::ParentCtl3D, &TComboBox::SetParentCtl3D);
  p.Boolean("ParentFont", &TComboBox::ParentFont, &TComboBox::SetParentFont);
  p.Boolean("ParentShowHint", &TComboBox::ParentShowHint, &TComboBox::SetParentShowHint);
  p.Object("PopupMenu", &TComboBox::PopupMenu, &TComboBox::SetPopupMenu);
  p.Boolean("ShowHint", &TComboBox::ShowHint, &TComboBox::SetShowHint);
  p.Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted);
  p.Ordinal("Style", "TComboBoxStyle", &TComboBox::Style, &TComboBox::SetStyle);
  p.Integer("TabOrder", &TComboBox::TabOrder, &TComboBox::SetTabOrder);
  p.Boolean("TabStop", &TComboBox::TabStop, &TComboBox::SetTabStop);
  p.Text("Text", &TComboBox::Text, &TComboBox::SetText);
  p.Boolean("Visible", &TComboBox::Visible, &TComboBox::SetVisible);
  p.Event("OnChange", &TComboBox::OnChange);
  p.Event("OnClick", &TComboBox::OnClick);
  p.Event("OnCloseUp", &TComboBox::OnCloseUp);
  p.Event("OnDblClick", &TComboBox::OnDblClick);
  p.Event("OnDropDown", &TComboBox::OnDropDown);
  p.Event("OnEnter", &TComboBox::OnEnter);
  p.Event("OnExit", &TComboBox::OnExit);
  p.Event("OnKeyDown", &TComboBox::OnKeyDown);
  p.Event("OnKeyPress", &TComboBox::OnKeyPress);
  p.Event("OnKeyUp", &TComboBox::OnKeyUp);
  p.Event("OnSelect", &TComboBox::OnSelect);
})

TComboBox::TComboBox() : items_(std::make_unique<TComboBoxStrings>(*this)) {
  // New combos are 145 by 24, take part in tabbing and keep their own colour.
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csFocusOnMouseDown});
  SetBounds(0, 0, 145, 24);
  SetTabStop(true);
  SetParentColor(false);
}

TComboBox::~TComboBox() = default;

void TComboBox::SetStyle(TComboBoxStyle value) {
  // Only repaints; itemIndex_ and the stored text are left as they are.
  if (style_ == value) return;
  style_ = value;
  Invalidate();
}

void TComboBox::SetItems(const TStrings& value) {
  items_->Assign(value);
}

void TComboBox::SetItemIndex(int value) {
  // Out-of-range values, including below -1, clear the selection: 5 with three items becomes -1.
  if (value < -1 || value >= items_->Count()) value = -1;
  itemIndex_ = value;
  // Editable styles copy the item's text into the stored text so that Text matches the selection.
  if (style_ != csDropDownList) StoreText(value >= 0 ? items_->Get(value) : AnsiString());
  Invalidate();
}

AnsiString TComboBox::GetText() const {
  // These styles have no text of their own: Text is the selected item's text, or empty.
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
    return itemIndex_ >= 0 ? items_->Get(itemIndex_) : AnsiString();
  }
  return StoredText();
}

void TComboBox::SetText(const AnsiString& value) {
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
    // Only an existing item can be chosen; text not in the list is ignored and the selection kept.
    int index = items_->IndexOf(value);
    if (index >= 0) SetItemIndex(index);
    return;
  }
  // The selection is not changed, even when the new text matches no item.
  if (StoredText() == value) return;
  StoreText(value);
  Invalidate();
}

void TComboBox::SetSorted(bool value) {
  if (sorted_ == value) return;
  sorted_ = value;
  // Turning sorting off leaves the items in their current order.
  if (!value) return;
  // The selected text is kept first because Clear below resets itemIndex_ to -1.
  AnsiString selected = itemIndex_ >= 0 ? items_->Get(itemIndex_) : AnsiString();
  bool hadSelection = itemIndex_ >= 0;
  std::vector<AnsiString> lines = items_->ToVector();
  // A stable sort keeps items that compare equal in their previous order.
  std::stable_sort(lines.begin(), lines.end(), [](const AnsiString& a, const AnsiString& b) {
    return AnsiCompareText(a, b) < 0;
  });
  items_->Clear();
  // Inserting at the end appends each line without the per-item position search Add would do now
  // that sorted_ is set.
  for (const AnsiString& line : lines) items_->Insert(items_->Count(), line);
  // IndexOf finds the first equal text, so with duplicates the selection may move to an earlier
  // copy.
  if (hadSelection) itemIndex_ = items_->IndexOf(selected);
}

void TComboBox::SetDroppedDown(bool value) {
  // OnDropDown and OnCloseUp fire only when the state actually changes.
  if (droppedDown_ == value) return;
  droppedDown_ = value;
  if (value) {
    OnDropDown(this);
  } else {
    OnCloseUp(this);
  }
}

void TComboBox::ItemInserted(int index) {
  // A selection at or after the insert point moves down one: with itemIndex_ 2, inserting at 1
  // gives 3 and inserting at 3 leaves 2.
  if (itemIndex_ >= index && itemIndex_ >= 0) ++itemIndex_;
  Invalidate();
}

void TComboBox::ItemDeleted(int index) {
  // Deleting the selected item clears the selection; deleting one before it shifts it up, so 4
  // becomes 3 after deleting index 1.
  if (itemIndex_ == index) {
    itemIndex_ = -1;
  } else if (itemIndex_ > index) {
    --itemIndex_;
  }
  Invalidate();
}

void TComboBox::ItemsCleared() {
  itemIndex_ = -1;
  Invalidate();
}

// Virtual so subclasses can react before or instead of OnChange.
void TComboBox::Change() {
  OnChange(this);
}

void TComboBox::SelectByUser(int index) {
  if (index < 0 || index >= items_->Count()) return;
  // Taken before any handler runs; OnSelect below is raised only if self still tests true after
  // OnChange.
  ObjectRef<TComboBox> self(this);
  // Worked out before SetItemIndex overwrites the state: in an editable style, typed "red" with
  // item "Red" selected makes picking "Red" a change, since the stored text differs.
  bool changed =
      index != itemIndex_ || (style_ != csDropDownList && StoredText() != items_->Get(index));
  SetItemIndex(index);
  if (changed) {
    Change();
    if (self) OnSelect(this);
  }
}

void TComboBox::UserTyped(const AnsiString& text) {
  // Unchanged text raises nothing; otherwise the selection becomes the first item equal to the
  // text ignoring case, or -1.
  if (StoredText() == text) return;
  StoreText(text);
  itemIndex_ = -1;
  for (int i = 0; i < items_->Count(); ++i) {
    if (AnsiSameText(items_->Get(i), text)) {
      itemIndex_ = i;
      break;
    }
  }
  Invalidate();
  Change();
}

void TComboBox::NativeKeyDown(Word key, TShiftState shift) {
  int count = items_->Count();
  // An empty list ignores navigation keys.
  if (count == 0) return;
  switch (key) {
    case VK_DOWN:
      // Alt+Down toggles the list instead of moving the selection.
      if (shift.Contains(ssAlt)) {
        SetDroppedDown(!droppedDown_);
        return;
      }
      // From -1 this selects item 0; on the last item it stays there.
      SelectByUser(std::min(itemIndex_ + 1, count - 1));
      return;
    case VK_UP:
      // From -1 or 0 this selects item 0.
      SelectByUser(std::max(itemIndex_ - 1, 0));
      return;
    case VK_HOME:
      SelectByUser(0);
      return;
    case VK_END:
      SelectByUser(count - 1);
      return;
    case VK_RETURN:
    // Both only close the list; the selection is neither confirmed nor restored.
    case VK_ESCAPE:
      SetDroppedDown(false);
      return;
    default:
      return;
  }
}

void TComboBox::NativeChar(char ch) {
  auto byte = static_cast<unsigned char>(ch);
  if (style_ == csDropDownList) {
    if (byte < 32) return;
    // A typed character selects the next item that starts with it.
    int count = items_->Count();
    // The search starts after the current item and wraps: with four items and itemIndex_ 2 it
    // tries 3, 0, 1, 2, so pressing the same key cycles through the items with that initial.
    for (int k = 1; k <= count; ++k) {
      int i = (itemIndex_ + k) % count;
      AnsiString item = items_->Get(i);
      // Only the item's first byte is compared with the typed byte.
      if (!item.empty() && AnsiSameText(item.substr(0, 1), AnsiString(1, ch))) {
        SelectByUser(i);
        return;
      }
    }
    return;
  }
  AnsiString text = StoredText();
  // Backspace removes the last whole character; the walk from the start is needed because in a
  // multibyte code page a trailing byte cannot be told from a lead byte by looking backwards.
  if (byte == 8) {
    if (!text.empty()) {
      std::size_t start = 0;
      std::size_t last = 0;
      while (start < text.size()) {
        last = start;
        start += CharLengthAt(text, start, GetACP());
      }
      text.erase(last);
      UserTyped(text);
    }
    return;
  }
  if (byte < 32) return;
  // A lead byte waits in pendingLead_ for its trail byte so that case conversion and MaxLength
  // apply to the whole character.
  if (pendingLead_ == 0 && IsLeadByte(byte, GetACP())) {
    pendingLead_ = ch;
    return;
  }
  AnsiString typed = pendingLead_ != 0 ? AnsiString{pendingLead_, ch} : AnsiString(1, ch);
  pendingLead_ = 0;
  if (charCase_ == ecUpperCase) typed = AnsiUpperCase(typed);
  if (charCase_ == ecLowerCase) typed = AnsiLowerCase(typed);
  // MaxLength 0 means no limit and counts bytes: with MaxLength 5 and 4 bytes of text, a two-byte
  // character is refused whole.
  if (maxLength_ > 0 && static_cast<int>(text.size() + typed.size()) > maxLength_) return;
  UserTyped(text + typed);
}

void TComboBox::NativeMouseDown(TMouseButton button, TShiftState, int, int) {
  // A left click toggles the list only on a focused combo.
  if (button == mbLeft && Focused()) SetDroppedDown(!droppedDown_);
}

void TComboBox::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  TRect inside = ClientRect();
  DrawSunkenEdge(canvas, inside);
  // The drop-down button, with its arrow.
  TRect button{inside.Right - 16, inside.Top, inside.Right, inside.Bottom};
  DrawRaisedEdge(canvas, button);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(button);
  const int x = button.Left + button.Width() / 2, y = button.Top + button.Height() / 2 - 1;
  canvas.Pen().Color = Enabled() ? clBtnText : clGrayText;
  // Four rows of shrinking length, 7, 5, 3 and 1 units wide, form the downward arrow centred in
  // the button.
  for (int i = 0; i < 4; ++i) {
    canvas.MoveTo(x - 3 + i, y + i);
    canvas.LineTo(x + 4 - i, y + i);
  }
  canvas.Brush().Style = bsClear;
  // The text area leaves 2 units on the left and stops 20 short of the right edge, clear of the
  // button.
  TRect r{2, 0, Width() - 20, Height()};
  canvas.DrawText(GetText(), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace krp
