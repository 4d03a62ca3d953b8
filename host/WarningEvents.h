#pragma once
// Configuration warnings (platform/ConfigWarnings.h) as events:
//   {"event":"warning","file":FILE,"line":LINE,"reason":REASON}
// FILE as the configuration named it ("" for none), LINE 1-based (0: the file as a whole).
// A host that cannot start writes nothing on standard output, so the warnings of the
// start (the registry script's) are kept until the run starts and written first.
#include <vector>

#include "host/EventWriter.h"
#include "platform/ConfigWarnings.h"

namespace krp::host {

EventLine WarningEvent(const TConfigWarning& warning);

class WarningEvents {
 public:
  WarningEvents();  // takes the process's warnings from now on
  ~WarningEvents();
  WarningEvents(const WarningEvents&) = delete;
  WarningEvents& operator=(const WarningEvents&) = delete;

  // Writes the warnings kept so far, then each one as it comes.
  void Start(EventWriter& events);

 private:
  void Take(const TConfigWarning& warning);

  EventWriter* events_ = nullptr;
  std::vector<TConfigWarning> kept_;
  TConfigWarningHandler previous_;
};

}  // namespace krp::host
