// Focus moves between controls and containers with OnEnter/OnExit in the platform's order.
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Panels.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// form ── panel1 ─┬─ ed1
//        │        └─ group ── ed2
//        ├─ ed3
//        └─ btn
class FocusTest : public UiTest {
 protected:
  // Every control is owned by the form, which frees them, but each is parented as in the tree
  // above. Each OnEnter and OnExit appends its event and control name to log.
  void SetUp() override {
    UiTest::SetUp();
    form = &Create<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    panel1 = &Make<TPanel>("panel1", form);
    ed1 = &Make<TEdit>("ed1", panel1);
    group = &Make<TGroupBox>("group", panel1);
    ed2 = &Make<TEdit>("ed2", group);
    ed3 = &Make<TEdit>("ed3", form);
    btn = &Make<TButton>("btn", form);
    for (TWinControl* c : std::initializer_list<TWinControl*>{panel1, ed1, group, ed2, ed3, btn}) {
      c->OnEnter = log.Notify("enter:" + c->Name());
      c->OnExit = log.Notify("exit:" + c->Name());
    }
  }

  template <class T>
  T& Make(const char* name, TWinControl* parent) {
    // The owner is always the form. The parent decides where the control sits in the focus and tab
    // tree.
    auto& c = Create<T>(form);
    c.SetName(name);
    c.SetParent(parent);
    return c;
  }

  TForm* form = nullptr;
  TPanel* panel1 = nullptr;
  TEdit* ed1 = nullptr;
  TGroupBox* group = nullptr;
  TEdit* ed2 = nullptr;
  TEdit* ed3 = nullptr;
  TButton* btn = nullptr;
  EventLog log;
};

TEST_F(FocusTest, ShowingFocusesTheFirstTabStopEnteringContainersOutsideIn) {
  form->Show();
  // panel1 comes first in the form's tab order, so it is entered before ed1, its first tab stop.
  EXPECT_EQ(log.Joined(), "enter:panel1 enter:ed1");
  EXPECT_TRUE(ed1->Focused());
  EXPECT_EQ(form->ActiveControl(), ed1);
  EXPECT_EQ(Screen().ActiveControl(), ed1);
}

TEST_F(FocusTest, LeavingContainersRaisesExitsInsideOutThenEntersOutsideIn) {
  form->Show();
  log.Clear();
  ed2->SetFocus();
  // Only containers being left or newly entered fire. ed1 and ed2 both lie inside panel1, so
  // panel1 neither exits nor enters.
  EXPECT_EQ(log.Joined(), "exit:ed1 enter:group enter:ed2");
  log.Clear();
  ed3->SetFocus();
  // Exits run from the control outward up to the common ancestor, the form, and then enters run
  // inward.
  EXPECT_EQ(log.Joined(), "exit:ed2 exit:group exit:panel1 enter:ed3");
  log.Clear();
  ed3->SetFocus();  // already there: nothing
  EXPECT_EQ(log.Joined(), "");
}

TEST_F(FocusTest, TabWalksTheTabOrderDepthFirstAndWraps) {
  form->Show();
  std::vector<std::string> visited;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Input::PressKey(VK_TAB));
    visited.push_back(form->ActiveControl()->Name());
  }
  // Tab goes depth first through panel1 (ed1, then group's ed2), then to ed3 and btn, and wraps
  // back to ed1. The containers are passed through, not stopped at.
  EXPECT_EQ(visited, (std::vector<std::string>{"ed2", "ed3", "btn", "ed1", "ed2"}));
  ASSERT_TRUE(Input::PressKey(VK_TAB, {ssShift}));
  EXPECT_EQ(form->ActiveControl(), ed1);
  // The dialog message that moves to the next control.
  form->Perform(WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(form->ActiveControl(), ed2);
  form->Perform(WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(form->ActiveControl(), ed1);
}

TEST_F(FocusTest, TabOrderRenumbersTheOtherControls) {
  // Only the form's direct children are numbered here: panel1, ed3 and btn, in the order they were
  // parented.
  EXPECT_EQ(panel1->TabOrder(), 0);
  EXPECT_EQ(ed3->TabOrder(), 1);
  EXPECT_EQ(btn->TabOrder(), 2);
  btn->SetTabOrder(0);
  EXPECT_EQ(btn->TabOrder(), 0);
  EXPECT_EQ(panel1->TabOrder(), 1);
  EXPECT_EQ(ed3->TabOrder(), 2);
  // An order past the end clamps to the last place, 2, and ed3 moves back to 1.
  btn->SetTabOrder(99);  // beyond the end: last
  EXPECT_EQ(btn->TabOrder(), 2);
  EXPECT_EQ(ed3->TabOrder(), 1);
  auto& loose = Create<TEdit>(form);
  EXPECT_EQ(loose.TabOrder(), -1);  // no parent yet
  loose.SetTabOrder(0);
  // A control with no parent reports -1 but keeps the order set on it. On insertion it takes place
  // 0 and pushes panel1 and the rest up.
  loose.SetParent(form);  // the order written before takes effect on insertion
  EXPECT_EQ(loose.TabOrder(), 0);
  EXPECT_EQ(panel1->TabOrder(), 1);
}

TEST_F(FocusTest, AnExitHandlerThatRefocusesItsControlKeepsTheFocus) {
  form->Show();
  ed2->SetFocus();
  bool keep = true;
  // Refocusing from inside OnExit cancels the move: ed2 is entered again and keeps the focus.
  ed2->OnExit = [&](TObject*) {
    log.Add("exit:ed2");
    if (keep) ed2->SetFocus();
  };
  log.Clear();
  Input::PressKey(VK_TAB);
  EXPECT_EQ(log.Joined(), "exit:ed2 enter:ed2");
  EXPECT_TRUE(ed2->Focused());
  EXPECT_EQ(form->ActiveControl(), ed2);
  // A click elsewhere is refused the same way: the button's click is cancelled too.
  int clicks = 0;
  btn->OnClick = [&](TObject*) { ++clicks; };
  // The click first tries to move the focus to btn. Since the focus stays on ed2, OnClick does not
  // run.
  Input::Click(*btn);
  EXPECT_TRUE(ed2->Focused());
  EXPECT_EQ(clicks, 0);
  keep = false;
  log.Clear();
  Input::Click(*btn);
  EXPECT_EQ(log.Joined(), "exit:ed2 exit:group exit:panel1 enter:btn");
  EXPECT_TRUE(btn->Focused());
  EXPECT_EQ(clicks, 1);
}

TEST_F(FocusTest, AnExitHandlerMayMoveTheFocusElsewhere) {
  form->Show();
  // The handler's SetFocus replaces the pending move to ed2: panel1 exits, and group and ed2 are
  // never entered.
  ed1->OnExit = [&](TObject*) {
    log.Add("exit:ed1");
    btn->SetFocus();
  };
  log.Clear();
  ed2->SetFocus();
  EXPECT_EQ(log.Joined(), "exit:ed1 exit:panel1 enter:btn");
  EXPECT_TRUE(btn->Focused());
}

TEST_F(FocusTest, HidingDisablingOrFreeingTheFocusedControlTakesTheFocusAway) {
  form->Show();
  ed3->SetFocus();
  log.Clear();
  // Hiding the focused control exits only that control. The form itself then takes the focus, with
  // no active control.
  ed3->Hide();
  EXPECT_EQ(log.Joined(), "exit:ed3");
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_TRUE(form->Focused());

  ed2->SetFocus();
  log.Clear();
  // Disabling a container that holds the focus exits the control and each container up to the
  // form.
  group->SetEnabled(false);  // a container holding the focus
  EXPECT_EQ(log.Joined(), "exit:ed2 exit:group exit:panel1");
  EXPECT_FALSE(ed2->CanFocus());
  EXPECT_THROW(ed2->SetFocus(), EInvalidOperation);
  group->SetEnabled(true);

  ed2->SetFocus();
  log.Clear();
  ed2->Free();  // no exit of its own; the containers it leaves are exited
  EXPECT_EQ(log.Joined(), "exit:group exit:panel1");
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // With no active control, Tab starts at the first tab stop.
  Input::PressKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), ed1);
}

TEST_F(FocusTest, AHiddenFormRemembersItsActiveControlUntilShown) {
  // On a hidden form, SetFocus only records the active control. Its enter fires when the form is
  // shown.
  ed3->SetFocus();
  EXPECT_EQ(log.Joined(), "");
  EXPECT_EQ(form->ActiveControl(), ed3);
  EXPECT_FALSE(ed3->Focused());
  form->Show();
  EXPECT_EQ(log.Joined(), "enter:ed3");
  EXPECT_TRUE(ed3->Focused());
}

TEST_F(FocusTest, FocusStaysWithEachFormWhenAnotherIsActivated) {
  form->Show();
  ed2->SetFocus();
  auto& other = ShownForm();
  auto& otherEdit = Create<TEdit>(&other);
  otherEdit.SetParent(&other);
  otherEdit.SetFocus();
  EXPECT_EQ(Screen().ActiveForm(), &other);
  log.Clear();
  // Switching between forms keeps each form's active control and fires no enters or exits.
  SetForegroundWindow(form->Handle());
  EXPECT_EQ(Screen().ActiveForm(), form);
  EXPECT_TRUE(ed2->Focused());
  EXPECT_EQ(log.Joined(), "");  // switching windows raises no exits or enters
  // Hiding the other form gives the activation back to form.
  other.Hide();
  EXPECT_EQ(Screen().ActiveForm(), form);
}

}  // namespace
}  // namespace krp::testing
