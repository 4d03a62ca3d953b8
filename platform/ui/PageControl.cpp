/*
 * Implements tabbed pages. Each TTabSheet is a child of its TPageControl, which keeps the pages in
 * order in pages_ and tracks the active one in activePage_. A sheet enters or leaves the list
 * through PageInserted and PageRemoved, called from its SetParent and DestroyDependents. Only
 * pages with TabVisible get tabs, so page indexes and tab indexes differ. Switching pages goes
 * through ChangeActivePage, which takes the focus out of the old page first and hides that page
 * only after showing the new one. User paths (mouse, arrow keys, Ctrl+Tab) ask OnChanging first
 * and raise OnChange afterwards; programmatic changes raise neither.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

[[maybe_unused]] const bool kPageEventNames = [] {
  // Gives OnDrawTab's signature its own type name, which would otherwise read TMethod.
  RegisterEventTypeName(typeid(void(TObject*, int, const TRect&, bool)), "TDrawTabEvent");
  return true;
}();

}  // namespace

// ---------------------------------------------------------------- TTabSheet

KRP_DEFINE_COMPONENT(TTabSheet, [](auto& p) {
  p.Text("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
  p.Boolean("Enabled", &TTabSheet::Enabled, &TTabSheet::SetEnabled);
  p.Object("Font", &TTabSheet::Font, &TTabSheet::SetFont);
  p.Boolean("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted);
  p.Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex);
  p.Object("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl);
  p.Integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
  p.Boolean("ParentFont", &TTabSheet::ParentFont, &TTabSheet::SetParentFont);
  p.Boolean("ParentShowHint", &TTabSheet::ParentShowHint, &TTabSheet::SetParentShowHint);
  p.Object("PopupMenu", &TTabSheet::PopupMenu, &TTabSheet::SetPopupMenu);
  p.Boolean("ShowHint", &TTabSheet::ShowHint, &TTabSheet::SetShowHint);
  p.Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
  p.Boolean("Visible", &TTabSheet::Visible, &TTabSheet::SetVisible);
  p.Event("OnEnter", &TTabSheet::OnEnter);
  p.Event("OnExit", &TTabSheet::OnExit);
  p.Event("OnHide", &TTabSheet::OnHide);
  p.Event("OnMouseDown", &TTabSheet::OnMouseDown);
  p.Event("OnMouseMove", &TTabSheet::OnMouseMove);
  p.Event("OnMouseUp", &TTabSheet::OnMouseUp);
  p.Event("OnResize", &TTabSheet::OnResize);
  p.Event("OnShow", &TTabSheet::OnShow);
})

TTabSheet::TTabSheet() {
  // Sheets hold controls, fill the page area and start hidden; ChangeActivePage shows the active
  // one.
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetVisible(false);
  SetAlign(alClient);
}

TPageControl* TTabSheet::PageControl() const {
  return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == PageControl()) return;
  SetParent(control);
}

void TTabSheet::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // The old control drops the page while it is still the parent, so PageRemoved can pick the next
  // active page. The new control appends it after reparenting, as the last page.
  if (TPageControl* old = PageControl()) old->PageRemoved(*this);
  TWinControl::SetParent(parent);
  if (TPageControl* now = PageControl()) now->PageInserted(*this);
}

int TTabSheet::PageIndex() const {
  TPageControl* control = PageControl();
  if (control == nullptr) return -1;
  for (int i = 0; i < control->PageCount(); ++i) {
    if (control->Pages(i) == this) return i;
  }
  return -1;
}

void TTabSheet::SetPageIndex(int value) {
  TPageControl* control = PageControl();
  if (control == nullptr) return;
  int current = PageIndex();
  // Clamped: with 3 pages, SetPageIndex(7) moves to 2. Erasing and then inserting at value leaves
  // the page at value: pages A B C with B moved to 2 give A C B. The active page is kept.
  value = std::clamp(value, 0, control->PageCount() - 1);
  if (value == current) return;
  auto& pages = control->pages_;
  pages.erase(pages.begin() + current);
  pages.insert(pages.begin() + value, this);
  control->Invalidate();
}

int TTabSheet::TabIndex() const {
  TPageControl* control = PageControl();
  // The position among tab-visible pages, or -1 for a page without a tab.
  if (control == nullptr || !tabVisible_) return -1;
  std::vector<TTabSheet*> tabs = control->VisibleTabs();
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : static_cast<int>(it - tabs.begin());
}

void TTabSheet::SetTabVisible(bool value) {
  if (tabVisible_ == value) return;
  TPageControl* control = PageControl();
  // Read before the flag changes, since a hidden tab has index -1.
  int oldTab = TabIndex();
  tabVisible_ = value;
  if (control == nullptr) return;
  // Example: with tabs A B C and B active, hiding B leaves A C and C takes over; with C active, B
  // does. Neither OnChanging nor OnChange is raised.
  if (!value && control->ActivePage() == this) {
    // The neighbouring tab takes over, as when a tab is deleted.
    std::vector<TTabSheet*> tabs = control->VisibleTabs();
    if (tabs.empty()) {
      control->ChangeActivePage(nullptr);
    } else {
      control->ChangeActivePage(
          tabs[static_cast<std::size_t>(std::min(oldTab, static_cast<int>(tabs.size()) - 1))]);
    }
  }
  control->Invalidate();
}

void TTabSheet::DestroyDependents() {
  // Leaves the page list first, so the control no longer holds this page.
  if (TPageControl* control = PageControl()) control->PageRemoved(*this);
  TWinControl::DestroyDependents();
}

void TTabSheet::ShowingChanged() {
  // No OnShow or OnHide while the sheet is being destroyed.
  if (IsDestroying()) return;
  // A failing handler is reported, as for forms; the page changes all the same.
  ObjectRef<TTabSheet> self(this);
  try {
    if (Showing()) {
      OnShow(this);
    } else {
      OnHide(this);
    }
  } catch (const std::exception& error) {
    // self reads null here if the handler destroyed the sheet.
    Application().HandleException(self.Get(), error);
  }
}

void TTabSheet::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
}

// ---------------------------------------------------------------- TPageControl

KRP_DEFINE_COMPONENT(TPageControl, [](auto& p) {
  p.Object("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  p.Ordinal("Align", "TAlign", &TPageControl::Align, &TPageControl::SetAlign);
  p.Boolean("Enabled", &TPageControl::Enabled, &TPageControl::SetEnabled);
  p.Object("Font", &TPageControl::Font, &TPageControl::SetFont);
  p.Boolean("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw);
  p.Boolean("ParentFont", &TPageControl::ParentFont, &TPageControl::SetParentFont);
  p.Boolean("ParentShowHint", &TPageControl::ParentShowHint, &TPageControl::SetParentShowHint);
  p.Object("PopupMenu", &TPageControl::PopupMenu, &TPageControl::SetPopupMenu);
  p.Boolean("ShowHint", &TPageControl::ShowHint, &TPageControl::SetShowHint);
  p.Integer("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
  p.Integer("TabOrder", &TPageControl::TabOrder, &TPageControl::SetTabOrder);
  p.Boolean("TabStop", &TPageControl::TabStop, &TPageControl::SetTabStop);
  p.Integer("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth);
  p.Boolean("Visible", &TPageControl::Visible, &TPageControl::SetVisible);
  p.Event("OnChange", &TPageControl::OnChange);
  p.Event("OnChanging", &TPageControl::OnChanging);
  p.Event("OnDrawTab", &TPageControl::OnDrawTab);
  p.Event("OnEnter", &TPageControl::OnEnter);
  p.Event("OnExit", &TPageControl::OnExit);
  p.Event("OnMouseDown", &TPageControl::OnMouseDown);
  p.Event("OnMouseMove", &TPageControl::OnMouseMove);
  p.Event("OnMouseUp", &TPageControl::OnMouseUp);
})

TPageControl::TPageControl() {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

int TPageControl::PageCount() const {
  return static_cast<int>(pages_.size());
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return pages_[static_cast<std::size_t>(index)];
}

// Tab-visible pages in page order; tab index i is element i.
std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* page : pages_) {
    if (page->TabVisible()) tabs.push_back(page);
  }
  return tabs;
}

TTabSheet* TPageControl::PageForTab(int tabIndex) const {
  std::vector<TTabSheet*> tabs = VisibleTabs();
  if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return nullptr;
  return tabs[static_cast<std::size_t>(tabIndex)];
}

int TPageControl::ActivePageIndex() const {
  TTabSheet* page = ActivePage();
  return page != nullptr ? page->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int value) {
  // Any index out of range leaves no active page.
  if (value >= 0 && value < PageCount()) {
    SetActivePage(Pages(value));
  } else {
    SetActivePage(nullptr);
  }
}

int TPageControl::TabIndex() const {
  TTabSheet* page = ActivePage();
  return page != nullptr ? page->TabIndex() : -1;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page belonging to another page control is ignored.
  if (page != nullptr && page->PageControl() != this) return;
  ChangeActivePage(page);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  TTabSheet* old = activePage_.Get();
  if (old == page) return;
  TCustomForm* form = GetParentForm(this);
  ObjectRef<TPageControl> self(this);
  if (form != nullptr && old != nullptr && old->ContainsControl(form->ActiveControl())) {
    // The focused field is left first; when its exit handler keeps the focus, the page stays.
    form->SetActiveControl(old);
    // The exit handler may have destroyed the page control.
    if (!self) return;
    if (form->ActiveControl() != old) {
      Invalidate();
      return;
    }
  }
  // The new page is raised and shown before the focus moves. Focus left on the old page goes to
  // the new page, or to the page control when the new page cannot take it.
  if (page != nullptr) {
    page->BringToFront();
    page->SetVisible(true);
    if (form != nullptr && old != nullptr && form->ActiveControl() == old) {
      if (page->CanFocus()) {
        form->SetActiveControl(page);
      } else {
        form->SetActiveControl(this);
      }
    }
  }
  // The old page is hidden only after the focus has left it.
  if (old != nullptr) old->SetVisible(false);
  activePage_ = page;
  if (form != nullptr && page != nullptr && form->ActiveControl() == page) page->SelectFirst();
  Invalidate();
}

void TPageControl::PageInserted(TTabSheet& page) {
  // New pages go to the end and do not become active.
  pages_.push_back(&page);
  Invalidate();
}

void TPageControl::PageRemoved(TTabSheet& page) {
  auto it = std::find(pages_.begin(), pages_.end(), &page);
  if (it == pages_.end()) return;
  TTabSheet* next = nullptr;
  // No successor is sought while the control itself is being destroyed. The successor is the next
  // tab-visible page, wrapping: with pages A B C, removing active B activates C, and removing C
  // activates A. Getting the page itself back means no other page has a tab.
  if (activePage_.Get() == &page && !IsDestroying()) {
    next = FindNextPage(&page, true, true);
    if (next == &page) next = nullptr;
  }
  pages_.erase(std::find(pages_.begin(), pages_.end(), &page));
  if (activePage_.Get() == &page) {
    // Cleared first, so ChangeActivePage sees no old page: the removed page is neither hidden nor
    // asked to give up the focus.
    activePage_ = nullptr;
    if (next != nullptr) ChangeActivePage(next);
  }
  Invalidate();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward,
                                      bool checkTabVisible) const {
  int count = PageCount();
  if (count == 0) return nullptr;
  auto it = std::find(pages_.begin(), pages_.end(), current);
  // When current is not in the list (null included), the first step lands on page 0 going forward
  // or on the last page going back. Each page is visited at most once, the start last. Example: 3
  // pages, current index 1, forward: 2, 0, 1.
  int start =
      it == pages_.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - pages_.begin());
  int i = start;
  do {
    if (goForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TTabSheet* page = pages_[static_cast<std::size_t>(i)];
    if (!checkTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

bool TPageControl::CanChange() {
  // OnChanging may set allow to false to veto the change.
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  OnChange(this);
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(ActivePage(), goForward, checkTabVisible);
  ObjectRef<TPageControl> self(this);
  // The handler may destroy the control, hence the self check. OnChange follows only if the page
  // really became active, since ChangeActivePage keeps the old one when the focus cannot leave it.
  if (page != nullptr && page != ActivePage() && CanChange()) {
    if (!self) return;
    ChangeActivePage(page);
    if (self && ActivePage() == page) Change();
  }
}

void TPageControl::SelectTabByUser(int tabIndex) {
  TTabSheet* page = PageForTab(tabIndex);
  ObjectRef<TPageControl> self(this);
  // Same order as SelectNextPage, for the tab the user clicked.
  if (page == nullptr || page == ActivePage() || !CanChange() || !self) return;
  ChangeActivePage(page);
  if (self && ActivePage() == page) Change();
}

void TPageControl::SetOwnerDraw(bool value) {
  ownerDraw_ = value;
  Invalidate();
}

void TPageControl::SetTabWidth(int value) {
  // Negative values count as 0, which sizes tabs from their text. The page area depends on the tab
  // height, hence Realign.
  tabWidth_ = std::max(value, 0);
  Realign();
  Invalidate();
}

void TPageControl::SetTabHeight(int value) {
  tabHeight_ = std::max(value, 0);
  Realign();
  Invalidate();
}

TRect TPageControl::TabRect(int tabIndex) const {
  std::vector<TTabSheet*> tabs = VisibleTabs();
  if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return {};
  // Tabs run left to right from (2, 2). Each is tabWidth_ wide, or its caption's StripAccelerator
  // width plus 12, and the active one grows by 2 on each side. Example: captions 40 and 50 wide
  // put tab 0 at x 2 (52 wide) and tab 1 at x 54 (62 wide).
  int height = tabHeight_ > 0 ? tabHeight_ : TextHeightOf(Font()) + 6;
  int x = 2;
  for (int i = 0;; ++i) {
    TTabSheet* page = tabs[static_cast<std::size_t>(i)];
    int width =
        tabWidth_ > 0 ? tabWidth_ : TextWidthOf(Font(), StripAccelerator(page->Caption())) + 12;
    if (i == tabIndex) {
      TRect r = Bounds(x, 2, width, height);
      return page == ActivePage() ? r.Inflated(2, 2) : r;
    }
    x += width;
  }
}

TRect TPageControl::AlignRect() const {
  int height = tabHeight_ > 0 ? tabHeight_ : TextHeightOf(Font()) + 6;
  // The page area starts 6 below the tab height and keeps a 2-pixel margin; when the control is
  // too small it collapses rather than inverts. Example: tab height 19 in 289 by 193 gives (2, 25,
  // 287, 191).
  TRect r{2, height + 6, Width() - 2, Height() - 2};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TPageControl::AlignControls(TRect rect) {
  TWinControl::AlignControls(rect);
  for (TTabSheet* page : pages_) {
    // Every client-aligned page, hidden ones too, gets the whole page area.
    if (page->Align() == alClient) page->SetBoundsRect(rect);
  }
}

void TPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
  // An assigned handler draws the tab instead of the default fill.
  if (OnDrawTab.Assigned()) {
    OnDrawTab(this, tabIndex, rect, active);
    return;
  }
  Canvas().FillRect(rect);
}

void TPageControl::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(ClientRect());
  std::vector<TTabSheet*> tabs = VisibleTabs();
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    TRect r = TabRect(i);
    bool active = tabs[static_cast<std::size_t>(i)] == ActivePage();
    // Canvas state is reset for every tab, since an owner-draw handler or the previous caption may
    // have changed it.
    canvas.Font().Assign(Font());
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clBtnFace;
    if (ownerDraw_) {
      DrawTab(i, r, active);
    } else {
      canvas.FillRect(r);
      canvas.Brush().Style = bsClear;
      TRect text = r;
      canvas.DrawText(tabs[static_cast<std::size_t>(i)]->Caption(), text,
                      DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
  }
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect(AlignRect().Inflated(1, 1));
}

void TPageControl::NativeMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  std::vector<TTabSheet*> tabs = VisibleTabs();
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    // The first tab in order whose rectangle contains the point is selected, subject to
    // OnChanging.
    if (TabRect(i).Contains({x, y})) {
      SelectTabByUser(i);
      return;
    }
  }
}

void TPageControl::NativeKeyDown(Word key, TShiftState) {
  if (key == VK_RIGHT || key == VK_DOWN) SelectNextPage(true);
  if (key == VK_LEFT || key == VK_UP) SelectNextPage(false);
}

void TPageControl::WndProc(TMessage& message) {
  // Ctrl+Tab cycles pages while this control or one inside it has the focus; a negative key state
  // means held, and Shift goes backward. Result 1 marks the key handled and skips the inherited
  // processing.
  if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    TCustomForm* form = GetParentForm(this);
    if (Focused() || (form != nullptr && ContainsControl(form->ActiveControl()))) {
      SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
      message.Result = 1;
      return;
    }
  }
  inherited::WndProc(message);
}

}  // namespace krp
