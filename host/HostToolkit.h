#pragma once
// Everything the host needs from the UI toolkit, in one place: the message loop after every
// command (Application().ProcessMessages), the modal driver that runs the script's
// "modal ... end" and "ondialog FORMNAME ... end" blocks inside the module's modal loops
// (ModalDriver.h), the answers and events of message dialogs (HostDialogs.h), and the
// script's user actions (UserCommands.h) and inspection (InspectionCommands.h) on the
// module's forms.
//
//   HostToolkit toolkit(events);
//   toolkit.Wire(environment);           // before the session takes the environment
//   HostSession session(std::move(environment), events);
//   toolkit.AddCommands(session);
//
// The toolkit is one per process; a HostToolkit installs its driver and dialog responder
// there for as long as it lives, so there is one at a time.
#include <memory>

#include "host/FormLookup.h"
#include "host/HostDialogs.h"
#include "host/HostSession.h"
#include "host/ModalDriver.h"

namespace krp::host {

class HostToolkit {
 public:
  explicit HostToolkit(EventWriter& events);
  ~HostToolkit();
  HostToolkit(const HostToolkit&) = delete;
  HostToolkit& operator=(const HostToolkit&) = delete;

  // Sets the environment's ProcessMessages, RunModal and ModalLoops.
  void Wire(HostEnvironment& environment);
  // Adds focus, type, set, key, click, select, page, dump, get, prop, state, answer and
  // ondialog to the session, which must outlive this object's use of it.
  void AddCommands(HostSession& session);

 private:
  HostSession* session_ = nullptr;
  HostDialogs dialogs_;
  HostModalDriver driver_;
  std::unique_ptr<FormLookup> lookup_;
};

}  // namespace krp::host
