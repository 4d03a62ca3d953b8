/*
 * Adds the script commands that act as a user at the keyboard and mouse: focusing, typing, key
 * presses, clicks, pasting and picking items. Controls are found by name through FormLookup, and
 * input goes through the Input helpers. Each refusal becomes a CommandError whose text, built by
 * NotNow or RequireIndex, says why. For "type", "set" and "paste" the text is converted by
 * TypedBytes before any control is touched, so an untypeable text fails without side effects.
 */
#include "host/UserCommands.h"

#include <optional>
#include <vector>

#include "host/KeyNames.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"

namespace krp::host {
namespace {

using CommandError = HostSession::CommandError;

void RequireWords(const ScriptCommand& command, std::size_t count, const char* usage) {
  if (command.Words.size() != count) throw CommandError(std::string("usage: ") + usage);
}

// Why a user cannot act on the control now.
std::string NotNow(std::string_view name, const TControl& control, const char* what) {
  // This reason is left when the control is showing and nothing up its parent chain is disabled.
  std::string reason = "its form waits for a modal form";
  if (!control.Showing()) {
    reason = "it is not showing";
  } else {
    // The walk climbs the parent chain, so a control inside a disabled container reports the class
    // of the first disabled ancestor.
    for (const TControl* c = &control; c != nullptr; c = c->Parent()) {
      if (!c->Enabled()) {
        reason = c == &control ? "it is disabled" : "it is on a disabled " + c->ClassName();
        break;
      }
    }
  }
  return "\"" + std::string(name) + "\" cannot " + what + " now: " + reason;
}

void RequireIndex(std::string_view name, int index, int count, const char* what) {
  if (index >= 0 && index < count) return;
  // Example: index 5 on a three-item combo gives "has no item 5: it has 3 (0 to 2)"; an empty one
  // says "it has none".
  throw CommandError("\"" + std::string(name) + "\" has no " + what + " " + std::to_string(index) +
                     (count == 0 ? ": it has none"
                                 : ": it has " + std::to_string(count) + " (0 to " +
                                       std::to_string(count - 1) + ")"));
}

int VisibleTabCount(const TPageControl& pages) {
  int count = 0;
  while (pages.PageForTab(count) != nullptr) ++count;
  return count;
}

void Focus(std::string_view name, TWinControl& control) {
  // Both checks run before the form is activated, so a refused focus changes nothing.
  if (!Input::AcceptsInput(control) || !control.CanFocus())
    throw CommandError(NotNow(name, control, "take the focus"));
  // A user clicking into a field of another form activates that form first.
  TCustomForm* form = GetParentForm(&control);
  if (form != nullptr && Screen().ActiveForm() != form) Screen().ActivateForm(form);
  control.SetFocus();
}

bool HasFocus(const TWinControl& control) {
  TWinControl* focused = Input::KeyTarget();
  return focused != nullptr && control.ContainsControl(focused);
}

// Focuses the control as a user clicking into it; a handler that keeps the focus
// elsewhere stops the action (nothing says what is then not done).
void FocusOrRefuse(std::string_view name, TWinControl& control, const char* nothing) {
  ObjectRef<TWinControl> ref(&control);
  Focus(name, control);
  // The ref is checked after Focus because handlers run by the focus change may destroy the
  // control. HasFocus also accepts the focus resting on a child the control contains.
  if (ref && HasFocus(*ref.Get())) return;
  TWinControl* focused = Input::KeyTarget();
  throw CommandError(
      std::string(nothing) + ": the focus did not move to \"" + std::string(name) + "\"" +
      (focused != nullptr ? ", it is on \"" + AnsiToUtf8(focused->Name()) + "\"" : std::string()));
}

void TypeReplacing(const AnsiString& bytes) {
  TWinControl* target = Input::KeyTarget();
  if (target == nullptr) throw CommandError("no form has the focus");
  if (!Input::AcceptsInput(*target))
    throw CommandError(NotNow(AnsiToUtf8(target->Name()), *target, "take typing"));
  if (auto* edit = dynamic_cast<TCustomEdit*>(target)) {
    // Select everything and type over it; a mask edit then fills its positions anew.
    edit->SelectAll();
    // An empty text becomes Delete on the full selection, which clears the edit.
    if (bytes.empty()) {
      Input::PressKey(VK_DELETE);
    } else {
      Input::TypeText(bytes);
    }
    return;
  }
  // A drop-down-list combo gets no clearing first; the bytes are typed as they are.
  if (auto* combo = dynamic_cast<TComboBox*>(target);
      combo != nullptr && combo->Style() != csDropDownList) {
    // A combo's text goes the way a user takes it away: one backspace at a time.
    ObjectRef<TComboBox> ref(combo);
    // The loop is capped at the starting text length and re-checks the ref and the text each time.
    // A handler that destroys the combo or refills its text therefore cannot keep it looping.
    for (std::size_t left = combo->Text().size(); left > 0 && ref && !ref->Text().empty(); --left)
      Input::TypeChar(8);
  }
  Input::TypeText(bytes);
}

void Select(std::string_view name, TControl& control, int index) {
  bool done = false;
  if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
    RequireIndex(name, index, combo->Items().Count(), "item");
    done = Input::ChooseComboItem(*combo, index);
  } else if (auto* list = dynamic_cast<TListView*>(&control)) {
    RequireIndex(name, index, list->Items().Count(), "row");
    done = Input::ClickListItem(*list, index);
  } else if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
    RequireIndex(name, index, VisibleTabCount(*pages), "tab");
    done = Input::ClickTab(*pages, index);
  } else if (auto* grid = dynamic_cast<TCustomGrid*>(&control)) {
    // Only non-fixed rows can be picked: with 1 fixed row and RowCount 5, rows 1 to 4 are allowed.
    if (index < grid->FixedRows() || index >= grid->RowCount()) {
      throw CommandError("\"" + std::string(name) + "\" has no row " + std::to_string(index) +
                         " to pick: its rows are " + std::to_string(grid->FixedRows()) + " to " +
                         std::to_string(grid->RowCount() - 1));
    }
    // The current column is kept unless it lies among the fixed columns; then the first non-fixed
    // column is clicked.
    done = Input::ClickCell(*grid, std::max(grid->Col(), grid->FixedCols()), index);
  } else {
    throw CommandError("\"" + std::string(name) + "\" is a " + control.ClassName() +
                       ": select picks combo items, list rows, grid rows and page tabs");
  }
  // Each Input helper reports false when the control did not take the action.
  if (!done) throw CommandError(NotNow(name, control, "be used"));
}

}  // namespace

AnsiString TypedBytes(std::string_view utf8) {
  AnsiString bytes = Utf8ToAnsi(utf8, GetACP());
  // The round trip through the ANSI code page detects missing characters. If converting back does
  // not give the same UTF-8, typing would put different characters into the field.
  if (AnsiToUtf8(bytes, GetACP()) != utf8) {
    throw CommandError("\"" + std::string(utf8) + "\" cannot be typed: code page " +
                       std::to_string(GetACP()) + " lacks some of its characters");
  }
  return bytes;
}

void AddUserCommands(HostSession& session, const FormLookup& lookup) {
  session.AddCommand("focus", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 2, "focus CONTROL");
    Focus(command.Words[1].Text, lookup.WinControl(command.Words[1].Text));
  });
  session.AddCommand("type", [](const ScriptCommand& command) {
    RequireWords(command, 2, "type TEXT (quote a text with blanks)");
    TypeReplacing(TypedBytes(command.Words[1].Text));
  });
  session.AddCommand("set", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 3, "set CONTROL TEXT (quote a text with blanks)");
    const std::string& name = command.Words[1].Text;
    // The bytes are converted before focusing, so an untypeable text fails without moving the
    // focus.
    AnsiString bytes = TypedBytes(command.Words[2].Text);
    FocusOrRefuse(name, lookup.WinControl(name), "nothing typed");
    TypeReplacing(bytes);
  });
  session.AddCommand("key", [](const ScriptCommand& command) {
    if (command.Words.size() < 2)
      throw CommandError("usage: key KEY... (F2, Enter, Ctrl+Right, ...)");
    // Every name is parsed before any key is pressed, so one bad name in "key Tab Fx Enter"
    // presses nothing.
    std::vector<KeyStroke> strokes;
    for (std::size_t i = 1; i < command.Words.size(); ++i) {
      std::optional<KeyStroke> stroke = ParseKeyName(command.Words[i].Text);
      if (!stroke) throw CommandError("\"" + command.Words[i].Text + "\" is no key name");
      strokes.push_back(*stroke);
    }
    for (const KeyStroke& stroke : strokes) {
      // Each key goes to whatever has the focus at that moment, which an earlier key may have
      // moved.
      if (!Input::PressKey(stroke.Key, stroke.Shift)) {
        TWinControl* target = Input::KeyTarget();
        throw CommandError(target == nullptr
                               ? std::string("no form has the focus")
                               : NotNow(AnsiToUtf8(target->Name()), *target, "take keys"));
      }
    }
  });
  session.AddCommand("click", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 2, "click CONTROL");
    const std::string& name = command.Words[1].Text;
    TControl& control = lookup.Control(name);
    if (!Input::Click(control)) throw CommandError(NotNow(name, control, "be clicked"));
  });
  session.AddCommand("dblclick", [&lookup](const ScriptCommand& command) {
    if (command.Words.size() != 2 && command.Words.size() != 3)
      throw CommandError("usage: dblclick CONTROL [ROW]");
    const std::string& name = command.Words[1].Text;
    TControl& control = lookup.Control(name);
    bool done = false;
    if (command.Words.size() == 3) {
      auto* list = dynamic_cast<TListView*>(&control);
      if (list == nullptr) {
        throw CommandError("\"" + name + "\" is a " + control.ClassName() +
                           ": only a list view has rows to double-click");
      }
      // The row word is read only once the control is known to be a list view.
      const int row = IntegerWord(command.Words[2], "row");
      RequireIndex(name, row, list->Items().Count(), "row");
      done = Input::DblClickListItem(*list, row);
    } else {
      done = Input::DblClick(control);
    }
    if (!done) throw CommandError(NotNow(name, control, "be double-clicked"));
  });
  session.AddCommand("paste", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 3, "paste CONTROL TEXT (quote a text with blanks or line breaks)");
    const std::string& name = command.Words[1].Text;
    AnsiString bytes = TypedBytes(command.Words[2].Text);
    TWinControl& control = lookup.WinControl(name);
    FocusOrRefuse(name, control, "nothing pasted");
    // As a user who copied the text elsewhere: it is on the clipboard, then Ctrl+V.
    Clipboard().SetAsText(bytes);
    if (!Input::PressKey('V', {ssCtrl})) throw CommandError(NotNow(name, control, "take keys"));
  });
  session.AddCommand("select", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 3, "select CONTROL INDEX");
    const std::string& name = command.Words[1].Text;
    Select(name, lookup.Control(name), IntegerWord(command.Words[2], "index"));
  });
  session.AddCommand("page", [&lookup](const ScriptCommand& command) {
    RequireWords(command, 2, "page INDEX");
    int index = IntegerWord(command.Words[1], "index");
    // This command always works on the control named "pgOption" and refuses it, naming its class,
    // when it is not a page control.
    TControl& control = lookup.Control("pgOption");
    if (dynamic_cast<TPageControl*>(&control) == nullptr)
      throw CommandError("\"pgOption\" is a " + control.ClassName() + ", not a page control");
    Select("pgOption", control, index);
  });
}

}  // namespace krp::host
