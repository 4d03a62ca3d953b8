/*
 * Gives every object a process-unique id and a life token and keeps a locked table from id to
 * object. An id carried in a message turns back into its object only while the object lives and
 * its links have not expired. Each TClassInfo joins a registry when constructed. Ancestry tests
 * and property lookup walk a class's parent chain. Event signatures map to type names, and unknown
 * ones are named TMethod.
 */
#include "platform/ui/Object.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/ui/ClassInfo.h"

namespace krp {
namespace {

// Live objects by id, so that a message parameter can be turned back into its object
// only while the object exists.
struct ObjectTable {
  std::mutex Lock;
  std::unordered_map<std::uint64_t, TObject*> Live;
};
ObjectTable& Objects() {
  static ObjectTable* table = new ObjectTable;  // never destroyed: objects may outlive statics
  return *table;
}
// Ids start at 1, so no object has id 0 and a null object in an LPARAM (0) stays distinct.
std::atomic<std::uint64_t> gNextObjectId{1};

std::vector<const TClassInfo*>& ClassRegistry() {
  static auto* registry = new std::vector<const TClassInfo*>;
  return *registry;
}

std::map<std::type_index, std::string>& EventTypeNames() {
  static auto* names = new std::map<std::type_index, std::string>{
      {typeid(void(TObject*)), "TNotifyEvent"},
      {typeid(void(TObject*, Word&, TShiftState)), "TKeyEvent"},
      {typeid(void(TObject*, char&)), "TKeyPressEvent"},
      {typeid(void(TObject*, TMouseButton, TShiftState, int, int)), "TMouseEvent"},
      {typeid(void(TObject*, TShiftState, int, int)), "TMouseMoveEvent"},
      {typeid(void(TObject*, TCloseAction&)), "TCloseEvent"},
      {typeid(void(TObject*, bool&)), "TCloseQueryEvent"},
  };
  return *names;
}

}  // namespace

namespace detail {
std::uint64_t NextLambdaId() {
  static std::atomic<std::uint64_t> next{1};
  // Atomic: each call returns the next number from 1, across threads too.
  return next++;
}
}  // namespace detail

TObject::TObject() : id_(gNextObjectId++), life_(std::make_shared<const int>(0)) {
  ObjectTable& table = Objects();
  std::lock_guard lock(table.Lock);
  table.Live.emplace(id_, this);
}

TObject::~TObject() {
  // Links expire before the table entry goes, so weak links and LParamToObject treat the object as
  // gone from the start of destruction.
  ExpireLinks();
  ObjectTable& table = Objects();
  std::lock_guard lock(table.Lock);
  table.Live.erase(id_);
}

const TClassInfo& TObject::StaticClassInfo() {
  static const TClassInfo info("TObject", nullptr, {});
  return info;
}

const std::string& TObject::ClassName() const {
  return ClassInfo().Name();
}
bool TObject::InheritsFrom(std::string_view className) const {
  return ClassInfo().InheritsFrom(className);
}
bool TObject::InheritsFrom(const TClassInfo& cls) const {
  return ClassInfo().InheritsFrom(cls);
}
bool TObject::ClassNameIs(std::string_view className) const {
  return SameText(ClassName(), className);
}

LPARAM ObjectToLParam(const TObject* object) {
  return object == nullptr ? 0 : static_cast<LPARAM>(object->ObjectId());
}

TObject* LParamToObject(LPARAM value) {
  // 0 stands for the null object; no object has a non-positive id.
  if (value <= 0) return nullptr;
  ObjectTable& table = Objects();
  std::lock_guard lock(table.Lock);
  auto it = table.Live.find(static_cast<std::uint64_t>(value));
  // An object still in the table whose links expired early counts as gone.
  if (it == table.Live.end() || it->second->LinksExpired()) return nullptr;
  return it->second;
}

KRP_DEFINE_CLASS(TPersistent, [](auto&) {})

void TPersistent::Assign(const TPersistent& source) {
  // The base class takes no source at all, e.g. "Cannot assign a TFont to a TBitmap".
  throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent,
                       std::vector<TPropInfo> properties, Factory factory)
    : name_(std::move(name)),
      parent_(parent),
      properties_(std::move(properties)),
      factory_(factory) {
  // Classes register in construction order, which Registered returns and Find searches.
  ClassRegistry().push_back(this);
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) {
    if (c == &other) return true;
  }
  return false;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) {
    if (SameText(c->name_, className)) return true;
  }
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  // The nearest class is searched first, so a property redeclared in a descendant shadows the
  // ancestor's. An empty name finds nothing.
  if (name.empty()) return nullptr;
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) {
    for (const TPropInfo& p : c->properties_) {
      if (SameText(p.Name, name)) return &p;
    }
  }
  return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) chain.push_back(c);
  std::vector<const TPropInfo*> result;
  // The root ancestor comes first. A descendant's property with a known name takes that slot
  // instead of being appended. Example: a base with Caption and Enabled and a derived class
  // redeclaring Enabled give Caption, then the derived Enabled.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo& p : (*it)->properties_) {
      bool replaced = false;
      for (const TPropInfo*& existing : result) {
        if (SameText(existing->Name, p.Name)) {
          existing = &p;
          replaced = true;
        }
      }
      if (!replaced) result.push_back(&p);
    }
  }
  return result;
}

const std::vector<const TClassInfo*>& TClassInfo::Registered() {
  return ClassRegistry();
}

const TClassInfo* TClassInfo::Find(std::string_view className) {
  for (const TClassInfo* c : ClassRegistry()) {
    // Names compare without case, and the first registered class wins.
    if (SameText(c->Name(), className)) return c;
  }
  return nullptr;
}

const TClassInfo* TPropInfo::ObjectClass() const {
  // A property is an object property only when ObjectClassOf is set.
  return ObjectClassOf != nullptr ? &ObjectClassOf() : nullptr;
}

std::string TPropInfo::TypeName() const {
  return ObjectClassOf != nullptr ? ObjectClassOf().Name() : DeclaredType;
}

std::string EventTypeNameOf(std::type_index signature) {
  auto& names = EventTypeNames();
  auto it = names.find(signature);
  return it == names.end() ? std::string("TMethod") : it->second;
}

void RegisterEventTypeName(std::type_index signature, std::string name) {
  // Replaces any name already given to this signature.
  EventTypeNames()[signature] = std::move(name);
}

}  // namespace krp
