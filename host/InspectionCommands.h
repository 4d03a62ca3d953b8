#pragma once
// The script's look at the module's forms:
//   dump [CONTROL]             the control (default: the form) and its children (FormDump.h)
//   picture FILE.svg [CONTROL] what the control (default: the form) shows, as a picture
//     (platform/ui/SvgPicture.h); FILE from the current folder:
//     {"event":"picture","file":FILE,"control":CONTROL,"width":W,"height":H}
//   get CONTROL PROPERTY       a published property by name
//   prop CONTROL PROPERTY VALUE writes it, then reads it back
//     {"event":"property","control":CONTROL,"name":PROPERTY,"value":...}
//     texts as UTF-8 strings; ordinal values (integers, Booleans, enumerations, sets,
//     colours) as integers; events as true when a handler is assigned; objects as the
//     lines of a string list, the name of a component, or {"class":NAME}, null for none.
//     A script writes texts and ordinal values (an integer, or true / false).
//   state [FIELD]              a field of the form's state (IFormInspection), or all of
//     them in declared order: {"event":"state","name":FIELD,"value":...}; a text field as a
//     UTF-8 string, any other value in the typed JSON of variants.
#include "host/FormLookup.h"
#include "host/HostSession.h"
#include "lib/PropertyAccess.h"

namespace krp::host {

void AddInspectionCommands(HostSession& session, const FormLookup& lookup);

// The property event of a property of an object, as written by "get" and "prop".
EventLine PropertyEvent(std::string_view control, const TObject& object, const TPropInfo& info);

}  // namespace krp::host
