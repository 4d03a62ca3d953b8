#pragma once
// Message dialogs and message boxes, through one dialog service. Nothing is shown: every
// dialog is recorded (kind, type, buttons, caption, text, font) and answered from a queue
// of scripted answers, or by a responder a host installs. With neither, a dialog answers
// with its default button, as a user pressing Enter would:
//   message dialogs: OK when offered, else Yes, else Retry when offered, else the first
//                    button offered (in the order Yes, No, OK, Cancel, Abort, Retry,
//                    Ignore, All, NoToAll, YesToAll, Help); mrCancel when it has none;
//   message boxes:   the first button of the box (the second or third with
//                    MB_DEFBUTTON2 / MB_DEFBUTTON3).
//
//   Dialogs().QueueAnswer(mrNo);                       // the next dialog answers No
//   int r = MessageDlg("Overwrite?", mtConfirmation, {mbYes, mbNo});   // r == mrNo
//   Dialogs().Last()->Text == "Overwrite?"
//
// CreateMessageDialog gives the dialog as a form, so that a caller can change its caption
// and font before ShowModal, as the platform allows; ShowModal then records and answers it.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

namespace krp {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// "warning", "error", "information", "confirmation" or "custom": how hosts and tools
// name a dialog's kind when they report it.
const char* MsgDlgTypeName(TMsgDlgType type);
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Message box flags and answers (the window system's numbers).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x0040;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class TDialogKind { MessageDialog, MessageBox };

// What one dialog showed and how it was answered.
struct TDialogRecord {
  TDialogKind Kind = TDialogKind::MessageDialog;
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons;
  AnsiString Caption;
  AnsiString Text;
  AnsiString FontName;
  int FontHeight = 0;
  Byte FontCharset = 0;
  bool StayOnTop = false;
  unsigned BoxFlags = 0;
  // The modal result (message dialogs) or ID answer (message boxes); the same numbers.
  int Answer = 0;
};

class TDialogService {
 public:
  // Answers for the next dialogs, in order.
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }
  // Consulted when no answer is queued; nullopt means the default button.
  std::function<std::optional<int>(const TDialogRecord&)> Responder;

  const std::vector<TDialogRecord>& Log() const { return log_; }
  const TDialogRecord* Last() const { return log_.empty() ? nullptr : &log_.back(); }
  void ClearLog() { log_.clear(); }
  // Forgets the log, the queued answers and the responder.
  void Reset();

  // Records a dialog and returns its answer (what the dialogs of this unit call).
  int Answer(TDialogRecord record);

 private:
  std::deque<int> answers_;
  std::vector<TDialogRecord> log_;
};

TDialogService& Dialogs();

// The platform's message dialog form: a caption by type ("Warning", "Error",
// "Information", "Confirm", the application title for custom), the text and a button per
// offered button. ShowModal records and answers it instead of running a loop.
class TMessageForm : public TForm {
  KRP_CLASS(TMessageForm, TForm)
  TMessageForm();
  const AnsiString& Message() const { return message_; }
  void SetMessage(const AnsiString& value) { message_ = value; }
  TMsgDlgType DialogType() const { return type_; }
  TMsgDlgButtons DialogButtons() const { return buttons_; }
  void Setup(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons);
  TModalResult ShowModal() override;

 private:
  AnsiString message_;
  TMsgDlgType type_ = mtCustom;
  TMsgDlgButtons buttons_;
};

// The dialog as a form without an owner; the caller frees it.
TMessageForm& CreateMessageDialog(const AnsiString& message, TMsgDlgType type,
                                  TMsgDlgButtons buttons);
// Shows a message dialog and returns the button pressed (a TModalResult value).
int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext = 0);
// A custom dialog with OK, captioned with the application title.
void ShowMessage(const AnsiString& message);
// The plain platform message box; returns the ID of the button pressed.
int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);

// The modal result a message dialog button stands for.
TModalResult ModalResultOf(TMsgDlgBtn button);

}  // namespace krp
