#pragma once
// The form services of the generic option form (TfrmBaseGene, BaseGene.h), in the parts
// that need no form: the saved-handler list of the field checks, the required colour and
// the required-list items, the markers of the request record's values, the help topic of
// a program id, and the text of the diagnostic dialog.
//
// The services themselves are members of TfrmBaseGene, one file for each:
//   BaseGeneMessages.cpp    the message service and the work-center manager's objects
//   BaseGeneDates.cpp       the company's date style, masks, blanks and conversions
//   BaseGeneLookups.cpp     F2 lookups into edits and selection panels, the date quick-pick
//   BaseGeneFieldChecks.cpp date and required fields: registration, colours, checks
//   BaseGeneRequest.cpp     the request record and the generic condition collectors
//   BaseGeneKeys.cpp        the form's keys, help, the property sheet, the diagnostic dialog
//   BaseGeneUserSets.cpp    the user-defined condition sets (the dialog: UserDefOptCF.h)
//   PanelPaste.cpp          pasting a list of values into a selection panel (PanelPaste.h)
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Strings.h"
#include "platform/Variant.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"

namespace krp {

// The colour of required fields (pale yellow, $00BBGGRR).
constexpr TColor kRequiredColour = 0x00AFFFFF;

// Handlers a form saved before putting its own checks in front of a control's events,
// keyed by control name + "." + event name. A key may be saved more than once; Find gives
// the first handler saved under it (none when nothing was saved).
class TSavedHandlers {
 public:
  void Add(const AnsiString& key, const TMethod& handler) { entries_.emplace_back(key, handler); }
  TMethod Find(std::string_view key) const;
  bool Contains(std::string_view key) const;
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::pair<AnsiString, TMethod>> entries_;
};

// One item of a required-field list: "name[;flag[;part]]".
struct TRequiredItem {
  AnsiString Name;  // trimmed
  AnsiString Flag;  // trimmed
  int Part = 0;     // which part of a selection panel is coloured; 0 when missing or no number
  // A flag that is a number, or "N" in either case, marks a field that is coloured only.
  bool Checked() const;
};
TRequiredItem ParseRequiredItem(std::string_view item);
// The items of a comma list, each trimmed; empty items are left out.
std::vector<AnsiString> SplitNameList(std::string_view list);

// The values of the request record that say what kind of condition follows: a range
// [marker, begin, end] or a list [marker, row, row, ...].
inline const AnsiString kRangeMarker(1, '\x04');
inline const AnsiString kListMarker(1, '\x05');

// Puts a value at an index of a request array. An index outside it takes nothing, so that
// the check that follows reports the element as missing instead of the collector failing.
void PutAt(Variant& array, int index, Variant value);

// The help topic F1 opens for a program id ("KRPR21" gives "12210000", "KRPAB05"
// "63050000"); nothing for an id that names no help book.
std::optional<AnsiString> HelpTopicOf(std::string_view programID);

// The diagnostic dialog's text: the database version and the keys of the last lookup,
// validator call and message.
AnsiString DiagnosticText(std::string_view dbVersion, std::string_view f2WindowKey,
                          std::string_view checkValueKey, std::string_view messageKey);

}  // namespace krp
