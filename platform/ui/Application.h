#pragma once
// The application and the screen: the message queue and its loop, modal loops and their
// driver, exception reporting, hint settings; the list of forms, the active form and the
// focused control, the screen's fonts. One of each per process (the toolkit runs on one
// thread, as the platform's user interface did).
//
// Messages: PostMessage queues a message for a window; ProcessMessages delivers every
// queued message (including those posted meanwhile, up to 100000 in one call, so that a
// handler that keeps posting to itself cannot hang the caller), then paints what was
// invalidated. SendMessage delivers at once. A message for a window that is gone is dropped.
//
// Modal loops: ShowModal shows the form, calls the installed modal driver once with it
// (the driver acts as the user: clicks, types, sets ModalResult, or posts messages), then
// handles queued messages one at a time until the form has a modal result. Without a
// driver the form ends at once as if cancelled (mrCancel). A loop that goes idle without a
// result, or handles more than ModalIterationLimit messages, is ended by the watchdog with
// mrCancel and counted in ModalWatchdogTrips, so that a bug fails a test instead of
// hanging it.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace krp {

using TExceptionEvent = TEvent<TObject*, const std::exception&>;

class TApplication : public TComponent {
  KRP_CLASS(TApplication, TComponent)
  TApplication();
  ~TApplication() override;

  const AnsiString& Title() const { return title_; }
  void SetTitle(const AnsiString& value) { title_ = value; }
  HWND Handle();

  // --- messages
  void ProcessMessages();
  // Delivers one queued message; false when the queue is empty.
  bool HandleMessage();
  int PendingMessageCount() const { return static_cast<int>(queue_.size()); }
  bool Terminated() const { return terminated_; }
  void Terminate() { terminated_ = true; }
  TCustomForm* MainForm() const { return mainForm_.Get(); }
  // Closing the main form terminates the application.
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }

  // --- exceptions: an exception escaping a handler of a window message ends here
  void HandleException(TObject* sender, const std::exception& error);
  // The platform's error box: the message (with a full stop added when it ends in a
  // letter or digit) in a message box captioned with the title.
  void ShowException(const std::exception& error);
  TExceptionEvent OnException;

  // --- hints
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  // How many times ShowHint has changed (the hint window is rebuilt each time).
  int ShowHintChanges() const { return showHintChanges_; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int value) { hintHidePause_ = value; }
  int HintPause() const { return hintPause_; }
  void SetHintPause(int value) { hintPause_ = value; }

  // Brings the application's last active form to the front.
  void BringToFront();

  // --- modal loops
  using TModalDriver = std::function<void(TCustomForm& form)>;
  // Installed for every modal loop until replaced (an empty driver removes it).
  void SetModalDriver(TModalDriver driver) { modalDriver_ = std::move(driver); }
  const TModalDriver& ModalDriver() const { return modalDriver_; }
  int ModalWatchdogTrips() const { return watchdogTrips_; }
  // Called when the watchdog ends a modal loop.
  std::function<void(TCustomForm& form)> OnModalWatchdog;
  int ModalIterationLimit = 10000;
  // How deep modal loops are nested right now.
  int ModalLevel() const { return modalLevel_; }

  // Frees every form and component without an owner, empties the queue, and puts the
  // settings, the driver and the dialog service back as they are at start, and empties the
  // clipboard (tests and hosts between runs).
  void Reset();

 private:
  friend class TCustomForm;
  friend bool PostMessage(HWND, UINT, WPARAM, LPARAM);
  struct QueuedMessage {
    HWND Window;
    TMessage Message;
  };
  void RunModalLoop(TCustomForm& form);

  AnsiString title_;
  HWND handle_ = 0;
  std::deque<QueuedMessage> queue_;
  bool terminated_ = false;
  ObjectRef<TCustomForm> mainForm_;
  bool showHint_ = true;
  int showHintChanges_ = 0;
  int hintHidePause_ = 2500;
  int hintPause_ = 500;
  TModalDriver modalDriver_;
  int watchdogTrips_ = 0;
  int modalLevel_ = 0;
};

class TScreen : public TComponent {
  KRP_CLASS(TScreen, TComponent)
  TScreen();
  ~TScreen() override;

  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const;
  // The first form with this component name (without regard to case), or null.
  TCustomForm* FindForm(std::string_view name) const;
  // The active form (the one that has the focus), or null.
  TCustomForm* ActiveForm() const { return activeForm_.Get(); }
  // The control that has the focus in the active form, or null.
  TWinControl* ActiveControl() const;
  // The window that has the keyboard focus (a control, or a form itself), or null.
  TWinControl* FocusedWindow() const { return focusedWindow_.Get(); }

  TFont& HintFont() const { return *hintFont_; }
  TFont& IconFont() const { return *iconFont_; }
  TFont& MenuFont() const { return *menuFont_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Makes a visible, enabled form the active one (it gets the focus); false otherwise.
  bool ActivateForm(TCustomForm* form);
  void Reset();

 private:
  friend class TCustomForm;
  friend class TApplication;
  void AddForm(TCustomForm& form);
  void RemoveForm(TCustomForm& form);
  void FormHidden(TCustomForm& form);
  void SetNativeFocus(TWinControl* target);
  std::vector<TCustomForm*> DisableFormsExcept(TCustomForm& modal);
  void EnableForms(const std::vector<TCustomForm*>& forms);

  std::vector<TCustomForm*> forms_;
  std::vector<ObjectRef<TCustomForm>> activationOrder_;
  ObjectRef<TCustomForm> activeForm_;
  ObjectRef<TCustomForm> focusedForm_;
  ObjectRef<TWinControl> focusedWindow_;
  std::unique_ptr<TFont> hintFont_;
  std::unique_ptr<TFont> iconFont_;
  std::unique_ptr<TFont> menuFont_;
  int width_ = 1024;
  int height_ = 768;
};

TApplication& Application();
TScreen& Screen();

// Window functions of the platform.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Delivers at once (exceptions go to the application); 0 for a window that does not exist.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsWindow(HWND window);
bool IsWindowVisible(HWND window);
HWND GetForegroundWindow();
// Activates the form of the window; false when it cannot be activated.
bool SetForegroundWindow(HWND window);
// Repaints the window now; false for a window that does not exist.
bool UpdateWindow(HWND window);
// The desktop: a window that is no control of this process.
HWND GetDesktopWindow();

}  // namespace krp
