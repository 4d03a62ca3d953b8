/*
 * Turns configuration warnings into warning events. The constructor installs a handler that calls
 * Take, and the destructor puts the previous handler back. Warnings that come before Start are
 * queued, and Start writes them before any later ones.
 */
#include "host/WarningEvents.h"

#include "platform/CodePage.h"

namespace krp::host {

EventLine WarningEvent(const TConfigWarning& warning) {
  EventLine line("warning");
  line.Text("file", AnsiToUtf8(warning.File))
      .Integer("line", warning.Line)
      .Text("reason", AnsiToUtf8(warning.Reason));
  return line;
}

WarningEvents::WarningEvents()
    : previous_(SetConfigWarningHandler([this](const TConfigWarning& w) { Take(w); })) {}

WarningEvents::~WarningEvents() {
  SetConfigWarningHandler(std::move(previous_));
}

void WarningEvents::Start(EventWriter& events) {
  events_ = &events;
  for (const auto& warning : kept_) events.Write(WarningEvent(warning));
  kept_.clear();
}

void WarningEvents::Take(const TConfigWarning& warning) {
  // Until Start supplies a writer, warnings are kept in the order they arrive.
  if (events_ != nullptr) {
    events_->Write(WarningEvent(warning));
  } else {
    kept_.push_back(warning);
  }
}

}  // namespace krp::host
