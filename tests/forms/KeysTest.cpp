// The form's keys, pressed as a user presses them: Escape, F1's help topic, F2 and F3, the
// property sheet and the diagnostic dialog, page turning, and Enter through fields, memos,
// grids and pages.
#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A report form with a few fields on its conditions page; it counts Cancel and F3.
struct KeyForm : TGeneForm {
  TEdit* ed01 = nullptr;
  TMemo* memo = nullptr;
  TEdit* ed03 = nullptr;
  // cancels and f3s count the overrides' calls, so a test can see that a key reached its handler
  // exactly once.
  int cancels = 0;
  int f3s = 0;
  KeyForm() {
    ed01 = &AddComponent<TEdit>("ed01", tsOption1);
    memo = &AddComponent<TMemo>("memo", tsOption1);
    ed03 = &AddComponent<TEdit>("ed03", tsOption1);
  }
  // Counts the call, then defers to the base so Cancel still closes the form.
  void btnCancelClick(TObject* sender) override {
    ++cancels;
    TGeneForm::btnCancelClick(sender);
  }
  // Counts the call, then lets the base do its usual F3 handling.
  void F3KeyDown(Word& key, TWinControl* control) override {
    ++f3s;
    TGeneForm::F3KeyDown(key, control);
  }
};

class KeysTest : public FormsTest {
 protected:
  // Takes the login parameters and shows the form, then empties the dialog and shell logs so each
  // test sees only what its own keys cause.
  KeyForm& StartedForm() {
    auto& form = NewForm<KeyForm>();
    EXPECT_TRUE(form.InitParams(LoginParams()));
    form.Show();
    Dialogs().ClearLog();
    ClearShellRequests();
    return form;
  }
};

// The table shows how the topic is built. The letters after "KRP" pick a two-digit book, the
// program number follows, then 0000: KRPR21 gives 12, 21, 0000. Lower case works the same, and
// letters with no book (Q, AQ) or an id without a number give no topic.
TEST(HelpTopic, TheFourthAndFifthLettersNameTheBook) {
  struct Case {
    const char* programID;
    const char* topic;  // nullptr: no help
  } cases[] = {
      {"KRPR21", "12210000"},  {"KRPAB05", "63050000"}, {"krpb07", "13070000"},
      {"KRPMR01", "82010000"}, {"KRPQ07", nullptr},     {"KRPAQ05", nullptr},
      {"KRPA", nullptr},       {"KRP", nullptr},        {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programID);
    const std::optional<AnsiString> topic = HelpTopicOf(c.programID);
    EXPECT_EQ(topic.has_value(), c.topic != nullptr);
    if (topic && c.topic) {
      EXPECT_EQ(*topic, c.topic);
    }
  }
}

// F1 asks the Manager's CallHelp for a topic only when HelpTopicOf finds one for ProgramID.
TEST_F(KeysTest, F1AsksTheManagerForTheProgramsHelpTopic) {
  auto& form = StartedForm();
  auto manager = Scripted("Manager");
  std::vector<Variant> calls;
  manager->On("CallHelp", [&](std::span<Variant> args) {
    calls.push_back(args[0]);
    return Variant();
  });
  form.Manager = Variant(manager);
  ASSERT_TRUE(Input::PressKey(VK_F1));  // KRPQ07 names no help book
  EXPECT_TRUE(calls.empty());
  form.ProgramID = "KRPR21";
  // Shift does not stop F1. The manager gets one array argument holding the subsystem "KRP" and
  // the topic.
  ASSERT_TRUE(Input::PressKey(VK_F1, {ssShift}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0].AsString(), "KRP");
  EXPECT_EQ(calls[0][1].AsString(), "12210000");
  // A manager that cannot help: recorded, nothing escapes.
  form.Manager = Variant();
  ASSERT_TRUE(Input::PressKey(VK_F1));
  EXPECT_EQ(form.MessageCodes, "E;-1; ");
  EXPECT_TRUE(errors.empty());
  form.Free();
}

// Escape is handled the same with or without Shift: Cancel runs once, and the form closes and is
// freed when messages are processed.
TEST_F(KeysTest, EscapePressesCancelOnceWhateverIsHeld) {
  for (TShiftState shift : {TShiftState{}, TShiftState{ssShift}}) {
    auto& form = StartedForm();
    ObjectRef<KeyForm> alive(&form);
    ASSERT_TRUE(Input::PressKey(VK_ESCAPE, shift));
    EXPECT_EQ(form.cancels, 1);
    Application().ProcessMessages();
    EXPECT_FALSE(alive);  // closed and freed
  }
}

TEST_F(KeysTest, CtrlAltVOpensThePropertySheetAndCtrlAltIShowsTheKeys) {
  auto& form = StartedForm();
  // Ctrl+Alt+V with Shift added, or Ctrl+V without Alt, does nothing; only exactly Ctrl+Alt+V asks
  // the shell for the properties of the form's module.
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl, ssAlt, ssShift}));
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl}));
  EXPECT_TRUE(ShellRequests().empty());
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl, ssAlt}));
  EXPECT_EQ(ShellRequests(),
            (std::vector<ShellRequest>{{"properties", "/opt/krp/bin/KRPQ07C.so", 12}}));

  form.LastF2WindowKey = "KRPMF-01";
  form.LastMessageKey = "E-000037";
  ASSERT_TRUE(Input::PressKey('I', {ssCtrl, ssAlt}));
  ASSERT_EQ(Dialogs().Log().size(), 1u);
  const TDialogRecord& dialog = Dialogs().Log()[0];
  EXPECT_EQ(dialog.Type, mtInformation);
  EXPECT_EQ(dialog.Caption, form.Caption());
  EXPECT_EQ(dialog.Text,
            "Last Common Group Message :\r\nDBVersion  : ZQDB7.2.0000\r\n"
            "F2Window   : KRPMF-01\r\nCheckValue : ZURMB-01\r\nMessage    : E-000037");
  form.Free();
}

TEST_F(KeysTest, CtrlAndTheArrowsTurnThePagesRoundAndF2F3FocusTheirField) {
  auto& form = StartedForm();
  // Ctrl turns the page even with Shift held, and the new page focuses its first field. Turning
  // wraps from the last page to the first and back, and an arrow without Ctrl changes nothing.
  ASSERT_TRUE(Input::PressKey(VK_RIGHT, {ssCtrl, ssShift}));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
  EXPECT_EQ(form.ActiveControl(), form.edPrintDate);
  ASSERT_TRUE(Input::PressKey(VK_RIGHT, {ssCtrl}));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption1);
  ASSERT_TRUE(Input::PressKey(VK_LEFT, {ssCtrl}));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
  ASSERT_TRUE(Input::PressKey(VK_RIGHT));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);

  // Ctrl+F3 still reaches F3KeyDown.
  ASSERT_TRUE(Input::PressKey(VK_F3, {ssCtrl}));
  EXPECT_EQ(form.f3s, 1);
  form.Free();
}

TEST_F(KeysTest, EnterMovesOnBreaksAMemoTwiceAndLeavesThePageAtItsEnd) {
  auto& form = StartedForm();
  // StartedForm leaves the focus on the first field of the conditions page, in the order the
  // fields were added.
  ASSERT_EQ(form.ActiveControl(), form.ed01);
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.ActiveControl(), form.memo);
  // The memo takes two line breaks; on its third line Enter moves on.
  ASSERT_TRUE(Input::TypeText("a"));
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.ActiveControl(), form.memo);
  // The memo keeps both breaks; the next Enter, on its third line, moves the focus on instead of
  // adding a line.
  EXPECT_EQ(form.memo->Text(), "a\r\n\r\n");
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.ActiveControl(), form.ed03);

  // The page's last control shows the next page with its first field.
  form.PageEndControls->push_back(ObjectRef<TControl>(form.ed03));
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
  EXPECT_EQ(form.ActiveControl(), form.edPrintDate);
  // On the last page's end nothing moves.
  form.PageEndControls->push_back(ObjectRef<TControl>(form.edPrintDate));
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
  EXPECT_EQ(form.ActiveControl(), form.edPrintDate);
  form.Free();
}

// In a draw grid, Enter steps across the columns. With 3 columns it goes from column 1 to 2; at
// the last column it appends a row (RowCount 2 to 3) and moves to column 1 of the new row, keeping
// the focus on the grid.
TEST_F(KeysTest, EnterInADrawGridWalksTheCellsAndOpensANewRow) {
  auto& form = StartedForm();
  auto& grid = Create<TDrawGrid>(&form);
  grid.SetParent(form.tsOption1);
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetFocus();
  ASSERT_EQ(grid.Row(), 1);
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(grid.Col(), 2);
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(form.ActiveControl(), &grid);
  form.Free();
}

// Both the button beside the field and Shift+F2 in it call the quick-pick. Its "20040102" answer
// is written in the company's date style, and the call counter reaches 2.
TEST_F(KeysTest, F2OnThePrintDateOpensTheQuickPick) {
  auto& form = StartedForm();
  auto quickPick = Scripted("InputDay");
  quickPick->Answer("ShowInputDay", Variant(u"20040102"));
  form.InputDay = Variant(quickPick);
  form.pgOption->SetActivePageIndex(1);
  ASSERT_TRUE(Input::Click(*form.btnPrintDate));  // the button beside the field
  EXPECT_EQ(form.edPrintDate->Text(), "2004/01/02");
  form.edPrintDate->Clear();
  ASSERT_TRUE(Input::PressKey(VK_F2, {ssShift}));
  EXPECT_EQ(form.edPrintDate->Text(), "2004/01/02");
  EXPECT_EQ(quickPick->calls["ShowInputDay"], 2);
  form.Free();
}

}  // namespace
}  // namespace krp::testing
