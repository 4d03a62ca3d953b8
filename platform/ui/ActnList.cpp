/*
 * Keeps each action and its list linked both ways: the action holds a reference to its list, and
 * SetActionList moves the action's entry from the old list's vector to the new one. That vector
 * can hold references that have gone null, so ActionCount and Actions skip those. IsShortCut runs
 * the first live action whose shortcut matches the key.
 */
#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/ui/UiExceptions.h"

namespace krp {

KRP_DEFINE_COMPONENT(TAction, [](auto& p) {
  p.Object("ActionList", &TAction::ActionList, &TAction::SetActionList);
  p.Text("Caption", &TAction::Caption, &TAction::SetCaption);
  p.Text("Category", &TAction::Category, &TAction::SetCategory);
  p.Boolean("Checked", &TAction::Checked, &TAction::SetChecked);
  p.Boolean("Enabled", &TAction::Enabled, &TAction::SetEnabled);
  p.Text("Hint", &TAction::Hint, &TAction::SetHint);
  p.Ordinal("ShortCut", "TShortCut", &TAction::ShortCut, &TAction::SetShortCut);
  p.Boolean("Visible", &TAction::Visible, &TAction::SetVisible);
  p.Event("OnExecute", &TAction::OnExecute);
})

TAction::TAction() = default;

void TAction::SetActionList(TActionList* list) {
  if (list_.Get() == list) return;
  if (TActionList* old = list_.Get()) {
    auto& a = old->actions_;
    // Entries that have gone null are dropped too, so the vector does not keep dead references.
    a.erase(std::remove_if(a.begin(), a.end(),
                           [&](const ObjectRef<TAction>& r) { return r.Get() == this || !r; }),
            a.end());
  }
  list_ = list;
  if (list != nullptr) list->actions_.emplace_back(this);
}

bool TAction::Execute() {
  if (!enabled_ || !OnExecute.Assigned()) return false;
  OnExecute(this);
  return true;
}

void TAction::DestroyDependents() {
  SetActionList(nullptr);
  TComponent::DestroyDependents();
}

KRP_DEFINE_COMPONENT(TActionList, [](auto&) {})

TActionList::TActionList() = default;

int TActionList::ActionCount() const {
  return static_cast<int>(
      std::count_if(actions_.begin(), actions_.end(),
                    [](const ObjectRef<TAction>& r) { return static_cast<bool>(r); }));
}

TAction* TActionList::Actions(int index) const {
  int i = 0;
  for (const ObjectRef<TAction>& r : actions_) {
    if (!r) continue;
    if (i++ == index) return r.Get();
  }
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool TActionList::IsShortCut(Word key, TShiftState shift) {
  TShortCut sc = ShortCut(key, shift);
  if (sc == scNone) return false;
  // Iterates over a copy, because Execute runs a handler that may add actions to this list or
  // remove them.
  for (const ObjectRef<TAction>& r : std::vector<ObjectRef<TAction>>(actions_)) {
    TAction* a = r.Get();
    // Only the first matching action is tried; if it is disabled or has no handler, the search
    // ends with false.
    if (a != nullptr && a->ShortCut() == sc) return a->Execute();
  }
  return false;
}

}  // namespace krp
