#pragma once
// The host's modal driver: the user's actions inside the module's modal loops.
//   modal ... end         the block runs inside the loop of ShowFormModal
//   ondialog NAME ... end the block runs inside the next modal loop of the form named NAME
//                         (the module's own dialog forms: a lookup, a picker)
// A modal loop takes the next "ondialog" block queued for its form's name; a loop without
// one takes the block of the "modal" command running, if that has not run yet; a loop
// with neither has nobody to act in it and ends at once as cancelled, as a dialog nobody
// answers does. Each block runs once. A form still open when its block has ended is
// closed as cancelled by the toolkit's watchdog, and that is reported as an error of the
// line that opened it: the script forgot to close it.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/EventWriter.h"
#include "platform/Variant.h"
#include "platform/ui/Forms.h"

namespace krp::host {

class HostModalDriver {
 public:
  using Actions = std::function<void()>;
  // The script line running now (0 when none): the line a form left open is blamed on.
  using LineSource = std::function<int()>;

  // Installs itself as the toolkit's modal driver for as long as it lives.
  HostModalDriver(EventWriter& events, LineSource currentLine);
  ~HostModalDriver();
  HostModalDriver(const HostModalDriver&) = delete;
  HostModalDriver& operator=(const HostModalDriver&) = delete;

  // Queues actions for the next modal loop of the form with this name (without regard to case).
  void QueueDialogActions(std::string formName, Actions actions);

  // Runs showModal with actions offered to the first modal loop that has none of its own.
  // Returns what showModal returns.
  Variant RunModal(const std::function<Variant()>& showModal, Actions actions);

  // The forms whose modal loops are acting now, innermost first: a control name is looked
  // up on them before the controller's form.
  std::vector<TCustomForm*> ActingForms() const;

 private:
  struct ModalBlock {
    Actions Run;
    bool Taken = false;
  };
  void Drive(TCustomForm& form);
  void WatchdogTripped(TCustomForm& form);

  EventWriter& events_;
  LineSource currentLine_;
  std::map<std::string, std::deque<Actions>> dialogActions_;  // by upper-cased form name
  std::vector<ModalBlock*> modalBlocks_;                      // the "modal" commands running
  std::vector<ObjectRef<TCustomForm>> acting_;                // the loops acting now
  struct Opened {
    ObjectRef<TCustomForm> Form;
    int Line;
  };
  std::vector<Opened> opened_;  // the line that opened each acted-in form still alive
};

}  // namespace krp::host
