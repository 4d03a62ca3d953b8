// The module's radio buttons, radio group and check box: checking and clicking, the group's
// layout and item index, and the captions they paint again.
#include <stdexcept>
#include <vector>

#include "controls/KvCheckBox.h"
#include "controls/KvRadioButton.h"
#include "controls/KvRadioGroup.h"
#include "platform/ui/Input.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

using KvRadioTest = BasicControlsTest;

// The last text the control drew: the caption it painted over the platform's.
const TCanvasOp* LastText(TControl& control) {
  const TCanvasOp* last = nullptr;
  for (const TCanvasOp& op : control.Canvas().Ops()) {
    if (op.Kind == TCanvasOpKind::Text) last = &op;
  }
  return last;
}

TEST(CaptionIndent, FollowsTheMarkWidthOfEachFontSize) {
  struct {
    int Size;
    int Indent;
  } cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21}, {23, 21},
               {24, 23}, {29, 23}, {30, 25}, {35, 25}, {36, 27}, {41, 27}, {42, 29}, {43, 29},
               {44, 31}, {60, 31}, {61, 39}, {80, 39}, {81, 44}, {0, 44},  {-3, 44}};
  for (const auto& c : cases) EXPECT_EQ(CaptionIndent(c.Size), c.Indent) << c.Size;
}

TEST_F(KvRadioTest, CheckingAButtonUnchecksItsSiblingsAndRaisesOnClick) {
  auto& panel = Add<TPanel>();
  auto& a = Add<TKvRadioButton>(&panel);
  auto& b = Add<TKvRadioButton>(&panel);
  auto& elsewhere = Add<TKvRadioButton>();
  EventLog log;
  a.OnClick = log.Notify("a");
  b.OnClick = log.Notify("b");
  elsewhere.SetChecked(true);
  a.SetChecked(true);
  EXPECT_TRUE(a.TabStop());
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_FALSE(a.TabStop());
  EXPECT_TRUE(elsewhere.Checked());  // another parent
  EXPECT_EQ(log.Joined(), "a b");
  a.SetClicksDisabled(true);
  a.SetChecked(true);
  EXPECT_EQ(log.Joined(), "a b");
  a.SetClicksDisabled(false);
  // A user's click checks; a double click raises OnDblClick.
  b.OnDblClick = log.Notify("b-double");
  Input::Click(b);
  EXPECT_TRUE(b.Checked());
  Input::DblClick(b);
  EXPECT_EQ(log.Joined(), "a b b b-double");
}

TEST_F(KvRadioTest, CheckingAButtonLeavesThePlatformsRadioButtonsBesideItAlone) {
  auto& panel = Add<TPanel>();
  auto& kv = Add<TKvRadioButton>(&panel);
  auto& otherKv = Add<TKvRadioButton>(&panel);
  auto& plain = Add<TRadioButton>(&panel);
  auto& otherPlain = Add<TRadioButton>(&panel);
  plain.SetChecked(true);
  kv.SetChecked(true);
  EXPECT_TRUE(plain.Checked());
  otherKv.SetChecked(true);
  EXPECT_FALSE(kv.Checked());
  EXPECT_TRUE(plain.Checked());
  otherPlain.SetChecked(true);
  EXPECT_FALSE(plain.Checked());
  EXPECT_TRUE(otherKv.Checked());
  // A group's buttons are of the module's family: they uncheck a module button beside them,
  // not a platform one.
  auto& group = Add<TKvRadioGroup>();
  group.Items().SetCommaText("A,B");
  auto& loose = Add<TKvRadioButton>(&group);
  auto& foreign = Add<TRadioButton>(&group);
  loose.SetChecked(true);
  foreign.SetChecked(true);
  group.SetItemIndex(1);
  EXPECT_FALSE(loose.Checked());
  EXPECT_TRUE(foreign.Checked());
  EXPECT_TRUE(group.Buttons(1)->Checked());
}

TEST_F(KvRadioTest, TheCaptionIsPaintedAgainAtTheIndentInTheFontColour) {
  auto& button = Add<TKvRadioButton>();
  button.SetCaption("Queue");
  button.Font().SetSize(9);
  button.Font().SetColor(clNavy);
  button.SetColor(clYellow);
  button.SetEnabled(false);  // still in the font colour
  button.Repaint();
  const TCanvasOp* clear = nullptr;
  for (const TCanvasOp& op : button.Canvas().Ops()) {
    if (op.Kind == TCanvasOpKind::Rectangle) clear = &op;
  }
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->Rect, Rect(15, -4, 117, 21));
  EXPECT_EQ(clear->Color, clYellow);
  EXPECT_EQ(clear->PenColor, clYellow);
  const TCanvasOp* text = LastText(button);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text, "Queue");
  EXPECT_EQ(text->From, (TPoint{19, (17 - 12) / 2}));
  EXPECT_EQ(text->FontColor, clNavy);
}

TEST_F(KvRadioTest, TheGroupArrangesItsButtonsInColumns) {
  auto& group = Add<TKvRadioGroup>();  // 185 x 105, text height 11
  group.Items().SetCommaText("A,B,C,D,E");
  group.SetColumns(2);
  ASSERT_EQ(group.ButtonCount(), 5);
  // 3 per column, (185 - 10) div 2 wide, (105 - 11 - 5) div 3 high, from (89 mod 3) div 2 + 12.
  std::vector<TRect> expected = {Bounds(8, 13, 87, 29), Bounds(8, 42, 87, 29),
                                 Bounds(8, 71, 87, 29), Bounds(95, 13, 87, 29),
                                 Bounds(95, 42, 87, 29)};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(group.Buttons(i)->BoundsRect(), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(group.Buttons(i)->Visible());
    EXPECT_EQ(group.Buttons(i)->Caption(), std::string(1, static_cast<char>('A' + i)));
  }
  struct {
    int Written;
    int Read;
  } columns[] = {{0, 1}, {20, 16}, {-1, 1}, {3, 3}};
  for (const auto& c : columns) {
    group.SetColumns(c.Written);
    EXPECT_EQ(group.Columns(), c.Read) << c.Written;
  }
  group.SetBounds(0, 0, 310, 105);  // 3 columns of 100, 2 buttons each: E in the third
  EXPECT_EQ(group.Buttons(4)->Left(), 208);
}

TEST_F(KvRadioTest, TheItemIndexStaysInsideTheItems) {
  auto& group = Add<TKvRadioGroup>();
  EventLog log;
  group.OnClick = [&](TObject*) { log.Add(std::to_string(group.ItemIndex())); };
  group.Items().SetCommaText("A,B,C");
  EXPECT_EQ(group.ItemIndex(), -1);
  group.SetItemIndex(7);
  EXPECT_EQ(group.ItemIndex(), 2);
  EXPECT_TRUE(group.Buttons(2)->Checked());
  group.SetItemIndex(-5);
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_FALSE(group.Buttons(2)->Checked());
  // Checking the new button is the group's click.
  EXPECT_EQ(log.Joined(), "2");
  log.Clear();
  // A user's click picks the button's item.
  Input::Click(*group.Buttons(1));
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_EQ(log.Joined(), "1");
  // Fewer items: the index is limited to the last one, and rebuilding raises no click.
  log.Clear();
  group.Items().SetCommaText("A");
  EXPECT_EQ(group.ItemIndex(), 0);
  EXPECT_EQ(group.ButtonCount(), 1);
  EXPECT_TRUE(group.Buttons(0)->Checked());
  EXPECT_TRUE(log.Entries.empty());
}

TEST_F(KvRadioTest, GroupButtonsPassTheirKeysOnAndKeepTheirErrorsInside) {
  auto& group = Add<TKvRadioGroup>();
  group.Items().SetCommaText("A,B");
  std::vector<Word> keys;
  group.OnKeyDown = [&](TObject* sender, Word& key, TShiftState) {
    EXPECT_EQ(sender, &group);
    keys.push_back(key);
  };
  group.Buttons(0)->SetFocus();
  Input::PressKey(VK_F5);
  EXPECT_EQ(keys, std::vector<Word>{VK_F5});

  group.OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  int mouseUps = 0;
  group.Buttons(1)->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
  Input::Click(*group.Buttons(1));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "handler failed");
  EXPECT_EQ(mouseUps, 1);  // the click's error did not cut the mouse handling short
  EXPECT_EQ(group.ItemIndex(), 1);

  group.SetEnabled(false);
  EXPECT_FALSE(group.Buttons(0)->Enabled());
  EXPECT_FALSE(group.Buttons(1)->Enabled());
  group.SetEnabled(true);
  EXPECT_TRUE(group.Buttons(1)->Enabled());
}

TEST_F(KvRadioTest, TheCheckBoxPaintsItsCaptionAgainBesideTheBox) {
  auto& box = Add<TKvCheckBox>();
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  box.SetChecked(true);  // the platform's check box: writing clicks
  EXPECT_EQ(clicks, 1);
  box.SetCaption("View");
  box.Font().SetSize(9);
  box.Repaint();
  const TCanvasOp* text = LastText(box);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->From, (TPoint{19, 2}));  // from the top, two pixels down at 9 points
  box.Font().SetSize(12);
  box.Repaint();
  EXPECT_EQ(LastText(box)->From, (TPoint{19, 0}));
  // Caption left of the box: right-aligned, ending the indent left of the right edge,
  // vertically centred.
  box.SetAlignment(taLeftJustify);
  box.Repaint();
  text = LastText(box);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->From.X + box.Canvas().TextWidth("View"), 97 - 19);
  EXPECT_EQ(text->From.Y, (17 - 16) / 2);
}

}  // namespace
}  // namespace krp::testing
