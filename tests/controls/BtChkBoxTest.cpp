// The bit check box: its states and what raises OnClick, and the painting (picture, caption
// rectangle, focus rectangle) as recorded on its canvas.
#include <vector>

#include "controls/BtChkBox.h"
#include "platform/ui/Input.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

// Boxes made through Box() all report to the same clicks counter, and OpsOf picks the recorded
// canvas calls of one kind, so each test reads the painting one kind at a time.
class BitCheckBoxTest : public BasicControlsTest {
 protected:
  // Each call adds a new box to the shown form and hooks its OnClick to the shared counter, so one
  // test may make several boxes and count them together.
  TBitCheckBox& Box() {
    auto& box = Add<TBitCheckBox>();
    box.OnClick = [this](TObject*) { ++clicks; };
    return box;
  }
  // Canvas() is reached through a const_cast to read the recorded calls of a const control. The
  // result keeps their recorded order, so index 0 is the first of that kind painted.
  static std::vector<const TCanvasOp*> OpsOf(const TControl& control, TCanvasOpKind kind) {
    std::vector<const TCanvasOp*> found;
    for (const TCanvasOp& op : const_cast<TControl&>(control).Canvas().Ops()) {
      if (op.Kind == kind) found.push_back(&op);
    }
    return found;
  }
  // Counts OnClick calls of every box made by Box(); a box added with Add directly is not counted.
  int clicks = 0;
};

// The defaults: 97 x 17, unchecked, caption on the right, a tab stop, and three built-in 19 x 14
// pictures with olive as the transparent colour and one image each.
TEST_F(BitCheckBoxTest, ANewBoxHasTheModulesPicturesAndIsUnchecked) {
  auto& box = Box();
  EXPECT_EQ(box.Width(), 97);
  EXPECT_EQ(box.Height(), 17);
  EXPECT_EQ(box.State(), cbUnchecked);
  EXPECT_EQ(box.Alignment(), taRightJustify);
  EXPECT_TRUE(box.TabStop());
  for (TBitmap* glyph : {&box.CheckedGlyph(), &box.UncheckedGlyph(), &box.GrayedGlyph()}) {
    EXPECT_EQ(glyph->Width(), 19);
    EXPECT_EQ(glyph->Height(), 14);
    EXPECT_EQ(glyph->TransparentColor(), clOlive);
  }
  EXPECT_FALSE(box.CheckedGlyph().SamePixels(box.UncheckedGlyph()));
  EXPECT_FALSE(box.GrayedGlyph().SamePixels(box.UncheckedGlyph()));
  EXPECT_EQ(box.CheckedNumGlyphs(), 1);
  EXPECT_EQ(box.GrayedNumGlyphs(), 1);
  EXPECT_EQ(box.UncheckedNumGlyphs(), 1);
}

// Each case starts from a fresh, unchecked box. With AllowGrayed the cycle is unchecked, grayed,
// checked, unchecked, grayed; without it the box only toggles between unchecked and checked.
TEST_F(BitCheckBoxTest, ClicksCycleThroughTheStatesTheBoxAllows) {
  struct {
    bool AllowGrayed;
    std::vector<TCheckBoxState> After;
  } cases[] = {{true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
               {false, {cbChecked, cbUnchecked, cbChecked}}};
  for (const auto& c : cases) {
    auto& box = Box();
    box.SetAllowGrayed(c.AllowGrayed);
    for (TCheckBoxState expected : c.After) {
      Input::Click(box);
      EXPECT_EQ(box.State(), expected) << c.AllowGrayed;
    }
  }
}

// Writing Checked or State raises no OnClick. A mouse click, space, each half of a double click
// and ClickBitCheckBox each raise it once and flip the state.
TEST_F(BitCheckBoxTest, ClickAndSpaceRaiseOnClickButWritingTheStateDoesNot) {
  auto& other = Add<TBitCheckBox>();
  auto& box = Box();
  box.SetChecked(true);
  box.SetState(cbGrayed);
  box.SetState(cbUnchecked);
  EXPECT_EQ(clicks, 0);

  // The focus is put elsewhere first so that the focus check after the click shows the click
  // itself moved it.
  other.SetFocus();
  Input::Click(box);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.Checked());
  EXPECT_TRUE(box.Focused());  // taken after the click

  // Space reaches the box because the click gave it the focus.
  Input::PressKey(VK_SPACE);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(box.Checked());

  // Two quick clicks are two clicks.
  Input::DblClick(box);
  EXPECT_EQ(clicks, 4);
  EXPECT_FALSE(box.Checked());

  // The fifth click comes from ClickBitCheckBox and turns the box checked again. The call with a
  // null box only has to return.
  ClickBitCheckBox(&box, 0, 0);
  EXPECT_EQ(clicks, 5);
  EXPECT_TRUE(box.Checked());
  ClickBitCheckBox(nullptr, 0, 0);
}

// Alt+P matches the "&P" in the caption: the box takes the focus and toggles, yet the counter
// stays at zero. Once disabled, the same keys leave both its state and the focus unchanged.
TEST_F(BitCheckBoxTest, TheAcceleratorTogglesWithoutOnClick) {
  auto& other = Add<TBitCheckBox>();
  auto& box = Box();
  box.SetCaption("&Print");
  other.SetFocus();
  Input::PressKey('P', {ssAlt});
  EXPECT_TRUE(box.Focused());
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 0);
  // A disabled box passes the accelerator on.
  box.SetEnabled(false);
  other.SetFocus();
  Input::PressKey('P', {ssAlt});
  EXPECT_TRUE(box.Checked());
  EXPECT_TRUE(other.Focused());
}

// Recorded order: background fill, caption, focus rectangle, and the picture last, so the picture
// is drawn over whatever lies beneath it.
TEST_F(BitCheckBoxTest, PaintsThePictureThenTheCaptionBesideIt) {
  auto& box = Box();
  box.Font().SetHeight(-12);  // 6 pixels a byte
  box.SetColor(clYellow);
  box.SetCaption("&Print");
  box.SetChecked(true);
  box.SetFocus();
  box.Repaint();
  const auto& ops = box.Canvas().Ops();
  std::vector<TCanvasOpKind> kinds;
  for (const TCanvasOp& op : ops) kinds.push_back(op.Kind);
  ASSERT_EQ(kinds, (std::vector<TCanvasOpKind>{TCanvasOpKind::FillRect, TCanvasOpKind::Text,
                                               TCanvasOpKind::FocusRect, TCanvasOpKind::Draw}));
  EXPECT_EQ(ops[0].Kind, TCanvasOpKind::FillRect);
  EXPECT_EQ(ops[0].Rect, Rect(0, 0, 97, 17));
  EXPECT_EQ(ops[0].Color, clYellow);
  // Caption rectangle: from the picture's width + 4, one "&" narrower than the caption,
  // (17 - 12) div 2 - 2 = 0 down, text height + 3 high.
  auto texts = OpsOf(box, TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text, "Print");
  EXPECT_EQ(texts[0]->Underline, 0);
  // With the 6-pixel characters: left 19 + 4 = 23, "&Print" is 6 x 6 = 36 wide and 30 without the
  // "&", so the right edge is 23 + 30 = 53; the height is 12 + 3 = 15.
  EXPECT_EQ(texts[0]->Rect, Rect(23, 0, 53, 15));
  EXPECT_EQ(texts[0]->From, (TPoint{23, 1}));
  EXPECT_EQ(texts[0]->FontColor, clWindowText);
  auto focus = OpsOf(box, TCanvasOpKind::FocusRect);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0]->Rect, Rect(22, 0, 54, 16));  // one larger, not beyond the top
  auto pictures = OpsOf(box, TCanvasOpKind::Draw);
  ASSERT_EQ(pictures.size(), 1u);
  // The picture is centred vertically: (17 - 14) div 2 = 1.
  EXPECT_EQ(pictures[0]->Rect, Bounds(0, 1, 19, 14));
  EXPECT_EQ(pictures[0]->Source, Bounds(0, 0, 19, 14));
  EXPECT_EQ(pictures[0]->Transparent, clOlive);
  EXPECT_EQ(pictures[0]->Bitmap->Pixels, box.CheckedGlyph().Data()->Pixels);
  EXPECT_FALSE(pictures[0]->DrawsPixelAt(0, 1));  // olive is left out

  // Alignment left: the caption from x = 1, the picture at the right edge.
  box.SetAlignment(taLeftJustify);
  box.SetCaption("Print");
  box.Repaint();
  texts = OpsOf(box, TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  // Left-aligned, the same 30-pixel caption runs from 1 to 31, and the picture sits flush with the
  // right edge at 97 - 19 = 78.
  EXPECT_EQ(texts[0]->Rect, Rect(1, 0, 31, 15));
  pictures = OpsOf(box, TCanvasOpKind::Draw);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->Rect, Bounds(97 - 19, 1, 19, 14));
}

// A picture is split into square images by its proportions, and a disabled box draws the second
// image when there are two.
TEST_F(BitCheckBoxTest, ADisabledBoxDrawsTheSecondImageOfATwoImagePicture) {
  auto& box = Box();
  box.Font().SetHeight(-12);
  box.SetCaption("Print");
  // Two 14 x 14 images: the strip's proportions set the glyph count.
  TBitmap twoImages(28, 14, clOlive);
  box.SetCheckedGlyph(&twoImages);
  EXPECT_EQ(box.CheckedNumGlyphs(), 2);
  box.SetChecked(true);
  box.SetEnabled(false);
  box.Repaint();
  auto pictures = OpsOf(box, TCanvasOpKind::Draw);
  ASSERT_EQ(pictures.size(), 1u);
  // The second image of the 28 x 14 strip starts at x = 14.
  EXPECT_EQ(pictures[0]->Source, Bounds(14, 0, 14, 14));
  // Disabled caption: raised in the highlight colour, then in grey.
  auto texts = OpsOf(box, TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->FontColor, clBtnHighlight);
  // With a 14-pixel picture the caption starts at 14 + 4 = 18. The highlight copy is the grey one
  // shifted one pixel right and down: (18, 0) becomes (19, 1).
  EXPECT_EQ(texts[0]->Rect, Rect(19, 1, 49, 16));
  EXPECT_EQ(texts[1]->FontColor, clGrayText);
  EXPECT_EQ(texts[1]->Rect, Rect(18, 0, 48, 15));
  // Without the 3-D look only the grey caption.
  box.SetCtl3D(false);
  box.Repaint();
  texts = OpsOf(box, TCanvasOpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->FontColor, clGrayText);
  box.SetCtl3D(true);

  // A one-image picture shows its only image.
  box.SetState(cbUnchecked);
  box.Repaint();
  pictures = OpsOf(box, TCanvasOpKind::Draw);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->Source, Bounds(0, 0, 19, 14));
  EXPECT_EQ(pictures[0]->Bitmap->Pixels, box.UncheckedGlyph().Data()->Pixels);
}

// Image counts are limited to 1..2: writing 5 gives 2 and writing 0 gives 1. A 60 x 10 strip holds
// six square images and is limited to 2. A 25-pixel strip is not a whole number of squares, so the
// count stays at the 2 from before. A null picture restores the built-in one, which matches a new
// box's.
TEST_F(BitCheckBoxTest, GlyphCountsAreLimitedAndNoPictureMeansTheModulesOwn) {
  auto& box = Box();
  box.SetGrayedNumGlyphs(5);
  EXPECT_EQ(box.GrayedNumGlyphs(), 2);
  box.SetGrayedNumGlyphs(0);
  EXPECT_EQ(box.GrayedNumGlyphs(), 1);
  TBitmap wide(60, 10, clRed);  // six square images: limited to two
  box.SetUncheckedGlyph(&wide);
  EXPECT_EQ(box.UncheckedNumGlyphs(), 2);
  TBitmap odd(25, 10, clRed);  // not a strip of squares: the count stays
  box.SetUncheckedGlyph(&odd);
  EXPECT_EQ(box.UncheckedNumGlyphs(), 2);
  box.SetUncheckedGlyph(nullptr);
  EXPECT_EQ(box.UncheckedGlyph().Width(), 19);
  EXPECT_TRUE(box.UncheckedGlyph().SamePixels(Add<TBitCheckBox>().UncheckedGlyph()));
}

}  // namespace
}  // namespace krp::testing
