#pragma once
// The platform's check box with its caption painted again by the control after the
// platform has painted it, so that a Chinese caption appears in the control's own font on
// every client. It behaves and publishes exactly as the platform's check box.
//
// Caption right of the box: drawn from the mark's width for the font size (CaptionIndent),
// from the top (two pixels down for a 9-point font). Caption left of the box: right-aligned,
// ending the same distance left of the box's right edge, vertically centred.
#include "platform/ui/ButtonControls.h"

namespace krp {

class TKvCheckBox : public TCheckBox {
  KRP_CLASS(TKvCheckBox, TCheckBox)
  TKvCheckBox();

 protected:
  void Paint() override;
};

}  // namespace krp
