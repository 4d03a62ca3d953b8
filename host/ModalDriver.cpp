/*
 * Hooks the toolkit's modal loop so that script actions run inside it. The toolkit calls Drive for
 * each modal loop, and Drive picks the front of the queue for the form's upper-cased name, or else
 * the innermost RunModal block not yet taken. While those actions run, Drive records the opening
 * script line in opened_ and keeps the form on acting_. WatchdogTripped later looks the form up in
 * opened_ to blame the line that opened it.
 */
#include "host/ModalDriver.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"

namespace krp::host {

HostModalDriver::HostModalDriver(EventWriter& events, LineSource currentLine)
    : events_(events), currentLine_(std::move(currentLine)) {
  // Both hooks capture this, so the destructor clears them before the object goes away.
  Application().SetModalDriver([this](TCustomForm& form) { Drive(form); });
  Application().OnModalWatchdog = [this](TCustomForm& form) { WatchdogTripped(form); };
}

HostModalDriver::~HostModalDriver() {
  Application().SetModalDriver(nullptr);
  Application().OnModalWatchdog = nullptr;
}

void HostModalDriver::QueueDialogActions(std::string formName, Actions actions) {
  dialogActions_[UpperCase(formName)].push_back(std::move(actions));
}

Variant HostModalDriver::RunModal(const std::function<Variant()>& showModal, Actions actions) {
  // The block lives on this stack frame, and modalBlocks_ holds its address only while showModal
  // runs. It is popped on return and on exception alike, so Drive never sees a stale block.
  ModalBlock block{std::move(actions)};
  modalBlocks_.push_back(&block);
  Variant result;
  try {
    result = showModal();
  } catch (...) {
    modalBlocks_.pop_back();
    throw;
  }
  modalBlocks_.pop_back();
  return result;
}

std::vector<TCustomForm*> HostModalDriver::ActingForms() const {
  std::vector<TCustomForm*> forms;
  // Walking from the back puts the innermost loop first; forms destroyed meanwhile read as null
  // and are skipped.
  for (auto it = acting_.rbegin(); it != acting_.rend(); ++it) {
    if (TCustomForm* form = it->Get()) forms.push_back(form);
  }
  return forms;
}

void HostModalDriver::Drive(TCustomForm& form) {
  Actions actions;
  auto queued = dialogActions_.find(UpperCase(form.Name()));
  if (queued != dialogActions_.end() && !queued->second.empty()) {
    actions = std::move(queued->second.front());
    queued->second.pop_front();
  } else if (!modalBlocks_.empty() && !modalBlocks_.back()->Taken) {
    modalBlocks_.back()->Taken = true;
    actions = modalBlocks_.back()->Run;
  }
  // With no actions the loop is cancelled at once instead of waiting for input nobody will give.
  if (!actions) {
    form.SetModalResult(mrCancel);
    return;
  }
  // Forms that have gone are forgotten, so a long run does not collect them.
  std::erase_if(opened_, [&form](const Opened& o) { return !o.Form || o.Form.Get() == &form; });
  // Any earlier entry for this same form was just removed, so the watchdog finds the line of its
  // latest opening.
  opened_.push_back({ObjectRef<TCustomForm>(&form), currentLine_ ? currentLine_() : 0});
  acting_.emplace_back(&form);
  try {
    actions();
  } catch (...) {
    acting_.pop_back();
    throw;
  }
  acting_.pop_back();
}

void HostModalDriver::WatchdogTripped(TCustomForm& form) {
  auto opened = std::find_if(opened_.begin(), opened_.end(),
                             [&form](const Opened& o) { return o.Form.Get() == &form; });
  // A form this driver never acted in is blamed on the line running now, or on 0 without a line
  // source.
  int line = opened != opened_.end() ? opened->Line : (currentLine_ ? currentLine_() : 0);
  events_.Error(line, "the modal form \"" + AnsiToUtf8(form.Name()) +
                          "\" was still open when its actions had ended: it was closed as "
                          "cancelled");
}

}  // namespace krp::host
