#include "controls/KvRadioGroup.h"

#include <algorithm>
#include <string>

#include "platform/ui/UiExceptions.h"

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

TKvRadioGroup::TKvRadioGroup() : items_(std::make_unique<TStringList>()) {
  items_->OnChange = TNotifyEvent(this, &TKvRadioGroup::ItemsChanged);
}

TKvRadioGroup::~TKvRadioGroup() {
  items_->OnChange = nullptr;
}

TKvGroupButton* TKvRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return buttons_[static_cast<std::size_t>(index)];
}

void TKvRadioGroup::ItemsChanged(TObject*) {
  if (IsLoading() || IsDestroying()) return;
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  Rebuild();
}

void TKvRadioGroup::Rebuild() {
  updating_ = true;
  while (static_cast<int>(buttons_.size()) > items_->Count()) buttons_.back()->Free();
  while (static_cast<int>(buttons_.size()) < items_->Count()) {
    auto& button = Create<TKvGroupButton>(this);
    button.SetVisible(false);
    button.SetEnabled(Enabled());
    button.SetParentShowHint(false);
    button.OnClick = TNotifyEvent(this, &TKvRadioGroup::ButtonClick);
    button.SetParent(this);
    buttons_.push_back(&button);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->SetCaption(items_->Get(static_cast<int>(i)));
    buttons_[i]->SetChecked(static_cast<int>(i) == itemIndex_);
  }
  updating_ = false;
  ArrangeButtons();
  Invalidate();
}

void TKvRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || IsLoading()) return;
  const int count = static_cast<int>(buttons_.size());
  const int perColumn = (count + columns_ - 1) / columns_;
  const int buttonWidth = (Width() - 10) / columns_;
  const int textHeight = TextHeightOf(Font());
  const int freeHeight = Height() - textHeight - 5;
  const int buttonHeight = freeHeight / perColumn;
  const int topMargin = (freeHeight % perColumn) / 2 + textHeight + 1;
  for (int i = 0; i < count; ++i) {
    TKvGroupButton* button = buttons_[static_cast<std::size_t>(i)];
    button->SetBounds((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                      buttonWidth, buttonHeight);
    button->SetVisible(true);
  }
}

void TKvRadioGroup::SetItemIndex(int value) {
  if (IsLoading()) {
    itemIndex_ = value;
    return;
  }
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) Buttons(itemIndex_)->SetChecked(false);
  itemIndex_ = value;
  if (value >= 0) Buttons(value)->SetChecked(true);
}

void TKvRadioGroup::SetColumns(int value) {
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
  Invalidate();
}

void TKvRadioGroup::ButtonClick(TObject* sender) {
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), sender);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TKvRadioGroup::Loaded() {
  inherited::Loaded();
  itemIndex_ = std::min(itemIndex_, items_->Count() - 1);
  Rebuild();
}

void TKvRadioGroup::Resize() {
  inherited::Resize();
  ArrangeButtons();
}

// A button freed from outside leaves the group's list.
void TKvRadioGroup::Notification(TComponent& component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), &component);
  if (it != buttons_.end()) buttons_.erase(it);
}

void TKvRadioGroup::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ENABLEDCHANGED:
      for (TKvGroupButton* button : buttons_) button->SetEnabled(Enabled());
      break;
    case CM_FONTCHANGED:
      inherited::WndProc(message);
      ArrangeButtons();
      return;
    default:
      break;
  }
  inherited::WndProc(message);
}

}  // namespace krp
