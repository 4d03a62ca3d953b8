#pragma once
// Page controls and their tab sheets. The sheets are the page control's child sheets in
// page order; only the active sheet is visible. A tab sheet raises OnShow when it starts to
// show (it becomes the active page of a page control that is showing) and OnHide when it
// stops (an exception from either goes to the application). Writing ActivePage raises
// neither OnChanging nor OnChange, as on the platform; a user's tab click, SelectNextPage
// and Ctrl+Tab ask OnChanging first (which may refuse by setting AllowChange to false) and
// raise OnChange afterwards. Changing the page while
// the focus is on the old page first moves the focus to the old sheet (the focused field's
// OnExit runs and may keep the focus, which cancels the change), then to the first
// control of the new page.
//
// Tabs: each visible tab is TabWidth wide (or its caption's width + 12), TabHeight high (or
// TextHeight + 6), laid out from x = 2, y = 2; the active tab's rectangle is 2 pixels larger
// on every side. With OwnerDraw, DrawTab(index among visible tabs, rect, active) draws each
// tab: it raises OnDrawTab, and derived classes override it to draw their own tabs.
#include <vector>

#include "platform/ui/Controls.h"

namespace krp {

class TPageControl;

class TTabSheet : public TWinControl {
  KRP_CLASS(TTabSheet, TWinControl)
  TTabSheet();

  TPageControl* PageControl() const;
  // Makes the sheet a page of the control (its parent), last in page order.
  void SetPageControl(TPageControl* control);
  void SetParent(TWinControl* parent) override;
  // The position among all pages; writing moves the page.
  int PageIndex() const;
  void SetPageIndex(int value);
  // The position among the visible tabs, -1 when the tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool value) { highlighted_ = value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void ShowingChanged() override;
  void Paint() override;
  void DestroyDependents() override;

 private:
  bool tabVisible_ = true;
  int imageIndex_ = -1;
  bool highlighted_ = false;
};

using TDrawTabEvent = TEvent<TObject*, int, const TRect&, bool>;

class TPageControl : public TWinControl {
  KRP_CLASS(TPageControl, TWinControl)
  TPageControl();

  int PageCount() const;
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_.Get(); }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  // The index of the active page among the visible tabs, or -1.
  int TabIndex() const;
  // The page shown on a visible tab.
  TTabSheet* PageForTab(int tabIndex) const;
  // The next page after current in page order (wrapping; visible tabs only when
  // checkTabVisible), or null.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  // Asks OnChanging, changes the page and raises OnChange.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  // What a click on a visible tab does.
  void SelectTabByUser(int tabIndex);

  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int value);
  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int value);
  TRect TabRect(int tabIndex) const;
  TRect AlignRect() const override;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  TDrawTabEvent OnDrawTab;

  unsigned DlgCode() const override { return DLGC_WANTARROWS; }
  void WndProc(TMessage& message) override;

 protected:
  virtual bool CanChange();
  virtual void Change();
  // Draws one tab (owner-drawn tabs): raises OnDrawTab, else fills the rect and writes
  // the caption.
  virtual void DrawTab(int tabIndex, const TRect& rect, bool active);
  void Paint() override;
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  // Every page takes the page area, shown or not, so that hidden pages can be laid out.
  void AlignControls(TRect rect) override;

 private:
  friend class TTabSheet;
  void ChangeActivePage(TTabSheet* page);
  void PageInserted(TTabSheet& page);
  void PageRemoved(TTabSheet& page);
  std::vector<TTabSheet*> VisibleTabs() const;

  std::vector<TTabSheet*> pages_;
  ObjectRef<TTabSheet> activePage_;
  bool ownerDraw_ = false;
  int tabWidth_ = 0;
  int tabHeight_ = 0;
};

}  // namespace krp
