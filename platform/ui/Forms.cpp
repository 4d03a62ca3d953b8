/*
 * Implements top-level forms: the OnCreate and OnDestroy events around the base class's
 * construction hooks, showing and hiding with a first-time position, modal loops, closing with
 * close actions, and moving the keyboard focus inside a form. The state lives in the form's
 * formState_ flags, its active and focused control references, and the Screen's focused form and
 * focused window; SetFocusedControl and DefocusControl keep these in step. Many methods hold an
 * ObjectRef to the form or to a control across a handler call and check it afterwards, because a
 * handler may free the object. Window messages reach the form through WndProc, which maps
 * activation, dialog keys, close and release onto these methods.
 */
#include "platform/ui/Forms.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiExceptions.h"

namespace krp {

// Walks up to the topmost parent and returns it only if that is a form; a null control, or a
// control whose top ancestor is not a form, gives null.
TCustomForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* top = control;
  while (top->Parent() != nullptr) top = top->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

// Registers TCustomForm with no named properties; TForm below lists them.
KRP_DEFINE_CLASS(TCustomForm, [](auto&) {})

TCustomForm::TCustomForm() {
  // fsCreating stays set until AfterConstruction. The form also starts hidden, does not take its
  // colour or fonts from a parent, and registers with the screen at once.
  formState_.Include(fsCreating);
  visible_ = false;
  color_ = clBtnFace;
  parentColor_ = false;
  parentFont_ = false;
  parentShowHint_ = false;
  parentCtl3D_ = false;
  width_ = 320;
  height_ = 240;
  Screen().AddForm(*this);
}

TCustomForm::~TCustomForm() {
  Screen().RemoveForm(*this);
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  // The flag is cleared before DoCreate, so OnCreate handlers run with the form already out of its
  // creating state.
  formState_.Exclude(fsCreating);
  try {
    DoCreate();
  } catch (const std::exception& error) {
    // The form is created all the same; the failure is reported as any handler's would be.
    Application().HandleException(this, error);
  }
}

void TCustomForm::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  // Hiding first makes OnHide run before OnDestroy, and a failing OnDestroy is reported without
  // stopping destruction.
  if (Visible()) SetVisible(false);
  try {
    DoDestroy();
  } catch (const std::exception& error) {
    Application().HandleException(this, error);
  }
  Screen().RemoveForm(*this);
}

void TCustomForm::DoCreate() {
  OnCreate(this);
}
void TCustomForm::DoDestroy() {
  OnDestroy(this);
}
void TCustomForm::DoShow() {
  OnShow(this);
}
void TCustomForm::DoHide() {
  OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action) {
  OnClose(this, action);
}
void TCustomForm::Activate() {
  OnActivate(this);
}
void TCustomForm::Deactivate() {
  OnDeactivate(this);
}

// The client area is filled with the form colour before OnPaint, so a handler draws over that
// background.
void TCustomForm::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.FillRect(ClientRect());
  OnPaint(this);
}

void TCustomForm::ShowingChanged() {
  // As the platform's window does, a failing OnShow or OnHide is reported and the form is
  // shown or hidden all the same: a form that is being freed must still go whole.
  ObjectRef<TCustomForm> self(this);
  try {
    if (Showing()) {
      DoShow();
    } else {
      DoHide();
    }
  } catch (const std::exception& error) {
    // self.Get() is null when the handler freed the form, so the report never names a destroyed
    // object.
    Application().HandleException(self.Get(), error);
  }
}

void TCustomForm::SetVisible(bool value) {
  // An unchanged value returns here, so OnShow and OnHide fire only on a real change.
  if (value == Visible()) return;
  ObjectRef<TCustomForm> self(this);
  if (value) {
    // The position is applied on the first showing only; later shows keep the form wherever it was
    // moved.
    if (!formState_.Contains(fsPositioned)) {
      ApplyPosition();
      formState_.Include(fsPositioned);
    }
    Handle();  // a shown form has its window
    // While fsShowing is set, SetFocus returns early, so focus requests made by showing code wait
    // for the activation below.
    formState_.Include(fsShowing);
    TWinControl::SetVisible(true);
    // OnShow may have freed the form; then nothing more is touched.
    if (!self) return;
    formState_.Exclude(fsShowing);
    if (!IsLoading()) Screen().ActivateForm(this);
  } else {
    TWinControl::SetVisible(false);
    if (!self) return;
    Screen().FormHidden(*this);
  }
}

// SetVisible returns at once for a form that is already visible, so this extra ActivateForm is
// what brings such a form to the front.
void TCustomForm::Show() {
  ObjectRef<TCustomForm> self(this);
  SetVisible(true);
  if (self) Screen().ActivateForm(this);
}

// Example: poScreenCenter with a 1024 by 768 screen and a 320 by 240 form gives left 352 and top
// 264. A missing owner or main form, or one that is this form, falls back to centring on the
// screen; any other position leaves the bounds alone.
void TCustomForm::ApplyPosition() {
  const TCustomForm* center = nullptr;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      break;
    case poMainFormCenter:
      center = Application().MainForm();
      break;
    case poOwnerFormCenter:
      center = dynamic_cast<const TCustomForm*>(Owner());
      break;
    default:
      return;
  }
  if (center != nullptr && center != this) {
    SetBounds(center->Left() + (center->Width() - Width()) / 2,
              center->Top() + (center->Height() - Height()) / 2, Width(), Height());
  } else {
    SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
              Height());
  }
}

int TCustomForm::BorderWidth() const {
  switch (borderStyle_) {
    case bsNone:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return 4;
    default:
      return 3;
  }
}

int TCustomForm::CaptionHeight() const {
  switch (borderStyle_) {
    case bsNone:
      return 0;
    case bsToolWindow:
    case bsSizeToolWin:
      return 16;
    default:
      return 19;
  }
}

// Example: a 320 by 240 bsSizeable form has a client area of 320 - 8 = 312 by 240 - 8 - 19 = 213.
// The clamp keeps a form smaller than its frame at 0.
int TCustomForm::ClientWidth() const {
  return std::max(0, Width() - 2 * BorderWidth());
}
int TCustomForm::ClientHeight() const {
  return std::max(0, Height() - 2 * BorderWidth() - CaptionHeight());
}
// The origin is offset by one frame width and the caption, matching the client sizes above.
TPoint TCustomForm::ClientOrigin() const {
  return {Left() + BorderWidth(), Top() + BorderWidth() + CaptionHeight()};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  // A new border style changes the client area, so the children are realigned.
  Realign();
}

void TCustomForm::SetWindowState(TWindowState value) {
  if (windowState_ == value) return;
  windowState_ = value;
  // Without a window the new state is only stored. With one, the form gets WM_SIZE carrying the
  // state and its client width and height packed into LParam.
  if (HandleAllocated())
    Perform(WM_SIZE, static_cast<WPARAM>(value), MakeLParam(ClientWidth(), ClientHeight()));
}

TModalResult TCustomForm::ShowModal() {
  // A visible, disabled or already modal form is rejected before any state changes.
  if (Visible() || !Enabled() || Modal())
    throw EInvalidOperation("Cannot make a visible window modal");
  ObjectRef<TCustomForm> self(this);
  ObjectRef<TCustomForm> previous(Screen().ActiveForm());
  formState_.Include(fsModal);
  modalResult_ = mrNone;
  // Every other form is disabled for the loop. They are held as ObjectRefs, so forms freed in the
  // meantime are skipped when the forms are enabled again.
  std::vector<TCustomForm*> disabledRaw = Screen().DisableFormsExcept(*this);
  std::vector<ObjectRef<TCustomForm>> disabled(disabledRaw.begin(), disabledRaw.end());
  TApplication& app = Application();
  ++app.modalLevel_;
  // restore undoes the modal setup on both the normal path and the exception path: the level, the
  // disabled forms, fsModal (only if the form still exists) and the previously active form (if it
  // is alive and visible).
  auto restore = [&]() {
    --app.modalLevel_;
    std::vector<TCustomForm*> alive;
    for (auto& f : disabled) {
      if (f) alive.push_back(f.Get());
    }
    Screen().EnableForms(alive);
    if (self) formState_.Exclude(fsModal);
    if (TCustomForm* p = previous.Get(); p != nullptr && p->Visible()) Screen().ActivateForm(p);
  };
  // mrCancel stays the result when the form is freed during the loop.
  TModalResult result = mrCancel;
  try {
    Show();
    if (self) app.RunModalLoop(*this);
    if (self) {
      result = modalResult_;
      SetVisible(false);
    }
  } catch (...) {
    // Any exception hides the form and undoes the setup, then propagates to the caller.
    if (self && Visible()) SetVisible(false);
    restore();
    throw;
  }
  restore();
  return result;
}

// Handles a close request on a modal form. A refused OnCloseQuery or a caNone action resets the
// result to mrNone, so the loop keeps running. caFree releases the form, and caHide or caMinimize
// leave the result as it is.
void TCustomForm::CloseModal() {
  ObjectRef<TCustomForm> self(this);
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (!self) return;
    if (action == caNone) {
      modalResult_ = mrNone;
    } else if (action == caFree) {
      Release();
    }
  } catch (const std::exception& error) {
    // A failing handler also keeps the loop running, and the report names the form only if it
    // still exists.
    if (self) modalResult_ = mrNone;
    Application().HandleException(self.Get(), error);
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

// A modal form only gets mrCancel here; ShowModal hides it once its loop ends.
void TCustomForm::Close() {
  if (Modal()) {
    modalResult_ = mrCancel;
    return;
  }
  ObjectRef<TCustomForm> self(this);
  // Any handler may free the form, so self is checked after OnCloseQuery and again after OnClose.
  if (!CloseQuery() || !self) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (!self || action == caNone) return;
  if (Application().MainForm() == this) {
    // Closing the main form ends the application; the form stays as it is.
    Application().Terminate();
    return;
  }
  switch (action) {
    case caHide:
      SetVisible(false);
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

// Freeing is deferred through a posted CM_RELEASE, which WndProc turns into Free. A handler that
// releases its own form therefore does not destroy it while the handler's code is still running.
void TCustomForm::Release() {
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

// A null focusedControl_ stands for the form itself, so the result is never null.
TWinControl* TCustomForm::FocusedControl() const {
  TWinControl* c = focusedControl_.Get();
  return c != nullptr ? c : const_cast<TCustomForm*>(this);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (activeControl_.Get() == control) return;
  // The control must belong to this form and must not be the form itself. Focusability is checked
  // only outside loading, so a stream may name an active control before the form is shown.
  if (control != nullptr && !(control != this && GetParentForm(control) == this &&
                              (IsLoading() || control->CanFocus()))) {
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  activeControl_ = control;
  // The native focus moves only when the form is already active; otherwise the control waits for
  // activation.
  if (!IsLoading() && active_) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  bool wasActive = active_;
  SetActiveControl(control);
  // If the form was not active, SetFocus is tried so the form becomes active; this does nothing
  // for a hidden form.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  // An active form needs nothing. While fsShowing is set, SetVisible activates the form itself
  // afterwards.
  if (active_ || formState_.Contains(fsShowing)) return;
  // A hidden form keeps its active control for when it is shown.
  if (Visible() && Enabled()) Screen().ActivateForm(this);
}

void TCustomForm::SetWindowFocus() {
  TWinControl* target = activeControl_.Get();
  Screen().SetNativeFocus(target != nullptr ? target : this);
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  ObjectRef<TCustomForm> self(this);
  // focusCount_ goes up on every call. A handler that moves the focus during a notification
  // changes the count, and the outer move then stops with false. The csFocusing mark rejects a
  // second move to the same control while one is running, and Unmark clears that mark on every
  // return path.
  ++focusCount_;
  // The form itself is never stored as its own active control.
  activeControl_ = control != this ? control : nullptr;
  if (control->ControlState().Contains(csFocusing)) return false;
  ObjectRef<TWinControl> target(control);
  control->SetControlState(control->ControlState() + TControlState{csFocusing});
  struct Unmark {
    ObjectRef<TWinControl>& Target;
    ~Unmark() {
      if (TWinControl* t = Target.Get())
        t->SetControlState(t->ControlState() - TControlState{csFocusing});
    }
  } unmark{target};

  // Sends a focus notification; false when a handler moved the focus meanwhile.
  auto send = [&](TWinControl& to, UINT msg) {
    int count = focusCount_;
    TMessage m{msg, 0, 0, 0};
    DeliverMessage(to, m);
    // The move also stops if the handler freed the form or the target control.
    return self && target && focusCount_ == count;
  };

  TScreen& screen = Screen();
  // When the focus comes from another form, the old focused form is deactivated first. The screen
  // forgets it before the message is sent; then this form is activated.
  if (screen.focusedForm_.Get() != this) {
    if (TCustomForm* old = screen.focusedForm_.Get()) {
      screen.focusedForm_ = nullptr;
      if (!send(*old, CM_DEACTIVATE)) return false;
    }
    screen.focusedForm_ = this;
    if (!send(*this, CM_ACTIVATE)) return false;
  }
  TWinControl* focused = FocusedControl();
  if (focused == control) return true;
  // Exits go outwards. Example: moving from Edit1 in Panel1 to Edit2 in Panel2 sends CM_EXIT to
  // Edit1 and then Panel1, stopping at the container that holds both. focusedControl_ is moved
  // before each message, so a handler sees the state being left.
  while (focused != nullptr && !focused->ContainsControl(control)) {
    TWinControl* leaving = focused;
    focused = focused->Parent();
    focusedControl_ = focused;
    if (!send(*leaving, CM_EXIT)) return false;
  }
  // Reaching null means no ancestor of the old focus contains the control.
  if (focused == nullptr) return false;
  // Enters go inwards. Each step picks the child of the current container that lies on the path to
  // the control, so in the example Panel2 gets CM_ENTER and then Edit2.
  while (focused != control) {
    TWinControl* next = control;
    while (next->Parent() != focused) next = next->Parent();
    focused = next;
    focusedControl_ = next;
    if (!send(*next, CM_ENTER)) return false;
  }
  // The form is told which control now has the focus; the control is passed as an LParam.
  Perform(CM_FOCUSCHANGED, 0, ObjectToLParam(control));
  return true;
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (control == nullptr) return;
  // A control leaving the form hands the inner focus to its parent, so focusedControl_ does not
  // keep pointing into the removed control.
  if (removing && control->ContainsControl(focusedControl_.Get()))
    focusedControl_ = control->Parent();
  if (control->ContainsControl(activeControl_.Get())) {
    // During destruction the reference is only cleared, which skips SetActiveControl and the
    // native focus move it may make.
    if (IsDestroying()) {
      activeControl_ = nullptr;
    } else {
      SetActiveControl(nullptr);
    }
  }
  // If the screen's focused window was inside the removed control, it falls back to the form when
  // the form is active, otherwise to none.
  if (removing && control->ContainsControl(Screen().FocusedWindow())) {
    Screen().focusedWindow_ = active_ ? static_cast<TWinControl*>(this) : nullptr;
  }
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
  // The action lists owned by the form are asked in component order; the first one that takes the
  // shortcut ends the search.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* list = dynamic_cast<TActionList*>(Components(i));
        list != nullptr && list->IsShortCut(key, shift)) {
      return true;
    }
  }
  return false;
}

void TCustomForm::HandleDialogKey(TMessage& message) {
  // GetKeyState is negative while a key is held, so this branch handles keys pressed without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (message.WParam) {
      case VK_TAB:
        // Tab without Ctrl moves to the next control, or to the previous one with Shift, and marks
        // the message handled.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(ActiveControl(), GetKeyState(VK_SHIFT) >= 0, true);
          message.Result = 1;
          return;
        }
        break;
      // Arrow keys move among the active control's siblings, forward for right and down. They
      // return without reaching the base WndProc even when there is no active control.
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (TWinControl* active = ActiveControl();
            active != nullptr && active->Parent() != nullptr) {
          active->Parent()->SelectNext(
              active, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
          message.Result = 1;
        }
        return;
      default:
        break;
    }
  }
  // Keys not handled above, and any key pressed with Alt held, go to the base handling.
  TWinControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ACTIVATE:
      Activate();
      return;
    case CM_DEACTIVATE:
      Deactivate();
      return;
    case CM_DIALOGKEY:
      HandleDialogKey(message);
      return;
    case WM_NEXTDLGCTL:
      // A nonzero low word of LParam means WParam is a window handle to focus. Otherwise WParam 0
      // moves forward and any other value moves backwards.
      if ((message.LParam & 0xFFFF) != 0) {
        if (TWinControl* c = FindControl(static_cast<HWND>(message.WParam));
            c != nullptr && c->CanFocus())
          c->SetFocus();
      } else {
        SelectNext(ActiveControl(), message.WParam == 0, true);
      }
      return;
    // WM_CLOSE goes through Close, so OnCloseQuery and OnClose also run for a close requested by
    // the system.
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      // The message posted by Release frees the form here.
      Free();
      return;
    default:
      break;
  }
  TWinControl::WndProc(message);
}

// Publishes TForm's properties, each with its getter and setter, and its events, so that they can
// be reached by name.
KRP_DEFINE_COMPONENT(TForm, [](auto& p) {
  p.Object("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
  p.Ordinal("Align", "TAlign", &TForm::Align, &TForm::SetAlign);
  p.Ordinal("BorderIcons", "TBorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons);
  p.Ordinal("BorderStyle", "TFormBorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle);
  p.Text("Caption", &TForm::Caption, &TForm::SetCaption);
  p.Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
  p.Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
  p.Ordinal("Color", "TColor", &TForm::Color, &TForm::SetColor);
  p.Boolean("Ctl3D", &TForm::Ctl3D, &TForm::SetCtl3D);
  p.Boolean("Enabled", &TForm::Enabled, &TForm::SetEnabled);
  p.Object("Font", &TForm::Font, &TForm::SetFont);
  p.Ordinal("FormStyle", "TFormStyle", &TForm::FormStyle, &TForm::SetFormStyle);
  p.Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview);
  p.Boolean("ParentFont", &TForm::ParentFont, &TForm::SetParentFont);
  p.Object("PopupMenu", &TForm::PopupMenu, &TForm::SetPopupMenu);
  p.Ordinal("Position", "TPosition", &TForm::Position, &TForm::SetPosition);
  p.Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled);
  p.Boolean("ShowHint", &TForm::ShowHint, &TForm::SetShowHint);
  p.Boolean("Visible", &TForm::Visible, &TForm::SetVisible);
  p.Ordinal("WindowState", "TWindowState", &TForm::WindowState, &TForm::SetWindowState);
  p.Event("OnActivate", &TForm::OnActivate);
  p.Event("OnClick", &TForm::OnClick);
  p.Event("OnClose", &TForm::OnClose);
  p.Event("OnCloseQuery", &TForm::OnCloseQuery);
  p.Event("OnCreate", &TForm::OnCreate);
  p.Event("OnDblClick", &TForm::OnDblClick);
  p.Event("OnDeactivate", &TForm::OnDeactivate);
  p.Event("OnDestroy", &TForm::OnDestroy);
  p.Event("OnHide", &TForm::OnHide);
  p.Event("OnKeyDown", &TForm::OnKeyDown);
  p.Event("OnKeyPress", &TForm::OnKeyPress);
  p.Event("OnKeyUp", &TForm::OnKeyUp);
  p.Event("OnMouseDown", &TForm::OnMouseDown);
  p.Event("OnMouseMove", &TForm::OnMouseMove);
  p.Event("OnMouseUp", &TForm::OnMouseUp);
  p.Event("OnPaint", &TForm::OnPaint);
  p.Event("OnResize", &TForm::OnResize);
  p.Event("OnShow", &TForm::OnShow);
})

TForm::TForm() = default;

}  // namespace krp
