/*
 * Wires the UI toolkit into a host session. Wire points the environment's message loop, modal-loop
 * count and modal runner at the application object and the modal driver. AddCommands then
 * registers the user, inspection, answer and ondialog verbs against that session, which the driver
 * and dialog actions reach through session_.
 */
#include "host/HostToolkit.h"

#include "host/InspectionCommands.h"
#include "host/UserCommands.h"
#include "platform/ui/Application.h"

namespace krp::host {

HostToolkit::HostToolkit(EventWriter& events)
    : dialogs_(events),
      driver_(events, [this] { return session_ != nullptr ? session_->CurrentLine() : 0; }) {}

HostToolkit::~HostToolkit() = default;

void HostToolkit::Wire(HostEnvironment& environment) {
  environment.ProcessMessages = [] { Application().ProcessMessages(); };
  environment.ModalLoops = [] { return Application().ModalLevel(); };
  environment.RunModal = [this](const HostEnvironment::ShowModalFunc& showFormModal,
                                const std::function<void()>& userActions) {
    return driver_.RunModal(showFormModal, userActions);
  };
}

void HostToolkit::AddCommands(HostSession& session) {
  session_ = &session;
  // Form lookups see whichever forms the driver reports as acting now.
  lookup_ = std::make_unique<FormLookup>(session, [this] { return driver_.ActingForms(); });
  AddUserCommands(session, *lookup_);
  AddInspectionCommands(session, *lookup_);
  session.AddCommand("answer", [this](const ScriptCommand& command) {
    std::optional<TMsgDlgBtn> button;
    if (command.Words.size() == 2) button = AnswerOfName(command.Words[1].Text);
    if (!button) throw HostSession::CommandError("usage: answer ok|cancel|yes|no");
    dialogs_.QueueAnswer(*button, command.Line);
  });
  session.AddCommand("ondialog", [this](const ScriptCommand& command) {
    if (command.Words.size() != 2)
      throw HostSession::CommandError("usage: ondialog FORMNAME ... end");
    // The block is copied into the action because it runs later, when the driver meets a dialog of
    // that form name.
    std::vector<ScriptCommand> block = command.Block;
    driver_.QueueDialogActions(command.Words[1].Text, [this, block] { session_->RunAll(block); });
  });
}

}  // namespace krp::host
