#pragma once
// The script's user actions on the module's forms, each done as a user would do it through
// the toolkit's input simulation (so focus checks, masks and change events behave):
//   focus CONTROL        puts the focus on the control (activating its form)
//   type TEXT            replaces the focused control's text by typing it
//   set CONTROL TEXT     focus, then type (nothing is typed when a handler kept the focus)
//   key KEYS...          presses the keys in turn (names: KeyNames.h)
//   click CONTROL        a left click in the middle of the control
//   dblclick CONTROL [ROW] a double click in the middle of the control, or on a list row
//   paste CONTROL TEXT   the text on the clipboard, the focus on the control, then Ctrl+V
//   select CONTROL INDEX picks a combo item, a list view row, a grid row or a page tab
//   page INDEX           clicks that tab of pgOption
// An action a user could not do now (a hidden or disabled control, a form waiting for a
// modal form, an item that does not exist) is an error of its line.
#include "host/FormLookup.h"
#include "host/HostSession.h"

namespace krp::host {

void AddUserCommands(HostSession& session, const FormLookup& lookup);

// A script text (UTF-8) as the bytes a user types in the process ANSI code page; raises
// CommandError for a character the code page lacks.
AnsiString TypedBytes(std::string_view utf8);

}  // namespace krp::host
