#pragma once
// Action lists: named commands with a caption, an enabled state and a key shortcut that a
// form runs when the key is pressed anywhere on it. Actions are components (usually owned
// by the form); the list links to them.
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Menus.h"

namespace krp {

class TActionList;

class TAction : public TComponent {
  KRP_CLASS(TAction, TComponent)
  TAction();
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& value) { caption_ = value; }
  const AnsiString& Category() const { return category_; }
  void SetCategory(const AnsiString& value) { category_ = value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& value) { hint_ = value; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value) { shortCut_ = value; }
  TActionList* ActionList() const { return list_.Get(); }
  void SetActionList(TActionList* list);

  // Raises OnExecute when the action is enabled and has a handler; true then.
  virtual bool Execute();
  TNotifyEvent OnExecute;

 protected:
  void DestroyDependents() override;

 private:
  AnsiString caption_;
  AnsiString category_;
  AnsiString hint_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TShortCut shortCut_ = scNone;
  ObjectRef<TActionList> list_;
};

class TActionList : public TComponent {
  KRP_CLASS(TActionList, TComponent)
  TActionList();
  int ActionCount() const;
  TAction* Actions(int index) const;
  // Executes the enabled action with this shortcut; true when one ran.
  bool IsShortCut(Word key, TShiftState shift);

 private:
  friend class TAction;
  std::vector<ObjectRef<TAction>> actions_;
};

}  // namespace krp
