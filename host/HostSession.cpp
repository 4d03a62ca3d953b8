/*
 * Runs the host's script one command at a time. Run looks up the first word's handler in a verb
 * table, turns any failure into an error event and then pumps the message loop once, keeping a
 * stack of running lines so nested block commands and module callbacks are reported against the
 * right line. The controller verbs registered here create, drive and release one controller at a
 * time. The module reaches back through the static OnNotify trampoline, which records the form's
 * outcome and performs any action the script queued for that notification code. A modal depth
 * counter, compared with the environment's count of modal loops, keeps the controller and form
 * alive while their code waits in a loop.
 */
#include "host/HostSession.h"

#include <algorithm>
#include <charconv>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"

namespace krp::host {

namespace {

// -?(0|[1-9][0-9]*): the JSON form of an integer. Leading zeros mark a code ("007"), which
// must keep them.
bool IsJsonInteger(std::string_view text) {
  // A single leading minus is allowed. "-" alone leaves nothing and fails on the next check, and
  // "-0" passes like "0".
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  // Empty text fails, and so does a leading zero followed by more digits: "007" stays text, while
  // "0" is an integer.
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::int32_t IntegerWord(const ScriptWord& word, std::string_view what) {
  std::int32_t value = 0;
  const char* first = word.Text.data();
  const char* last = first + word.Text.size();
  // from_chars takes an optional minus but no plus. "12x" stops at the x, so end != last rejects
  // it, and "3000000000" gives result_out_of_range. "007" parses as 7, while a quoted "7" is still
  // rejected.
  auto [end, error] = std::from_chars(first, last, value);
  if (word.Quoted || word.Text.empty() || error != std::errc() || end != last)
    throw HostSession::CommandError("\"" + word.Text + "\" is no " + std::string(what));
  return value;
}

Variant WordAsVariant(const ScriptWord& word) {
  std::int64_t number = 0;
  // Both tests are needed. IsJsonInteger keeps codes such as "007" and forms such as "+1" as text,
  // and a digit run that TryTextToInt64 does not accept also stays a string.
  if (!word.Quoted && IsJsonInteger(word.Text) && TryTextToInt64(word.Text, number)) {
    // Example: "42" becomes a 32-bit 42, and "3000000000" is above INT32_MAX, so it becomes a
    // 64-bit integer.
    if (number >= INT32_MIN && number <= INT32_MAX)
      return Variant(static_cast<std::int32_t>(number));
    return Variant(static_cast<long long>(number));
  }
  return Variant(Utf8ToUtf16(word.Text));
}

HostSession::HostSession(HostEnvironment environment, EventWriter& events)
    : environment_(std::move(environment)), events_(events) {
  AddControllerCommands();
}

HostSession::~HostSession() {
  // Deleting the controller may raise notifications that write through events_, so the event
  // writer must outlive the session.
  ReleaseController();
}

void HostSession::AddCommand(const std::string& verb, Handler handler) {
  // Registering a verb again replaces the earlier handler instead of adding a second one.
  commands_[verb] = std::move(handler);
}

void HostSession::Run(const ScriptCommand& command) {
  // A line the reader could not parse is reported as it is, and neither a handler nor the message
  // loop runs for it.
  if (!command.Error.empty()) {
    events_.Error(command.Line, command.Error);
    return;
  }
  // A command without words runs nothing, not even the message loop.
  if (command.Words.empty()) return;
  running_.push_back(command.Line);
  // The guard pops this line when Run returns, which is after the message loop below. Errors and
  // dialogs raised while messages are processed therefore still carry this command's line, and
  // nested Run calls from blocks push above it.
  struct Done {
    std::vector<int>& Lines;
    ~Done() { Lines.pop_back(); }
  } done{running_};
  auto it = commands_.find(command.Words[0].Text);
  if (it == commands_.end()) {
    events_.Error(command.Line, "unknown command \"" + command.Words[0].Text + "\"");
  } else {
    try {
      it->second(command);
    } catch (const CommandError& error) {
      events_.Error(command.Line, error.what());
    } catch (const std::exception& error) {
      // Other exceptions carry text in the process ANSI code page, so it is converted.
      events_.Error(command.Line, AnsiToUtf8(error.what()));
    } catch (...) {
      // A module may throw anything; the host reports it and goes on as for any failure.
      events_.Error(command.Line, "an exception of no standard class");
    }
  }
  // The loop runs after every worded command, whether it succeeded, failed or was unknown, so the
  // module's posted messages are handled before the next line.
  if (environment_.ProcessMessages) {
    try {
      environment_.ProcessMessages();
    } catch (const std::exception& error) {
      events_.Error(command.Line, std::string("message loop: ") + AnsiToUtf8(error.what()));
    } catch (...) {
      events_.Error(command.Line, "message loop: an exception of no standard class");
    }
  }
}

int HostSession::ModalLoops() const {
  // Without a toolkit the host counts no modal loops, so the modal checks see only modalDepth_.
  return environment_.ModalLoops ? environment_.ModalLoops() : 0;
}

void HostSession::RunAll(const std::vector<ScriptCommand>& commands) {
  for (const auto& command : commands) Run(command);
}

void HostSession::WriteExit() {
  // The current controller's outcome wins. After a release, the values kept by ReleaseController
  // or by a form-destroyed notification are written instead.
  if (controller_) {
    lastResultCode_ = controller_->ResultCode;
    lastResultValue_ = controller_->ResultValue;
  }
  events_.Write(EventLine("exit")
                    .Integer("ResultCode", lastResultCode_)
                    .Value("ResultValue", lastResultValue_));
}

void HostSession::Result(const char* op, const Variant& value) {
  events_.Write(EventLine("result").Text("op", op).Value("value", value));
}

void HostSession::OnNotify(void* receiver, std::int32_t code, TDLLBaseController* sender) {
  // receiver is the session pointer that the "controller" command installed with the handler.
  auto* session = static_cast<HostSession*>(receiver);
  EventLine line("notify");
  line.Integer("code", code);
  // The form's outcome is the controller's by the time it says the form is going; a host
  // reads it here, and so does the event.
  if (code == NOTIFY_FORM_DESTROYED && sender) {
    session->lastResultCode_ = sender->ResultCode;
    session->lastResultValue_ = sender->ResultValue;
    line.Integer("ResultCode", sender->ResultCode).Value("ResultValue", sender->ResultValue);
  }
  // The notify event is written before any queued action runs, so it comes before that action's
  // FreeForm or Release result.
  session->events_.Write(line);
  session->ActOnNotification(code, sender);
}

void HostSession::ActOnNotification(std::int32_t code, TDLLBaseController* sender) {
  // Only the earliest queued entry for this code is used; later ones with the same code wait for
  // later notifications.
  auto queued = std::find_if(onNotify_.begin(), onNotify_.end(),
                             [code](const auto& action) { return action.first == code; });
  // With no sender, the entry stays queued for a later notification.
  if (queued == onNotify_.end() || sender == nullptr) return;
  // The action is copied first because erase invalidates the iterator.
  const std::string action = queued->second;
  onNotify_.erase(queued);
  // The module is still inside its own code that raised the notification; a host may free
  // the form, or the controller with it, all the same.
  try {
    if (action == "free") {
      sender->FreeForm();
      Result("FreeForm", Variant());
    } else if (sender == controller_) {
      ReleaseController();
      Result("Release", Variant());
    }
  } catch (const std::exception& error) {
    // These failures arise inside the module's callback, not a handler, so they go against the
    // running command's line, or 0 between commands.
    events_.Error(CurrentLine(), AnsiToUtf8(error.what()));
  } catch (...) {
    events_.Error(CurrentLine(), "an exception of no standard class");
  }
}

TDLLBaseController& HostSession::RequireController(const ScriptCommand&) {
  if (!controller_) throw CommandError("no controller: run \"controller\" first");
  return *controller_;
}

void HostSession::ReleaseController() {
  if (!controller_) return;
  // The outcome is kept before deletion so WriteExit can still report it afterwards.
  lastResultCode_ = controller_->ResultCode;
  lastResultValue_ = controller_->ResultValue;
  // Freeing a controller frees its form; the form's outcome then arrives with the
  // notification 304, which OnNotify keeps.
  TDLLBaseController* controller = controller_;
  // Clearing controller_ before delete means code reached during deletion finds no current
  // controller: a nested ReleaseController returns at once, and ActOnNotification's sender ==
  // controller_ test fails.
  controller_ = nullptr;
  delete controller;
}

void HostSession::AddControllerCommands() {
  AddCommand("controller", [this](const ScriptCommand&) {
    // modalDepth_ counts the host's own modal commands, and ModalLoops() counts every loop the
    // toolkit reports, including a dialog opened outside a modal command.
    if (modalDepth_ > 0 || ModalLoops() > 0)
      throw CommandError("the controller cannot change inside its modal form");
    // The old controller is freed before the checks below, so a failing GetController leaves the
    // session with none.
    ReleaseController();
    if (!environment_.GetController) throw CommandError("no module loaded");
    // The manager first: a controller is only kept once it has everything a host gives it.
    Variant manager = environment_.CreateManager ? environment_.CreateManager() : Variant();
    controller_ = environment_.GetController();
    if (!controller_) throw CommandError("GetController returned no controller");
    controller_->Manager = manager;
    controller_->OnNotify = TNotifyCodeEvent{this, &HostSession::OnNotify};
    Result("GetController", Variant(true));
  });
  AddCommand("params", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    std::vector<Variant> items;
    // Every word after the verb becomes one array item; for example, params 7 abc 007 sends [7,
    // "abc", "007"].
    for (std::size_t i = 1; i < command.Words.size(); ++i)
      items.push_back(WordAsVariant(command.Words[i]));
    Result("SetParams", Variant(controller.SetParams(Variant::ArrayOf(std::move(items)))));
  });
  AddCommand("show", [this](const ScriptCommand& command) {
    RequireController(command).SetFormVisible(1);
    Result("SetFormVisible", Variant());
  });
  AddCommand("hide", [this](const ScriptCommand& command) {
    RequireController(command).SetFormVisible(0);
    Result("SetFormVisible", Variant());
  });
  AddCommand("conditions", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    if (command.Words.size() < 2) throw CommandError("usage: conditions JSON");
    // The JSON is taken from the second word on, not from one word, so a package spread over
    // several words is read whole.
    Variant package = VariantFromJson(command.TailFrom(1));
    Result("SetConditions", Variant(controller.SetConditions(package)));
  });
  AddCommand("hostcall", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    if (command.Words.size() < 3) throw CommandError("usage: hostcall KIND JSON");
    // The kind must be an unquoted 32-bit integer word, and the JSON data starts at the third
    // word.
    std::int32_t kind = IntegerWord(command.Words[1], "integer");
    Variant data = VariantFromJson(command.TailFrom(2));
    Result("HostCall", Variant(controller.HostCall(kind, data)));
  });
  AddCommand("info", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    Variant info;
    std::int32_t result = controller.GetFormInfo(info);
    // Unlike the other results, this event carries both GetFormInfo's return value and the info it
    // filled.
    events_.Write(EventLine("result")
                      .Text("op", "GetFormInfo")
                      .Value("value", Variant(result))
                      .Value("info", info));
  });
  AddCommand("version", [this](const ScriptCommand& command) {
    Result("GetVersion", Variant(RequireController(command).GetVersion()));
  });
  AddCommand("handle", [this](const ScriptCommand& command) {
    Result("GetFormHandle",
           Variant(static_cast<long long>(RequireController(command).GetFormHandle())));
  });
  AddCommand("visible", [this](const ScriptCommand& command) {
    Result("GetFormVisible", Variant(RequireController(command).GetFormVisible() != 0));
  });
  AddCommand("freed", [this](const ScriptCommand& command) {
    Result("FormFreed", Variant(RequireController(command).FormFreed() != 0));
  });
  AddCommand("free", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    // Inside a dialog of the form's own, the form's code that opened it is still running.
    if (ModalLoops() > modalDepth_)
      throw CommandError("the form cannot be freed while a dialog of its own is open");
    // Reached only when no more loops run than modal commands. Inside one "modal" block both
    // counts are 1 and the free goes ahead, while a dialog of the form's own makes ModalLoops() 2
    // and is refused above.
    controller.FreeForm();
    Result("FreeForm", Variant());
  });
  AddCommand("modal", [this](const ScriptCommand& command) {
    auto& controller = RequireController(command);
    auto showFormModal = [&controller] { return controller.ShowFormModal(); };
    Variant result;
    // modalDepth_ stays raised while the form is modal, which makes "controller" and "release"
    // refuse inside the block.
    ++modalDepth_;
    try {
      if (environment_.RunModal) {
        bool ran = false;
        // ran records whether the driver invoked the block's actions, which it does only once a
        // modal loop actually runs.
        result = environment_.RunModal(showFormModal, [this, &command, &ran] {
          ran = true;
          RunAll(command.Block);
        });
        // Unrun block lines are reported once, at the block's first line, and ShowFormModal's
        // result is still written below.
        if (!ran && !command.Block.empty()) {
          events_.Error(command.Block.front().Line,
                        "not run: no modal loop took these actions: the controller showed no "
                        "form modally");
        }
      } else {
        if (!command.Block.empty()) {
          events_.Error(command.Block.front().Line,
                        "not run: acting inside a modal form needs the UI toolkit's modal "
                        "driver, which this host is built without");
        }
        // Without a driver the form is still shown modally, but the block cannot run inside its
        // loop.
        result = showFormModal();
      }
    } catch (...) {
      // The depth is restored on every exit, and the exception then reaches Run, which reports it
      // for this line.
      --modalDepth_;
      throw;
    }
    --modalDepth_;
    Result("ShowFormModal", result);
  });
  AddCommand("onnotify", [this](const ScriptCommand& command) {
    if (command.Words.size() != 3 ||
        (command.Words[2].Text != "free" && command.Words[2].Text != "release"))
      throw CommandError("usage: onnotify CODE free|release");
    // Entries are appended, so several entries for one code are used in queued order, one per
    // notification.
    onNotify_.emplace_back(IntegerWord(command.Words[1], "notification code"),
                           command.Words[2].Text);
  });
  AddCommand("release", [this](const ScriptCommand& command) {
    // The missing-controller error comes before the modal check.
    RequireController(command);
    if (modalDepth_ > 0 || ModalLoops() > 0)
      throw CommandError("the controller cannot be released inside its modal form");
    ReleaseController();
    Result("Release", Variant());
  });
}

}  // namespace krp::host
