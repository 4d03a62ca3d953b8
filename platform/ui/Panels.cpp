/*
 * Paints and lays out three kinds of container (panels, group boxes and radio groups) and
 * registers the properties each publishes for streaming. Panels and group boxes report the area
 * left for aligned children through AlignRect and draw their frame and caption in Paint. A radio
 * group keeps one button per line of Items: an Items change runs ItemsChanged, which calls
 * Rebuild, which calls ArrangeButtons. The updating_ flag stops button clicks raised while
 * rebuilding from changing ItemIndex. Group buttons hand their clicks and unconsumed keys back to
 * the radio group that parents them.
 */
#include "platform/ui/Panels.h"

#include <algorithm>

#include "platform/ui/UiExceptions.h"

namespace krp {
// ---------------------------------------------------------------- TCustomPanel

KRP_DEFINE_CLASS(TCustomPanel, [](auto&) {})

TCustomPanel::TCustomPanel() {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csOpaque, csDoubleClicks});
  SetBounds(0, 0, 185, 41);
}

// Each setter here returns early on an unchanged value, so rewriting the same value causes no
// realign or repaint.
void TCustomPanel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

// Realign comes first because AlignRect is computed from these border values, so aligned children
// must be resized before the repaint.
void TCustomPanel::BordersChanged() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (bevelInner_ == value) return;
  bevelInner_ = value;
  BordersChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (bevelOuter_ == value) return;
  bevelOuter_ = value;
  BordersChanged();
}

// Values below 1 become 1, so 0 or -3 both give a one-pixel bevel.
void TCustomPanel::SetBevelWidth(int value) {
  value = std::max(value, 1);
  if (bevelWidth_ == value) return;
  bevelWidth_ = value;
  BordersChanged();
}

// Negative widths become 0.
void TCustomPanel::SetBorderWidth(int value) {
  value = std::max(value, 0);
  if (borderWidth_ == value) return;
  borderWidth_ = value;
  BordersChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  BordersChanged();
}

// Counts the layers Paint draws: frame, outer bevel, border and inner bevel. For example,
// BorderWidth 2, bsSingle and both bevels cut with BevelWidth 1 give inset 2+1+1+1 = 5, so a
// 185x41 client area leaves 175x31.
TRect TCustomPanel::AlignRect() const {
  int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  return ClientRect().Inflated(-inset, -inset);
}

void TCustomPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect r = ClientRect();
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(canvas, r, topLeft, bottomRight, bevelWidth_);
  };
  // FrameRect draws with the brush colour, so the frame takes clWindowFrame, and the rectangle
  // then shrinks by the 1-pixel frame.
  if (borderStyle_ == bsSingle) {
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(r);
    r = r.Inflated(-1, -1);
  }
  bevel(bevelOuter_);
  r = r.Inflated(-borderWidth_, -borderWidth_);
  bevel(bevelInner_);
  // The fill uses a solid brush in Color, and the brush then turns clear so drawing the caption
  // does not paint a second background over it.
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(r);
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsClear;
  // With no extra flag the caption is left-aligned; DT_VCENTER centres it vertically within the
  // single line.
  unsigned flags = DT_SINGLELINE | DT_VCENTER;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (!Caption().empty()) canvas.DrawText(Caption(), r, flags);
}

// Registers each published property's name, type name and getter/setter pair, plus the events, for
// TPanel.
KRP_DEFINE_COMPONENT(TPanel, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TPanel::Align, &TPanel::SetAlign);
  p.Ordinal("Alignment", "TAlignment", &TPanel::Alignment, &TPanel::SetAlignment);
  p.Ordinal("BevelInner", "TPanelBevel", &TPanel::BevelInner, &TPanel::SetBevelInner);
  p.Ordinal("BevelOuter", "TPanelBevel", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
  p.Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
  p.Ordinal("BorderStyle", "TBorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle);
  p.Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
  p.Text("Caption", &TPanel::Caption, &TPanel::SetCaption);
  p.Ordinal("Color", "TColor", &TPanel::Color, &TPanel::SetColor);
  p.Boolean("Ctl3D", &TPanel::Ctl3D, &TPanel::SetCtl3D);
  p.Boolean("Enabled", &TPanel::Enabled, &TPanel::SetEnabled);
  p.Object("Font", &TPanel::Font, &TPanel::SetFont);
  p.Boolean("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint);
  p.Boolean("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor);
  p.Boolean("ParentCtl3D", &TPanel::ParentCtl3D, &TPanel::SetParentCtl3D);
  p.Boolean("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont);
  p.Boolean("ParentShowHint", &TPanel::ParentShowHint, &TPanel::SetParentShowHint);
  p.Object("PopupMenu", &TPanel::PopupMenu, &TPanel::SetPopupMenu);
  p.Boolean("ShowHint", &TPanel::ShowHint, &TPanel::SetShowHint);
  p.Integer("TabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder);
  p.Boolean("TabStop", &TPanel::TabStop, &TPanel::SetTabStop);
  p.Boolean("Visible", &TPanel::Visible, &TPanel::SetVisible);
  p.Event("OnClick", &TPanel::OnClick);
  p.Event("OnDblClick", &TPanel::OnDblClick);
  p.Event("OnEnter", &TPanel::OnEnter);
  p.Event("OnExit", &TPanel::OnExit);
  p.Event("OnMouseDown", &TPanel::OnMouseDown);
  p.Event("OnMouseMove", &TPanel::OnMouseMove);
  p.Event("OnMouseUp", &TPanel::OnMouseUp);
  p.Event("OnResize", &TPanel::OnResize);
})

TPanel::TPanel() = default;

// ---------------------------------------------------------------- TCustomGroupBox

KRP_DEFINE_CLASS(TCustomGroupBox, [](auto&) {})

TCustomGroupBox::TCustomGroupBox() {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks});
  SetBounds(0, 0, 185, 105);
}

// For a 185x105 client area with text height 13: the top moves to 13, the frame inset gives
// {1,14,184,104}, and Ctl3D gives {2,15,183,103}.
TRect TCustomGroupBox::AlignRect() const {
  TRect r = ClientRect();
  r.Top += TextHeightOf(Font());
  r = r.Inflated(-1, -1);
  if (Ctl3D()) r = r.Inflated(-1, -1);
  return r;
}

void TCustomGroupBox::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  int h = canvas.TextHeight();
  // An etched frame: a shadow line with a highlight line beside it.
  canvas.Brush().Color = clBtnHighlight;
  // The highlight rectangle sits one pixel right and down, and the shadow drawn after it covers it
  // except along that offset.
  canvas.FrameRect(TRect{1, h / 2 + 1, Width(), Height()});
  canvas.Brush().Color = clBtnShadow;
  // Both frames start at h / 2, so the top line runs through the middle of the caption.
  canvas.FrameRect(TRect{0, h / 2, Width() - 1, Height() - 1});
  if (!Caption().empty()) {
    // The brush goes back to Color so the caption is drawn with the box's colour rather than the
    // shadow colour left by the frame.
    canvas.Brush().Color = Color();
    if (!Enabled()) canvas.Font().SetColor(clGrayText);
    // The width is measured without the accelerator marker, which is not drawn, and the caption
    // starts at x = 8.
    TRect r = Bounds(8, 0, canvas.TextWidth(StripAccelerator(Caption())), h);
    canvas.DrawText(Caption(), r, DT_SINGLELINE);
  }
}

void TCustomGroupBox::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    // Alt and the caption's accelerator focus the first control inside.
    if (IsAccel(message.WParam, Caption()) && CanFocus()) {
      SelectFirst();
      message.Result = 1;
      return;
    }
  }
  // Realign recomputes children from AlignRect, whose top depends on the font's text height.
  if (message.Msg == CM_FONTCHANGED || message.Msg == CM_TEXTCHANGED) Realign();
  inherited::WndProc(message);
}

KRP_DEFINE_COMPONENT(TGroupBox, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TGroupBox::Align, &TGroupBox::SetAlign);
  p.Text("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption);
  p.Ordinal("Color", "TColor", &TGroupBox::Color, &TGroupBox::SetColor);
  p.Boolean("Ctl3D", &TGroupBox::Ctl3D, &TGroupBox::SetCtl3D);
  p.Boolean("Enabled", &TGroupBox::Enabled, &TGroupBox::SetEnabled);
  p.Object("Font", &TGroupBox::Font, &TGroupBox::SetFont);
  p.Boolean("ParentColor", &TGroupBox::ParentColor, &TGroupBox::SetParentColor);
  p.Boolean("ParentCtl3D", &TGroupBox::ParentCtl3D, &TGroupBox::SetParentCtl3D);
  p.Boolean("ParentFont", &TGroupBox::ParentFont, &TGroupBox::SetParentFont);
  p.Boolean("ParentShowHint", &TGroupBox::ParentShowHint, &TGroupBox::SetParentShowHint);
  p.Object("PopupMenu", &TGroupBox::PopupMenu, &TGroupBox::SetPopupMenu);
  p.Boolean("ShowHint", &TGroupBox::ShowHint, &TGroupBox::SetShowHint);
  p.Integer("TabOrder", &TGroupBox::TabOrder, &TGroupBox::SetTabOrder);
  p.Boolean("TabStop", &TGroupBox::TabStop, &TGroupBox::SetTabStop);
  p.Boolean("Visible", &TGroupBox::Visible, &TGroupBox::SetVisible);
  p.Event("OnClick", &TGroupBox::OnClick);
  p.Event("OnDblClick", &TGroupBox::OnDblClick);
  p.Event("OnEnter", &TGroupBox::OnEnter);
  p.Event("OnExit", &TGroupBox::OnExit);
  p.Event("OnMouseDown", &TGroupBox::OnMouseDown);
  p.Event("OnMouseMove", &TGroupBox::OnMouseMove);
  p.Event("OnMouseUp", &TGroupBox::OnMouseUp);
})

TGroupBox::TGroupBox() = default;

// ---------------------------------------------------------------- TGroupButton

KRP_DEFINE_CLASS(TGroupButton, [](auto&) {})

TGroupButton::TGroupButton() = default;

void TGroupButton::NativeClick() {
  // The base click runs first, so the group sees the button after its own handling; a parent that
  // is not a radio group gets nothing.
  TRadioButton::NativeClick();
  if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) group->ButtonClicked(*this);
}

void TGroupButton::KeyDown(Word& key, TShiftState shift) {
  TRadioButton::KeyDown(key, shift);
  // A key set to 0 by the button's handling counts as consumed and is not passed to the group's
  // OnKeyDown, which gets the group as sender.
  if (key != 0) {
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent()))
      group->OnKeyDown(group, key, shift);
  }
}

void TGroupButton::KeyPress(char& key) {
  TRadioButton::KeyPress(key);
  if (key != 0) {
    if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) group->OnKeyPress(group, key);
  }
}

// ---------------------------------------------------------------- TCustomRadioGroup

KRP_DEFINE_CLASS(TCustomRadioGroup, [](auto&) {})

TCustomRadioGroup::TCustomRadioGroup() : items_(std::make_unique<TStringList>()) {
  // Every change to Items routes through ItemsChanged.
  items_->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // Detaches the handler so the string list, destroyed after this body, cannot call back into the
  // group.
  items_->OnChange = nullptr;
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
  if (index < 0 || index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return buttons_[static_cast<std::size_t>(index)];
}

// The group is the owner, so it frees the button when it is destroyed.
TRadioButton& TCustomRadioGroup::CreateButton() {
  return Create<TGroupButton>(this);
}

void TCustomRadioGroup::CheckItemButton(TRadioButton& button) {
  // Clicks are disabled around SetChecked so checking raises no OnClick.
  button.SetClicksDisabled(true);
  button.SetChecked(true);
  button.SetClicksDisabled(false);
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  // Changes made while loading wait for Loaded, which rebuilds once.
  if (IsLoading() || IsDestroying()) return;
  // Keeps the selection on an existing item: with ItemIndex 4 and Items cut to 3, it becomes 2;
  // emptied Items give -1.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  Rebuild();
}

void TCustomRadioGroup::Rebuild() {
  // While set, ButtonClicked ignores the clicks that SetChecked below may raise.
  updating_ = true;
  while (ButtonCount() > items_->Count()) {
    // The button leaves the list before Free, so Notification finds nothing to erase.
    TRadioButton* b = buttons_.back();
    buttons_.pop_back();
    b->Free();
  }
  while (ButtonCount() < items_->Count()) {
    TRadioButton& b = CreateButton();
    // New buttons stay hidden until ArrangeButtons places and shows them.
    b.SetVisible(false);
    b.SetEnabled(Enabled());
    b.SetParentShowHint(false);
    b.SetParent(this);
    buttons_.push_back(&b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    TRadioButton* b = buttons_[i];
    b->SetCaption(items_->Get(static_cast<int>(i)));
    b->SetClicksDisabled(true);
    b->SetChecked(static_cast<int>(i) == itemIndex_);
    b->SetClicksDisabled(false);
  }
  updating_ = false;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || IsLoading()) return;
  const int count = ButtonCount();
  // Rounds up: 5 buttons in 2 columns give 3 per column.
  const int perColumn = (count + columns_ - 1) / columns_;
  const int buttonWidth = (Width() - 10) / columns_;
  const int textHeight = TextHeightOf(Font());
  const int freeHeight = Height() - textHeight - 5;
  const int buttonHeight = freeHeight / perColumn;
  // Example: Width 185, Height 105, text height 13, 5 buttons in 2 columns: buttonWidth 87,
  // freeHeight 87, buttonHeight 29, topMargin 0 + 14 = 14; button 4 lands at x 95, y 43.
  const int topMargin = (freeHeight % perColumn) / 2 + textHeight + 1;
  for (int i = 0; i < count; ++i) {
    TRadioButton* b = buttons_[static_cast<std::size_t>(i)];
    b->SetBounds((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                 buttonWidth, buttonHeight);
    b->SetVisible(true);
  }
}

void TCustomRadioGroup::SetItemIndex(int value) {
  // While loading, the raw value is kept; Loaded limits it after Items arrives.
  if (IsLoading()) {
    itemIndex_ = value;
    return;
  }
  // With 3 buttons, 7 becomes 2 and -5 becomes -1.
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  // The old button is unchecked directly; the new one is checked through the virtual
  // CheckItemButton.
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) Buttons(itemIndex_)->SetChecked(false);
  itemIndex_ = value;
  if (value >= 0) CheckItemButton(*Buttons(value));
}

void TCustomRadioGroup::SetColumns(int value) {
  // Keeps columns_ at least 1, so the divisions in ArrangeButtons never divide by zero.
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ButtonClicked(TRadioButton& button) {
  // Clicks during Rebuild and clicks from buttons not in the list are ignored.
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), &button);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TCustomRadioGroup::Loaded() {
  inherited::Loaded();
  // Only the upper limit applies here: with empty Items, the index becomes -1.
  itemIndex_ = std::min(itemIndex_, items_->Count() - 1);
  Rebuild();
}

void TCustomRadioGroup::Resize() {
  inherited::Resize();
  // Button sizes depend on Width and Height, so every resize lays the buttons out again.
  ArrangeButtons();
}

// A button freed (or taken) from outside leaves the list, which never holds a dead button.
void TCustomRadioGroup::Notification(TComponent& component, TOperation operation) {
  inherited::Notification(component, operation);
  // Only removals matter; the base handler still sees every notification.
  if (operation != opRemove) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), &component);
  if (it != buttons_.end()) buttons_.erase(it);
}

void TCustomRadioGroup::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ENABLEDCHANGED:
      // Buttons follow the group's Enabled state; the message then reaches the inherited handler
      // below.
      for (TRadioButton* b : buttons_) b->SetEnabled(Enabled());
      break;
    case CM_FONTCHANGED:
      // The inherited handler applies the font first, because ArrangeButtons reads its text
      // height.
      inherited::WndProc(message);
      ArrangeButtons();
      return;
    default:
      break;
  }
  inherited::WndProc(message);
}

KRP_DEFINE_COMPONENT(TRadioGroup, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TRadioGroup::Align, &TRadioGroup::SetAlign);
  p.Text("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
  p.Ordinal("Color", "TColor", &TRadioGroup::Color, &TRadioGroup::SetColor);
  p.Integer("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns);
  p.Boolean("Ctl3D", &TRadioGroup::Ctl3D, &TRadioGroup::SetCtl3D);
  p.Boolean("Enabled", &TRadioGroup::Enabled, &TRadioGroup::SetEnabled);
  p.Object("Font", &TRadioGroup::Font, &TRadioGroup::SetFont);
  // The order of ItemIndex and Items in a stream does not matter: while loading, SetItemIndex
  // stores the raw value and Loaded limits it.
  p.Integer("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex);
  p.Object("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  p.Boolean("ParentColor", &TRadioGroup::ParentColor, &TRadioGroup::SetParentColor);
  p.Boolean("ParentFont", &TRadioGroup::ParentFont, &TRadioGroup::SetParentFont);
  p.Boolean("ParentShowHint", &TRadioGroup::ParentShowHint, &TRadioGroup::SetParentShowHint);
  p.Object("PopupMenu", &TRadioGroup::PopupMenu, &TRadioGroup::SetPopupMenu);
  p.Boolean("ShowHint", &TRadioGroup::ShowHint, &TRadioGroup::SetShowHint);
  p.Integer("TabOrder", &TRadioGroup::TabOrder, &TRadioGroup::SetTabOrder);
  p.Boolean("TabStop", &TRadioGroup::TabStop, &TRadioGroup::SetTabStop);
  p.Boolean("Visible", &TRadioGroup::Visible, &TRadioGroup::SetVisible);
  p.Event("OnClick", &TRadioGroup::OnClick);
  p.Event("OnEnter", &TRadioGroup::OnEnter);
  p.Event("OnExit", &TRadioGroup::OnExit);
})

TRadioGroup::TRadioGroup() = default;

}  // namespace krp
