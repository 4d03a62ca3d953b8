#pragma once
// A radio group built from the module's own radio buttons (TKvGroupButton), one per line
// of Items, arranged in Columns (1 .. 16) inside a group box. The buttons are not stored
// with a form: they are rebuilt from Items whenever Items changes.
//
// ItemIndex is limited to -1 .. the last item. Writing it unchecks the old button and checks
// the new one; a button's click is the group's, so checking it raises the group's OnClick,
// as a user's click on a button does. Rebuilding the buttons raises no OnClick.
// Enabling or disabling the group does the same to every button.
#include <memory>
#include <vector>

#include "controls/KvRadioButton.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StringList.h"

namespace krp {

class TKvRadioGroup : public TCustomGroupBox {
  KRP_CLASS(TKvRadioGroup, TCustomGroupBox)
  TKvRadioGroup();
  ~TKvRadioGroup() override;

  TStrings& Items() const { return *items_; }
  void SetItems(const TStrings& value) { items_->Assign(value); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  int Columns() const { return columns_; }
  void SetColumns(int value);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // Raises EListError for an index outside 0 .. ButtonCount-1.
  TKvGroupButton* Buttons(int index) const;

 protected:
  void Loaded() override;
  void Resize() override;
  void Notification(TComponent& component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 private:
  void ItemsChanged(TObject* sender);
  void Rebuild();
  void ArrangeButtons();
  void ButtonClick(TObject* sender);

  std::unique_ptr<TStringList> items_;
  std::vector<TKvGroupButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

}  // namespace krp
