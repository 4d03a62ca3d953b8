#pragma once
// A radio group built from the module's own radio buttons (TKvGroupButton), one per line
// of Items, arranged in Columns (1 .. 16) inside a group box, as the platform's radio group
// arranges its own. The buttons are not stored with a form: they are rebuilt from Items
// whenever Items changes.
//
// ItemIndex is limited to -1 .. the last item. Writing it unchecks the old button and checks
// the new one; a button's click is the group's, so checking it raises the group's OnClick,
// as a user's click on a button does. Rebuilding the buttons raises no OnClick.
// Enabling or disabling the group does the same to every button.
#include "controls/KvRadioButton.h"
#include "platform/ui/Panels.h"

namespace krp {

class TKvRadioGroup : public TCustomRadioGroup {
  KRP_CLASS(TKvRadioGroup, TCustomRadioGroup)
  TKvRadioGroup();

  // The group makes only TKvGroupButtons. Raises EListError for an index outside
  // 0 .. ButtonCount-1.
  TKvGroupButton* Buttons(int index) const;

 protected:
  TRadioButton& CreateButton() override;
  // With the click let through: the button's click is the group's.
  void CheckItemButton(TRadioButton& button) override;

 private:
  void ButtonClick(TObject* sender);
};

}  // namespace krp
