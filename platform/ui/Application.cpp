/*
 * Implements the application's message queue and modal loop, the screen's form list with its
 * activation and focus bookkeeping, and the window functions, which resolve handles through
 * FindControl. PostMessage appends to the application's queue, and HandleMessage pops and delivers
 * one entry. RunModalLoop calls the driver once and then handles messages one per round until the
 * form has a result or the watchdog ends it. TScreen keeps the active form, the focused form and
 * the focused window as ObjectRefs, which the code tests for null after any call that may free a
 * form. activationOrder_ lists forms from least to most recently activated.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UiExceptions.h"

namespace krp {

namespace {

// Messages one ProcessMessages delivers at most: a handler that keeps posting to itself
// must not hang the caller.
constexpr int kRunawayMessageLimit = 100000;
constexpr HWND kDesktopWindow = 0x00010004;

// Reads the process name the Linux kernel reports in /proc/self/comm; when that file cannot be
// read, the title is "Application".
AnsiString DefaultTitle() {
  // The platform's default title is the program's file name without its extension.
  std::ifstream comm("/proc/self/comm");
  std::string name;
  if (comm && std::getline(comm, name)) return name;
  return "Application";
}

}  // namespace

// ---------------------------------------------------------------- TApplication

KRP_DEFINE_CLASS(TApplication, [](auto& p) {
  p.Integer("HintHidePause", &TApplication::HintHidePause, &TApplication::SetHintHidePause);
  p.Integer("HintPause", &TApplication::HintPause, &TApplication::SetHintPause);
  p.Boolean("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint);
  p.Text("Title", &TApplication::Title, &TApplication::SetTitle);
})

TApplication::TApplication() : title_(DefaultTitle()) {}
TApplication::~TApplication() = default;

HWND TApplication::Handle() {
  if (handle_ == 0) handle_ = 0x00010008;
  return handle_;
}

bool TApplication::HandleMessage() {
  if (queue_.empty()) return false;
  // The message is copied and popped before delivery, so a handler that posts or handles messages
  // works on a queue without it.
  QueuedMessage next = queue_.front();
  queue_.pop_front();
  // A message whose window no longer resolves is dropped, yet still counts as handled.
  if (TWinControl* target = FindControl(next.Window)) DeliverMessage(*target, next.Message);
  return true;
}

void TApplication::ProcessMessages() {
  int delivered = 0;
  while (delivered < kRunawayMessageLimit && HandleMessage()) ++delivered;
  detail::PaintPendingControls();
}

void TApplication::HandleException(TObject* sender, const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error) != nullptr) return;
  if (OnException.Assigned()) {
    OnException(sender, error);
  } else {
    ShowException(error);
  }
}

void TApplication::ShowException(const std::exception& error) {
  AnsiString text = error.what();
  // Any last byte above '.' gets a full stop: "Disk full" becomes "Disk full.", while "Done." and
  // "Stop!" stay as they are, since '!' is below '.'.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

void TApplication::SetShowHint(bool value) {
  if (showHint_ == value) return;
  showHint_ = value;
  ++showHintChanges_;
}

void TApplication::BringToFront() {
  TScreen& screen = Screen();
  // Does nothing while some form is already active; otherwise it tries forms from the most
  // recently activated back and stops at the first that ActivateForm accepts.
  if (screen.ActiveForm() != nullptr) return;
  for (auto it = screen.activationOrder_.rbegin(); it != screen.activationOrder_.rend(); ++it) {
    if (TCustomForm* f = it->Get(); f != nullptr && screen.ActivateForm(f)) return;
  }
}

void TApplication::RunModalLoop(TCustomForm& form) {
  // Held as an ObjectRef so that the loop can tell when a handler or the driver has freed the
  // form.
  ObjectRef<TCustomForm> ref(&form);
  bool driven = static_cast<bool>(modalDriver_);
  if (driven) {
    // The driver is copied before the call, so a driver that installs another one through
    // SetModalDriver does not destroy the function that is running.
    TModalDriver driver = modalDriver_;
    try {
      driver(form);
    } catch (const std::exception& error) {
      HandleException(ref.Get(), error);
    }
  } else {
    // Nobody is there to answer: the form ends as if cancelled.
    form.modalResult_ = mrCancel;
  }
  // One message per round, as the platform's modal loop handles them.
  int rounds = 0;
  while (ref) {
    bool handled = HandleMessage();
    // Each handled message may free the form, so the reference is checked again before the form is
    // touched.
    if (!ref) return;
    if (terminated_) form.modalResult_ = mrCancel;
    if (form.modalResult_ != mrNone) {
      form.CloseModal();
      // CloseModal may leave the result at mrNone; the loop then goes on handling messages.
      if (!ref || form.modalResult_ != mrNone) return;
    }
    if (!handled) detail::PaintPendingControls();
    if (!ref) return;
    // The queue is tested again because painting may have posted messages.
    if ((!handled && queue_.empty()) || ++rounds > ModalIterationLimit) {
      // Nothing queued can end the loop any more: the user is gone.
      if (driven) {
        ++watchdogTrips_;
        if (OnModalWatchdog) OnModalWatchdog(form);
        if (!ref) return;
      }
      form.modalResult_ = mrCancel;
      form.CloseModal();
      if (ref && form.modalResult_ == mrNone) form.modalResult_ = mrCancel;
      return;
    }
  }
}

void TApplication::Reset() {
  modalDriver_ = nullptr;
  OnModalWatchdog = nullptr;
  OnException = nullptr;
  watchdogTrips_ = 0;
  terminated_ = false;
  mainForm_.Reset();
  // Components are freed before the queue is emptied, so messages posted while they are destroyed
  // are dropped as well.
  FreeUnownedComponents();
  queue_.clear();
  title_ = DefaultTitle();
  showHint_ = true;
  showHintChanges_ = 0;
  hintHidePause_ = 2500;
  hintPause_ = 500;
  detail::SetKeyboardShiftState({});
  Screen().Reset();
  Dialogs().Reset();
  Clipboard().Clear();
}

// ---------------------------------------------------------------- TScreen

KRP_DEFINE_CLASS(TScreen, [](auto& p) {
  p.Object("HintFont", &TScreen::HintFont, nullptr);
  p.Object("IconFont", &TScreen::IconFont, nullptr);
  p.Object("MenuFont", &TScreen::MenuFont, nullptr);
})

namespace {
void ResetScreenFont(TFont& font) {
  font.SetName(Big5("新細明體"));
  font.SetHeight(-12);
  font.SetCharset(CHINESEBIG5_CHARSET);
  font.SetColor(clWindowText);
  font.SetStyle({});
}
}  // namespace

TScreen::TScreen()
    : hintFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()) {
  ResetScreenFont(*hintFont_);
  ResetScreenFont(*iconFont_);
  ResetScreenFont(*menuFont_);
  hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return forms_[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::FindForm(std::string_view name) const {
  for (TCustomForm* f : forms_) {
    if (SameText(f->Name(), name)) return f;
  }
  return nullptr;
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* form = activeForm_.Get();
  return form != nullptr ? form->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm& form) {
  forms_.push_back(&form);
}

void TScreen::RemoveForm(TCustomForm& form) {
  auto it = std::find(forms_.begin(), forms_.end(), &form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  // Unlike FormHidden, removing the active form activates no other form.
  if (activeForm_.Get() == &form) {
    form.active_ = false;
    activeForm_ = nullptr;
  }
  if (focusedForm_.Get() == &form) focusedForm_ = nullptr;
  if (TWinControl* w = focusedWindow_.Get(); w != nullptr && form.ContainsControl(w))
    focusedWindow_ = nullptr;
  activationOrder_.erase(
      std::remove_if(activationOrder_.begin(), activationOrder_.end(),
                     [&](const ObjectRef<TCustomForm>& f) { return f.Get() == &form || !f; }),
      activationOrder_.end());
}

bool TScreen::ActivateForm(TCustomForm* form) {
  // A form disabled by an enclosing modal loop, with modalDisabled_ above zero, cannot be
  // activated.
  if (form == nullptr || !form->Visible() || !form->Enabled() || form->modalDisabled_ > 0 ||
      form->IsDestroying()) {
    return false;
  }
  if (activeForm_.Get() == form) return true;
  if (TCustomForm* old = activeForm_.Get()) old->active_ = false;
  activeForm_ = form;
  // The form is moved to the end, so the back of activationOrder_ is the most recently activated
  // form.
  activationOrder_.erase(
      std::remove_if(activationOrder_.begin(), activationOrder_.end(),
                     [&](const ObjectRef<TCustomForm>& f) { return f.Get() == form || !f; }),
      activationOrder_.end());
  activationOrder_.emplace_back(form);
  form->active_ = true;
  if (form->ActiveControl() == nullptr) {
    if (TWinControl* first = form->FindNextControl(nullptr, true, true, false))
      form->activeControl_ = first;
  }
  form->SetWindowFocus();
  return true;
}

void TScreen::FormHidden(TCustomForm& form) {
  if (activeForm_.Get() != &form) return;
  form.active_ = false;
  activeForm_ = nullptr;
  // The focused window inside the hidden form gets WM_KILLFOCUS after the reference is cleared, so
  // its handler already sees no focus.
  if (TWinControl* w = focusedWindow_.Get(); w != nullptr && form.ContainsControl(w)) {
    focusedWindow_ = nullptr;
    TMessage kill{WM_KILLFOCUS, 0, 0, 0};
    DeliverMessage(*w, kill);
  }
  if (focusedForm_.Get() == &form) {
    focusedForm_ = nullptr;
    TMessage deactivate{CM_DEACTIVATE, 0, 0, 0};
    DeliverMessage(form, deactivate);
  }
  for (auto it = activationOrder_.rbegin(); it != activationOrder_.rend(); ++it) {
    TCustomForm* f = it->Get();
    if (f != nullptr && f != &form && ActivateForm(f)) return;
  }
}

void TScreen::SetNativeFocus(TWinControl* target) {
  TWinControl* old = focusedWindow_.Get();
  if (old == target) return;
  // The new target is recorded before any message is sent, so the handlers read the new focus.
  focusedWindow_ = target;
  if (old != nullptr) {
    TMessage kill{WM_KILLFOCUS, 0, 0, 0};
    DeliverMessage(*old, kill);
  }
  // If the WM_KILLFOCUS handler moved the focus elsewhere, the target gets no WM_SETFOCUS.
  if (target != nullptr && focusedWindow_.Get() == target) {
    TMessage set{WM_SETFOCUS, 0, 0, 0};
    DeliverMessage(*target, set);
  }
}

std::vector<TCustomForm*> TScreen::DisableFormsExcept(TCustomForm& modal) {
  std::vector<TCustomForm*> disabled;
  for (TCustomForm* f : forms_) {
    if (f != &modal && f->Visible()) {
      // This is a counter rather than a flag, so nested modal loops stack: with two open, an
      // underlying form reaches 2 and stays disabled until both have called EnableForms.
      ++f->modalDisabled_;
      disabled.push_back(f);
    }
  }
  return disabled;
}

void TScreen::EnableForms(const std::vector<TCustomForm*>& forms) {
  for (TCustomForm* f : forms) {
    if (f->modalDisabled_ > 0) --f->modalDisabled_;
  }
}

void TScreen::Reset() {
  activeForm_ = nullptr;
  focusedForm_ = nullptr;
  focusedWindow_ = nullptr;
  activationOrder_.clear();
  ResetScreenFont(*hintFont_);
  ResetScreenFont(*iconFont_);
  ResetScreenFont(*menuFont_);
  hintFont_->SetColor(clInfoText);
  width_ = 1024;
  height_ = 768;
}

TApplication& Application() {
  // Created on first use and never deleted, so it is not destroyed at exit.
  static auto* app = new TApplication;
  return *app;
}

TScreen& Screen() {
  static auto* screen = new TScreen;
  return *screen;
}

// ---------------------------------------------------------------- window functions

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (FindControl(window) == nullptr) return false;
  Application().queue_.push_back({window, TMessage{msg, wParam, lParam, 0}});
  return true;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* target = FindControl(window);
  if (target == nullptr) return 0;
  TMessage message{msg, wParam, lParam, 0};
  DeliverMessage(*target, message);
  return message.Result;
}

bool IsWindow(HWND window) {
  return FindControl(window) != nullptr;
}

bool IsWindowVisible(HWND window) {
  TWinControl* c = FindControl(window);
  return c != nullptr && c->Showing();
}

HWND GetForegroundWindow() {
  TCustomForm* form = Screen().ActiveForm();
  return form != nullptr ? form->Handle() : 0;
}

bool SetForegroundWindow(HWND window) {
  TWinControl* c = FindControl(window);
  if (c == nullptr) return false;
  // Activates the form the window belongs to; GetParentForm's result goes straight to
  // ActivateForm, which returns false for null.
  return Screen().ActivateForm(GetParentForm(c));
}

bool UpdateWindow(HWND window) {
  TWinControl* c = FindControl(window);
  if (c == nullptr) return false;
  c->Repaint();
  return true;
}

HWND GetDesktopWindow() {
  return kDesktopWindow;
}

}  // namespace krp
