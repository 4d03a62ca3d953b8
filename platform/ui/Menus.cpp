/*
 * Packs keys into shortcuts and keeps the menu-item tree. Each item links to its parent and lists
 * its sub-items without owning them; freeing an item frees its sub-items and unlinks it.
 * TMenu::IsShortCut packs a key with ShortCut, searches the root's entries depth first and clicks
 * the first enabled, visible match.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/ui/UiExceptions.h"

namespace krp {

TShortCut ShortCut(Word key, TShiftState shift) {
  // Keys above one byte give scNone. Example: 'S' (0x53) with Ctrl gives 0x4053.
  if ((key & 0xFF00) != 0) return scNone;
  TShortCut result = key;
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
  // Reverses ShortCut: the low byte is the key, and each modifier bit becomes a shift state.
  key = shortCut & 0xFF;
  shift = {};
  if ((shortCut & scShift) != 0) shift.Include(ssShift);
  if ((shortCut & scCtrl) != 0) shift.Include(ssCtrl);
  if ((shortCut & scAlt) != 0) shift.Include(ssAlt);
}

KRP_DEFINE_COMPONENT(TMenuItem, [](auto& p) {
  p.Text("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
  p.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
  p.Ordinal("GroupIndex", "Byte", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
  p.Text("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
  p.Ordinal("ShortCut", "TShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut);
  p.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
  p.Event("OnClick", &TMenuItem::OnClick);
})

TMenuItem::TMenuItem() = default;

void TMenuItem::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  // Only checking a radio item that has a parent touches siblings. Those with the same GroupIndex
  // are cleared through the field, so their own SetChecked does not run.
  if (value && radioItem_ && parent_ != nullptr) {
    for (TMenuItem* sibling : parent_->items_) {
      if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
        sibling->checked_ = false;
    }
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const {
  if (parent_ == nullptr) return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return static_cast<int>(it - parent_->items_.begin());
}

void TMenuItem::Add(TMenuItem& item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem& item) {
  // An item has one parent at a time; index Count() appends.
  if (item.parent_ != nullptr) throw EInvalidOperation("Menu inserted twice");
  if (index < 0 || index > Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, &item);
  item.parent_ = this;
}

void TMenuItem::Remove(TMenuItem& item) {
  auto it = std::find(items_.begin(), items_.end(), &item);
  // An item that is not a sub-item is ignored.
  if (it == items_.end()) return;
  items_.erase(it);
  item.parent_ = nullptr;
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut shortCut) {
  // A disabled or hidden item hides its whole branch, and a scNone shortcut never matches.
  if (!enabled_ || !visible_) return nullptr;
  if (shortCut_ != scNone && shortCut_ == shortCut) return this;
  for (TMenuItem* item : items_) {
    if (TMenuItem* found = item->FindByShortCut(shortCut)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_) OnClick(this);
}

void TMenuItem::DestroyDependents() {
  // Sub-items go last first. A child already being freed is only unlinked. Freeing any other child
  // unlinks it through its own DestroyDependents, so Remove runs only if it is still listed.
  while (!items_.empty()) {
    TMenuItem* child = items_.back();
    if (child->IsFreeing()) {
      Remove(*child);
      continue;
    }
    child->Free();
    if (std::find(items_.begin(), items_.end(), child) != items_.end()) Remove(*child);
  }
  if (parent_ != nullptr) parent_->Remove(*this);
  TComponent::DestroyDependents();
}

KRP_DEFINE_CLASS(TMenu, [](auto& p) {
  p.Object("Items", &TMenu::Items);
  p.Boolean("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw);
})

TMenu::TMenu() : items_(&Create<TMenuItem>(this)) {}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
  TShortCut sc = ShortCut(key, shift);
  if (sc == scNone) return false;
  // The root item itself is not tested, only its entries and their branches.
  for (int i = 0; i < items_->Count(); ++i) {
    if (TMenuItem* item = items_->Items(i)->FindByShortCut(sc)) {
      item->Click();
      return true;
    }
  }
  return false;
}

KRP_DEFINE_COMPONENT(TPopupMenu, [](auto& p) {
  p.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
})

TPopupMenu::TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y) {
  // Both are recorded before OnPopup so that the handler can read them.
  popupPoint_ = {x, y};
  ++popupCount_;
  OnPopup(this);
}

}  // namespace krp
