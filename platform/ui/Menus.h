#pragma once
// Menus: pop-up menus and their items. Items are components (usually owned by the form)
// arranged in a tree; a menu item frees its sub-items when it is freed. A key that matches
// an enabled item's ShortCut clicks the item (for the pop-up menus of the focused control
// and its parents). Pop-up menus do not open a window here: Popup raises OnPopup and
// records where; whoever acts as the user then clicks an item (Input.h ClickMenuItem).
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Types.h"

namespace krp {

// A key with its modifiers in one word: the key in the low byte, scShift/scCtrl/scAlt above.
using TShortCut = Word;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);

class TMenuItem : public TComponent {
  KRP_CLASS(TMenuItem, TComponent)
  TMenuItem();

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& value) { caption_ = value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value) { shortCut_ = value; }
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& value) { hint_ = value; }
  Byte GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Byte value) { groupIndex_ = value; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool value) { radioItem_ = value; }

  // Sub-items (not owned: the owner of an item is usually the form).
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  void Add(TMenuItem& item);
  void Insert(int index, TMenuItem& item);
  void Remove(TMenuItem& item);
  // The enabled, visible item (this one or below) with this shortcut, or null.
  TMenuItem* FindByShortCut(TShortCut shortCut);

  // Raises OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

 protected:
  void DestroyDependents() override;

 private:
  AnsiString caption_;
  AnsiString hint_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool radioItem_ = false;
  Byte groupIndex_ = 0;
  TShortCut shortCut_ = scNone;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  KRP_CLASS(TMenu, TComponent)
  TMenu();
  // The root item; the menu's entries are its sub-items.
  TMenuItem& Items() const { return *items_; }
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value) { ownerDraw_ = value; }
  // Clicks the item with this key and modifiers; true when there was one.
  bool IsShortCut(Word key, TShiftState shift);

 private:
  TMenuItem* items_;
  bool ownerDraw_ = false;
};

class TPopupMenu : public TMenu {
  KRP_CLASS(TPopupMenu, TMenu)
  TPopupMenu();
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  // The control the menu was last opened for.
  TComponent* PopupComponent() const { return popupComponent_.Get(); }
  void SetPopupComponent(TComponent* component) { popupComponent_ = component; }
  // Opens the menu at a screen point: raises OnPopup.
  virtual void Popup(int x, int y);
  int PopupCount() const { return popupCount_; }
  TPoint PopupPoint() const { return popupPoint_; }
  TNotifyEvent OnPopup;

 private:
  bool autoPopup_ = true;
  ObjectRef<TComponent> popupComponent_;
  int popupCount_ = 0;
  TPoint popupPoint_;
};

}  // namespace krp
