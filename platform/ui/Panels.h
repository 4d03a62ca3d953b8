#pragma once
// Containers: panels (with bevels and a centred caption), group boxes (a frame with a
// caption at the top) and radio groups (a group box that makes one radio button per item).
// Aligned children share the container's area less its border: a panel's BorderWidth and
// bevels, a group box's caption line and frame.
#include <memory>
#include <vector>

#include "platform/ui/ButtonControls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StringList.h"

namespace krp {

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
  KRP_CLASS(TCustomPanel, TCustomControl)
  TCustomPanel();
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  bool FullRepaint() const { return fullRepaint_; }
  void SetFullRepaint(bool value) { fullRepaint_ = value; }
  TRect AlignRect() const override;

 protected:
  void Paint() override;

 private:
  void BordersChanged();
  TAlignment alignment_ = taCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
  bool fullRepaint_ = true;
};

class TPanel : public TCustomPanel {
  KRP_CLASS(TPanel, TCustomPanel)
  TPanel();
};

class TCustomGroupBox : public TCustomControl {
  KRP_CLASS(TCustomGroupBox, TCustomControl)
  TCustomGroupBox();
  TRect AlignRect() const override;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
};

class TGroupBox : public TCustomGroupBox {
  KRP_CLASS(TGroupBox, TCustomGroupBox)
  TGroupBox();
};

class TCustomRadioGroup;

// The buttons a radio group makes; owned by the group.
class TGroupButton : public TRadioButton {
  KRP_CLASS(TGroupButton, TRadioButton)
  TGroupButton();
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 protected:
  void NativeClick() override;
};

// One radio button per line of Items, arranged in Columns inside the group box. The buttons
// are not stored with a form: they are rebuilt whenever Items changes, and checking one while
// rebuilding raises no click. A button freed from outside leaves the group.
class TCustomRadioGroup : public TCustomGroupBox {
  KRP_CLASS(TCustomRadioGroup, TCustomGroupBox)
  TCustomRadioGroup();
  ~TCustomRadioGroup() override;

  TStrings& Items() const { return *items_; }
  void SetItems(const TStrings& value) { items_->Assign(value); }
  int ItemIndex() const { return itemIndex_; }
  // Limited to -1 .. the last item; unchecks the old item's button and checks the new one's
  // (CheckItemButton).
  void SetItemIndex(int value);
  int Columns() const { return columns_; }
  // Limited to 1 .. 16.
  void SetColumns(int value);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  // Raises EListError for an index outside 0 .. ButtonCount-1.
  TRadioButton* Buttons(int index) const;

 protected:
  // Makes the button of a new item, owned by the group; the group parents and places it.
  // TGroupButton here.
  virtual TRadioButton& CreateButton();
  // Checks the button of a newly written ItemIndex: here without raising OnClick.
  virtual void CheckItemButton(TRadioButton& button);
  // A button the user picked becomes the ItemIndex, and the group raises OnClick (not while
  // the buttons are rebuilt).
  void ButtonClicked(TRadioButton& button);
  void Loaded() override;
  void Resize() override;
  void Notification(TComponent& component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TGroupButton;
  void ItemsChanged(TObject* sender);
  void Rebuild();
  void ArrangeButtons();

  std::unique_ptr<TStringList> items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
  KRP_CLASS(TRadioGroup, TCustomRadioGroup)
  TRadioGroup();
};

}  // namespace krp
