// The page control's own tabs and the spin edit that drops a sign typed after the first
// character.
#include <string>
#include <vector>

#include "controls/ExtPage.h"
#include "controls/KvSpin.h"
#include "platform/ui/Input.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

// Every test starts with three tabbed sheets, Alpha, Beta and Gamma, in that order, on a page
// control whose font is 12 pixels high.
class ExtPageControlTest : public BasicControlsTest {
 protected:
  void SetUp() override {
    BasicControlsTest::SetUp();
    pages = &Add<TExtPageControl>();
    pages->Font().SetHeight(-12);
    for (const char* caption : {"Alpha", "Beta", "Gamma"}) {
      auto& sheet = Create<TTabSheet>(form);
      sheet.SetCaption(caption);
      sheet.SetPageControl(pages);
      sheets.push_back(&sheet);
    }
  }
  // Repaints before collecting, so the ops always come from a fresh paint. Fills in clBtnFace are
  // skipped, which leaves the tab fills that the tests below check.
  std::vector<const TCanvasOp*> Tabs(TCanvasOpKind kind) {
    pages->Repaint();
    std::vector<const TCanvasOp*> found;
    for (const TCanvasOp& op : pages->Canvas().Ops()) {
      if (op.Kind == kind && (kind != TCanvasOpKind::FillRect || op.Color != clBtnFace))
        found.push_back(&op);
    }
    return found;
  }
  TExtPageControl* pages = nullptr;
  std::vector<TTabSheet*> sheets;
};

// Each case first makes every tab visible again. Gamma is never hidden and is set active, so the
// active page always has a visible tab, and the captions come out in page order, skipping the
// hidden ones.
TEST_F(ExtPageControlTest, TabsShowTheCaptionsOfThePagesWhoseTabIsVisible) {
  EXPECT_TRUE(pages->OwnerDraw());
  struct {
    std::vector<int> Hidden;
    std::vector<std::string> Captions;
  } cases[] = {{{}, {"Alpha", "Beta", "Gamma"}}, {{1}, {"Alpha", "Gamma"}}, {{0, 1}, {"Gamma"}}};
  for (const auto& c : cases) {
    for (TTabSheet* sheet : sheets) sheet->SetTabVisible(true);
    for (int hidden : c.Hidden) sheets[static_cast<std::size_t>(hidden)]->SetTabVisible(false);
    pages->SetActivePage(sheets[2]);
    std::vector<std::string> shown;
    for (const TCanvasOp* text : Tabs(TCanvasOpKind::Text)) shown.push_back(text->Text);
    EXPECT_EQ(shown, c.Captions);
  }
}

// All three tabs are visible, so fill, text and tab indexes line up. The active tab is inset by 2
// on each side, and an inactive tab's text starts 2 lower. The text is centred for the 12-pixel
// font: a tab rectangle 20 high starts the text at Top + 4.
TEST_F(ExtPageControlTest, TheActiveTabIsBoldOnTheActiveCaptionColourAndInset) {
  pages->SetActivePage(sheets[1]);
  auto fills = Tabs(TCanvasOpKind::FillRect);
  auto texts = Tabs(TCanvasOpKind::Text);
  ASSERT_EQ(fills.size(), 3u);
  ASSERT_EQ(texts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const bool active = i == 1;
    const TRect tab = pages->TabRect(i);
    const TCanvasOp& fill = *fills[static_cast<std::size_t>(i)];
    const TCanvasOp& text = *texts[static_cast<std::size_t>(i)];
    EXPECT_EQ(fill.Rect, active ? tab.Inflated(-2, -2) : tab) << i;
    EXPECT_EQ(fill.Color, active ? clActiveCaption : clInactiveCaption) << i;
    EXPECT_EQ(text.FontColor, active ? clCaptionText : clInactiveCaptionText) << i;
    EXPECT_EQ(text.FontStyle.Contains(fsBold), active) << i;
    TRect textRect = active ? tab.Inflated(-2, -2) : tab;
    if (!active) textRect.Top += 2;
    EXPECT_EQ(text.Rect, textRect) << i;
    EXPECT_EQ(text.From.Y, textRect.Top + (textRect.Height() - 12) / 2) << i;
  }
}

// With Alpha hidden the handler is called once for each visible tab. The indexes count visible
// tabs only, so Gamma is index 1 and active, and the control draws no caption text itself.
TEST_F(ExtPageControlTest, AnOnDrawTabHandlerDrawsEachTabInstead) {
  sheets[0]->SetTabVisible(false);
  pages->SetActivePage(sheets[2]);
  std::vector<std::string> calls;
  pages->OnDrawTab = [&](TObject* sender, int index, const TRect& rect, bool active) {
    EXPECT_EQ(sender, pages);
    EXPECT_EQ(rect, pages->TabRect(index));
    calls.push_back(std::to_string(index) + (active ? "*" : ""));
  };
  EXPECT_TRUE(Tabs(TCanvasOpKind::Text).empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"0", "1*"}));
}

// Spin() adds a fresh spin edit, records its text at each OnChange, then focuses it and selects
// all, so typed text goes into this newest spin.
class KvSpinEditTest : public BasicControlsTest {
 protected:
  TKvSpinEdit& Spin() {
    auto& spin = Add<TKvSpinEdit>();
    spin.OnChange = [this, &spin](TObject*) { changes.push_back(spin.Text()); };
    spin.SetFocus();
    spin.SelectAll();
    return spin;
  }
  std::vector<std::string> changes;
};

// A sign is kept only as the first character. "12+3" loses the "+" and gives "123", and the caret
// always ends after the last character.
TEST_F(KvSpinEditTest, ASignAfterTheFirstCharacterIsDropped) {
  struct {
    const char* Typed;
    const char* Text;
  } cases[] = {{"12+", "12"}, {"12-", "12"}, {"-5", "-5"}, {"+5", "+5"}, {"12+3", "123"}};
  for (const auto& c : cases) {
    auto& spin = Spin();
    Input::TypeText(c.Typed);
    EXPECT_EQ(spin.Text(), c.Text) << c.Typed;
    EXPECT_EQ(spin.SelStart(), static_cast<int>(spin.Text().size())) << c.Typed;
  }
  // A sign inside a written text goes with everything after it.
  auto& spin = Spin();
  spin.SetText("1-23");
  EXPECT_EQ(spin.Text(), "1");
}

// The dropped "+" still raises OnChange with the unchanged "12". Backspacing gives "1" and then an
// empty text, and only "1" is reported. A text of blanks raises nothing either.
TEST_F(KvSpinEditTest, AnEmptyTextRaisesNoOnChange) {
  auto& spin = Spin();
  Input::TypeText("12+");
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "12"}));
  changes.clear();
  Input::PressKey(VK_BACK);
  Input::PressKey(VK_BACK);
  EXPECT_EQ(spin.Text(), "");
  EXPECT_EQ(changes, std::vector<std::string>{"1"});
  spin.SetText("  ");
  spin.SetText("7");
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "7"}));
}

}  // namespace
}  // namespace krp::testing
