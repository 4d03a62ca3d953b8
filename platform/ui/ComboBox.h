#pragma once
// Combo boxes. csDropDownList shows the selected item only (Text is that item); csDropDown
// also lets the user type a text of its own. ItemIndex follows its item when items are
// inserted or deleted before it, and becomes -1 when its item goes. Writing ItemIndex or
// Text raises no OnChange; the user's choices and typing do (OnSelect too for a choice).
// Typing into a drop-down combo selects the item that equals the typed text (ignoring
// case), or none.
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/StringList.h"

namespace krp {

enum TComboBoxStyle : std::uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

class TComboBox;

// A combo box's items; changes keep the combo's selection on its item.
class TComboBoxStrings : public TStrings {
  KRP_CLASS(TComboBoxStrings, TStrings)
  explicit TComboBoxStrings(TComboBox& combo) : combo_(combo) {}
  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& value) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const AnsiString& value) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const AnsiString& value) override;

 private:
  struct Item {
    AnsiString Text;
    TObject* Object = nullptr;
  };
  TComboBox& combo_;
  std::vector<Item> items_;
};

class TComboBox : public TWinControl {
  KRP_CLASS(TComboBox, TWinControl)
  TComboBox();
  ~TComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  TStrings& Items() const { return *items_; }
  void SetItems(const TStrings& value);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  AnsiString GetText() const override;
  void SetText(const AnsiString& value) override;
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool value);

  // What a user's pick of an item from the list does: select it, OnChange, OnSelect.
  void SelectByUser(int index);

  unsigned DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  virtual void Change();
  void NativeKeyDown(Word key, TShiftState shift) override;
  void NativeChar(char ch) override;
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

 private:
  friend class TComboBoxStrings;
  void ItemInserted(int index);
  void ItemDeleted(int index);
  void ItemsCleared();
  void UserTyped(const AnsiString& text);

  std::unique_ptr<TComboBoxStrings> items_;
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;
  bool sorted_ = false;
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  int dropDownCount_ = 8;
  int itemHeight_ = 16;
  bool droppedDown_ = false;
  char pendingLead_ = 0;
};

}  // namespace krp
