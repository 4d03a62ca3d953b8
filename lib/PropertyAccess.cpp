/*
 * Finds a property's description through the object's class info, then reads or writes it through
 * the description's accessors. Every typed getter and setter goes through Find, which also
 * requires the expected kind, so a property of another kind answers like a missing one; setters
 * also skip a description without a setter for that kind.
 */
#include "lib/PropertyAccess.h"

#include "platform/SysUtils.h"

namespace krp {
namespace {

const TPropInfo* Find(const TObject* object, std::string_view name, TPropKind kind) {
  // Goes through FindPropertyInfo, so a null object or empty name never reaches the class info.
  const TPropInfo* info = FindPropertyInfo(object, name);
  return (info != nullptr && info->Kind == kind) ? info : nullptr;
}

}  // namespace

const TPropInfo* FindPropertyInfo(const TObject* object, std::string_view name) {
  if (object == nullptr || name.empty()) return nullptr;
  return object->ClassInfo().FindProperty(name);
}

bool HasProperty(const TObject* object, std::string_view name) {
  return FindPropertyInfo(object, name) != nullptr;
}

bool HasPropertyOfType(const TObject* object, std::string_view name, std::string_view typeName) {
  const TPropInfo* info = FindPropertyInfo(object, name);
  if (info == nullptr) return false;
  // The type name is tried first, without regard to case; only then is the property's object
  // class, when it has one, tested, so a descendant of "TStrings" matches too.
  if (SameText(info->TypeName(), typeName)) return true;
  const TClassInfo* cls = info->ObjectClass();
  return cls != nullptr && cls->InheritsFrom(typeName);
}

AnsiString GetStringProperty(const TObject* object, std::string_view name) {
  const TPropInfo* info = Find(object, name, TPropKind::Text);
  return info != nullptr ? info->GetText(*object) : AnsiString();
}

void SetStringProperty(TObject* object, std::string_view name, const AnsiString& value) {
  const TPropInfo* info = Find(object, name, TPropKind::Text);
  // A property without SetText is read-only here, so the write is dropped without a sign; the
  // other setters work the same way.
  if (info != nullptr && info->SetText) info->SetText(*object, value);
}

int GetOrdinalProperty(const TObject* object, std::string_view name) {
  const TPropInfo* info = Find(object, name, TPropKind::Ordinal);
  // The missing answer 0 cannot be told from a real 0 or False; HasProperty tells them apart.
  return info != nullptr ? info->GetOrdinal(*object) : 0;
}

void SetOrdinalProperty(TObject* object, std::string_view name, int value) {
  const TPropInfo* info = Find(object, name, TPropKind::Ordinal);
  if (info != nullptr && info->SetOrdinal) info->SetOrdinal(*object, value);
}

TMethod GetEventProperty(const TObject* object, std::string_view name) {
  const TPropInfo* info = Find(object, name, TPropKind::Event);
  return info != nullptr ? info->GetEvent(*object) : TMethod();
}

void SetEventProperty(TObject* object, std::string_view name, const TMethod& handler) {
  const TPropInfo* info = Find(object, name, TPropKind::Event);
  if (info != nullptr && info->SetEvent) info->SetEvent(*object, handler);
}

TObject* GetObjectProperty(const TObject* object, std::string_view name) {
  const TPropInfo* info = Find(object, name, TPropKind::Object);
  return info != nullptr ? info->GetObject(*object) : nullptr;
}

void SetObjectProperty(TObject* object, std::string_view name, TObject* value) {
  const TPropInfo* info = Find(object, name, TPropKind::Object);
  if (info != nullptr && info->SetObject) info->SetObject(*object, value);
}

}  // namespace krp
