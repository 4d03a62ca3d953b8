#include "host/HostToolkit.h"

namespace krp::host {

void WireToolkit(HostEnvironment&) {}

void AddToolkitCommands(HostSession& session) {
  for (const char* verb : {"focus", "type", "set", "key", "click", "select", "page", "dump", "get",
                           "prop", "state", "answer", "ondialog"}) {
    session.AddCommand(verb, [](const ScriptCommand& command) {
      throw HostSession::CommandError("\"" + command.Words[0].Text +
                                      "\" needs the UI toolkit, which this host is built without");
    });
  }
}

}  // namespace krp::host
