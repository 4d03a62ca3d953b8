/*
 * Answers message dialogs and message boxes without showing any window. MessageDlg and ShowMessage
 * build a TMessageForm with a label and one button per requested kind. Its ShowModal packs the
 * form's caption, text, buttons and font into a TDialogRecord for the shared TDialogService.
 * MessageBox builds that record straight from its flags. The service gives out queued answers
 * first, then asks Responder, then falls back to a default drawn from the buttons, and logs each
 * record with the answer it got.
 */
#include "platform/ui/Dialogs.h"

#include <array>

#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Label.h"

namespace krp {
namespace {

// Left-to-right order of the form's buttons, and the fallback order when picking a default answer.
constexpr std::array<TMsgDlgBtn, 11> kButtonOrder = {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

const char* ButtonName(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return "Yes";
    case mbNo:
      return "No";
    case mbOK:
      return "OK";
    case mbCancel:
      return "Cancel";
    case mbAbort:
      return "Abort";
    case mbRetry:
      return "Retry";
    case mbIgnore:
      return "Ignore";
    case mbAll:
      return "All";
    case mbNoToAll:
      return "NoToAll";
    case mbYesToAll:
      return "YesToAll";
    case mbHelp:
      return "Help";
  }
  return "";
}

const char* ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return "&Yes";
    case mbNo:
      return "&No";
    case mbOK:
      return "OK";
    case mbCancel:
      return "Cancel";
    case mbAbort:
      return "&Abort";
    case mbRetry:
      return "&Retry";
    case mbIgnore:
      return "&Ignore";
    case mbAll:
      return "&All";
    case mbNoToAll:
      return "N&o to All";
    case mbYesToAll:
      return "Yes to &All";
    case mbHelp:
      return "&Help";
  }
  return "";
}

AnsiString TypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    case mtCustom:
      return Application().Title();
  }
  return AnsiString();
}

// OK, then Yes, then Retry win regardless of position; otherwise the first present button in
// kButtonOrder decides, so {mbNo, mbCancel} gives mrNo. An empty set gives mrCancel, and a set
// holding only mbHelp gives mrNone.
int DefaultDialogAnswer(TMsgDlgButtons buttons) {
  if (buttons.Contains(mbOK)) return mrOk;
  if (buttons.Contains(mbYes)) return mrYes;
  if (buttons.Contains(mbRetry)) return mrRetry;
  for (TMsgDlgBtn b : kButtonOrder) {
    if (buttons.Contains(b)) return ModalResultOf(b);
  }
  return mrCancel;
}

// The low four bits pick the button set; MB_OK or any unlisted value gives a single OK.
std::vector<int> BoxButtons(unsigned flags) {
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

TMsgDlgBtn ButtonOfId(int id) {
  switch (id) {
    case IDCANCEL:
      return mbCancel;
    case IDABORT:
      return mbAbort;
    case IDRETRY:
      return mbRetry;
    case IDIGNORE:
      return mbIgnore;
    case IDYES:
      return mbYes;
    case IDNO:
      return mbNo;
    default:
      return mbOK;
  }
}

// A default index past the end of the set is clamped to the last button, so MB_YESNO with
// MB_DEFBUTTON3 answers IDNO. Here the answer is an ID value, not a modal result.
int DefaultBoxAnswer(unsigned flags) {
  std::vector<int> buttons = BoxButtons(flags);
  std::size_t index = (flags & MB_DEFBUTTON3) != 0 ? 2 : ((flags & MB_DEFBUTTON2) != 0 ? 1 : 0);
  return buttons[std::min(index, buttons.size() - 1)];
}

}  // namespace

// mbHelp has no result of its own and maps to mrNone, as does a value outside the enum.
TModalResult ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    case mbHelp:
      return mrNone;
  }
  return mrNone;
}

void TDialogService::Reset() {
  answers_.clear();
  log_.clear();
  Responder = nullptr;
}

// A queued answer is consumed front first and skips Responder entirely. Only when the queue is
// empty is Responder asked, and a nullopt from it falls through to the default for the record's
// kind. Every call logs the record, queued answers included.
int TDialogService::Answer(TDialogRecord record) {
  int answer = 0;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    std::optional<int> given;
    if (Responder) given = Responder(record);
    if (given) {
      answer = *given;
    } else if (record.Kind == TDialogKind::MessageBox) {
      answer = DefaultBoxAnswer(record.BoxFlags);
    } else {
      answer = DefaultDialogAnswer(record.Buttons);
    }
  }
  record.Answer = answer;
  log_.push_back(std::move(record));
  return answer;
}

// One service for the whole program, created on first use.
TDialogService& Dialogs() {
  static auto* service = new TDialogService;
  return *service;
}

KRP_DEFINE_CLASS(TMessageForm, [](auto&) {})

TMessageForm::TMessageForm() {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}

// Puts the label at (16, 16) and a row of 75x25 buttons 16 below it, starting at x = 16 and
// stepping 83 (an 8-pixel gap). With two buttons x ends at 182, so the client width is max(190,
// label width + 32) and the height is top + 41.
void TMessageForm::Setup(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons) {
  message_ = message;
  type_ = type;
  buttons_ = buttons;
  SetCaption(TypeCaption(type));
  auto& label = Create<TLabel>(this);
  label.SetName("Message");
  label.SetCaption(message);
  label.SetParent(this);
  // Keeps the label's own size and moves only its origin.
  label.SetBounds(16, 16, label.Width(), label.Height());
  int x = 16;
  int top = label.Top() + label.Height() + 16;
  for (TMsgDlgBtn b : kButtonOrder) {
    if (!buttons.Contains(b)) continue;
    auto& button = Create<TButton>(this);
    button.SetName(ButtonName(b));
    button.SetCaption(ButtonCaption(b));
    button.SetModalResult(ModalResultOf(b));
    button.SetParent(this);
    button.SetBounds(x, top, 75, 25);
    x += 83;
  }
  SetClientWidth(std::max(x + 8, label.Width() + 32));
  SetClientHeight(top + 25 + 16);
}

// Nothing is displayed: the service's answer is stored as the form's ModalResult and returned.
TModalResult TMessageForm::ShowModal() {
  TDialogRecord record;
  record.Kind = TDialogKind::MessageDialog;
  record.Type = type_;
  record.Buttons = buttons_;
  record.Caption = Caption();
  record.Text = message_;
  record.FontName = Font().Name();
  record.FontHeight = Font().Height();
  record.FontCharset = Font().Charset();
  record.StayOnTop = FormStyle() == fsStayOnTop;
  auto result = static_cast<TModalResult>(Dialogs().Answer(std::move(record)));
  SetModalResult(result);
  return result;
}

TMessageForm& CreateMessageDialog(const AnsiString& message, TMsgDlgType type,
                                  TMsgDlgButtons buttons) {
  auto& form = Create<TMessageForm>(nullptr);
  form.Setup(message, type, buttons);
  return form;
}

// The form is freed before returning, so the caller keeps only the result.
int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  TMessageForm& form = CreateMessageDialog(message, type, buttons);
  int result = form.ShowModal();
  form.Free();
  return result;
}

void ShowMessage(const AnsiString& message) {
  // mtCustom makes the caption the application title.
  TMessageForm& form = CreateMessageDialog(message, mtCustom, {mbOK});
  form.ShowModal();
  form.Free();
}

int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  TDialogRecord record;
  record.Kind = TDialogKind::MessageBox;
  // The icon bits choose the dialog type; no icon or an unlisted one gives mtCustom.
  switch (flags & 0xF0) {
    case MB_ICONHAND:
      record.Type = mtError;
      break;
    case MB_ICONQUESTION:
      record.Type = mtConfirmation;
      break;
    case MB_ICONEXCLAMATION:
      record.Type = mtWarning;
      break;
    case MB_ICONASTERISK:
      record.Type = mtInformation;
      break;
    default:
      record.Type = mtCustom;
      break;
  }
  // The button set mirrors the box's buttons, but the default answer is still an ID from
  // BoxButtons, not a modal result.
  for (int id : BoxButtons(flags)) record.Buttons.Include(ButtonOfId(id));
  record.Caption = caption;
  record.Text = text;
  record.BoxFlags = flags;
  // Message boxes report the screen's menu font rather than a form's font.
  const TFont& font = Screen().MenuFont();
  record.FontName = font.Name();
  record.FontHeight = font.Height();
  record.FontCharset = font.Charset();
  return Dialogs().Answer(std::move(record));
}

// An out-of-range value is reported as "custom".
const char* MsgDlgTypeName(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return "warning";
    case mtError:
      return "error";
    case mtInformation:
      return "information";
    case mtConfirmation:
      return "confirmation";
    case mtCustom:
      return "custom";
  }
  return "custom";
}

}  // namespace krp
