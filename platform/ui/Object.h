#pragma once
// The root of the toolkit's object model. Every object knows its class (name, ancestors,
// published properties: see ClassInfo.h), carries a process-unique id so that it can travel
// in a message parameter, and can be watched by weak links (ObjectRef) that read null
// once the object is gone. Non-owning links between objects (the focused control, a
// label's focus control, a bound edit) are ObjectRefs, never raw pointers kept across calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Messages.h"

namespace krp {

class TClassInfo;

// Declares the class-information members of a toolkit class. Place it first in the class
// body; it leaves the access public. `inherited` names the base, so that an override
// calls the inherited one as `inherited::InitParams(...)`.
#define KRP_CLASS(Class, Base)                          \
 public:                                                \
  using inherited = Base;                               \
  static const ::krp::TClassInfo& StaticClassInfo();    \
  const ::krp::TClassInfo& ClassInfo() const override { \
    return StaticClassInfo();                           \
  }

class TObject {
 public:
  TObject();
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  const std::string& ClassName() const;
  // True when the object's class or one of its ancestors has this name (compared without
  // regard to case): the "is a" test of code that knows a class only by name.
  bool InheritsFrom(std::string_view className) const;
  bool InheritsFrom(const TClassInfo& cls) const;
  bool ClassNameIs(std::string_view className) const;

  // A number no other object of this process has or had.
  std::uint64_t ObjectId() const { return id_; }
  // Shared with weak links; expires when the object is destroyed (or starts to be).
  std::weak_ptr<const void> LifeToken() const { return life_; }
  bool LinksExpired() const { return life_ == nullptr; }

 protected:
  // From here on, weak links to this object read null.
  void ExpireLinks() { life_.reset(); }

 private:
  std::uint64_t id_;
  std::shared_ptr<const int> life_;
};

// An object in a message parameter: LPARAM carries the object's id, and the receiver gets
// the object back, or null when it has been destroyed meanwhile (a posted message may
// outlive its parameter).
LPARAM ObjectToLParam(const TObject* object);
TObject* LParamToObject(LPARAM value);
template <class T>
T* LParamTo(LPARAM value) {
  return dynamic_cast<T*>(LParamToObject(value));
}

// A non-owning link that reads null once its target is destroyed.
template <class T>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(T* target) : target_(target) {
    if (target != nullptr) life_ = target->LifeToken();
  }
  T* Get() const { return (target_ != nullptr && !life_.expired()) ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = ObjectRef(); }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Get() == b.Get(); }
  friend bool operator==(const ObjectRef& a, const T* b) { return a.Get() == b; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

// Objects that can copy their value from another (fonts, string lists, bitmaps).
class TPersistent : public TObject {
  KRP_CLASS(TPersistent, TObject)
  // Raises EConvertError when the source is of a kind this object cannot take.
  virtual void Assign(const TPersistent& source);
};

}  // namespace krp
