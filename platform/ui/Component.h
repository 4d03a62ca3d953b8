#pragma once
// Components: objects with a name and an owner. An owner holds its components in creation
// order and destroys them when it is destroyed; a component without an owner is held by
// the application until it is freed (top-level forms are such components).
//
//   auto& form = Create<TForm>(nullptr);          // held by the application
//   auto& edit = Create<TEdit>(&form);            // owned by the form, freed with it
//   edit.SetName("edName"); edit.SetParent(&form);
//   form.Free();                                  // OnDestroy, then everything it owns
//
// Ownership is explicit: InsertComponent takes a component (std::unique_ptr) and hands
// back a reference; RemoveComponent hands the std::unique_ptr back. Free() destroys a
// component wherever it is held; destroying always goes through the same steps:
// csDestroying is set (on owned components too), BeforeDestruction runs while the object
// is whole (a form raises OnDestroy there), weak links to it expire, its dependants and
// owned components are freed (last first), and the object is deleted.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Object.h"
#include "platform/ui/Types.h"

namespace krp {

class TComponent;

// Destroys through TComponent's destruction steps.
struct TComponentDeleter {
  void operator()(TComponent* component) const;
};
using TComponentPtr = std::unique_ptr<TComponent, TComponentDeleter>;

enum TComponentStateFlag : std::uint8_t {
  csLoading,
  csReading,
  csDestroying,
  csDesigning,
  csUpdating
};
using TComponentState = TSet<TComponentStateFlag>;
enum TOperation : std::uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
  KRP_CLASS(TComponent, TPersistent)
  TComponent();
  ~TComponent() override;

  const AnsiString& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier or that another component
  // of the same owner already has (compared without regard to case). Empty is allowed.
  void SetName(const AnsiString& name);
  int Tag() const { return tag_; }
  void SetTag(int value) { tag_ = value; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  // The owned component of this name (not searched deeper), compared without regard to case.
  TComponent* FindComponent(std::string_view name) const;

  // Takes ownership of a component that has no owner and returns it.
  TComponent& InsertComponent(TComponentPtr component);
  // Hands an owned component back to the caller; it then has no owner.
  TComponentPtr RemoveComponent(TComponent& component);

  TComponentState ComponentState() const { return state_; }
  bool IsDestroying() const { return state_.Contains(csDestroying); }
  bool IsLoading() const { return state_.Contains(csLoading); }
  // True from the moment Free (or the holder's deleter) starts destroying the component.
  bool IsFreeing() const { return freeing_; }

  // Destroys the component, wherever it is held. Calling it again while the component is
  // being destroyed does nothing.
  void Free();

  // Builds a component's state as a form resource would: while loading (csLoading, also on
  // the components it owns or that are created meanwhile) controls skip the side effects
  // of property writes; EndLoading calls Loaded on every one of them.
  void BeginLoading();
  void EndLoading();

  // Runs after the constructor, when the component has its owner (Create calls it).
  virtual void AfterConstruction() {}

 protected:
  // Raised on the owner when a component is inserted into it or removed from it.
  virtual void Notification(TComponent& /*component*/, TOperation /*operation*/) {}
  // Runs first when the component is destroyed, while every part of it is still whole.
  virtual void BeforeDestruction() {}
  // Frees what depends on the component besides its owned components (child controls,
  // sub-items), then detaches it from whatever links to it. Overrides call inherited.
  virtual void DestroyDependents();
  // After loading: the component's properties are all set.
  virtual void Loaded();

 private:
  friend struct TComponentDeleter;
  friend TComponent& AdoptUnowned(TComponentPtr component);
  friend void FreeUnownedComponents();
  // Frees the last component of a holder's list, or lets go of it when it is already being
  // freed further up the stack (see the unit).
  static void FreeLast(std::vector<TComponentPtr>& list);
  void PrepareDestruction();
  void SetDestroyingState();
  void SetLoadingState(bool loading);
  TComponentPtr Detach();

  AnsiString name_;
  int tag_ = 0;
  TComponent* owner_ = nullptr;
  bool unownedHeld_ = false;
  bool freeing_ = false;
  // Let go of by its holder while it was being freed: its own Free deletes it.
  bool orphaned_ = false;
  TComponentState state_;
  std::vector<TComponentPtr> components_;
};

// Hands a component to the application, which holds components without an owner.
TComponent& AdoptUnowned(TComponentPtr component);
// The components without an owner (top-level forms among them), in creation order.
std::vector<TComponent*> UnownedComponents();
// Frees every component without an owner, newest first (hosts and tests between runs).
void FreeUnownedComponents();

// Creates a component owned by owner (null: held by the application), runs its
// AfterConstruction and returns it.
template <class T, class... A>
T& Create(TComponent* owner, A&&... args) {
  static_assert(std::is_base_of_v<TComponent, T>);
  T* component = new T(std::forward<A>(args)...);
  TComponentPtr held(component);
  if (owner != nullptr) {
    owner->InsertComponent(std::move(held));
  } else {
    AdoptUnowned(std::move(held));
  }
  component->AfterConstruction();
  return *component;
}

template <class T>
TComponent& CreateAsComponent(TComponent* owner) {
  return Create<T>(owner);
}

// True when text is a valid component name (a letter or "_", then letters, digits, "_").
bool IsValidIdent(std::string_view text);

// The component at an owner/name path below root: "sp01.edBegin" is the component edBegin
// owned by the component sp01 that root owns. Null when a step is missing.
TComponent* FindComponentPath(const TComponent& root, std::string_view path);

}  // namespace krp
