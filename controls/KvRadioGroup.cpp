#include "controls/KvRadioGroup.h"

namespace krp {

KRP_DEFINE_COMPONENT(TKvRadioGroup, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TKvRadioGroup::Align, &TKvRadioGroup::SetAlign);
  p.Text("Caption", &TKvRadioGroup::Caption, &TKvRadioGroup::SetCaption);
  p.Ordinal("Color", "TColor", &TKvRadioGroup::Color, &TKvRadioGroup::SetColor);
  p.Integer("Columns", &TKvRadioGroup::Columns, &TKvRadioGroup::SetColumns);
  p.Boolean("Ctl3D", &TKvRadioGroup::Ctl3D, &TKvRadioGroup::SetCtl3D);
  p.Boolean("Enabled", &TKvRadioGroup::Enabled, &TKvRadioGroup::SetEnabled);
  p.Object("Font", &TKvRadioGroup::Font, &TKvRadioGroup::SetFont);
  p.Integer("ItemIndex", &TKvRadioGroup::ItemIndex, &TKvRadioGroup::SetItemIndex);
  p.Object("Items", &TKvRadioGroup::Items, &TKvRadioGroup::SetItems);
  p.Boolean("ParentColor", &TKvRadioGroup::ParentColor, &TKvRadioGroup::SetParentColor);
  p.Boolean("ParentCtl3D", &TKvRadioGroup::ParentCtl3D, &TKvRadioGroup::SetParentCtl3D);
  p.Boolean("ParentFont", &TKvRadioGroup::ParentFont, &TKvRadioGroup::SetParentFont);
  p.Boolean("ParentShowHint", &TKvRadioGroup::ParentShowHint, &TKvRadioGroup::SetParentShowHint);
  p.Object("PopupMenu", &TKvRadioGroup::PopupMenu, &TKvRadioGroup::SetPopupMenu);
  p.Boolean("ShowHint", &TKvRadioGroup::ShowHint, &TKvRadioGroup::SetShowHint);
  p.Integer("TabOrder", &TKvRadioGroup::TabOrder, &TKvRadioGroup::SetTabOrder);
  p.Boolean("TabStop", &TKvRadioGroup::TabStop, &TKvRadioGroup::SetTabStop);
  p.Boolean("Visible", &TKvRadioGroup::Visible, &TKvRadioGroup::SetVisible);
  p.Event("OnClick", &TKvRadioGroup::OnClick);
  p.Event("OnEnter", &TKvRadioGroup::OnEnter);
  p.Event("OnExit", &TKvRadioGroup::OnExit);
})

TKvRadioGroup::TKvRadioGroup() = default;

TKvGroupButton* TKvRadioGroup::Buttons(int index) const {
  return static_cast<TKvGroupButton*>(inherited::Buttons(index));
}

TRadioButton& TKvRadioGroup::CreateButton() {
  auto& button = Create<TKvGroupButton>(this);
  button.OnClick = TNotifyEvent(this, &TKvRadioGroup::ButtonClick);
  return button;
}

void TKvRadioGroup::CheckItemButton(TRadioButton& button) {
  button.SetChecked(true);
}

void TKvRadioGroup::ButtonClick(TObject* sender) {
  if (auto* button = dynamic_cast<TKvGroupButton*>(sender)) ButtonClicked(*button);
}

}  // namespace krp
