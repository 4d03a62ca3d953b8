// The form's keys: it sees every key before its controls (KeyPreview), so Escape, the
// function keys, Ctrl with the arrows and Enter mean the same on every report form, and
// Ctrl+V in a selection panel's list pastes a list of values (PanelPaste.h).
#include <cctype>
#include <exception>

#include "forms/BaseGene.h"
#include "platform/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"

namespace krp {
namespace {

// The module's file name as the shell's request takes it.
constexpr std::size_t kMaxPath = 260;
// The extended shell request's mask: the item-list form the property sheet asks for.
constexpr std::uint32_t kInvokeIdList = 12;
// Lines of a memo that Enter breaks before it moves on.
constexpr int kMemoLines = 3;

}  // namespace

std::optional<AnsiString> HelpTopicOf(std::string_view programID) {
  auto upperAt = [programID](std::size_t at) -> char {
    return at < programID.size()
               ? static_cast<char>(std::toupper(static_cast<unsigned char>(programID[at])))
               : '\0';
  };
  char book = upperAt(3);
  if (book == '\0') return std::nullopt;
  AnsiString topic;
  if (book == 'A' || book == 'M') {
    topic = book == 'A' ? "6" : "8";
    book = upperAt(4);
    if (book == '\0') return std::nullopt;
  } else {
    topic = "1";
  }
  if (book == 'B') {
    topic += "3";
  } else if (book == 'R') {
    topic += "2";
  } else {
    return std::nullopt;  // no help book for this kind of program
  }
  topic += programID.substr(programID.size() >= 2 ? programID.size() - 2 : 0);
  return topic + "0000";
}

AnsiString DiagnosticText(std::string_view dbVersion, std::string_view f2WindowKey,
                          std::string_view checkValueKey, std::string_view messageKey) {
  AnsiString text = "Last Common Group Message :\r\nDBVersion  : ";
  text += dbVersion;
  text += "\r\nF2Window   : ";
  text += f2WindowKey;
  text += "\r\nCheckValue : ";
  text += checkValueKey;
  text += "\r\nMessage    : ";
  text += messageKey;
  return text;
}

void TfrmBaseGene::FormKeyDown(TObject*, Word& key, TShiftState shift) {
  const TShiftState modifiers = shift * TShiftState{ssShift, ssAlt, ssCtrl};
  const bool ctrlAlt = modifiers == TShiftState{ssCtrl, ssAlt};
  switch (key) {
    case VK_ESCAPE:
      // Escape is the Cancel button, pressed once: the platform would press it again for
      // the unmodified key.
      key = 0;
      btnCancel->Click();
      return;
    case VK_F1:
      ShowHelpTopic();
      return;
    case VK_F2:
      CallDynamic(dh_F2KeyDown, key, ActiveControl());
      return;
    case VK_F3:
      CallDynamic(dh_F3KeyDown, key, ActiveControl());
      return;
    default:
      break;
  }
  if (key == 'V' && modifiers == TShiftState{ssCtrl} && PasteIntoFocusedPanel(ActiveControl())) {
    key = 0;
  } else if (key == 'V' && ctrlAlt) {
    ShowModuleProperties();
  } else if ((key == VK_LEFT || key == VK_RIGHT) && shift.Contains(ssCtrl)) {
    const bool forward = key == VK_RIGHT;
    key = 0;
    pgOption->SelectNextPage(forward);
  } else if (key == 'I' && ctrlAlt) {
    ShowDiagnosticDialog();
  }
}

void TfrmBaseGene::FormKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  TWinControl* active = ActiveControl();
  auto* memo = dynamic_cast<TCustomMemo*>(active);
  const int line = memo != nullptr ? memo->LineFromChar(memo->SelStart()) : 0;

  if (auto* grid = dynamic_cast<TDrawGrid*>(active)) {
    // Enter walks the cells, and past the last one opens a new row.
    key = 0;
    if (grid->Col() == grid->ColCount() - 1) {
      if (grid->Row() == grid->RowCount() - 1) grid->SetRowCount(grid->RowCount() + 1);
      grid->FocusCell(grid->FixedCols(), grid->Row() + 1);
    } else {
      grid->SetCol(grid->Col() + 1);
    }
    return;
  }

  if (active != nullptr && IsPageEndControl(*active)) {
    if (memo != nullptr) {
      if (line + 1 < kMemoLines) return;  // a new line in the memo
      key = 0;
      SelectNextPageUnlessLast();
      return;
    }
    if (dynamic_cast<TCustomGrid*>(active) == nullptr) {
      key = 0;
      SelectNextPageUnlessLast();
      return;
    }
  } else if (memo != nullptr && line + 1 < kMemoLines) {
    return;
  }
  key = 0;
  Perform(WM_NEXTDLGCTL, 0, 0);
}

bool TfrmBaseGene::IsPageEndControl(const TWinControl& control) const {
  if (!PageEndControls) return false;
  const auto* panel = dynamic_cast<const TSelectPanel*>(control.Owner());
  const bool panelEnd =
      panel != nullptr && (&control == &panel->edFinal() || &control == &panel->ListBox());
  for (const ObjectRef<TControl>& end : *PageEndControls) {
    if (end.Get() == &control || (panelEnd && end.Get() == panel)) return true;
  }
  return false;
}

void TfrmBaseGene::SelectNextPageUnlessLast() {
  if (pgOption->ActivePageIndex() < pgOption->PageCount() - 1) pgOption->SelectNextPage(true);
}

void TfrmBaseGene::F2KeyDown(Word&, TWinControl* control) {
  if (control == nullptr) return;
  if (control->CanFocus()) control->SetFocus();
  if (control == edPrintDate) edPrintDate->SetText(ShowInputDay(edPrintDate->Text(), true));
}

void TfrmBaseGene::F3KeyDown(Word&, TWinControl* control) {
  if (control != nullptr && control->CanFocus()) control->SetFocus();
}

void TfrmBaseGene::ShowHelpTopic() {
  const std::optional<AnsiString> topic = HelpTopicOf(ProgramID);
  if (!topic) return;
  try {
    Manager.Call("CallHelp", Variant::ArrayOf({ProgramID.substr(0, 3), *topic}));
  } catch (const std::exception& error) {
    // No manager, or one that cannot show help: the form goes on without it.
    RecordExceptionText(error.what());
  }
}

void TfrmBaseGene::ShowModuleProperties() {
  ShellExecuteVerb("properties", ModuleFileName().substr(0, kMaxPath), kInvokeIdList);
}

void TfrmBaseGene::ShowDiagnosticDialog() {
  TMessageForm& dialog = CreateMessageDialog(
      DiagnosticText(DBVersion, LastF2WindowKey, LastCheckValueKey, LastMessageKey), mtInformation,
      {mbOK});
  dialog.SetCaption(Caption());
  try {
    dialog.ShowModal();
  } catch (...) {
    dialog.Free();
    throw;
  }
  dialog.Free();
}

}  // namespace krp
