#pragma once
// The script's answers for the partners' server-side windows; each is taken by the next
// window of its kind (PartnerScript), and a window with none queued answers as cancelled:
//   f2 JSON         the lookup window's next result (typed JSON; null: cancelled)
//   f2pick KEY...   the lookup window picks the rows of its own table with these keys
//   inputday TEXT   the date quick-pick's next date ("yyyymmdd"; "": cancelled)
//   phrase TEXT     the phrase picker's next phrase ("": cancelled)
//   refuse TEXT     the report server refuses the next request, giving TEXT as the reason
// The answers for the module's own message dialogs and dialog forms are the toolkit's
// (HostDialogs.h, ModalDriver.h).
#include "host/HostSession.h"

namespace krp::host {

void AddScriptedAnswerCommands(HostSession& session);

}  // namespace krp::host
