#pragma once
// One run of the reference host: the loaded module, the current controller, and the
// script commands that drive them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/EventWriter.h"
#include "host/ScriptReader.h"
#include "interfaces/DLLController.h"

namespace krp::host {

// What the session needs from the world around it; main() wires the real things in and
// tests may wire their own.
struct HostEnvironment {
  GetControllerFunc GetController = nullptr;
  // The work-center manager handed to each new controller.
  std::function<Variant()> CreateManager;
  // Runs the host's message loop once (after each command). The UI toolkit's
  // Application->ProcessMessages belongs here; unset, there is no loop to run.
  std::function<void()> ProcessMessages;
  // Shows the form modally with the user's actions inside its modal loop: the toolkit's
  // modal driver runs userActions once the loop runs, and showFormModal answers the modal
  // result when the form has closed. Unset, "modal" calls ShowFormModal without them and
  // reports the block's lines as not run; so it does when no modal loop took them.
  using ShowModalFunc = std::function<Variant()>;
  std::function<Variant(const ShowModalFunc& showFormModal,
                        const std::function<void()>& userActions)>
      RunModal;
  // How many modal loops are running now (the form's own and its dialogs'): the
  // controller cannot go, nor the form, while code of theirs waits for a loop to end.
  std::function<int()> ModalLoops;
};

class HostSession {
 public:
  using Handler = std::function<void(const ScriptCommand&)>;

  HostSession(HostEnvironment environment, EventWriter& events);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Adds or replaces the handler of a command verb (user actions, scripted answers,
  // inspection are added by their own units).
  void AddCommand(const std::string& verb, Handler handler);
  // Runs one command and then the message loop once. Failures become error events.
  void Run(const ScriptCommand& command);
  void RunAll(const std::vector<ScriptCommand>& commands);
  // The last event: the outcome of the current (or last released) controller.
  void WriteExit();

  TDLLBaseController* Controller() const { return controller_; }
  // The line of the innermost command running now (a block's line inside its block), 0
  // between commands.
  int CurrentLine() const { return running_.empty() ? 0 : running_.back(); }
  EventWriter& Events() { return events_; }
  // Raised by handlers for a line that cannot run; the message (UTF-8) becomes the error
  // event. Any other exception's message is text in the process ANSI code page.
  struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

 private:
  void AddControllerCommands();
  TDLLBaseController& RequireController(const ScriptCommand& command);
  void Result(const char* op, const Variant& value);
  void ReleaseController();
  int ModalLoops() const;
  static void OnNotify(void* receiver, std::int32_t code, TDLLBaseController* sender);
  void ActOnNotification(std::int32_t code, TDLLBaseController* sender);

  HostEnvironment environment_;
  EventWriter& events_;
  std::map<std::string, Handler> commands_;
  TDLLBaseController* controller_ = nullptr;
  int modalDepth_ = 0;        // modal loops running: their controller must stay
  std::vector<int> running_;  // lines of the commands running, outermost first
  std::int32_t lastResultCode_ = 0;
  Variant lastResultValue_;
  // What the host does when it next hears a notification code ("free" or "release"), in
  // the order the script queued them.
  std::vector<std::pair<std::int32_t, std::string>> onNotify_;
};

// A word that is a 32-bit decimal integer, written without quotes ("7", "-1", "007");
// anything else raises HostSession::CommandError saying the word is no `what`.
std::int32_t IntegerWord(const ScriptWord& word, std::string_view what);

// A word of a script as a variant: an unquoted JSON integer ("0", "-12"; not "007" or "+1")
// is an integer (Int64 when it does not fit 32 bits), anything else a wide string.
Variant WordAsVariant(const ScriptWord& word);

}  // namespace krp::host
