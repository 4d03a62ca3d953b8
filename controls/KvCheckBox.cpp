#include "controls/KvCheckBox.h"

#include "controls/KvRadioButton.h"

namespace krp {

KRP_DEFINE_COMPONENT(TKvCheckBox, [](auto&) {})

TKvCheckBox::TKvCheckBox() = default;

void TKvCheckBox::Paint() {
  inherited::Paint();
  TCanvas& canvas = Canvas();
  const int indent = CaptionIndent(Font().Size());
  const int width = ClientWidth();
  const int height = ClientHeight();
  const bool right = Alignment() == taRightJustify;
  canvas.Pen().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  if (right) {
    canvas.Rectangle(indent - 4, -4, width + 4, height + 4);
  } else {
    canvas.Rectangle(-4, -4, width - indent + 4, height + 4);
  }
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.Brush().Style = bsClear;
  if (right) {
    TRect text{indent, Font().Size() == 9 ? 2 : 0, width, height};
    canvas.DrawText(Caption(), text, DT_SINGLELINE);
  } else {
    TRect text{0, 0, width - indent, height};
    canvas.DrawText(Caption(), text, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
}

}  // namespace krp
