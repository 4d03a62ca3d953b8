/*
 * Manages the ownership tree of components and their orderly destruction. Each component is held
 * by its owner's components_ list, by the process-wide unowned list, or by a caller's
 * TComponentPtr, and Detach takes it back from whichever of the first two holds it. Free and the
 * deleter both run PrepareDestruction, which marks the subtree destroying, runs the hooks, expires
 * links and frees children last first, before the component is deleted. The loading state is
 * likewise pushed down the tree, and EndLoading calls Loaded on each component. Names are checked
 * as identifiers and kept unique among an owner's children, ignoring case.
 */
#include "platform/ui/Component.h"

#include <algorithm>
#include <cassert>

#include "platform/SysUtils.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

std::vector<TComponentPtr>& Unowned() {
  // Allocated once and never deleted, so the list stays usable while other statics are destroyed
  // at exit.
  static auto* held = new std::vector<TComponentPtr>;
  return *held;
}

}  // namespace

void TComponentDeleter::operator()(TComponent* component) const {
  if (component == nullptr) return;
  // A TComponentPtr that lets go gets the same destruction steps as Free, unless Free has already
  // begun them.
  if (!component->freeing_) component->PrepareDestruction();
  delete component;
}

// Accepts an ASCII letter or underscore followed by letters, digits or underscores: "a_1" passes,
// "2a", "a-b" and "" fail.
bool IsValidIdent(std::string_view text) {
  if (text.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(),
                     [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

KRP_DEFINE_CLASS(TComponent, [](auto& p) {
  p.Text("Name", &TComponent::Name, &TComponent::SetName);
  p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag);
})

TComponent::TComponent() = default;

TComponent::~TComponent() {
  // Normally everything below has happened in Free(); a component deleted directly is
  // still taken out of its owner's list, so that the owner never holds a dead pointer.
  while (!components_.empty()) FreeLast(components_);
  if (owner_ != nullptr) {
    auto& list = owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == this) {
        (void)it->release();
        list.erase(it);
        break;
      }
    }
    owner_ = nullptr;
  }
}

void TComponent::SetName(const AnsiString& name) {
  // An empty name is always accepted and skips both checks below.
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  // A rename that only changes case, such as "Edit1" to "EDIT1", skips the duplicate lookup.
  if (owner_ != nullptr && !name.empty() && !SameText(name, name_)) {
    TComponent* other = owner_->FindComponent(name);
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return components_[static_cast<std::size_t>(index)].get();
}

int TComponent::ComponentIndex() const {
  // -1 when unowned.
  if (owner_ == nullptr) return -1;
  for (int i = 0; i < owner_->ComponentCount(); ++i) {
    if (owner_->components_[static_cast<std::size_t>(i)].get() == this) return i;
  }
  return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components are never found by name.
  if (name.empty()) return nullptr;
  for (const TComponentPtr& c : components_) {
    if (SameText(c->name_, name)) return c.get();
  }
  return nullptr;
}

TComponent& TComponent::InsertComponent(TComponentPtr component) {
  // Checked only in builds where assert is active.
  assert(component && "InsertComponent needs a component");
  assert(component->owner_ == nullptr && !component->unownedHeld_ &&
         "the component already has a holder");
  TComponent& c = *component;
  // On a duplicate the throw comes before the owner takes the component, so this owner's list is
  // unchanged.
  if (!c.name_.empty()) {
    TComponent* other = FindComponent(c.name_);
    if (other != nullptr) throw EComponentError("A component named " + c.name_ + " already exists");
  }
  c.owner_ = this;
  components_.push_back(std::move(component));
  // A newcomer takes on the owner's loading and destroying states.
  if (IsLoading()) c.SetLoadingState(true);
  if (IsDestroying()) c.SetDestroyingState();
  Notification(c, opInsert);
  return c;
}

TComponentPtr TComponent::RemoveComponent(TComponent& component) {
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() == &component) {
      // Ownership goes back to the caller; a component that is not a child gives null.
      TComponentPtr taken = std::move(*it);
      components_.erase(it);
      component.owner_ = nullptr;
      Notification(component, opRemove);
      return taken;
    }
  }
  return nullptr;
}

void TComponent::SetDestroyingState() {
  // The guard makes repeated calls cheap and stops at subtrees already marked.
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (const TComponentPtr& c : components_) c->SetDestroyingState();
}

void TComponent::PrepareDestruction() {
  // freeing_ is set first so that a Free reached from a hook returns at once, and the destroying
  // state is set before the hooks so they can see it.
  freeing_ = true;
  SetDestroyingState();
  BeforeDestruction();
  ExpireLinks();
  DestroyDependents();
  while (!components_.empty()) FreeLast(components_);
}

void TComponent::FreeLast(std::vector<TComponentPtr>& list) {
  // Children are freed last first, the reverse of insertion order.
  TComponent* last = list.back().get();
  if (!last->freeing_) {
    // Free detaches the child from this list, which shrinks it so the caller's loop ends.
    last->Free();
    return;
  }
  // Already being freed further up the stack (a destruction handler freed its holder):
  // calling Free again would change nothing and the loop would never end. The list lets go
  // of it, and its own Free deletes it when it is done.
  (void)list.back().release();
  list.pop_back();
  last->owner_ = nullptr;
  last->unownedHeld_ = false;
  // orphaned_ tells the pending Free to delete the component itself, since Detach will find no
  // holder.
  last->orphaned_ = true;
}

// Empty by default; called after links expire and before the children are freed.
void TComponent::DestroyDependents() {}

TComponentPtr TComponent::Detach() {
  // Owned components leave their owner, unowned ones the process list; one held by a caller's
  // pointer gives null.
  if (owner_ != nullptr) return owner_->RemoveComponent(*this);
  if (unownedHeld_) {
    auto& held = Unowned();
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->get() == this) {
        TComponentPtr taken = std::move(*it);
        held.erase(it);
        unownedHeld_ = false;
        return taken;
      }
    }
  }
  return nullptr;
}

void TComponent::Free() {
  if (freeing_) return;
  PrepareDestruction();
  TComponentPtr self = Detach();
  if (self) {
    (void)self.release();
    delete this;
  } else if (orphaned_) {
    delete this;
  } else {
    // Held by a caller's TComponentPtr: the holder deletes it when it lets go.
  }
}

void TComponent::SetLoadingState(bool loading) {
  if (loading) {
    state_.Include(csLoading);
  } else {
    state_.Exclude(csLoading);
  }
  for (const TComponentPtr& c : components_) c->SetLoadingState(loading);
}

void TComponent::BeginLoading() {
  SetLoadingState(true);
}

void TComponent::EndLoading() {
  // Only the first call after loading has an effect.
  if (!IsLoading()) return;
  state_.Exclude(csLoading);
  Loaded();
  // Components created by Loaded itself are already out of the loading state.
  std::vector<TComponent*> owned;
  for (const TComponentPtr& c : components_) owned.push_back(c.get());
  for (TComponent* c : owned) c->EndLoading();
}

void TComponent::Loaded() {}

// Follows a dotted path one owner at a time: "Panel1.Edit1" finds Panel1 among root's components,
// then Edit1 among Panel1's; a missing part or empty segment gives null, and an empty path gives
// root.
TComponent* FindComponentPath(const TComponent& root, std::string_view path) {
  const TComponent* current = &root;
  while (current != nullptr && !path.empty()) {
    std::size_t dot = path.find('.');
    current = current->FindComponent(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return const_cast<TComponent*>(current);
}

TComponent& AdoptUnowned(TComponentPtr component) {
  assert(component && component->Owner() == nullptr);
  TComponent& c = *component;
  // unownedHeld_ lets Detach find the component in the process list and marks it as having a
  // holder.
  c.unownedHeld_ = true;
  Unowned().push_back(std::move(component));
  return c;
}

std::vector<TComponent*> UnownedComponents() {
  std::vector<TComponent*> list;
  for (const TComponentPtr& c : Unowned()) list.push_back(c.get());
  return list;
}

void FreeUnownedComponents() {
  while (!Unowned().empty()) TComponent::FreeLast(Unowned());
}

}  // namespace krp
