#pragma once
// Controls: components with a place on a form. TControl has a parent, bounds, alignment,
// visibility, enabled state, colour, font, caption, hint and mouse handling, and paints
// onto a recording canvas. TWinControl is a control with a window: it has children (in
// z-order) and a tab order, can take the focus, handles keys and has a window handle made
// on demand. TGraphicControl (no window) and TCustomControl (a window that paints itself)
// are what self-drawn controls derive from.
//
// Messages: Perform(msg) hands a message straight to the control's WindowProc (by default
// its virtual WndProc, which derived classes override to handle their own messages and
// then call inherited::WndProc). Messages that come "from the window system" (SendMessage
// to a handle, posted messages, simulated input, focus changes) go through MainWndProc,
// which reports an exception escaping a handler to Application().HandleException instead
// of letting it reach the caller, as the platform's window procedures did.
//
// Parent and owner are separate: the owner destroys a component; a parent shows a control
// and destroys its child controls when it is itself destroyed.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace krp {

class TWinControl;
class TCustomForm;

enum TControlStyleFlag : std::uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csClickEvents,  // mouse down and up inside the control make a click
  csSetCaption,
  csOpaque,
  csDoubleClicks,     // a second quick click is a double click, not a second click
  csNoStdEvents,      // no OnKeyDown/OnKeyPress/OnKeyUp
  csFocusOnMouseDown  // a windowed control that takes the focus on a mouse press
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag : std::uint8_t { csLButtonDown, csClicked, csFocusing, csPainting };
using TControlState = TSet<TControlStateFlag>;

class TControl : public TComponent {
  KRP_CLASS(TControl, TComponent)
  TControl();
  ~TControl() override;

  // --- parent and z-order
  TWinControl* Parent() const { return parent_; }
  // The control as a windowed one, or null: what a dynamic_cast would say, without its cost
  // in the paths every control passes through (parenting, z-order, removal).
  TWinControl* AsWinControl();
  // Adds the control to the parent's children (last in z-order, last in tab order).
  virtual void SetParent(TWinControl* parent);
  void BringToFront();
  void SendToBack();

  // --- bounds, in the parent's client coordinates
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area starts at (0, 0); forms leave out their borders and caption.
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // Screen coordinates of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool value);

  // --- state
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  // Visible, and every parent up to a visible form visible too.
  bool Showing() const { return showing_; }

  // --- colour and font; a control follows its parent's while ParentColor/ParentFont is on
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TFont& Font() const { return *font_; }
  void SetFont(const TFont& value) { font_->Assign(value); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool value);

  // --- caption and text: one value, published as Caption or as Text by each class
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& value) { SetText(value); }
  AnsiString Text() const { return GetText(); }
  virtual AnsiString GetText() const { return text_; }
  // Does nothing when the text does not change; otherwise raises CM_TEXTCHANGED.
  virtual void SetText(const AnsiString& value);

  // --- hints, cursor, pop-up menu
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& value) { hint_ = value; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value) { cursor_ = value; }
  TPopupMenu* PopupMenu() const { return popupMenu_.Get(); }
  void SetPopupMenu(TPopupMenu* menu);

  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle value) { controlStyle_ = value; }
  TControlState ControlState() const { return controlState_; }
  void SetControlState(TControlState value) { controlState_ = value; }

  // --- painting
  // Marks the control for painting when the message loop next runs.
  void Invalidate();
  // Paints now if the control is marked.
  void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  bool NeedsPaint() const { return needsPaint_; }
  int PaintCount() const { return paintCount_; }
  // What the control drew the last time it painted, in client coordinates.
  TCanvas& Canvas();
  // Paints the control and everything on it into target, its client origin at (x, y).
  virtual void PaintTo(TCanvas& target, int x, int y);

  // --- messages
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The control's window procedure; replace it to watch or change a control's messages
  // (keep the old value and call it for the messages you do not handle).
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& message);
  // What happens to a message nobody handled: the native behaviour of standard controls.
  virtual void DefaultHandler(TMessage& message);
  // Delivers a message as the window system would: exceptions go to the application.
  void MainWndProc(TMessage& message);

  // --- actions
  virtual void Click();
  virtual void DblClick();

  // --- events (each class publishes those it has in the platform)
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  // Draws the control onto Canvas(); standard controls draw their usual look.
  virtual void Paint() {}
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // After a size change (not while loading): OnResize.
  virtual void Resize();
  // CM_SHOWINGCHANGED: Showing() has just changed.
  virtual void ShowingChanged() {}
  // For AutoSize: the size the control wants; false leaves the size as it is.
  virtual bool CanAutoSize(int& /*width*/, int& /*height*/) { return false; }
  void AdjustSize();
  // Recomputes Showing() for this control (and its children).
  virtual void UpdateShowing();
  void RequestAlign();
  void BeforeDestruction() override;
  void DestroyDependents() override;
  void Loaded() override;
  // The stored text as it is (a masked edit's edit text), and storing it without notification.
  const AnsiString& StoredText() const { return text_; }
  void StoreText(const AnsiString& value) { text_ = value; }
  // Paints now, whether marked or not.
  void PaintNow();
  // Called after the bounds changed; windowed controls send WM_MOVE / WM_SIZE.
  virtual void BoundsChanged(bool moved, bool sized);

 private:
  friend class TWinControl;
  friend class TCustomForm;
  void HandleMouse(TMessage& message);
  void ParentColorChanged();
  void ParentFontChanged();
  void FontObjectChanged(TObject* sender);
  bool ComputeShowing() const;

  TWinControl* parent_ = nullptr;
  bool windowed_ = false;  // a TWinControl
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = alNone;
  bool autoSize_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  bool showing_ = false;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool applyingParentFont_ = false;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  AnsiString text_;
  AnsiString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  ObjectRef<TPopupMenu> popupMenu_;
  TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState controlState_;
  bool needsPaint_ = false;
  int paintCount_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};

// A control without a window: labels, speed buttons.
class TGraphicControl : public TControl {
  KRP_CLASS(TGraphicControl, TControl)
  TGraphicControl();
};

class TWinControl : public TControl {
  KRP_CLASS(TWinControl, TControl)
  TWinControl();
  ~TWinControl() override;

  // --- children: controls without a window first, then windowed ones, each in z-order
  int ControlCount() const {
    return static_cast<int>(graphicControls_.size() + winControls_.size());
  }
  TControl* Controls(int index) const;
  // True for the control itself and every control inside it.
  bool ContainsControl(const TControl* control) const;
  // The child under a client point (the topmost visible one), or null.
  TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;

  // --- window handle, made on demand
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void DestroyHandle();
  // A window of another kind (the desktop, a host window) the window belongs to; 0 for none.
  HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(HWND value) { parentWindow_ = value; }

  // --- tab order: the position among the parent's windowed children that take part in
  // tabbing; writing renumbers the others. -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int value);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);

  // --- focus
  // Visible and enabled, and so is every parent up to the form.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation when the control cannot take the focus. On a form that is
  // not active the control becomes the form's active control and is focused when the form
  // is next activated.
  virtual void SetFocus();
  // The next control in tab order after current (every control inside this one, in tab
  // order, depth first), wrapping around; null when none qualifies.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  void SelectFirst();
  void GetTabOrderList(std::vector<TWinControl*>& list) const;

  // --- alignment
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();
  void Realign();
  // The area the aligned children share (panels leave out their bevels, group boxes their caption).
  virtual TRect AlignRect() const { return ClientRect(); }

  // Sends the message to every child until one sets a result.
  void Broadcast(TMessage& message);
  // The keys the control handles itself (DLGC_ flags).
  virtual unsigned DlgCode() const { return 0; }

  void PaintTo(TCanvas& target, int x, int y) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  // Focus notifications (CM_ENTER / CM_EXIT): raise OnEnter / OnExit.
  virtual void DoEnter();
  virtual void DoExit();
  // Raise OnKeyDown / OnKeyUp / OnKeyPress; a handler sets key to 0 to swallow it.
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // The key path of the platform: the form sees the key first when its KeyPreview is on.
  bool DoKeyDown(TMessage& message);
  bool DoKeyUp(TMessage& message);
  bool DoKeyPress(TMessage& message);
  // The native reaction to a key or a typed character, after the events.
  virtual void NativeKeyDown(Word /*key*/, TShiftState /*shift*/) {}
  virtual void NativeKeyUp(Word /*key*/, TShiftState /*shift*/) {}
  virtual void NativeChar(char /*ch*/) {}
  // The native reaction to a mouse press (after taking the focus when csFocusOnMouseDown).
  virtual void NativeMouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/,
                               int /*y*/) {}
  virtual void NativeMouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {
  }
  // Lays out the aligned children.
  virtual void AlignControls(TRect rect);
  virtual void CreateHandleHook() {}
  void UpdateShowing() override;
  void BoundsChanged(bool moved, bool sized) override;
  void BeforeDestruction() override;
  void DestroyDependents() override;
  void Loaded() override;
  bool KeyMessageHandledByMenus(Word key, TShiftState shift);

 private:
  friend class TControl;
  friend class TCustomForm;
  void InsertChild(TControl& control);
  void RemoveChild(TControl& control);
  // Takes a control out of the child lists without any notification (destructors).
  void ForgetChild(TControl& control, bool windowed);
  void HandleCNKeyDown(TMessage& message);
  void HandleCNChar(TMessage& message);
  void UpdateTabOrder(int value);

  std::vector<TControl*> graphicControls_;
  std::vector<TWinControl*> winControls_;
  std::vector<TWinControl*> tabList_;
  HWND handle_ = 0;
  HWND parentWindow_ = 0;
  bool tabStop_ = false;
  int alignDisabled_ = 0;
  bool alignNeeded_ = false;
  bool aligning_ = false;
  int pendingTabOrder_ = -1;
};

// A windowed control that paints itself: override Paint and draw on Canvas().
class TCustomControl : public TWinControl {
  KRP_CLASS(TCustomControl, TWinControl)
  TCustomControl();
};

// The form at the top of the control's parent chain, or null.
TCustomForm* GetParentForm(const TControl* control);
// The control with this window handle, or null.
TWinControl* FindControl(HWND handle);
// Runs a message through a control as the window system would (see MainWndProc); used by
// the message loop and the input simulation.
void DeliverMessage(TControl& control, TMessage& message);

// Shift state from key data: Shift and Ctrl as the keyboard holds them now, Alt from bit 29.
TShiftState KeyDataToShiftState(LPARAM keyData);
// State of a key: negative while it is held (Shift, Ctrl, Alt as simulated by Input.h).
short GetKeyState(int virtualKey);

namespace detail {
// The modifiers the simulated keyboard holds (Input sets them while it delivers an action).
void SetKeyboardShiftState(TShiftState state);
TShiftState KeyboardShiftState();
// Paints the controls marked for painting (the message loop does, once it has run).
void PaintPendingControls();
}  // namespace detail

}  // namespace krp
