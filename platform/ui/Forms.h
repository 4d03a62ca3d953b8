#pragma once
// Forms: top-level windows. A form raises OnCreate after construction (Create<T> runs it)
// and OnDestroy first thing when it is freed; OnShow and OnHide when it becomes visible or
// hidden (an exception from either goes to the application, as from any window's handler,
// and the form is shown or hidden all the same); OnClose with a close action when it is
// closed (caHide hides, caFree releases it: it is freed when the message loop next runs,
// caMinimize minimises, caNone keeps it).
// ShowModal runs a nested message loop that a modal driver acts in (see Application.h)
// and returns a typed modal result.
//
// Focus: the form keeps its active control and the control that really has the focus.
// Moving the focus raises OnExit from the control being left outwards to the first
// container that also holds the new control, then OnEnter from there inwards to the new
// control, then sends the form CM_FOCUSCHANGED with the new control (see LParamTo). An
// OnExit (or OnEnter) handler that focuses another control (or the same one again) ends
// the move there: the focus stays where the handler put it, as the platform allows.
//
// A form class handles its own window messages by overriding WndProc:
//   void WndProc(TMessage& m) override {
//     if (m.Msg == WM_USER + 10) { F2KeyDown(VK_F2, LParamTo<TWinControl>(m.LParam)); return; }
//     inherited::WndProc(m);
//   }
#include "platform/ui/Controls.h"

namespace krp {

enum TFormStateFlag : std::uint8_t { fsCreating, fsShowing, fsModal, fsActivated, fsPositioned };
using TFormState = TSet<TFormStateFlag>;

class TCustomForm : public TWinControl {
  KRP_CLASS(TCustomForm, TWinControl)
  TCustomForm();
  ~TCustomForm() override;

  // --- showing and closing
  // Visible := true shows the form (OnShow) and activates it; false hides it (OnHide).
  void SetVisible(bool value) override;
  // Shows the form and brings it to the front.
  void Show();
  // Raises EInvalidOperation for a form that is visible, disabled or already modal.
  virtual TModalResult ShowModal();
  // Ends a modal loop with mrCancel; otherwise asks OnCloseQuery and OnClose and applies
  // the close action.
  void Close();
  // Frees the form when the message loop next runs (posts itself CM_RELEASE).
  void Release();
  bool CloseQuery();
  TModalResult ModalResult() const { return modalResult_; }
  // A modal form's loop ends once its modal result is not mrNone.
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  TFormState FormState() const { return formState_; }
  bool Modal() const { return formState_.Contains(fsModal); }
  // True while another form's modal loop runs: the form takes no input then.
  bool DisabledByModal() const { return modalDisabled_ > 0; }

  // --- activation and focus
  // True while the form is the active window.
  bool Active() const { return active_; }
  TWinControl* ActiveControl() const { return activeControl_.Get(); }
  // Raises EInvalidOperation for a control of another form or one that cannot take the
  // focus. Focuses the control when the form is active.
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Activates a visible form (its active control gets the focus). On a hidden form nothing
  // happens.
  void SetFocus() override;
  bool CanFocus() const override { return Visible() && Enabled(); }
  // The control that has the focus inside this form (the form itself when none).
  TWinControl* FocusedControl() const;
  // Moves the focus inside the form to control, raising the exits and enters; false when
  // a handler moved the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* control);
  // Takes the focus away from control (and what is inside it); removing: it is leaving the form.
  void DefocusControl(TWinControl* control, bool removing);

  // --- settings
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value) { borderIcons_ = value; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle value) { formStyle_ = value; }
  bool Scaled() const { return scaled_; }
  void SetScaled(bool value) { scaled_ = value; }
  int PixelsPerInch() const { return 96; }

  // The border and caption take part of the form's size.
  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;

  // Key shortcuts of the form (its action lists); true when one ran.
  bool IsShortCut(Word key, TShiftState shift);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

  void AfterConstruction() override;
  void WndProc(TMessage& message) override;
  unsigned DlgCode() const override { return 0; }

 protected:
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  void Paint() override;
  void ShowingChanged() override;
  void BeforeDestruction() override;

 private:
  friend class TScreen;
  friend class TApplication;
  friend class TWinControl;
  void SetWindowFocus();
  void CloseModal();
  void ApplyPosition();
  void HandleDialogKey(TMessage& message);
  int BorderWidth() const;
  int CaptionHeight() const;

  bool active_ = false;
  bool keyPreview_ = false;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFormStyle formStyle_ = fsNormal;
  bool scaled_ = true;
  TModalResult modalResult_ = mrNone;
  TFormState formState_;
  ObjectRef<TWinControl> activeControl_;
  // The control with the focus inside the form; null stands for the form itself.
  ObjectRef<TWinControl> focusedControl_;
  bool focusedIsForm_ = true;
  int focusCount_ = 0;
  int modalDisabled_ = 0;
};

class TForm : public TCustomForm {
  KRP_CLASS(TForm, TCustomForm)
  TForm();
};

}  // namespace krp
