/*
 * Turns a control tree into event-line members for the host's dump command. AddControlDump adds
 * the fixed members (class, name, texts, geometry, colour), then AddChoiceMembers adds selection
 * state found through published properties or concrete types, then the hint, and for windowed
 * controls the tab order, focus and each child, dumped recursively into a nested object. Texts are
 * converted to UTF-8 as they are added.
 */
#include "host/FormDump.h"

#include <string>
#include <vector>

#include "lib/PropertyAccess.h"
#include "platform/CodePage.h"
#include "platform/VariantJson.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StringList.h"

namespace krp::host {
namespace {

std::vector<std::string> Utf8Lines(const TStrings& lines) {
  std::vector<std::string> texts;
  for (int i = 0; i < lines.Count(); ++i) texts.push_back(AnsiToUtf8(lines.Get(i)));
  return texts;
}

// Each row is an array of its caption followed by its sub-items; a row "A" with sub-items "1" and
// "2" gives ["A","1","2"], and an empty list gives "[]".
std::string RowsJson(const TListView& list) {
  std::string json = "[";
  for (int i = 0; i < list.Items().Count(); ++i) {
    const TListItem& item = list.Items().Item(i);
    std::vector<std::string> cells{AnsiToUtf8(item.Caption())};
    for (std::string& cell : Utf8Lines(item.SubItems())) cells.push_back(std::move(cell));
    json += std::string(i ? "," : "") + "[";
    for (std::size_t c = 0; c < cells.size(); ++c) json += (c ? "," : "") + JsonQuote(cells[c]);
    json += "]";
  }
  return json + "]";
}

void AddChoiceMembers(EventLine& line, const TControl& control) {
  if (HasProperty(&control, "Checked"))
    line.Boolean("checked", GetOrdinalProperty(&control, "Checked") != 0);
  // A list view returns before the generic ItemIndex and Items probes: its index comes from the
  // selected item (-1 with none) and its contents go out as "rows", not "items".
  if (const auto* list = dynamic_cast<const TListView*>(&control)) {
    TListItem* selected = list->Selected();
    line.Integer("itemIndex", selected != nullptr ? selected->Index() : -1);
    line.Raw("rows", RowsJson(*list));
    return;
  }
  // A page control reports its active page and likewise skips the generic probes.
  if (const auto* pages = dynamic_cast<const TPageControl*>(&control)) {
    line.Integer("itemIndex", pages->ActivePageIndex());
    return;
  }
  if (HasProperty(&control, "ItemIndex"))
    line.Integer("itemIndex", GetOrdinalProperty(&control, "ItemIndex"));
  if (const auto* items = dynamic_cast<const TStrings*>(GetObjectProperty(&control, "Items")))
    line.Texts("items", Utf8Lines(*items));
}

}  // namespace

void AddControlDump(EventLine& line, const TControl& control) {
  line.Text("class", control.ClassName()).Text("name", AnsiToUtf8(control.Name()));
  if (HasProperty(&control, "Caption"))
    line.Text("caption", AnsiToUtf8(GetStringProperty(&control, "Caption")));
  // Every edit writes "text", even one whose class publishes no Text property.
  if (HasProperty(&control, "Text") || dynamic_cast<const TCustomEdit*>(&control) != nullptr)
    line.Text("text", AnsiToUtf8(control.Text()));
  if (const auto* masked = dynamic_cast<const TCustomMaskEdit*>(&control);
      masked != nullptr && masked->IsMasked()) {
    line.Text("editText", AnsiToUtf8(masked->EditText()));
  }
  line.Boolean("visible", control.Visible())
      .Boolean("enabled", control.Enabled())
      .Integer("left", control.Left())
      .Integer("top", control.Top())
      .Integer("width", control.Width())
      .Integer("height", control.Height())
      .Integer("colour", control.Color());
  AddChoiceMembers(line, control);
  line.Text("hint", AnsiToUtf8(control.Hint()));
  std::string children = "[";
  // A control that is not windowed still gets "children":[], so the member is always present.
  if (const auto* windowed = dynamic_cast<const TWinControl*>(&control)) {
    line.Integer("tabOrder", windowed->TabOrder())
        .Boolean("focused", Screen().FocusedWindow() == windowed);
    for (int i = 0; i < windowed->ControlCount(); ++i) {
      // Children are built with EventLine::Object, so their objects carry no "event" member.
      EventLine child = EventLine::Object();
      AddControlDump(child, *windowed->Controls(i));
      children += (i ? "," : "") + child.Json();
    }
  }
  line.Raw("children", children + "]");
}

EventLine DumpEvent(const TControl& control) {
  EventLine line("dump");
  AddControlDump(line, control);
  return line;
}

}  // namespace krp::host
