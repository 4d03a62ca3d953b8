/*
 * Adds the script verbs that look at the module's forms without driving them. dump and picture
 * render a control, get and prop read and write published properties, and state reads the fields a
 * form exposes through IFormInspection. Each handler resolves its control through the shared
 * FormLookup, checks its word count, and writes one event per answer (state without a field writes
 * one per field). It raises CommandError for anything it cannot do. Text from the forms is in the
 * process ANSI code page and is converted to UTF-8 before it reaches an event.
 */
#include "host/InspectionCommands.h"

#include <filesystem>
#include <fstream>

#include "host/FormDump.h"
#include "host/UserCommands.h"
#include "interfaces/FormInspection.h"
#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"
#include "platform/ui/Component.h"
#include "platform/ui/StringList.h"
#include "platform/ui/SvgPicture.h"

namespace krp::host {
namespace {

using CommandError = HostSession::CommandError;

std::string ObjectJson(const TObject* value) {
  // The checks run in order: null, then string lists (as an array of their lines), then named
  // components (as their name). Anything else, including an unnamed component, becomes an object
  // with its class name.
  if (value == nullptr) return "null";
  if (const auto* lines = dynamic_cast<const TStrings*>(value)) {
    std::string json = "[";
    for (int i = 0; i < lines->Count(); ++i)
      json += (i ? "," : "") + JsonQuote(AnsiToUtf8(lines->Get(i)));
    return json + "]";
  }
  if (const auto* component = dynamic_cast<const TComponent*>(value);
      component != nullptr && !component->Name().empty()) {
    return JsonQuote(AnsiToUtf8(component->Name()));
  }
  return "{\"class\":" + JsonQuote(value->ClassName()) + "}";
}

const TPropInfo& RequireProperty(std::string_view control, const TObject& object,
                                 std::string_view name) {
  // Only published properties are found. The error names the control as the script wrote it, along
  // with its class.
  const TPropInfo* info = FindPropertyInfo(&object, name);
  if (info == nullptr) {
    throw CommandError("\"" + std::string(control) + "\" (" + object.ClassName() +
                       ") has no published property \"" + std::string(name) + "\"");
  }
  return *info;
}

int OrdinalWord(const ScriptWord& word) {
  // true and false count only when unquoted. A quoted "true" goes on to IntegerWord, which rejects
  // quoted words.
  if (!word.Quoted) {
    if (word.Text == "true") return 1;
    if (word.Text == "false") return 0;
  }
  return IntegerWord(word, "integer (nor true or false)");
}

void WriteProperty(TObject& object, const TPropInfo& info, const ScriptWord& value) {
  // Read-only is checked before the kind, so a read-only event property reports read-only.
  if (info.ReadOnly()) throw CommandError("\"" + info.Name + "\" is read-only");
  switch (info.Kind) {
    case TPropKind::Text:
      SetStringProperty(&object, info.Name, TypedBytes(value.Text));
      return;
    case TPropKind::Ordinal:
      SetOrdinalProperty(&object, info.Name, OrdinalWord(value));
      return;
    case TPropKind::Event:
    case TPropKind::Object:
      throw CommandError("\"" + info.Name + "\" holds " +
                         (info.Kind == TPropKind::Event ? "an event handler" : "an object") +
                         ", which a script cannot write");
  }
}

const IFormInspection& Inspection(const FormLookup& lookup) {
  // The first listed form that implements IFormInspection answers. The error names lookup.Form().
  for (TCustomForm* form : lookup.Forms()) {
    if (const auto* inspection = dynamic_cast<const IFormInspection*>(form)) return *inspection;
  }
  throw CommandError("the form " + std::string("\"") + AnsiToUtf8(lookup.Form().Name()) +
                     "\" shows no state");
}

EventLine StateEvent(std::string_view name, const Variant& value) {
  EventLine line("state");
  line.Text("name", name);
  // A text field is a text, not a variant holding bytes.
  if (value.IsAnsiString()) return line.Text("value", AnsiToUtf8(value.AsString()));
  return line.Value("value", value);
}

}  // namespace

EventLine PropertyEvent(std::string_view control, const TObject& object, const TPropInfo& info) {
  EventLine line("property");
  line.Text("control", control).Text("name", info.Name);
  switch (info.Kind) {
    case TPropKind::Text:
      line.Text("value", AnsiToUtf8(info.GetText(object)));
      break;
    case TPropKind::Ordinal:
      line.Integer("value", info.GetOrdinal(object));
      break;
    case TPropKind::Event:
      // An event property is reported as whether a handler is assigned, not as the handler itself.
      line.Boolean("value", info.GetEvent(object).Assigned());
      break;
    case TPropKind::Object:
      // Raw inserts ObjectJson's text as JSON, so that text is always one of the JSON forms built
      // above.
      line.Raw("value", ObjectJson(info.GetObject(object)));
      break;
  }
  return line;
}

void AddInspectionCommands(HostSession& session, const FormLookup& lookup) {
  session.AddCommand("dump", [&session, &lookup](const ScriptCommand& command) {
    if (command.Words.size() > 2) throw CommandError("usage: dump [CONTROL]");
    // With no control named, the whole form is dumped.
    const TControl& control =
        command.Words.size() == 2 ? lookup.Control(command.Words[1].Text) : lookup.Form();
    session.Events().Write(DumpEvent(control));
  });
  session.AddCommand("picture", [&session, &lookup](const ScriptCommand& command) {
    if (command.Words.size() < 2 || command.Words.size() > 3)
      throw CommandError("usage: picture FILE.svg [CONTROL]");
    const std::string& file = command.Words[1].Text;
    TControl& control =
        command.Words.size() == 3 ? lookup.Control(command.Words[2].Text) : lookup.Form();
    const std::string svg = ControlToSvg(control);
    // The file is truncated and written as bytes. The stream is checked only after close, which
    // catches an open failure as well as a failed write.
    std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
    out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    out.close();
    if (!out) throw CommandError("cannot write the picture " + file);
    EventLine line("picture");
    // The event names the control as the script wrote it, or by the form's converted name when
    // none was given.
    line.Text("file", file)
        .Text("control",
              command.Words.size() == 3 ? command.Words[2].Text : AnsiToUtf8(control.Name()))
        .Integer("width", control.Width())
        .Integer("height", control.Height());
    session.Events().Write(line);
  });
  session.AddCommand("get", [&session, &lookup](const ScriptCommand& command) {
    if (command.Words.size() != 3) throw CommandError("usage: get CONTROL PROPERTY");
    const std::string& name = command.Words[1].Text;
    TComponent& component = lookup.Component(name);
    const TPropInfo& info = RequireProperty(name, component, command.Words[2].Text);
    session.Events().Write(PropertyEvent(name, component, info));
  });
  session.AddCommand("prop", [&session, &lookup](const ScriptCommand& command) {
    if (command.Words.size() != 4) throw CommandError("usage: prop CONTROL PROPERTY VALUE");
    const std::string& name = command.Words[1].Text;
    TComponent& component = lookup.Component(name);
    const TPropInfo& info = RequireProperty(name, component, command.Words[2].Text);
    // ref is taken before the write so the handler can tell afterwards whether the setter freed
    // the component.
    ObjectRef<TComponent> ref(&component);
    WriteProperty(component, info, command.Words[3]);
    // A setter's side effects may free the component; then there is nothing to read back.
    if (ref) session.Events().Write(PropertyEvent(name, component, info));
  });
  session.AddCommand("state", [&session, &lookup](const ScriptCommand& command) {
    if (command.Words.size() > 2) throw CommandError("usage: state [FIELD]");
    const IFormInspection& inspection = Inspection(lookup);
    std::vector<std::string> fields = inspection.InspectableFields();
    if (command.Words.size() == 2) {
      const std::string& asked = command.Words[1].Text;
      Variant value;
      // InspectField alone decides whether the field exists, so a field missing from
      // InspectableFields can still be read.
      if (!inspection.InspectField(asked, value))
        throw CommandError("the form has no state field \"" + asked + "\"");
      std::string name = asked;
      // The event uses the spelling from InspectableFields when a listed name matches
      // case-insensitively (the last match if several), and otherwise the script's spelling.
      for (const std::string& field : fields) {
        if (SameText(field, asked)) name = field;
      }
      session.Events().Write(StateEvent(name, value));
      return;
    }
    for (const std::string& field : fields) {
      Variant value;
      // Listed fields that InspectField does not answer are skipped without an error.
      if (inspection.InspectField(field, value)) session.Events().Write(StateEvent(field, value));
    }
  });
}

}  // namespace krp::host
