// A converter library for the capture tests. It writes what it received into the clicked
// button's hint, one line per item, so that a test can read it after the library is gone:
//   sender <name>, form <caption> (one per form), then "no result" or
//   grid <name> (one per grid) followed by row <text> (one per row).
// A form captioned "Raise" makes it raise, as a failing converter would.
#include <string>

#include "capture/CaptureLists.h"
#include "platform/Exceptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StringList.h"

namespace {

std::string Rows(krp::TCaptureList& result) {
  if (result.Count() != 2) return "bad result\n";
  auto* names = dynamic_cast<krp::TStrings*>(result.Items(0));
  krp::TObject* rowsEntry = result.Items(1);
  if (names == nullptr || rowsEntry == nullptr || !rowsEntry->ClassNameIs("TCaptureList"))
    return "bad result\n";
  auto& rows = static_cast<krp::TCaptureList&>(*rowsEntry);
  std::string text;
  for (int g = 0; g < names->Count(); ++g) {
    text += "grid " + names->Get(g) + "\n";
    auto* lines = dynamic_cast<krp::TStrings*>(rows.Items(g));
    if (lines == nullptr) return text + "bad rows\n";
    for (int r = 0; r < lines->Count(); ++r) text += "row " + lines->Get(r) + "\n";
  }
  return text;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void MyOnClick(krp::TObject* sender,
                                                                 krp::TCaptureList* forms,
                                                                 krp::TCaptureList* result) {
  auto* button = dynamic_cast<krp::TControl*>(sender);
  if (button == nullptr) return;
  std::string text = "sender " + button->Name() + "\n";
  for (int f = 0; f < forms->Count(); ++f) {
    auto* form = dynamic_cast<krp::TCustomForm*>(forms->Items(f));
    text += "form " + (form != nullptr ? form->Caption() : std::string("?")) + "\n";
    if (form != nullptr && form->Caption() == "Raise") throw krp::Exception("converter failed");
  }
  text += result == nullptr ? std::string("no result\n") : Rows(*result);
  button->SetHint(text);
}
