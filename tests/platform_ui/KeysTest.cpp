// Keys reach the form first when KeyPreview is on, then the focused control, then as a
// character; dialog keys, accelerators and shortcuts are handled before that.
#include "platform/ui/ActnList.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// The form shows an edit, which has the focus, and a memo; the handlers log every step.
// formSwallows, formRewritesFrom/To and the two *SwallowsChar fields choose which key or character
// a handler drops or rewrites; their defaults of 0 and 1 match none of the keys the tests press.
class KeysTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
    edit = &Create<TEdit>(form);
    edit->SetName("edit");
    edit->SetParent(form);
    memo = &Create<TMemo>(form);
    memo->SetParent(form);
    edit->SetFocus();
    form->OnKeyDown = [this](TObject* s, Word& k, TShiftState shift) {
      log.Add("form.down:" + std::to_string(k) + (shift.Contains(ssShift) ? "+shift" : ""));
      // A key set to 0 goes no further: the edit's handler never sees it.
      if (k == formSwallows) k = 0;
      // Rewriting is checked after swallowing, so a key could be dropped and never rewritten.
      if (k == formRewritesFrom) k = formRewritesTo;
      (void)s;
    };
    form->OnKeyPress = [this](TObject*, char& k) {
      log.Add(std::string("form.press:") + k);
      if (k == formSwallowsChar) k = 0;
    };
    edit->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
      log.Add("edit.down:" + std::to_string(k));
    };
    edit->OnKeyPress = [this](TObject*, char& k) {
      log.Add(std::string("edit.press:") + k);
      if (k == editSwallowsChar) k = 0;
    };
  }

  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TMemo* memo = nullptr;
  EventLog log;
  Word formSwallows = 0;
  Word formRewritesFrom = 0;
  Word formRewritesTo = 0;
  char formSwallowsChar = 1;
  char editSwallowsChar = 1;
};

TEST_F(KeysTest, KeyPreviewShowsTheFormEachKeyBeforeTheControl) {
  form->SetKeyPreview(true);
  Input::PressKey('A');
  // With KeyPreview each stage reaches the form before the edit: down, down, press, press; key 65
  // types a lower-case "a" without Shift.
  EXPECT_EQ(log.Joined(), "form.down:65 edit.down:65 form.press:a edit.press:a");
  EXPECT_EQ(edit->Text(), "a");

  form->SetKeyPreview(false);
  log.Clear();
  Input::PressKey('B', {ssShift});
  // Without KeyPreview the form sees nothing, and Shift types the upper-case character.
  EXPECT_EQ(log.Joined(), "edit.down:66 edit.press:B");
  EXPECT_EQ(edit->Text(), "aB");
}

TEST_F(KeysTest, AHandlerSwallowsOrChangesTheKey) {
  form->SetKeyPreview(true);
  formSwallows = VK_F2;
  Input::PressKey(VK_F2, {ssShift});
  // VK_F2 is logged as 113 and stops at the form, which zeroed it.
  EXPECT_EQ(log.Joined(), "form.down:113+shift");

  log.Clear();
  formRewritesFrom = VK_F3;
  formRewritesTo = VK_F4;
  Input::PressKey(VK_F3);
  // The form turns F3 (114) into F4, and the edit receives 115.
  EXPECT_EQ(log.Joined(), "form.down:114 edit.down:115");

  // A key swallowed on the way down still types its character, as on the platform;
  // the character is stopped by the key-press handlers.
  log.Clear();
  formSwallows = 'X';
  Input::PressKey('X');
  EXPECT_EQ(log.Joined(), "form.down:88 form.press:x edit.press:x");
  EXPECT_EQ(edit->Text(), "x");
  formSwallowsChar = 'y';
  Input::PressKey('Y');
  editSwallowsChar = 'z';
  Input::PressKey('Z');
  // "Y" is stopped by the form's key-press handler and "Z" by the edit's, so the text stays "x".
  EXPECT_EQ(edit->Text(), "x");
}

TEST_F(KeysTest, EnterPressesTheDefaultButtonUnlessTheControlWantsIt) {
  auto& ok = Create<TButton>(form);
  ok.SetParent(form);
  ok.SetDefault(true);
  int clicks = 0;
  ok.OnClick = [&](TObject*) { ++clicks; };
  form->SetKeyPreview(true);
  Input::PressKey(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.Joined(), "");  // a dialog key that was used goes no further

  memo->SetFocus();
  Input::TypeText("one");
  Input::PressKey(VK_RETURN);
  Input::TypeText("two");
  EXPECT_EQ(clicks, 1);
  // The memo takes Enter itself: it starts a second line instead of clicking the default button.
  EXPECT_EQ(memo->Lines().Count(), 2);
  EXPECT_EQ(memo->Lines()[1], "two");
  EXPECT_EQ(memo->CaretPos(), (TPoint{3, 1}));
}

TEST_F(KeysTest, EscapePressesTheCancelButtonElseReachesTheForm) {
  form->SetKeyPreview(true);
  Input::PressKey(VK_ESCAPE);
  // With no cancel button Escape reaches the form's OnKeyDown as key 27.
  EXPECT_EQ(log.Entries.front(), "form.down:27");

  auto& cancel = Create<TButton>(form);
  cancel.SetParent(form);
  cancel.SetCancel(true);
  int clicks = 0;
  cancel.OnClick = [&](TObject*) { ++clicks; };
  log.Clear();
  Input::PressKey(VK_ESCAPE);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.Joined(), "");
  Input::PressKey(VK_ESCAPE, {ssShift});  // only without modifiers
  EXPECT_EQ(clicks, 1);
}

TEST_F(KeysTest, AltWithALabelsAcceleratorFocusesItsControl) {
  auto& label = Create<TLabel>(form);
  label.SetParent(form);
  label.SetCaption("&Memo");
  label.SetFocusControl(memo);
  // Alt+M matches the "&M" in the label's caption and focuses the label's FocusControl; no
  // character reaches the edit.
  Input::PressKey('M', {ssAlt});
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(KeysTest, MenuAndActionShortcutsRunBeforeTheControlSeesTheKey) {
  auto& menu = Create<TPopupMenu>(form);
  auto& item = Create<TMenuItem>(form);
  item.SetShortCut(ShortCut(VK_DELETE, {ssCtrl}));
  menu.Items().Add(item);
  int deleted = 0;
  item.OnClick = [&](TObject*) { ++deleted; };
  edit->SetPopupMenu(&menu);
  // The shortcut of the edit's popup-menu item fires before the edit or the form logs the key.
  Input::PressKey(VK_DELETE, {ssCtrl});
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(log.Joined(), "");
  item.SetEnabled(false);
  Input::PressKey(VK_DELETE, {ssCtrl});
  // A disabled item's shortcut no longer runs its OnClick.
  EXPECT_EQ(deleted, 1);

  auto& actions = Create<TActionList>(form);
  auto& save = Create<TAction>(form);
  save.SetActionList(&actions);
  save.SetShortCut(ShortCut('S', {ssCtrl}));
  int saved = 0;
  save.OnExecute = [&](TObject*) { ++saved; };
  // An action's shortcut runs OnExecute; the edit does not type the "S".
  Input::PressKey('S', {ssCtrl});
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(edit->Text(), "");
}

}  // namespace
}  // namespace krp::testing
