#pragma once
// The option forms' page control: it draws its own tabs so that the selected tab stands out
// in the window-caption colours (bold, on the active caption colour, inset by 2 pixels),
// the others plain on the inactive caption colour with their text 2 pixels lower. An
// OnDrawTab handler, when assigned, draws each tab instead.
#include "platform/ui/PageControl.h"

namespace krp {

class TExtPageControl : public TPageControl {
  KRP_CLASS(TExtPageControl, TPageControl)
  // Owner-drawn tabs.
  TExtPageControl();

 protected:
  // tabIndex counts the visible tabs only: pages whose tab is hidden are skipped.
  void DrawTab(int tabIndex, const TRect& rect, bool active) override;
};

}  // namespace krp
