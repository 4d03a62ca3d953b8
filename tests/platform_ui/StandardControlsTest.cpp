// Layout, inherited fonts and colours, and the behaviour of the standard controls.
#include "platform/CodePage.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

class StandardControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
  }
  // Every added control is owned by the fixture's form and is parented on the given control, or on
  // the form when none is given.
  template <class T>
  T& Add(TWinControl* parent = nullptr) {
    auto& c = Create<T>(form);
    c.SetParent(parent != nullptr ? parent : form);
    return c;
  }
  TForm* form = nullptr;
};

TEST_F(StandardControlsTest, AlignedControlsShareTheirParentsArea) {
  form->SetBorderStyle(bsSizeable);
  form->SetBounds(0, 0, 627, 512);
  // The frame costs 627 - 619 = 8 pixels across (4 per side) and 512 - 485 = 27 down (19 of
  // caption plus 4 + 4).
  EXPECT_EQ(form->ClientWidth(), 619);  // 4-pixel borders and a 19-pixel caption
  EXPECT_EQ(form->ClientHeight(), 485);
  auto& client = Add<TPanel>();
  client.SetAlign(alClient);
  auto& right = Add<TPanel>();
  right.SetWidth(188);
  right.SetAlign(alRight);
  // The right panel keeps its width of 188 against the right edge: 619 - 188 = 431.
  EXPECT_EQ(right.BoundsRect(), (TRect{431, 0, 619, 485}));
  // The client panel fills whatever the right panel leaves.
  EXPECT_EQ(client.BoundsRect(), (TRect{0, 0, 431, 485}));
  // Inside a panel the bevel is left out; tops stack in the order of their tops.
  auto& top1 = Add<TPanel>(&right);
  top1.SetHeight(32);
  top1.SetAlign(alTop);
  auto& rest = Add<TPanel>(&right);
  rest.SetAlign(alClient);
  auto& top2 = Add<TPanel>(&right);
  top2.SetBounds(0, 100, 10, 30);
  top2.SetAlign(alTop);
  // Inside the right panel a 1-pixel bevel is kept on each side, giving x from 1 to 187. The
  // top-aligned panel of height 32 therefore runs from 1 to 33.
  EXPECT_EQ(top1.BoundsRect(), (TRect{1, 1, 187, 33}));
  // top2 goes below top1 because its top (100) is greater than top1's. Its height of 30 gives 33
  // to 63.
  EXPECT_EQ(top2.BoundsRect(), (TRect{1, 33, 187, 63}));
  // The client-aligned panel takes the rest, from 63 down to 485 - 1 = 484.
  EXPECT_EQ(rest.BoundsRect(), (TRect{1, 63, 187, 484}));
  // Hiding an aligned control gives its room to the others; resizing the parent realigns.
  top1.Hide();
  // With top1 hidden, top2 moves up to the bevel at 1.
  EXPECT_EQ(top2.Top(), 1);
  form->SetWidth(627 + 100);
  // The client width grows by 100 to 719, so the right panel moves to 719 - 188 = 531.
  EXPECT_EQ(right.Left(), 531);
  EXPECT_EQ(client.Width(), 531);
}

TEST_F(StandardControlsTest, ControlsFollowTheirParentsFontAndColourUntilGivenTheirOwn) {
  form->Font().SetName(Big5("新細明體"));
  form->Font().SetHeight(-16);
  auto& panel = Add<TPanel>();
  auto& label = Add<TLabel>(&panel);
  EXPECT_EQ(label.Font().Height(), -16);
  // A height of -16 reads as size 12, and size 9 later gives -12. Both fit 72 points per 96
  // pixels: 16 × 72 / 96 = 12.
  EXPECT_EQ(label.Font().Size(), 12);
  EXPECT_TRUE(label.ParentFont());
  panel.Font().SetSize(9);
  EXPECT_EQ(label.Font().Height(), -12);
  label.Font().SetStyle({fsBold});
  // Giving the label a font style of its own clears ParentFont, so the later size change on the
  // panel no longer reaches it.
  EXPECT_FALSE(label.ParentFont());
  panel.Font().SetSize(20);
  EXPECT_EQ(label.Font().Height(), -12);

  EXPECT_EQ(panel.Color(), clBtnFace);  // the form's
  form->SetColor(clYellow);
  EXPECT_EQ(label.Color(), clYellow);
  auto& edit = Add<TEdit>(&panel);
  // An edit keeps its own window colour instead of following the yellow form.
  EXPECT_EQ(edit.Color(), clWindow);  // edits have their own
  label.SetColor(clRed);
  EXPECT_FALSE(label.ParentColor());
  // Turning ParentColor back on makes the label follow the inherited colour again.
  label.SetParentColor(true);
  EXPECT_EQ(label.Color(), clYellow);
}

TEST_F(StandardControlsTest, LabelsSizeThemselvesByTheMeasurementRule) {
  auto& label = Add<TLabel>();
  label.Font().SetHeight(-16);
  // Each byte measures 8 pixels, so eight bytes give 64. The height follows the font height of 16.
  label.SetCaption(Big5("製表日期"));  // four double-byte characters: 8 bytes of 8 pixels
  EXPECT_EQ(label.Width(), 64);
  EXPECT_EQ(label.Height(), 16);
  label.SetCaption("&Print");  // the accelerator mark takes no room
  // The five visible characters of "Print" give 5 × 8 = 40.
  EXPECT_EQ(label.Width(), 40);
  label.SetCaption("");
  EXPECT_EQ(label.Width(), 8);  // an empty caption measures as a blank
  label.SetCaption("two\r\nlines");
  // The widest line, "lines", gives 5 × 8 = 40. Two lines of 16 give 32.
  EXPECT_EQ(label.Width(), 40);
  EXPECT_EQ(label.Height(), 32);
  label.SetAutoSize(false);
  label.SetCaption("much longer text");
  EXPECT_EQ(label.Width(), 40);
  label.SetAlignment(taRightJustify);
  label.SetAutoSize(true);  // keeps its right edge
  // With right alignment, AutoSize grows the label to the left. The 16-character caption needs 128
  // pixels, and the right edge stays at 40.
  EXPECT_EQ(label.Left() + label.Width(), 40);
}

TEST_F(StandardControlsTest, CheckBoxesClickOnWritesAndClicksAndCycleThroughGrayed) {
  auto& box = Add<TCheckBox>();
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  box.SetChecked(true);
  // Writing Checked raises OnClick, but only when the value actually changes.
  EXPECT_EQ(clicks, 1);
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box.SetAllowGrayed(true);
  std::vector<TCheckBoxState> states;
  for (int i = 0; i < 3; ++i) {
    Input::Click(box);
    states.push_back(box.State());
  }
  // From checked, clicks cycle to unchecked, grayed and then checked, adding three clicks for a
  // total of 4.
  EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbUnchecked, cbGrayed, cbChecked}));
  EXPECT_EQ(clicks, 4);
  EXPECT_TRUE(box.Focused());
  Input::PressKey(VK_SPACE);
  EXPECT_FALSE(box.Checked());
  box.SetClicksDisabled(true);
  box.SetChecked(true);
  // The space key toggled the box and gave the fifth click. With clicks disabled, the write raises
  // none.
  EXPECT_EQ(clicks, 5);
}

TEST_F(StandardControlsTest, RadioButtonsUncheckTheirSiblingsAndCheckWhenFocusedByKeys) {
  auto& group = Add<TGroupBox>();
  auto& a = Add<TRadioButton>(&group);
  auto& b = Add<TRadioButton>(&group);
  auto& outside = Add<TRadioButton>();
  std::vector<std::string> clicks;
  a.OnClick = [&](TObject*) { clicks.push_back("a"); };
  b.OnClick = [&](TObject*) { clicks.push_back("b"); };
  outside.SetChecked(true);
  a.SetChecked(true);
  EXPECT_TRUE(a.TabStop());
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  // A radio button that is not checked drops out of the tab order, and the checked one holds the
  // tab stop.
  EXPECT_FALSE(a.TabStop());
  EXPECT_TRUE(outside.Checked());  // another parent
  a.SetFocus();                    // arriving by the keyboard checks it
  EXPECT_TRUE(a.Checked());
  Input::PressKey(VK_DOWN);  // arrows move inside the group, checking as they go
  EXPECT_TRUE(b.Focused());
  EXPECT_TRUE(b.Checked());
  // Trace: a checked, b checked, a checked by focus, then b checked by the arrow.
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(StandardControlsTest, RadioGroupsMakeAButtonPerItem) {
  auto& group = Add<TRadioGroup>();
  group.SetBounds(0, 0, 210, 105);
  int clicks = 0;
  group.OnClick = [&](TObject*) { ++clicks; };
  group.Items().SetCommaText("a,b,c,d,e");
  group.SetColumns(2);
  ASSERT_EQ(group.ButtonCount(), 5);
  // Five items in two columns put ceil(5/2) = 3 in the first. The columns are (210 - 10) / 2 = 100
  // wide, so the second starts at 8 + 100 = 108.
  EXPECT_EQ(group.Buttons(2)->Left(), 8);  // three in the first column
  EXPECT_EQ(group.Buttons(3)->Left(), 108);
  group.SetItemIndex(7);
  // ItemIndex is clamped to the range -1 to count - 1, so 7 becomes 4 and -5 becomes -1. Writing
  // it raises no click.
  EXPECT_EQ(group.ItemIndex(), 4);
  group.SetItemIndex(-5);
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_EQ(clicks, 0);
  Input::Click(*group.Buttons(1));
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  // Columns are clamped to the range 1 to 16.
  group.SetColumns(0);
  EXPECT_EQ(group.Columns(), 1);
  group.SetColumns(20);
  EXPECT_EQ(group.Columns(), 16);
  group.SetEnabled(false);
  EXPECT_FALSE(group.Buttons(0)->Enabled());
}

TEST_F(StandardControlsTest, ARadioGroupForgetsAButtonFreedFromOutside) {
  auto& group = Add<TRadioGroup>();
  group.Items().SetCommaText("a,b,c");
  TRadioButton* last = group.Buttons(2);
  // A button freed from outside leaves the group's list, and the buttons after it shift down one
  // place.
  group.Buttons(1)->Free();
  ASSERT_EQ(group.ButtonCount(), 2);
  EXPECT_EQ(group.Buttons(1), last);
  group.SetColumns(2);  // arranges what is left
  EXPECT_EQ(last->Left(), group.Buttons(0)->Left() + (group.Width() - 10) / 2);
  // ItemIndex counts positions in what is left, so 1 now checks the former third button.
  group.SetItemIndex(1);
  EXPECT_TRUE(last->Checked());
  group.Items().SetCommaText("x,y,z");  // rebuilt from the items
  ASSERT_EQ(group.ButtonCount(), 3);
  EXPECT_EQ(group.Buttons(2)->Caption(), "z");
}

TEST_F(StandardControlsTest, SpeedButtonsInAGroupStayDown) {
  auto& a = Add<TSpeedButton>();
  auto& b = Add<TSpeedButton>();
  int clicks = 0;
  a.OnClick = [&](TObject*) { ++clicks; };
  // With a group index of 0, Down cannot stay set.
  a.SetDown(true);  // outside a group a button cannot stay down
  EXPECT_FALSE(a.Down());
  a.SetGroupIndex(1);
  b.SetGroupIndex(1);
  Input::Click(a);
  EXPECT_TRUE(a.Down());
  EXPECT_EQ(clicks, 1);
  b.SetDown(true);
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  // Without AllowAllUp, the last button down in a group cannot be raised.
  b.SetDown(false);  // all up is not allowed
  EXPECT_TRUE(b.Down());
  b.SetAllowAllUp(true);
  b.SetDown(false);
  EXPECT_FALSE(b.Down());
  EXPECT_EQ(clicks, 1);  // writing Down raises no click

  TBitmap strip(48, 16);
  a.SetGlyph(strip);
  // A strip 48 wide and 16 high holds 48 / 16 = 3 glyphs.
  EXPECT_EQ(a.NumGlyphs(), 3);
}

TEST_F(StandardControlsTest, BitButtonKindsSetResultAndCloseTheirForm) {
  auto& ok = Add<TBitBtn>();
  ok.SetKind(bkOK);
  EXPECT_EQ(ok.ModalResult(), mrOk);
  EXPECT_TRUE(ok.Default());
  EXPECT_EQ(ok.Caption(), "OK");
  auto& cancel = Add<TBitBtn>();
  cancel.SetKind(bkCancel);
  cancel.SetCaption(Big5("取消"));
  EXPECT_TRUE(cancel.Cancel());
  EXPECT_EQ(cancel.Kind(), bkCancel);
  cancel.SetModalResult(mrNone);
  // A modal result that no kind matches turns the kind into bkCustom.
  EXPECT_EQ(cancel.Kind(), bkCustom);
  auto& close = Add<TBitBtn>();
  close.SetKind(bkClose);
  Input::Click(close);
  // Clicking a close button hides its form.
  EXPECT_FALSE(form->Visible());
}

TEST_F(StandardControlsTest, ComboBoxesTellUserChoicesFromProgramWrites) {
  auto& combo = Add<TComboBox>();
  combo.SetStyle(csDropDownList);
  combo.Items().SetCommaText(Big5("1.保稅品,2.非保稅品,9.全部"));
  std::vector<std::string> log;
  combo.OnChange = [&](TObject*) { log.push_back("change"); };
  combo.OnSelect = [&](TObject*) { log.push_back("select"); };
  combo.SetItemIndex(2);
  EXPECT_EQ(combo.Text(), Big5("9.全部"));
  // Program writes raise neither OnChange nor OnSelect.
  EXPECT_TRUE(log.empty());
  Input::ChooseComboItem(combo, 0);
  EXPECT_EQ(combo.ItemIndex(), 0);
  // A user choice raises change first, then select.
  EXPECT_EQ(log, (std::vector<std::string>{"change", "select"}));
  Input::PressKey(VK_DOWN);
  EXPECT_EQ(combo.ItemIndex(), 1);
  combo.Items().Insert(0, "0");
  // Inserting an item before the selection moves ItemIndex from 1 to 2.
  EXPECT_EQ(combo.ItemIndex(), 2);  // the selection follows its item
  combo.Items().Delete(2);
  // Deleting the selected item clears both the selection and the text.
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");

  auto& free = Add<TComboBox>();
  free.Items().SetCommaText("ab,cd");
  free.SetFocus();
  Input::TypeText("CD");
  EXPECT_EQ(free.Text(), "CD");
  // The typed text matches item "cd" regardless of case, but the text keeps the case as typed.
  EXPECT_EQ(free.ItemIndex(), 1);
  free.SetItemIndex(0);
  EXPECT_EQ(free.Text(), "ab");

  // A combo box its own focus handler frees is chosen from no further.
  auto& gone = Add<TComboBox>();
  gone.Items().SetCommaText("x,y");
  gone.OnEnter = [](TObject* sender) { static_cast<TComboBox*>(sender)->Free(); };
  ObjectRef<TComboBox> goneRef(&gone);
  // The choice still reports success even though the combo box frees itself on entering.
  EXPECT_TRUE(Input::ChooseComboItem(gone, 1));
  EXPECT_FALSE(goneRef);
}

TEST_F(StandardControlsTest, SpinEditsKeepTheirValueInRange) {
  auto& spin = Add<TSpinEdit>();
  spin.SetMinValue(1);
  spin.SetMaxValue(31);
  spin.SetValue(40);
  EXPECT_EQ(spin.Text(), "31");
  spin.SetText("abc");
  // 40 is clamped to 31, and text that is not a number reads as the minimum, 1.
  EXPECT_EQ(spin.Value(), 1);
  spin.SetValue(5);
  spin.SetFocus();
  Input::PressKey(VK_UP);
  EXPECT_EQ(spin.Value(), 6);
  Input::Click(spin.Button(), {});  // the lower half of the button
  EXPECT_EQ(spin.Value(), 5);
  spin.SetSelStart(1);
  Input::TypeText("x7");  // letters cannot be typed
  // The caret sits after "5", the letter is refused, and the 7 is inserted there.
  EXPECT_EQ(spin.Text(), "57");
  EXPECT_EQ(spin.ControlCount(), 1);  // the button is a child window
  // Without a range the steps stop at the ends of the integers.
  spin.SetMinValue(0);
  spin.SetMaxValue(0);
  spin.SetText("2147483647");
  Input::PressKey(VK_UP);
  EXPECT_EQ(spin.Text(), "2147483647");
  spin.SetText("-2147483648");
  Input::PressKey(VK_DOWN);
  EXPECT_EQ(spin.Text(), "-2147483648");
}

TEST_F(StandardControlsTest, MemoLinesWriteThroughToTheText) {
  auto& memo = Add<TMemo>();
  memo.Lines().Add("one");
  memo.Lines().Add("two");
  // Lines are joined with CR LF, and the last line keeps its CR LF too.
  EXPECT_EQ(memo.Text(), "one\r\ntwo\r\n");
  memo.Lines().Insert(1, "1.5");
  memo.Lines().Delete(0);
  EXPECT_EQ(memo.Lines().ToVector(), (std::vector<AnsiString>{"1.5", "two"}));
  memo.SetText("a\nb");
  // A lone LF also splits lines.
  EXPECT_EQ(memo.Lines().Count(), 2);
  memo.SetSelStart(3);
  // CaretPos gives the column first, then the line.
  EXPECT_EQ(memo.CaretPos(), (TPoint{0, 1}));
  EXPECT_EQ(memo.LineFromChar(1), 0);
}

TEST_F(StandardControlsTest, GridsMoveTheirCurrentCellWithinTheNonFixedCells) {
  auto& grid = Add<TStringGrid>();
  grid.SetColCount(3);
  grid.SetRowCount(3);
  int clicks = 0;
  grid.OnClick = [&](TObject*) { ++clicks; };
  grid.SetFocus();
  // Focusing selects the first non-fixed cell, because row 0 and column 0 are fixed.
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.Row(), 1);
  Input::PressKey(VK_RIGHT);
  Input::PressKey(VK_RIGHT);  // stays in the last column
  EXPECT_EQ(grid.Col(), 2);
  // Only the move that changed the cell raised a click. The step past the last column did nothing.
  EXPECT_EQ(clicks, 1);
  grid.OnSelectCell = [](TObject*, int, int row, bool& allow) { allow = row != 2; };
  Input::PressKey(VK_DOWN);
  // OnSelectCell refuses row 2, so the current row stays at 1.
  EXPECT_EQ(grid.Row(), 1);
  grid.OnSelectCell = nullptr;
  grid.SetRowCount(grid.RowCount() + 1);
  grid.SetRow(3);
  grid.SetCol(1);
  EXPECT_EQ(grid.Row(), 3);
  grid.SetCells(1, 3, "x");
  Input::ClickCell(grid, 2, 2);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.Row(), 2);
  // At least one column must stay non-fixed, so 3 fixed columns out of 3 throws.
  EXPECT_THROW(grid.SetFixedCols(3), EInvalidOperation);
  grid.SetRowCount(2);
  // Shrinking to two rows pulls the current row back to the last one left, row 1.
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_THROW(grid.Cells(1, 3), EListError);
  // Cells are painted where CellRect says, whatever the widths and heights.
  grid.SetColWidths(0, 30);
  grid.SetRowHeights(0, 40);
  grid.SetCells(2, 1, "y");
  grid.Repaint();
  // The canvas records its drawing operations, so the painted text and its rectangle can be looked
  // up.
  const TCanvasOp* drawn = grid.Canvas().FindText("y");
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->Rect, grid.CellRect(2, 1));
}

}  // namespace
}  // namespace krp::testing
