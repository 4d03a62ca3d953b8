#pragma once
// What "dump [CONTROL]" writes: a control and, recursively, its children as one JSON
// object each, texts in UTF-8:
//   {"class":"TEdit","name":"edName","text":"...","visible":true,"enabled":true,
//    "left":8,"top":8,"width":121,"height":24,"colour":-2147483643,"hint":"",
//    "tabOrder":0,"focused":false,"children":[]}
// "caption" and "text" appear as the class publishes them (an edit's text always), a
// masked edit adds "editText" (what it shows), check boxes and radio buttons "checked",
// combo boxes, radio groups, list views and page controls "itemIndex" (the selected item,
// row or page), combo boxes and radio groups their "items" and list views their "rows"
// (each the caption and sub-items). "tabOrder" and "focused" belong to windowed
// controls. Colours are the toolkit's numbers ($00BBGGRR; system colours negative).
#include "host/EventWriter.h"
#include "platform/ui/Controls.h"

namespace krp::host {

// The members of one control's object (with its children) added to line.
void AddControlDump(EventLine& line, const TControl& control);
// {"event":"dump", ...the control's members...}
EventLine DumpEvent(const TControl& control);

}  // namespace krp::host
