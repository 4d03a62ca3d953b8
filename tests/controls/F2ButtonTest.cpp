// F2 buttons: alignment beside the edit, the refused second binding, and the click that asks
// the edit's form for the lookup.
#include <vector>

#include "controls/F2Button.h"
#include "platform/CodePage.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Panels.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

// A form that notes every open-window message it is sent, and what had the focus then.
class TLookupForm : public TForm {
 public:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_F2KEYDOWN) {
      Requests.push_back(LParamTo<TWinControl>(message.LParam));
      FocusedThen.push_back(FocusedControl());
    }
    TForm::WndProc(message);
  }
  std::vector<TWinControl*> Requests;
  std::vector<TWinControl*> FocusedThen;
};

class F2ButtonTest : public BasicControlsTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    lookupForm = &ShownForm<TLookupForm>();
    form = lookupForm;
  }
  TLookupForm* lookupForm = nullptr;
};

TEST_F(F2ButtonTest, ANewButtonIsAFlatLookupButton) {
  auto& button = Add<TF2Button>();
  EXPECT_EQ(button.GlyphIndex(), 8);
  EXPECT_FALSE(button.Glyph().Empty());
  EXPECT_TRUE(button.Flat());
  EXPECT_TRUE(button.AutoAlign());
  EXPECT_EQ(button.Gap(), 2);
  EXPECT_EQ(button.F2Control(), nullptr);
}

TEST_F(F2ButtonTest, BindingPutsASquareButtonJustRightOfTheEdit) {
  auto& edit = Add<TEdit>();
  edit.SetBounds(131, 40, 89, 21);
  auto& button = Add<TF2Button>();
  button.SetF2Control(&edit);
  EXPECT_EQ(button.BoundsRect(), Bounds(222, 40, 21, 21));

  button.SetGap(5);
  EXPECT_EQ(button.Left(), 225);
  // The button stays where it was put when the edit moves at run time.
  edit.SetBounds(10, 10, 50, 30);
  EXPECT_EQ(button.BoundsRect(), Bounds(225, 40, 21, 21));
  // Writing AutoAlign aligns again.
  button.SetAutoAlign(true);
  EXPECT_EQ(button.BoundsRect(), Bounds(65, 10, 30, 30));
}

TEST_F(F2ButtonTest, WithoutAutoAlignBindingLeavesTheButtonWhereItIs) {
  auto& edit = Add<TEdit>();
  edit.SetBounds(131, 40, 89, 21);
  auto& button = Add<TF2Button>();
  button.SetBounds(5, 6, 23, 22);
  button.SetAutoAlign(false);
  button.SetF2Control(&edit);
  button.SetGap(9);
  EXPECT_EQ(button.F2Control(), &edit);
  EXPECT_EQ(button.BoundsRect(), Bounds(5, 6, 23, 22));
}

TEST_F(F2ButtonTest, ASecondButtonOnTheSameEditIsRefused) {
  const AnsiString refusal = Big5("不能同時有兩個 F2Button 指到同一個 Edit.");
  auto& panel = Add<TPanel>();
  auto& edit = Add<TEdit>();
  auto& other = Add<TEdit>();
  // On the form itself, and inside a panel (which owns none of its buttons).
  for (TWinControl* container :
       {static_cast<TWinControl*>(form), static_cast<TWinControl*>(&panel)}) {
    Dialogs().ClearLog();
    auto& first = Add<TF2Button>(container);
    auto& second = Add<TF2Button>(container);
    first.SetF2Control(&edit);
    second.SetF2Control(&other);
    second.SetF2Control(&edit);
    ASSERT_EQ(Dialogs().Log().size(), 1u);
    EXPECT_EQ(Dialogs().Last()->Text, refusal);
    EXPECT_EQ(Dialogs().Last()->Type, mtError);
    EXPECT_EQ(Dialogs().Last()->Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(second.F2Control(), &other);  // the old binding stays
    // Binding a button again to its own edit is no conflict.
    first.SetF2Control(&edit);
    EXPECT_EQ(Dialogs().Log().size(), 1u);
    first.SetF2Control(nullptr);
    second.SetF2Control(nullptr);
  }
}

TEST_F(F2ButtonTest, AClickFocusesTheEditAndAsksItsFormForTheLookup) {
  auto& first = Add<TEdit>();
  auto& edit = Add<TEdit>();
  auto& button = Add<TF2Button>();
  button.SetF2Control(&edit);
  EventLog log;
  button.OnClick = [&](TObject*) {
    log.Add("click:" + std::to_string(lookupForm->Requests.size()));
  };
  first.SetFocus();
  ASSERT_TRUE(Input::Click(button));
  EXPECT_EQ(log.Joined(), "click:0");  // the button's own click runs first
  ASSERT_EQ(lookupForm->Requests.size(), 1u);
  EXPECT_EQ(lookupForm->Requests[0], &edit);
  EXPECT_EQ(lookupForm->FocusedThen[0], &edit);
}

TEST_F(F2ButtonTest, NothingIsAskedForAnEditThatCannotHaveTheFocus) {
  auto& checked = Add<TEdit>();
  auto& edit = Add<TEdit>();
  auto& button = Add<TF2Button>();
  int clicks = 0;
  button.OnClick = [&](TObject*) { ++clicks; };
  // Unbound: a plain picture button.
  Input::Click(button);
  EXPECT_EQ(clicks, 1);
  button.SetF2Control(&edit);
  // Another field's exit check keeps the focus.
  checked.OnExit = [&](TObject*) { checked.SetFocus(); };
  checked.SetFocus();
  Input::Click(button);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form->FocusedControl(), &checked);
  checked.OnExit = nullptr;
  // A disabled edit.
  edit.SetEnabled(false);
  Input::Click(button);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(lookupForm->Requests.empty());
  // An edit that is gone unbinds the button.
  edit.Free();
  EXPECT_EQ(button.F2Control(), nullptr);
  Input::Click(button);
  EXPECT_EQ(clicks, 4);
  EXPECT_TRUE(lookupForm->Requests.empty());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace krp::testing
