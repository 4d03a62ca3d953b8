#include "controls/KvRadioButton.h"

#include <exception>

#include "platform/ui/Application.h"

namespace krp {

int CaptionIndent(int fontSize) {
  struct Step {
    int UpTo;
    int Indent;
  };
  static constexpr Step kSteps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                    {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (fontSize >= 1) {
    for (const Step& s : kSteps) {
      if (fontSize <= s.UpTo) return s.Indent;
    }
  }
  return 44;
}

// ---------------------------------------------------------------- TKvRadioButton

// Published as the platform's radio button, and with ParentCtl3D.
KRP_DEFINE_COMPONENT(TKvRadioButton, [](auto& p) {
  p.Boolean("ParentCtl3D", &TKvRadioButton::ParentCtl3D, &TKvRadioButton::SetParentCtl3D);
})

TKvRadioButton::TKvRadioButton() = default;

void TKvRadioButton::Paint() {
  inherited::Paint();
  if (Alignment() != taRightJustify) return;
  TCanvas& canvas = Canvas();
  const int indent = CaptionIndent(Font().Size());
  canvas.Pen().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.Rectangle(indent - 4, -4, ClientWidth() + 4, ClientHeight() + 4);
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsClear;
  TRect text{indent, 0, ClientWidth(), ClientHeight()};
  canvas.DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER);
}

// ---------------------------------------------------------------- TKvGroupButton

KRP_DEFINE_CLASS(TKvGroupButton, [](auto&) {})

TKvGroupButton::TKvGroupButton() = default;

void TKvGroupButton::KeyDown(Word& key, TShiftState shift) {
  inherited::KeyDown(key, shift);
  if (TWinControl* group = Parent()) group->OnKeyDown(group, key, shift);
}

void TKvGroupButton::KeyPress(char& key) {
  inherited::KeyPress(key);
  if (TWinControl* group = Parent()) group->OnKeyPress(group, key);
}

void TKvGroupButton::NativeClick() {
  if (inClick_) return;
  inClick_ = true;
  ObjectRef<TKvGroupButton> self(this);
  try {
    inherited::NativeClick();
  } catch (const std::exception& error) {
    Application().HandleException(self.Get(), error);
  }
  if (self) inClick_ = false;
}

}  // namespace krp
