#include "controls/ExtPage.h"

namespace krp {

KRP_DEFINE_COMPONENT(TExtPageControl,
                     [](auto& p) { p.Event("OnDrawTab", &TExtPageControl::OnDrawTab); })

TExtPageControl::TExtPageControl() {
  SetOwnerDraw(true);
}

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
  if (OnDrawTab.Assigned()) {
    OnDrawTab(this, tabIndex, rect, active);
    return;
  }
  TCanvas& canvas = Canvas();
  TRect r = rect;
  TFontStyles style = canvas.Font().Style();
  if (active) {
    r = r.Inflated(-2, -2);
    canvas.Font().SetColor(clCaptionText);
    style.Include(fsBold);
    canvas.Brush().Color = clActiveCaption;
  } else {
    canvas.Font().SetColor(clInactiveCaptionText);
    style.Exclude(fsBold);
    canvas.Brush().Color = clInactiveCaption;
  }
  canvas.Font().SetStyle(style);
  canvas.Brush().Style = bsSolid;
  canvas.FillRect(r);
  if (!active) r.Top += 2;
  TTabSheet* page = PageForTab(tabIndex);
  if (page == nullptr) return;
  canvas.Brush().Style = bsClear;
  canvas.DrawText(page->Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace krp
