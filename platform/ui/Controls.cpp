/*
 * Implements the control layer. TControl keeps bounds, visibility, colour, font and paint state,
 * and routes every message through its replaceable WindowProc. TWinControl adds children in two
 * lists (graphic and windowed) plus a tab-order list, handle values, focus and keyboard dispatch,
 * and alignment of children. A message goes from Perform or MainWndProc to WindowProc (WndProc by
 * default) and then to DefaultHandler. TWinControl::WndProc handles keys and focus before falling
 * back to TControl::WndProc. Painting is deferred: Invalidate queues weak links that
 * PaintPendingControls drains, and inherited properties flow down to children as CM_PARENT*
 * messages after the parent's own change.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Maps live handle values to their controls; Handle adds entries and DestroyHandle removes them.
// Allocated with new and never deleted, so it stays usable while other static objects are
// destroyed.
std::unordered_map<HWND, TWinControl*>& HandleTable() {
  static auto* table = new std::unordered_map<HWND, TWinControl*>;
  return *table;
}
// The next value Handle hands out; it grows by 4 for each new handle, so no value is issued twice
// in one run.
HWND gNextHandle = 0x00010010;

// Weak links to controls that Invalidate queued for painting; a control freed before the loop runs
// leaves a link that reads null. Allocated once and never deleted, like the handle table.
std::vector<ObjectRef<TControl>>& DirtyControls() {
  static auto* dirty = new std::vector<ObjectRef<TControl>>;
  return *dirty;
}

// The modifier keys the simulated keyboard holds; GetKeyState and the shift-state helpers read it.
TShiftState& KeyboardShift() {
  static TShiftState state;
  return state;
}

// Maps the MK_ bits of a mouse message's WParam to a shift set; Alt has no such bit, so it comes
// from the simulated keyboard.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if ((keys & MK_SHIFT) != 0) s.Include(ssShift);
  if ((keys & MK_CONTROL) != 0) s.Include(ssCtrl);
  if ((keys & MK_LBUTTON) != 0) s.Include(ssLeft);
  if ((keys & MK_RBUTTON) != 0) s.Include(ssRight);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Asks the control's form to move focus away from it; a form is never asked to defocus itself.
// removing is passed on unchanged.
void RemoveFocus(TWinControl& control, bool removing) {
  TCustomForm* form = GetParentForm(&control);
  if (form != nullptr && form != &control) form->DefocusControl(&control, removing);
}

}  // namespace

namespace detail {
// The modifiers the simulated keyboard holds; set by the input simulation.
void SetKeyboardShiftState(TShiftState state) {
  KeyboardShift() = state;
}
TShiftState KeyboardShiftState() {
  return KeyboardShift();
}
// Controls waiting to be painted when the message loop runs.
void PaintPendingControls() {
  // Swapping the queue out first means a control invalidated while this loop paints goes into a
  // fresh queue and is painted on the next pass, not in this one.
  std::vector<ObjectRef<TControl>> dirty;
  dirty.swap(DirtyControls());
  for (ObjectRef<TControl>& ref : dirty) {
    // Update paints only while needsPaint_ is still set, so a control repainted directly since it
    // was queued is not painted again.
    if (TControl* c = ref.Get()) c->Update();
  }
}
}  // namespace detail

// Follows the platform rule that a pressed key reads negative. Only Shift, Control and Alt
// (VK_MENU) are tracked; every other key reads as up (0).
short GetKeyState(int virtualKey) {
  TShiftState s = KeyboardShift();
  bool down = (virtualKey == VK_SHIFT && s.Contains(ssShift)) ||
              (virtualKey == VK_CONTROL && s.Contains(ssCtrl)) ||
              (virtualKey == VK_MENU && s.Contains(ssAlt));
  return down ? static_cast<short>(-128) : 0;
}

// Shift and Control come from the simulated keyboard, Alt from the key-data flag in the message's
// LParam.
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if ((keyData & KF_ALTDOWN_BIT) != 0) s.Include(ssAlt);
  return s;
}

// Null for a value never issued or already destroyed.
TWinControl* FindControl(HWND handle) {
  auto it = HandleTable().find(handle);
  return it == HandleTable().end() ? nullptr : it->second;
}

// Goes through MainWndProc, so an exception from a handler reaches the application's handler
// instead of the caller; Perform does not catch.
void DeliverMessage(TControl& control, TMessage& message) {
  control.MainWndProc(message);
}

// ---------------------------------------------------------------- TControl

KRP_DEFINE_CLASS(TControl, [](auto& p) {
  p.Integer("Left", &TControl::Left, &TControl::SetLeft);
  p.Integer("Top", &TControl::Top, &TControl::SetTop);
  p.Integer("Width", &TControl::Width, &TControl::SetWidth);
  p.Integer("Height", &TControl::Height, &TControl::SetHeight);
  p.Ordinal("Cursor", "TCursor", &TControl::Cursor, &TControl::SetCursor);
  p.Text("Hint", &TControl::Hint, &TControl::SetHint);
})

TControl::TControl() : font_(std::make_unique<TFont>()) {
  // The control listens to its own font, so any change, including a caller editing Font()
  // directly, reaches FontObjectChanged.
  font_->OnChange = TNotifyEvent(this, &TControl::FontObjectChanged);
  // Perform, MainWndProc, Broadcast and CM_CHILDKEY forwarding all call through WindowProc, so
  // replacing it intercepts every message before WndProc.
  WindowProc = TWndMethod(this, &TControl::WndProc);
}

// For a windowed control, TWinControl's destructor has already called ForgetChild(true) and
// cleared parent_, so this only ever removes a graphic control from its parent's graphic list.
TControl::~TControl() {
  // Freed controls left their parent already; one deleted directly leaves it quietly.
  if (parent_ != nullptr) parent_->ForgetChild(*this, false);
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Painting requests for a control that is going away are dropped by their weak links.
}

// RemoveChild also updates focus, showing state, alignment and repaint; because it clears parent_,
// the destructor later finds nothing left to do.
void TControl::DestroyDependents() {
  TComponent::DestroyDependents();
  if (parent_ != nullptr) parent_->RemoveChild(*this);
}

// The setters skip inheritance and sizing while loading, so they are applied here once all
// properties are set. Colour and font come first so AdjustSize measures with the final font, and
// alignment comes last with the final size.
void TControl::Loaded() {
  TComponent::Loaded();
  if (parentColor_ && parent_ != nullptr) ParentColorChanged();
  if (parentFont_ && parent_ != nullptr) ParentFontChanged();
  AdjustSize();
  RequestAlign();
}

// windowed_ is set in TWinControl's constructor and cleared at the end of its destructor, so this
// cast is right at any stage of construction or destruction.
TWinControl* TControl::AsWinControl() {
  return windowed_ ? static_cast<TWinControl*>(this) : nullptr;
}

// ContainsControl walks up from the new parent, so placing a windowed control inside one of its
// own descendants is refused; that would make a loop in the parent chain. The old parent's
// RemoveChild (focus, realign) runs before the new parent's InsertChild pulls inherited values.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (auto* self = AsWinControl();
      self != nullptr && parent != nullptr && self->ContainsControl(parent)) {
    throw EInvalidOperation("A control cannot be placed inside itself");
  }
  if (parent_ != nullptr) parent_->RemoveChild(*this);
  if (parent != nullptr) parent->InsertChild(*this);
}

// ControlAtPos searches from the end of each list and PaintTo draws in list order, so the last
// entry is the front one. Controls move only among their own kind: windowed controls stay above
// graphic ones, and the tab order does not change.
void TControl::BringToFront() {
  if (parent_ == nullptr) return;
  if (auto* w = AsWinControl()) {
    auto& list = parent_->winControls_;
    auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) {
      list.erase(it);
      list.push_back(w);
    }
  } else {
    auto& list = parent_->graphicControls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      list.push_back(this);
    }
  }
  Invalidate();
}

// As BringToFront, but the control goes to the start of its list and so becomes the bottom one
// among its own kind.
void TControl::SendToBack() {
  if (parent_ == nullptr) return;
  if (auto* w = AsWinControl()) {
    auto& list = parent_->winControls_;
    auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) {
      list.erase(it);
      list.insert(list.begin(), w);
    }
  } else {
    auto& list = parent_->graphicControls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      list.insert(list.begin(), this);
    }
  }
  Invalidate();
}

// Negative sizes become zero, e.g. SetBounds(10, 10, -5, 20) stores width 0. Unchanged bounds
// return early, which ends the SetBounds, BoundsChanged and Realign chain when AlignControls
// writes back the same values. The parent is invalidated too, so the old area is repainted.
// OnResize is not raised while loading.
void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  bool moved = left != left_ || top != top_;
  bool sized = width != width_ || height != height_;
  if (!moved && !sized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  if (parent_ != nullptr) parent_->Invalidate();
  BoundsChanged(moved, sized);
  if (sized && !IsLoading()) Resize();
  RequestAlign();
}

// Hook for windowed controls; a plain control has nothing to do when it moves.
void TControl::BoundsChanged(bool, bool) {}

// Keeps the non-client difference: with Width 100 and ClientWidth 96, SetClientWidth(200) sets
// Width 204.
void TControl::SetClientWidth(int value) {
  SetWidth(value + (width_ - ClientWidth()));
}
void TControl::SetClientHeight(int value) {
  SetHeight(value + (height_ - ClientHeight()));
}

// Adds each parent's origin up to a control without a parent, whose Left and Top are taken as
// screen coordinates. A parent's client area is taken to start at its own origin.
TPoint TControl::ClientOrigin() const {
  if (parent_ == nullptr) return {left_, top_};
  TPoint p = parent_->ClientOrigin();
  return {p.X + left_, p.Y + top_};
}

// E.g. with ClientOrigin (100, 50), client point (5, 5) becomes screen point (105, 55);
// ScreenToClient below reverses it.
TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

// The parent realigns when the old or the new value takes part, so a control leaving alignment
// gives its strip back to its siblings.
void TControl::SetAlign(TAlign value) {
  if (align_ == value) return;
  TAlign old = align_;
  align_ = value;
  if (parent_ != nullptr && (old != alNone || value != alNone)) parent_->Realign();
}

// Called at the end of SetBounds; Realign's aligning_ flag stops this from recursing while
// AlignControls moves children.
void TControl::RequestAlign() {
  if (parent_ != nullptr && align_ != alNone) parent_->Realign();
}

void TControl::SetAutoSize(bool value) {
  if (autoSize_ == value) return;
  autoSize_ = value;
  if (value) AdjustSize();
}

// CanAutoSize gets the current size in w and h, may change them, and returns true to apply them.
// While loading it waits for Loaded.
void TControl::AdjustSize() {
  if (!autoSize_ || IsLoading()) return;
  int w = width_;
  int h = height_;
  if (CanAutoSize(w, h)) SetBounds(left_, top_, w, h);
}

// Perform goes through WindowProc, so a windowed control takes focus away from a hidden control
// before the showing state changes.
void TControl::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
}

void TControl::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Perform(CM_ENABLEDCHANGED);
}

// Visible and the parent is showing; a control without a parent shows only if it is a form.
// Because it reads the parent's cached showing_, updates must run parent first, as
// TWinControl::UpdateShowing does.
bool TControl::ComputeShowing() const {
  if (!visible_) return false;
  if (parent_ != nullptr) return parent_->showing_;
  return dynamic_cast<const TCustomForm*>(this) != nullptr;
}

void TControl::UpdateShowing() {
  bool now = ComputeShowing();
  if (now == showing_) return;
  showing_ = now;
  Perform(CM_SHOWINGCHANGED);
}

// An explicit write always turns ParentColor off, even with an unchanged value; CM_COLORCHANGED is
// sent only when the value changed.
void TControl::SetColor(TColor value) {
  if (color_ == value && !parentColor_) return;
  bool changed = color_ != value;
  color_ = value;
  parentColor_ = false;
  if (changed) Perform(CM_COLORCHANGED);
}

// Turning it on copies the parent's colour at once unless loading, in which case Loaded copies it.
// Turning it off keeps the current colour.
void TControl::SetParentColor(bool value) {
  if (parentColor_ == value) return;
  parentColor_ = value;
  if (value && parent_ != nullptr && !IsLoading()) ParentColorChanged();
}

// Also reached from CM_PARENTCOLORCHANGED when the parent's colour changes or the control is
// inserted.
void TControl::ParentColorChanged() {
  if (!parentColor_ || parent_ == nullptr) return;
  if (color_ != parent_->color_) {
    color_ = parent_->color_;
    Perform(CM_COLORCHANGED);
  }
}

void TControl::SetParentFont(bool value) {
  if (parentFont_ == value) return;
  parentFont_ = value;
  if (value && parent_ != nullptr && !IsLoading()) ParentFontChanged();
}

// The flag tells FontObjectChanged that the change came from the parent, so ParentFont stays on;
// any other font change turns it off.
void TControl::ParentFontChanged() {
  if (!parentFont_ || parent_ == nullptr) return;
  applyingParentFont_ = true;
  font_->Assign(parent_->Font());
  applyingParentFont_ = false;
}

void TControl::FontObjectChanged(TObject*) {
  if (!applyingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED);
}

// As with SetColor, an explicit write clears the parent flag even when the value is unchanged.
void TControl::SetCtl3D(bool value) {
  parentCtl3D_ = false;
  if (ctl3D_ == value) return;
  ctl3D_ = value;
  Perform(CM_CTL3DCHANGED);
}

// Unlike colour and font, the parent's value is copied through CM_PARENTCTL3DCHANGED even while
// loading.
void TControl::SetParentCtl3D(bool value) {
  if (parentCtl3D_ == value) return;
  parentCtl3D_ = value;
  if (value && parent_ != nullptr) Perform(CM_PARENTCTL3DCHANGED);
}

void TControl::SetShowHint(bool value) {
  parentShowHint_ = false;
  if (showHint_ == value) return;
  showHint_ = value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (parentShowHint_ == value) return;
  parentShowHint_ = value;
  if (value && parent_ != nullptr) Perform(CM_PARENTSHOWHINTCHANGED);
}

// Compared with GetText, so a subclass that keeps its text elsewhere is compared by what it
// reports; equal text sends nothing.
void TControl::SetText(const AnsiString& value) {
  if (GetText() == value) return;
  text_ = value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  popupMenu_ = menu;
}

// needsPaint_ keeps each control to one queue entry until PaintNow clears it.
void TControl::Invalidate() {
  if (needsPaint_) return;
  needsPaint_ = true;
  DirtyControls().push_back(ObjectRef<TControl>(this));
}

// Paints only if queued; Repaint below paints unconditionally.
void TControl::Update() {
  if (needsPaint_) PaintNow();
}

void TControl::Repaint() {
  needsPaint_ = true;
  PaintNow();
}

TCanvas& TControl::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  return *canvas_;
}

// The flag is cleared first, so an Invalidate raised while painting queues a new paint. A control
// being destroyed is not painted. The canvas records operations, so each paint starts from an
// empty record clipped to the client rectangle, with csPainting set around WM_PAINT and
// paintCount_ counting completed paints.
void TControl::PaintNow() {
  needsPaint_ = false;
  if (IsDestroying()) return;
  TCanvas& canvas = Canvas();
  canvas.ClearOps();
  canvas.SetClipRect(ClientRect());
  controlState_.Include(csPainting);
  Perform(WM_PAINT);
  controlState_.Exclude(csPainting);
  ++paintCount_;
}

// Paints into the control's own canvas, then replays the recorded operations into target shifted
// by (x, y).
void TControl::PaintTo(TCanvas& target, int x, int y) {
  Repaint();
  target.Replay(Canvas(), x, y);
}

// WindowProc is copied before the call, so a handler that replaces WindowProc does not change the
// call already running. Exceptions reach the caller; the result is message.Result.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  TWndMethod proc = WindowProc;
  proc(message);
  return message.Result;
}

// The weak link lets the exception handler receive null when the handler freed the control before
// throwing.
void TControl::MainWndProc(TMessage& message) {
  ObjectRef<TControl> self(this);
  try {
    TWndMethod proc = WindowProc;
    proc(message);
  } catch (const std::exception& error) {
    Application().HandleException(self.Get(), error);
  }
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      HandleMouse(message);
      return;
    case WM_CONTEXTMENU:
      // With an auto-popup menu, the menu opens at the screen point in LParam and records this
      // control as its popup component; otherwise the message climbs the parent chain until some
      // ancestor's menu takes it. Result 1 marks it handled.
      if (TPopupMenu* menu = PopupMenu(); menu != nullptr && menu->AutoPopup()) {
        TPoint p{LParamX(message.LParam), LParamY(message.LParam)};
        menu->SetPopupComponent(this);
        menu->Popup(p.X, p.Y);
        message.Result = 1;
      } else if (parent_ != nullptr) {
        message.Result = parent_->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
      }
      return;
    case WM_PAINT:
      Paint();
      return;
    case CM_VISIBLECHANGED: {
      // A show or hide handler may free this control (a host frees a form it is told of).
      ObjectRef<TControl> self(this);
      UpdateShowing();
      if (!self) return;
      if (parent_ != nullptr) {
        // AlignControls skips invisible controls, so showing or hiding an aligned control changes
        // the space its siblings get.
        if (align_ != alNone) parent_->Realign();
        parent_->Invalidate();
      }
      return;
    }
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    case CM_COLORCHANGED:
      Invalidate();
      return;
    case CM_FONTCHANGED:
      // Font and text can change an auto-sized control's size.
      Invalidate();
      AdjustSize();
      return;
    case CM_TEXTCHANGED:
      Invalidate();
      AdjustSize();
      return;
    case CM_PARENTCOLORCHANGED:
      ParentColorChanged();
      return;
    case CM_PARENTFONTCHANGED:
      ParentFontChanged();
      return;
    case CM_PARENTSHOWHINTCHANGED:
      // Copies the parent's value only while inheriting and only when it differs;
      // CM_SHOWHINTCHANGED then lets a windowed control pass it on to its own children.
      if (parentShowHint_ && parent_ != nullptr && showHint_ != parent_->showHint_) {
        showHint_ = parent_->showHint_;
        Perform(CM_SHOWHINTCHANGED);
      }
      return;
    case CM_PARENTCTL3DCHANGED:
      if (parentCtl3D_ && parent_ != nullptr && ctl3D_ != parent_->ctl3D_) {
        ctl3D_ = parent_->ctl3D_;
        Perform(CM_CTL3DCHANGED);
      }
      return;
    case CM_CTL3DCHANGED:
      Invalidate();
      return;
    case CM_SHOWINGCHANGED:
      ShowingChanged();
      return;
    default:
      DefaultHandler(message);
      return;
  }
}

// Messages no case handles end here and are ignored; TWinControl overrides this to pass input to
// its Native* handlers.
void TControl::DefaultHandler(TMessage&) {}

// Coordinates and modifiers are decoded once. The weak self link is checked after every call that
// can run user code (focus changes, events), so nothing is touched once a handler has freed the
// control.
void TControl::HandleMouse(TMessage& message) {
  int x = LParamX(message.LParam);
  int y = LParamY(message.LParam);
  TShiftState shift = KeysToShiftState(message.WParam);
  ObjectRef<TControl> self(this);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      DefaultHandler(message);
      if (!self) return;
      // csClicked marks a press that may become a click. The release raises Click only if the
      // pointer is still inside the client rectangle: a press at (5, 5) and release at (200, 5) on
      // a 100-wide control gives MouseUp without Click.
      if (controlStyle_.Contains(csClickEvents)) controlState_.Include(csClicked);
      controlState_.Include(csLButtonDown);
      MouseDown(mbLeft, shift, x, y);
      return;
    case WM_LBUTTONDBLCLK:
      DefaultHandler(message);
      if (!self) return;
      if (controlStyle_.Contains(csClickEvents)) DblClick();
      if (!self) return;
      // The second press of a double click is reported as MouseDown with ssDouble added to the
      // shift set.
      MouseDown(mbLeft, shift + TShiftState{ssDouble}, x, y);
      return;
    case WM_LBUTTONUP:
      DefaultHandler(message);
      if (!self) return;
      controlState_.Exclude(csLButtonDown);
      if (controlState_.Contains(csClicked)) {
        controlState_.Exclude(csClicked);
        if (ClientRect().Contains({x, y})) Click();
        if (!self) return;
      }
      MouseUp(mbLeft, shift, x, y);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      DefaultHandler(message);
      if (!self) return;
      MouseDown(mbRight, shift, x, y);
      return;
    case WM_RBUTTONUP: {
      DefaultHandler(message);
      if (!self) return;
      MouseUp(mbRight, shift, x, y);
      if (!self) return;
      TPoint screen = ClientToScreen({x, y});
      // The release ends with WM_CONTEXTMENU in screen coordinates, which WndProc turns into this
      // control's or an ancestor's popup menu.
      Perform(WM_CONTEXTMENU, 0, MakeLParam(screen.X, screen.Y));
      return;
    }
    case WM_MOUSEMOVE:
      // Moves skip DefaultHandler and go straight to the event.
      MouseMove(shift, x, y);
      return;
    default:
      return;
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  OnMouseMove(this, shift, x, y);
}

void TControl::Click() {
  OnClick(this);
}
void TControl::DblClick() {
  OnDblClick(this);
}
void TControl::Resize() {
  OnResize(this);
}

// ---------------------------------------------------------------- TGraphicControl

KRP_DEFINE_CLASS(TGraphicControl, [](auto&) {})

TGraphicControl::TGraphicControl() = default;

// ---------------------------------------------------------------- TWinControl

KRP_DEFINE_CLASS(TWinControl, [](auto&) {})

TWinControl::TWinControl() {
  // Set in the body, after TControl's constructor, so AsWinControl casts only once the object is a
  // TWinControl.
  windowed_ = true;
}

// Leaves the parent through ForgetChild (lists and back link only, no messages or virtual calls),
// drops the handle from the table, and clears each child's back link so its own destructor does
// not reach this object.
TWinControl::~TWinControl() {
  if (parent_ != nullptr) parent_->ForgetChild(*this, true);
  DestroyHandle();
  for (TControl* c : std::vector<TControl*>(graphicControls_)) c->parent_ = nullptr;
  for (TWinControl* c : std::vector<TWinControl*>(winControls_)) c->parent_ = nullptr;
  // What is left to destroy is a plain control, as a dynamic_cast would now find.
  windowed_ = false;
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Focus leaves while the control and its parent chain are still whole.
  if (parent_ != nullptr) RemoveFocus(*this, true);
}

void TWinControl::DestroyDependents() {
  // Child controls go with their parent, last first, whoever owns them.
  auto holds = [this](const TControl* child) {
    return std::find(graphicControls_.begin(), graphicControls_.end(), child) !=
               graphicControls_.end() ||
           std::find(winControls_.begin(), winControls_.end(), child) != winControls_.end();
  };
  // Each pass takes the last windowed child, then the last graphic child once no windowed ones are
  // left, so the lists shrink on every pass.
  while (!winControls_.empty() || !graphicControls_.empty()) {
    TControl* child = !winControls_.empty() ? static_cast<TControl*>(winControls_.back())
                                            : graphicControls_.back();
    // A child already being freed further up the stack is only taken out of the lists; calling
    // Free on it again would do nothing.
    if (child->IsFreeing()) {
      RemoveChild(*child);
      continue;
    }
    child->Free();
    // A child held by a caller's pointer is not deleted by Free; it still leaves its parent.
    if (holds(child)) RemoveChild(*child);
  }
  // The handle goes after the children, so their handle entries are gone before the parent's.
  DestroyHandle();
  TControl::DestroyDependents();
}

// Graphic children come first, then windowed ones: with 2 graphic and 3 windowed, index 3 is the
// second windowed child. Out-of-range indexes raise EListError.
TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  auto i = static_cast<std::size_t>(index);
  if (i < graphicControls_.size()) return graphicControls_[i];
  return winControls_[i - graphicControls_.size()];
}

// Walks up from control, so the result is also true when control is this control itself.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->parent_) {
    if (c == this) return true;
  }
  return false;
}

// p is in this control's client coordinates. Windowed children are tested before graphic ones,
// each list from the end, so the control drawn on top wins. Hidden controls never match; disabled
// ones only with allowDisabled.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  for (auto it = winControls_.rbegin(); it != winControls_.rend(); ++it) {
    TControl* c = *it;
    if (c->visible_ && (allowDisabled || c->enabled_) && c->BoundsRect().Contains(p)) return c;
  }
  for (auto it = graphicControls_.rbegin(); it != graphicControls_.rend(); ++it) {
    TControl* c = *it;
    if (c->visible_ && (allowDisabled || c->enabled_) && c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

// Windowed children also join the end of the tab order. A TabOrder set while the control had no
// parent is applied now, except while loading, when the parent's Loaded places it. The CM_PARENT*
// messages then make the child pick up inherited values before showing state and alignment are
// recomputed.
void TWinControl::InsertChild(TControl& control) {
  if (auto* w = control.AsWinControl()) {
    winControls_.push_back(w);
    tabList_.push_back(w);
  } else {
    graphicControls_.push_back(&control);
  }
  control.parent_ = this;
  if (auto* w = control.AsWinControl();
      w != nullptr && w->pendingTabOrder_ >= 0 && !w->IsLoading()) {
    int order = w->pendingTabOrder_;
    w->pendingTabOrder_ = -1;
    w->SetTabOrder(order);
  }
  control.Perform(CM_PARENTCOLORCHANGED);
  control.Perform(CM_PARENTFONTCHANGED);
  control.Perform(CM_PARENTSHOWHINTCHANGED);
  control.Perform(CM_PARENTCTL3DCHANGED);
  control.UpdateShowing();
  if (control.align_ != alNone) Realign();
  Invalidate();
}

void TWinControl::RemoveChild(TControl& control) {
  if (auto* w = control.AsWinControl()) {
    // Focus moves away first unless this parent is itself being destroyed.
    if (!IsDestroying()) RemoveFocus(*w, true);
    winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), w),
                       winControls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  } else {
    graphicControls_.erase(std::remove(graphicControls_.begin(), graphicControls_.end(), &control),
                           graphicControls_.end());
  }
  control.parent_ = nullptr;
  // With parent_ cleared, a child not being destroyed now computes as not showing (unless it is a
  // form).
  if (!control.IsDestroying()) control.UpdateShowing();
  if (control.align_ != alNone && !IsDestroying()) Realign();
  Invalidate();
}

// The caller names the list to search because, by the time TControl's destructor runs, windowed_
// has already been cleared and AsWinControl no longer reports the kind.
void TWinControl::ForgetChild(TControl& control, bool windowed) {
  if (windowed) {
    auto* w = static_cast<TWinControl*>(&control);
    winControls_.erase(std::remove(winControls_.begin(), winControls_.end(), w),
                       winControls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  } else {
    graphicControls_.erase(std::remove(graphicControls_.begin(), graphicControls_.end(), &control),
                           graphicControls_.end());
  }
  control.parent_ = nullptr;
}

// Created on first request; the parent's handle is made first, so a parent always gets its value
// before its child. CreateHandleHook runs after registration, so FindControl already resolves the
// new value inside it.
HWND TWinControl::Handle() {
  if (handle_ == 0) {
    if (parent_ != nullptr) parent_->Handle();
    handle_ = gNextHandle;
    gNextHandle += 4;
    HandleTable()[handle_] = this;
    CreateHandleHook();
  }
  return handle_;
}

// A later Handle call issues a fresh value.
void TWinControl::DestroyHandle() {
  if (handle_ == 0) return;
  HandleTable().erase(handle_);
  handle_ = 0;
}

// The position in the parent's tab list, or -1 without a parent.
int TWinControl::TabOrder() const {
  if (parent_ == nullptr) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Without a parent or while loading, the value waits in pendingTabOrder_ for InsertChild or the
// parent's Loaded.
void TWinControl::SetTabOrder(int value) {
  if (parent_ == nullptr || IsLoading()) {
    pendingTabOrder_ = value;
    return;
  }
  UpdateTabOrder(value);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Tab orders read while loading are put in place together: the child that asked for
  // position n gets it, the others keep their relative order.
  auto count = static_cast<int>(tabList_.size());
  // E.g. children A, B, C in that order with C asking for 0: wanted is [C, -, -], and
  // UpdateTabOrder(0) gives C, A, B. Requests outside 0..count-1 are dropped.
  std::vector<TWinControl*> wanted(tabList_.size(), nullptr);
  for (TWinControl* c : tabList_) {
    if (c->pendingTabOrder_ >= 0 && c->pendingTabOrder_ < count)
      wanted[static_cast<std::size_t>(c->pendingTabOrder_)] = c;
    c->pendingTabOrder_ = -1;
  }
  for (int i = 0; i < count; ++i) {
    if (TWinControl* c = wanted[static_cast<std::size_t>(i)]) c->UpdateTabOrder(i);
  }
}

// The value is clamped to the list: with 3 entries, 7 becomes 2 and -1 becomes 0. The control is
// erased, then reinserted at the new position.
void TWinControl::UpdateTabOrder(int value) {
  if (parent_ == nullptr) return;
  auto& list = parent_->tabList_;
  int current = TabOrder();
  if (current < 0) return;
  int count = static_cast<int>(list.size());
  value = std::clamp(value, 0, count - 1);
  if (value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value) {
  if (tabStop_ == value) return;
  tabStop_ = value;
  Perform(CM_TABSTOPCHANGED);
}

// Requires a form, and this control and every parent below the form must be visible and enabled;
// the form's own state is not checked here.
bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  for (const TWinControl* c = this; c != form; c = c->parent_) {
    if (c == nullptr || !c->visible_ || !c->enabled_) return false;
  }
  return true;
}

// True only when the screen's focused window is this control.
bool TWinControl::Focused() const {
  return Screen().FocusedWindow() == this;
}

// Raises when the control is on no form; the form decides whether focus moves.
void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  form->FocusControl(this);
}

// Depth first: each windowed child is followed by its own children, all in tab order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

// Searches the flattened tab list cyclically from the entry after current, so current itself is
// tried last. When current is not found, forward search starts at the first entry and backward
// search at the last. E.g. with 4 entries and current at index 3, forward tries 0, 1, 2, 3.
// checkParent accepts direct children only.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  int start =
      found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    if (goForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if (c->CanFocus() && (!checkTabStop || c->tabStop_) && (!checkParent || c->parent_ == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // When tab stops are ignored, only direct children qualify.
  TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
  if (next != nullptr) next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  // A tab stop is preferred; any focusable control is used when none has one.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (c == nullptr) c = FindNextControl(nullptr, true, false, false);
  if (c != nullptr) form->SetActiveControl(c);
}

// Counts nested disables; the last enable realigns only if a realign was asked for meanwhile.
void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignNeeded_) Realign();
}

// Requests while disabled, loading or destroying are remembered in alignNeeded_. aligning_ stops
// recursion, since SetBounds on a child calls RequestAlign back into this method.
void TWinControl::Realign() {
  if (alignDisabled_ > 0 || IsLoading() || IsDestroying()) {
    alignNeeded_ = true;
    return;
  }
  if (aligning_) return;
  alignNeeded_ = false;
  aligning_ = true;
  AlignControls(AlignRect());
  aligning_ = false;
}

// Groups run in the order top, bottom, left, right, client, each control cutting a strip from what
// is left. With AlignRect (0, 0, 200, 100), an alTop child of height 20 gets (0, 0, 200, 20), then
// an alLeft child of width 30 gets (0, 20, 30, 80), and an alClient child gets (30, 20, 170, 80).
void TWinControl::AlignControls(TRect rect) {
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> group;
    for (TControl* c : children) {
      if (c->align_ == align && c->visible_) group.push_back(c);
    }
    // stable_sort keeps list order on ties. Bottom and right groups sort by their far edge
    // descending, so the lowest or rightmost control takes the outer strip.
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->top_ < b->top_;
        case alBottom:
          return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft:
          return a->left_ < b->left_;
        case alRight:
          return a->left_ + a->width_ > b->left_ + b->width_;
        default:
          return false;
      }
    });
    for (TControl* c : group) {
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->height_);
          rect.Top += c->height_;
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->height_, rect.Width(), c->height_);
          rect.Bottom -= c->height_;
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->width_, rect.Height());
          rect.Left += c->width_;
          break;
        case alRight:
          c->SetBounds(rect.Right - c->width_, rect.Top, c->width_, rect.Height());
          rect.Right -= c->width_;
          break;
        case alClient:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
        default:
          break;
      }
      // When the controls need more room than is left, the rectangle shrinks to zero size instead
      // of going negative.
      if (rect.Right < rect.Left) rect.Right = rect.Left;
      if (rect.Bottom < rect.Top) rect.Bottom = rect.Top;
    }
  }
}

void TWinControl::BoundsChanged(bool moved, bool sized) {
  // Children are realigned even while loading; Realign then only records the request.
  if (sized) Realign();
  if (IsLoading() || IsDestroying()) return;
  // What the window system tells a window that moved or changed size.
  if (moved) Perform(WM_MOVE, 0, MakeLParam(Left(), Top()));
  // WM_SIZE carries the client size, not the outer size.
  if (sized) Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
}

// This control's flag is updated before its children's, since their ComputeShowing reads it. Each
// child is checked to be still alive and still a child before it is updated.
void TWinControl::UpdateShowing() {
  bool now = ComputeShowing();
  if (now == showing_) return;
  showing_ = now;
  ObjectRef<TWinControl> self(this);
  Perform(CM_SHOWINGCHANGED);
  if (!self) return;
  // The show and hide handlers of the children (forms, tab sheets) may free their siblings.
  std::vector<ObjectRef<TControl>> children;
  children.reserve(graphicControls_.size() + winControls_.size());
  for (TControl* c : graphicControls_) children.emplace_back(c);
  for (TWinControl* c : winControls_) children.emplace_back(c);
  for (const ObjectRef<TControl>& child : children) {
    if (!self) return;
    if (TControl* c = child.Get(); c != nullptr && c->parent_ == this) c->UpdateShowing();
  }
}

// Children are asked in Controls order (graphic first); the first that sets a non-zero Result
// stops the broadcast. Result is not reset between children.
void TWinControl::Broadcast(TMessage& message) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    TWndMethod proc = c->WindowProc;
    proc(message);
    if (message.Result != 0) return;
  }
}

// The control paints itself, then graphic children, then windowed ones at their offsets, so
// windowed children are drawn over graphic ones.
void TWinControl::PaintTo(TCanvas& target, int x, int y) {
  TControl::PaintTo(target, x, y);
  for (TControl* c : graphicControls_) {
    if (c->visible_) c->PaintTo(target, x + c->left_, y + c->top_);
  }
  for (TWinControl* c : winControls_) {
    if (c->visible_) c->PaintTo(target, x + c->left_, y + c->top_);
  }
}

void TWinControl::DoEnter() {
  OnEnter(this);
}
void TWinControl::DoExit() {
  OnExit(this);
}
void TWinControl::KeyDown(Word& key, TShiftState shift) {
  OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
  OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
  OnKeyPress(this, key);
}

// A parent form with KeyPreview sees the key first and can consume it. A KeyDown handler that sets
// key to 0 marks it handled; any change to key is written back to WParam so DefaultHandler sees
// the replacement. csNoStdEvents skips the event.
bool TWinControl::DoKeyDown(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(message))
    return true;
  if (!controlStyle_.Contains(csNoStdEvents)) {
    Word key = static_cast<Word>(message.WParam);
    KeyDown(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(message)) return true;
  if (!controlStyle_.Contains(csNoStdEvents)) {
    Word key = static_cast<Word>(message.WParam);
    KeyUp(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& message) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(message))
    return true;
  if (!controlStyle_.Contains(csNoStdEvents)) {
    char key = static_cast<char>(message.WParam);
    KeyPress(key);
    // Stored through unsigned char, so characters above 127 are not sign-extended in WParam.
    message.WParam = static_cast<unsigned char>(key);
    if (key == 0) return true;
  }
  return false;
}

// Popup menus on this control and its ancestors are searched first, then the form's shortcuts.
bool TWinControl::KeyMessageHandledByMenus(Word key, TShiftState shift) {
  for (TControl* c = this; c != nullptr; c = c->parent_) {
    if (TPopupMenu* menu = c->PopupMenu(); menu != nullptr && menu->IsShortCut(key, shift))
      return true;
  }
  TCustomForm* form = GetParentForm(this);
  return form != nullptr && form->IsShortCut(key, shift);
}

// Result 1 means the key was consumed before normal handling; it drops to 0 at the end to let the
// key through. The order is menu shortcuts, then CM_CHILDKEY up the parent chain, then dialog keys
// (Tab, arrows, Enter, Escape), which go to the form as CM_DIALOGKEY unless the control claims
// them by CM_WANTSPECIALKEY or its dialog code.
void TWinControl::HandleCNKeyDown(TMessage& message) {
  message.Result = 1;
  auto key = static_cast<Word>(message.WParam);
  if (KeyMessageHandledByMenus(key, KeyDataToShiftState(message.LParam))) return;
  if (Perform(CM_CHILDKEY, key, ObjectToLParam(this)) != 0) return;
  unsigned mask = 0;
  switch (key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
    default:
      break;
  }
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, key) == 0 &&
      (static_cast<unsigned>(Perform(WM_GETDLGCODE)) & mask) == 0) {
    if (TCustomForm* form = GetParentForm(this);
        form != nullptr && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) {
      return;
    }
  }
  message.Result = 0;
}

// A character the control's dialog code does not ask for is offered to the form as CM_DIALOGCHAR;
// if the form takes it, Result stays 1.
void TWinControl::HandleCNChar(TMessage& message) {
  message.Result = 1;
  if ((static_cast<unsigned>(Perform(WM_GETDLGCODE)) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm(this);
        form != nullptr && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) {
      return;
    }
  }
  message.Result = 0;
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // The form may refuse the focus change, and then default handling is skipped.
      if (form != nullptr && !form->SetFocusedControl(this)) return;
      DefaultHandler(message);
      return;
    }
    case WM_KILLFOCUS:
      // While csFocusing is set, losing focus is not handled.
      if (ControlState().Contains(csFocusing)) return;
      DefaultHandler(message);
      return;
    case CN_KEYDOWN:
      HandleCNKeyDown(message);
      return;
    case CN_KEYUP:
      message.Result = 0;
      return;
    case CN_CHAR:
      HandleCNChar(message);
      return;
    case CN_SYSCHAR:
      if (message.WParam != VK_SPACE) {
        if (TCustomForm* form = GetParentForm(this)) {
          // Characters other than space go to the form as dialog characters, and the form's result
          // is passed back.
          message.Result = form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam);
        }
      }
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(message)) DefaultHandler(message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(message)) DefaultHandler(message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(message)) DefaultHandler(message);
      return;
    case WM_GETDLGCODE:
      message.Result = static_cast<LRESULT>(DlgCode());
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      Broadcast(message);
      return;
    case CM_CHILDKEY:
      // Each ancestor's WindowProc forwards it again, so it climbs to the top; a non-zero Result
      // stops HandleCNKeyDown.
      if (parent_ != nullptr) {
        TWndMethod proc = parent_->WindowProc;
        proc(message);
      }
      return;
    case CM_WANTSPECIALKEY:
      message.Result = 0;
      return;
    case CM_VISIBLECHANGED:
      // After focus leaves, it falls through to TControl::WndProc for the showing and alignment
      // update.
      if (!Visible() && parent_ != nullptr) RemoveFocus(*this, false);
      break;
    case CM_ENABLEDCHANGED:
      if (!Enabled() && parent_ != nullptr) RemoveFocus(*this, false);
      break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_CTL3DCHANGED: {
      // After this control's own handling, each child gets the matching CM_PARENT* message; a
      // windowed child that copies the value changes its own, which passes it to its children, so
      // the whole subtree follows. A font change also realigns, since auto-sized children may have
      // changed size.
      TControl::WndProc(message);
      UINT notify = message.Msg == CM_COLORCHANGED      ? CM_PARENTCOLORCHANGED
                    : message.Msg == CM_FONTCHANGED     ? CM_PARENTFONTCHANGED
                    : message.Msg == CM_SHOWHINTCHANGED ? CM_PARENTSHOWHINTCHANGED
                                                        : CM_PARENTCTL3DCHANGED;
      for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(notify);
      if (message.Msg == CM_FONTCHANGED) Realign();
      return;
    }
    default:
      break;
  }
  TControl::WndProc(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ObjectRef<TWinControl> self(this);
      // With csFocusOnMouseDown, a left press takes focus before the native handler runs; focus
      // handlers may free the control, hence the check below. Right presses never take focus.
      if (ControlStyle().Contains(csFocusOnMouseDown) && CanFocus() && !Focused()) SetFocus();
      if (!self) return;
      NativeMouseDown(mbLeft, KeysToShiftState(message.WParam), LParamX(message.LParam),
                      LParamY(message.LParam));
      return;
    }
    case WM_RBUTTONDOWN:
      NativeMouseDown(mbRight, KeysToShiftState(message.WParam), LParamX(message.LParam),
                      LParamY(message.LParam));
      return;
    case WM_LBUTTONUP:
      NativeMouseUp(mbLeft, KeysToShiftState(message.WParam), LParamX(message.LParam),
                    LParamY(message.LParam));
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      NativeKeyDown(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      NativeKeyUp(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
      return;
    case WM_CHAR:
      NativeChar(static_cast<char>(message.WParam));
      return;
    default:
      TControl::DefaultHandler(message);
      return;
  }
}

// ---------------------------------------------------------------- TCustomControl

KRP_DEFINE_CLASS(TCustomControl, [](auto&) {})

TCustomControl::TCustomControl() = default;

}  // namespace krp
