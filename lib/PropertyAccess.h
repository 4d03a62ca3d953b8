#pragma once
// Reading and writing an object's published properties by name: the way the form services
// colour any kind of control, read a control's text and edit mask, and swap its enter,
// exit or click handler without knowing its class. Names are looked up in the object's
// class and its ancestors without regard to case.
//
// A property that does not exist, a null object or an empty name read as the empty answer
// (empty text, 0, no handler, null) and writes do nothing; so do reads and writes of a
// property of another kind (reading "Font" as text), writes of a read-only property, and
// writing an event with a handler that takes other parameters.
#include <string_view>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Events.h"
#include "platform/ui/Object.h"

namespace krp {

bool HasProperty(const TObject* object, std::string_view name);

AnsiString GetStringProperty(const TObject* object, std::string_view name);
void SetStringProperty(TObject* object, std::string_view name, const AnsiString& value);

// Integers, Booleans (0 or 1), enumerations (their position), sets (bit n for value n) and
// colours ($00BBGGRR; system colours are negative).
int GetOrdinalProperty(const TObject* object, std::string_view name);
void SetOrdinalProperty(TObject* object, std::string_view name, int value);

// The handler (code and receiver) of an event; an unassigned TMethod when there is none.
TMethod GetEventProperty(const TObject* object, std::string_view name);
// Writing an unassigned TMethod clears the event.
void SetEventProperty(TObject* object, std::string_view name, const TMethod& handler);

// Object properties (fonts, string lists, linked controls). Writing links to the given
// object or copies it in, as the property does; a value of another class does nothing.
TObject* GetObjectProperty(const TObject* object, std::string_view name);
void SetObjectProperty(TObject* object, std::string_view name, TObject* value);

// The property's description, or null.
const TPropInfo* FindPropertyInfo(const TObject* object, std::string_view name);
// True when the object has the property and its type is typeName or, for an object
// property, a class that inherits from typeName ("TFont", "TStrings", "TComboBoxStyle").
bool HasPropertyOfType(const TObject* object, std::string_view name, std::string_view typeName);

}  // namespace krp
