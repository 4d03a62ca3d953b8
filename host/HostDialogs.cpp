/*
 * Answers the toolkit's dialogs on the script's behalf and reports each one as a "dialog" event.
 * The constructor installs Respond as the global responder and the destructor clears it, so a
 * second instance replaces the first one's responder and destroying either leaves none. Respond
 * takes the next queued answer when the dialog offers that button and otherwise the first offered
 * button, reporting a refused queued answer as an error of the script line that queued it.
 */
#include "host/HostDialogs.h"

#include <array>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"

namespace krp::host {
namespace {

// The order a message dialog shows its buttons in.
constexpr std::array<TMsgDlgBtn, 11> kDialogOrder = {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// These names are both the words a script answers with and the texts of an event's "buttons" list;
// a value outside the switch gives an empty name.
const char* ButtonName(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return "yes";
    case mbNo:
      return "no";
    case mbOK:
      return "ok";
    case mbCancel:
      return "cancel";
    case mbAbort:
      return "abort";
    case mbRetry:
      return "retry";
    case mbIgnore:
      return "ignore";
    case mbAll:
      return "all";
    case mbNoToAll:
      return "notoall";
    case mbYesToAll:
      return "yestoall";
    case mbHelp:
      return "help";
  }
  return "";
}

// The answer as the button it stands for; modal results and message box IDs share their
// numbers for every button a dialog can have.
std::optional<TMsgDlgBtn> ButtonOfAnswer(int answer) {
  for (TMsgDlgBtn button : kDialogOrder) {
    // mbHelp is never taken as an answer; a number that matches no other button is written by
    // DialogEvent as an integer.
    if (button != mbHelp && ModalResultOf(button) == answer) return button;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TMsgDlgBtn> AnswerOfName(std::string_view name) {
  // Only ok, cancel, yes and no can be queued by name; "retry" or "help" give nothing.
  for (TMsgDlgBtn button : {mbOK, mbCancel, mbYes, mbNo}) {
    if (name == ButtonName(button)) return button;
  }
  return std::nullopt;
}

std::vector<TMsgDlgBtn> DialogButtons(const TDialogRecord& record) {
  if (record.Kind == TDialogKind::MessageBox) {
    // The low four bits of the message box flags select the button set; any set not listed, MB_OK
    // included, offers just OK.
    switch (record.BoxFlags & 0x0F) {
      case MB_OKCANCEL:
        return {mbOK, mbCancel};
      case MB_ABORTRETRYIGNORE:
        return {mbAbort, mbRetry, mbIgnore};
      case MB_YESNOCANCEL:
        return {mbYes, mbNo, mbCancel};
      case MB_YESNO:
        return {mbYes, mbNo};
      case MB_RETRYCANCEL:
        return {mbRetry, mbCancel};
      default:
        return {mbOK};
    }
  }
  std::vector<TMsgDlgBtn> buttons;
  // Message dialog buttons are listed in kDialogOrder, not in the order of the set.
  for (TMsgDlgBtn button : kDialogOrder) {
    if (record.Buttons.Contains(button)) buttons.push_back(button);
  }
  return buttons;
}

EventLine DialogEvent(const TDialogRecord& record, int answer) {
  std::vector<std::string> buttons;
  for (TMsgDlgBtn button : DialogButtons(record)) buttons.push_back(ButtonName(button));
  EventLine line("dialog");
  line.Text("caption", AnsiToUtf8(record.Caption))
      .Text("kind", MsgDlgTypeName(record.Type))
      .Text("text", AnsiToUtf8(record.Text))
      .Texts("buttons", buttons);
  if (std::optional<TMsgDlgBtn> button = ButtonOfAnswer(answer)) {
    line.Text("answer", ButtonName(*button));
  } else {
    line.Integer("answer", answer);
  }
  return line;
}

HostDialogs::HostDialogs(EventWriter& events) : events_(events) {
  Dialogs().Responder = [this](const TDialogRecord& record) {
    return std::optional<int>(Respond(record));
  };
}

HostDialogs::~HostDialogs() {
  Dialogs().Responder = nullptr;
}

void HostDialogs::QueueAnswer(TMsgDlgBtn button, int line) {
  answers_.push_back({button, line});
}

int HostDialogs::Respond(const TDialogRecord& record) {
  std::vector<TMsgDlgBtn> offered = DialogButtons(record);
  // A dialog without buttons can only be closed, which cancels it.
  int answer = offered.empty() ? static_cast<int>(mrCancel) : ModalResultOf(offered.front());
  std::optional<Queued> refused;
  if (!answers_.empty()) {
    Queued queued = answers_.front();
    // A queued answer is used up even when it is refused, so the next dialog takes the answer
    // queued after it.
    answers_.pop_front();
    if (record.Buttons.Contains(queued.Button)) {
      answer = ModalResultOf(queued.Button);
    } else {
      refused = queued;
    }
  }
  events_.Write(DialogEvent(record, answer));
  if (refused) {
    std::string names;
    for (TMsgDlgBtn button : offered)
      names += std::string(names.empty() ? "" : ", ") + ButtonName(button);
    // For "cancel" queued against a Yes/No box this reads: answer cancel: the dialog offers only
    // yes, no, so it was answered yes.
    events_.Error(refused->Line, std::string("answer ") + ButtonName(refused->Button) +
                                     ": the dialog offers " +
                                     (names.empty() ? std::string("no button") : "only " + names) +
                                     ", so it was answered " +
                                     (offered.empty() ? "cancel" : ButtonName(offered.front())));
  }
  return answer;
}

}  // namespace krp::host
