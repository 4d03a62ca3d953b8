// Ownership, weak links, class information and bound events.
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

class ObjectModelTest : public UiTest {};

// A component that tells when it is destroyed.
class TProbe : public TComponent {
 public:
  // The log is only borrowed, and the destructor writes into it, so the vector must outlive every
  // probe made with it.
  explicit TProbe(std::vector<std::string>* log) : log_(log) {}
  // Writing the name on destruction lets a test read both which components were freed and in what
  // order.
  ~TProbe() override { log_->push_back("destroyed:" + Name()); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(ObjectModelTest, AnOwnerKeepsItsComponentsInCreationOrderAndFreesThemWithItself) {
  std::vector<std::string> log;
  auto& owner = Create<TForm>(nullptr);
  // Each probe is named after it is created, under an owner that has no name of its own.
  for (const char* name : {"first", "second", "third"}) Create<TProbe>(&owner, &log).SetName(name);
  ASSERT_EQ(owner.ComponentCount(), 3);
  EXPECT_EQ(owner.Components(1)->Name(), "second");
  // FindComponent ignores case, so "THIRD" finds the component named "third".
  EXPECT_EQ(owner.FindComponent("THIRD"), owner.Components(2));
  EXPECT_EQ(owner.Components(2)->ComponentIndex(), 2);
  EXPECT_EQ(owner.FindComponent("missing"), nullptr);
  // With three components, index 3 is one past the end and throws instead of returning null.
  EXPECT_THROW(owner.Components(3), EListError);

  // Handing a component over: RemoveComponent gives the caller the ownership.
  TComponentPtr taken = owner.RemoveComponent(*owner.Components(0));
  EXPECT_EQ(owner.ComponentCount(), 2);
  // The removed component keeps no owner until InsertComponent gives it one.
  EXPECT_EQ(taken->Owner(), nullptr);
  auto& other = Create<TForm>(nullptr);
  TComponent& moved = other.InsertComponent(std::move(taken));
  EXPECT_EQ(moved.Owner(), &other);

  owner.Free();
  // Freeing the owner frees what it still holds, last created first: third, then second. First was
  // moved to the other form, so it is not logged here.
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed:third", "destroyed:second"}));
  other.Free();
  EXPECT_EQ(log.back(), "destroyed:first");
}

TEST_F(ObjectModelTest, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
  auto& form = Create<TForm>(nullptr);
  auto& a = Create<TEdit>(&form);
  a.SetName("edName");
  auto& b = Create<TEdit>(&form);
  // The uniqueness check ignores case, so "EDNAME" clashes with the sibling's "edName".
  EXPECT_THROW(b.SetName("EDNAME"), EComponentError);
  // A name must be an identifier, so it may not start with a digit or contain a space.
  EXPECT_THROW(b.SetName("1st"), EComponentError);
  EXPECT_THROW(b.SetName("a b"), EComponentError);
  b.SetName("edName2");
  // The clash check skips the component being renamed, so changing only the case of its own name
  // is allowed.
  a.SetName("EDNAME");  // the same name in another case is a rename of itself
  EXPECT_EQ(form.FindComponent("edname"), &a);
  // An empty name is allowed and is not checked for clashes.
  b.SetName("");
  EXPECT_EQ(b.Name(), "");
  // Owner/name paths, as tests and scripts name controls.
  form.SetName("frmMain");
  auto& panel = Create<TPanel>(&form);
  panel.SetName("sp01");
  Create<TEdit>(&panel).SetName("edBegin");
  // Each dot-separated segment is looked up among the previous component's owned components,
  // ignoring case. Here that means form, then sp01, then edBegin.
  EXPECT_EQ(FindComponentPath(form, "SP01.edbegin")->Name(), "edBegin");
  EXPECT_EQ(FindComponentPath(form, "sp01.missing"), nullptr);
  EXPECT_EQ(Screen().FindForm("frmmain"), &form);
}

TEST_F(ObjectModelTest, AParentFreesItsChildControlsAndWeakLinksClear) {
  auto& form = ShownForm();
  auto& panel = Create<TPanel>(&form);
  panel.SetParent(&form);
  // Owner and parent differ on purpose: the edit is freed through its parent even though the form
  // owns it.
  auto& edit = Create<TEdit>(&form);  // owned by the form, placed on the panel
  edit.SetParent(&panel);
  auto& label = Create<TLabel>(&form);
  label.SetParent(&form);
  label.SetFocusControl(&edit);
  auto& menu = Create<TPopupMenu>(&form);
  edit.SetPopupMenu(&menu);
  edit.SetFocus();
  ObjectRef<TEdit> editRef(&edit);
  ASSERT_EQ(form.ActiveControl(), &edit);

  panel.Free();
  EXPECT_FALSE(editRef);
  // The form owned four components: the panel, the edit, the label and the menu. Freeing the panel
  // also freed the edit, which leaves two.
  EXPECT_EQ(form.ComponentCount(), 2);  // label and menu are left
  // Weak links to the freed edit are cleared: the label's focus control and the form's active
  // control. Focus falls back to the form.
  EXPECT_EQ(label.FocusControl(), nullptr);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(Screen().FocusedWindow(), &form);

  auto& edit2 = Create<TEdit>(&form);
  edit2.SetParent(&form);
  edit2.SetPopupMenu(&menu);
  // Freeing the menu clears the popup link of every edit that used it.
  menu.Free();
  EXPECT_EQ(edit2.PopupMenu(), nullptr);
}

TEST_F(ObjectModelTest, ClassNamesAndTheirChainsAnswerIsATestsByName) {
  auto& form = Create<TForm>(nullptr);
  auto& mask = Create<TMemo>(&form);
  EXPECT_EQ(mask.ClassName(), "TMemo");
  EXPECT_TRUE(mask.InheritsFrom("TCustomEdit"));
  // Name tests ignore case and match any ancestor, not only the direct parent.
  EXPECT_TRUE(mask.InheritsFrom("twincontrol"));
  EXPECT_TRUE(mask.InheritsFrom(TComponent::StaticClassInfo()));
  EXPECT_FALSE(mask.InheritsFrom("TLabel"));
  EXPECT_TRUE(mask.ClassNameIs("tmemo"));
  ASSERT_NE(TClassInfo::Find("TStringGrid"), nullptr);
  // Find returns the registered class info, whose Parent walks up the class chain.
  EXPECT_EQ(TClassInfo::Find("TStringGrid")->Parent()->Name(), "TDrawGrid");
}

struct Receiver : TComponent {
  std::vector<std::string> calls;
  void Handle(TObject* sender) {
    // The sender is cast to TComponent to read its name, so these handlers are only ever raised by
    // components here.
    calls.push_back("handled:" + static_cast<TComponent*>(sender)->Name());
  }
  void Other(TObject*) { calls.push_back("other"); }
};

TEST_F(ObjectModelTest, EventsHaveAnIdentityOfCodeAndReceiverAndCanBeSavedAndPutBack) {
  auto& form = Create<TForm>(nullptr);
  auto& r1 = Create<Receiver>(&form);
  auto& r2 = Create<Receiver>(&form);
  auto& edit = Create<TEdit>(&form);
  edit.SetName("ed06");

  TNotifyEvent a = Bind(&r1, &Receiver::Handle);
  // Two bound events compare equal only when both the receiver and the method match.
  EXPECT_TRUE(a == Bind(&r1, &Receiver::Handle));
  EXPECT_FALSE(a == Bind(&r2, &Receiver::Handle));  // another receiver
  EXPECT_FALSE(a == Bind(&r1, &Receiver::Other));   // another method
  EXPECT_EQ(a.Receiver(), &r1);

  edit.OnExit = a;
  TNotifyEvent saved = edit.OnExit;  // a check goes in front of the handler ...
  edit.OnExit = Bind(&r2, &Receiver::Other);
  edit.OnExit(&edit);
  edit.OnExit = saved;  // ... and the handler is put back and called later
  edit.OnExit(&edit);
  saved(&edit);
  // Trace: r2's Other ran once while it stood in. The restored handler then ran once through
  // OnExit and once through the saved copy, which gives r1 two entries.
  EXPECT_EQ(r1.calls, (std::vector<std::string>{"handled:ed06", "handled:ed06"}));
  EXPECT_EQ(r2.calls, (std::vector<std::string>{"other"}));

  // Erased and restored with its type.
  TMethod m = a.ToMethod();
  EXPECT_TRUE(m.Assigned());
  EXPECT_EQ(m.Data(), &r1);
  // Code identifies only the method, so binding the same method to another receiver gives the same
  // Code.
  EXPECT_EQ(m.Code(), Bind(&r2, &Receiver::Handle).ToMethod().Code());  // same code, other receiver
  ASSERT_TRUE(TNotifyEvent::FromMethod(m).has_value());
  EXPECT_TRUE(*TNotifyEvent::FromMethod(m) == a);
  // FromMethod checks the parameter signature. A notify-shaped method does not convert to a
  // key-press event.
  EXPECT_FALSE(TKeyPressEvent::FromMethod(m).has_value());  // other parameters
  // An empty TMethod still converts, but only to an unassigned event.
  EXPECT_FALSE(TNotifyEvent::FromMethod(TMethod())->Assigned());

  // A lambda has an identity of its own; copies share it.
  TNotifyEvent l1 = [](TObject*) {};
  TNotifyEvent l2 = [](TObject*) {};
  TNotifyEvent copy = l1;
  EXPECT_TRUE(copy == l1);
  EXPECT_FALSE(l1 == l2);
  EXPECT_TRUE(TNotifyEvent() == nullptr);
}

TEST_F(ObjectModelTest, AHandlerWhoseReceiverIsGoneIsUnassigned) {
  auto& form = Create<TForm>(nullptr);
  auto& receiver = Create<Receiver>(&form);
  auto& edit = Create<TEdit>(&form);
  edit.OnChange = Bind(&receiver, &Receiver::Handle);
  ASSERT_TRUE(edit.OnChange.Assigned());
  // Freeing the receiver makes the event unassigned, so the SetText below raises nothing into
  // freed memory.
  receiver.Free();
  EXPECT_FALSE(edit.OnChange.Assigned());
  edit.SetText("no call into a destroyed receiver");
  EXPECT_EQ(edit.OnChange.ToMethod(), TMethod());
}

TEST_F(ObjectModelTest, AHandlerMayFreeTheObjectThatCalledIt) {
  auto& form = ShownForm();
  auto& edit = Create<TEdit>(&form);
  edit.SetParent(&form);
  ObjectRef<TEdit> ref(&edit);
  edit.OnChange = [&](TObject* sender) { static_cast<TEdit*>(sender)->Free(); };
  // The handler frees its own sender during SetText. The weak reference confirms that nothing kept
  // the edit alive.
  edit.SetText("bye");
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModelTest, ADestroyHandlerMayFreeTheOwnerOfItsForm) {
  std::vector<std::string> probeLog;
  auto& owner = Create<TForm>(nullptr);
  auto& dialog = Create<TForm>(&owner);
  Create<TProbe>(&owner, &probeLog).SetName("sibling");
  ObjectRef<TForm> ownerRef(&owner);
  ObjectRef<TForm> dialogRef(&dialog);
  // The dialog's destroy handler frees the dialog's owner while the dialog itself is being freed.
  dialog.OnDestroy = [&owner](TObject*) { owner.Free(); };
  dialog.Free();
  EXPECT_FALSE(ownerRef);
  EXPECT_FALSE(dialogRef);
  // The sibling is destroyed exactly once, and no forms remain registered on the screen.
  EXPECT_EQ(probeLog, (std::vector<std::string>{"destroyed:sibling"}));
  EXPECT_EQ(Screen().FormCount(), 0);
}

TEST_F(ObjectModelTest, LoadingDefersPropertyEffectsUntilEndLoading) {
  auto& form = Create<TForm>(nullptr);
  form.BeginLoading();
  auto& panel = Create<TPanel>(&form);
  // A component created under a loading owner reports loading as well.
  EXPECT_TRUE(panel.IsLoading());
  panel.SetParent(&form);
  auto& a = Create<TEdit>(&form);
  a.SetParent(&panel);
  auto& b = Create<TEdit>(&form);
  b.SetParent(&panel);
  b.SetTabOrder(0);  // read from a resource: applied when loading ends
  a.SetTabOrder(1);
  // During loading the tab-order writes are held back, so a still has the order it was created
  // with.
  EXPECT_EQ(a.TabOrder(), 0);
  form.EndLoading();
  EXPECT_FALSE(panel.IsLoading());
  EXPECT_EQ(b.TabOrder(), 0);
  // On EndLoading the held writes are applied in the order they were made: b takes 0, which pushes
  // a to 1.
  EXPECT_EQ(a.TabOrder(), 1);
}

}  // namespace
}  // namespace krp::testing
