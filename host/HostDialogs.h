#pragma once
// The module's message dialogs as the host sees them: each one is written as a dialog
// event when it is shown, in the order things happen,
//   {"event":"dialog","caption":...,"kind":"warning|error|information|confirmation|custom",
//    "text":...,"buttons":["ok",...],"answer":"ok"}
// and answered by the script: "answer ok|cancel|yes|no" queues the answer of the next
// dialog; with none queued the dialog's first button is pressed (in the order the dialog
// shows its buttons). That is the host's contract, not the toolkit's own default (OK, else
// Yes, else Retry), so the host answers every dialog itself through the dialog service's
// responder. An answer the dialog does not offer is an error of the "answer" line; the
// dialog then gets its first button.
#include <deque>
#include <optional>
#include <vector>

#include "host/EventWriter.h"
#include "platform/ui/Dialogs.h"

namespace krp::host {

class HostDialogs {
 public:
  // Installs itself as the dialog service's responder for as long as it lives.
  explicit HostDialogs(EventWriter& events);
  ~HostDialogs();
  HostDialogs(const HostDialogs&) = delete;
  HostDialogs& operator=(const HostDialogs&) = delete;

  // The answer of the next dialog, given by the script's line.
  void QueueAnswer(TMsgDlgBtn button, int line);

 private:
  struct Queued {
    TMsgDlgBtn Button;
    int Line;
  };
  int Respond(const TDialogRecord& record);

  EventWriter& events_;
  std::deque<Queued> answers_;
};

// The script's name of an answer ("ok", "cancel", "yes", "no"); nullopt for any other word.
std::optional<TMsgDlgBtn> AnswerOfName(std::string_view name);
// The buttons of a dialog in the order it shows them.
std::vector<TMsgDlgBtn> DialogButtons(const TDialogRecord& record);
// The dialog event of a dialog answered with answer (a modal result, or a message box's ID).
EventLine DialogEvent(const TDialogRecord& record, int answer);

}  // namespace krp::host
