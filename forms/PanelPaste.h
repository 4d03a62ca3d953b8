#pragma once
// Pasting a list of values into a selection panel: a user who has item numbers elsewhere
// (a spreadsheet column, an e-mail) copies them and presses Ctrl+V in the panel's list,
// instead of picking them one by one in the lookup window.
//
// The text is cut into values at line breaks, tabs, commas and semicolons, each trimmed;
// empty values and repeats go. Each value becomes a row of the panel's list, added through
// the list's own rules (sorting, duplicates, columns) as a lookup's rows are. A panel whose
// form names a validator check for it (TfrmBaseGene::PanelValueCheck) has the values
// checked against the server in one call: a known value's row carries what the server
// knows of it (its description), as if the user had picked it in the lookup window, and
// the values the server does not know are left out and named in one message. A panel of
// the user's choice that shows its range switches to its list first, as the user would by
// unticking its choice box; a range panel has no list and refuses the paste with a
// message. The member operations are TfrmBaseGene's (BaseGene.h).
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace krp {

// The values of a pasted text, in order: cut at CR, LF, tab, "," and ";" (none of them is
// ever the second byte of a Big5 or GB character), trimmed, without empty values and
// without repeats (the first stays).
std::vector<AnsiString> SplitPastedValues(std::string_view text);

}  // namespace krp
