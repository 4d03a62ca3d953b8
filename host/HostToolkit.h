#pragma once
// Everything the host needs from the UI toolkit, in one place: its message loop, its modal
// driver, the commands that act as the user on the module's forms
//   focus, type, set, key, click, select, page
// the commands that look at them
//   dump, get, prop, state
// and the answers for the module's message dialogs and dialog forms
//   answer ok|cancel|yes|no, ondialog FORMNAME ... end
// Until the toolkit is part of the build, the loop and the driver stay unset and each of
// those commands reports, for its line, that it needs the toolkit.
#include "host/HostSession.h"

namespace krp::host {

// Sets the environment's ProcessMessages and RunModal.
void WireToolkit(HostEnvironment& environment);
// Adds the user, inspection and dialog commands to the session.
void AddToolkitCommands(HostSession& session);

}  // namespace krp::host
