// The recording canvas, the text-measurement rule, bitmaps and painting of controls.
#include "platform/CodePage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// 4 x 2: olive background (the bottom-left pixel, so transparent), a red and a blue pixel.
constexpr const char* kGlyph =
    "4 2 3\n"
    "o 808000\n"
    "r FF0000\n"
    "b 0000FF\n"
    "orbo\n"
    "oooo\n";

// The width per byte is half the absolute height rounded up and the text height is the absolute
// height: -11 gives 6 per byte, -13 gives 7, so "AB" is 14; a positive 16 measures like -16.
TEST(TextMetrics, WidthIsBytesTimesHalfTheCharacterHeight) {
  TFont font;
  struct {
    int Height;
    const char* Text;
    int Width;
    int TextHeight;
  } cases[] = {{-16, "ABCD", 32, 16},
               {-12, "ABCD", 24, 12},
               {-11, "A", 6, 11},
               {-13, "AB", 14, 13},
               {16, "A", 8, 16}};
  for (const auto& c : cases) {
    font.SetHeight(c.Height);
    EXPECT_EQ(TextWidthOf(font, c.Text), c.Width) << c.Height << " " << c.Text;
    EXPECT_EQ(TextHeightOf(font), c.TextHeight);
  }
  font.SetHeight(-16);
  // A double-byte character is twice as wide as a single-byte one; bold changes nothing.
  EXPECT_EQ(TextWidthOf(font, Big5("日")), 2 * TextWidthOf(font, "A"));
  font.SetStyle({fsBold});
  // Bold keeps the width at 8 per byte at height -16.
  EXPECT_EQ(TextWidthOf(font, "AB"), 16);
  font.SetSize(9);
  // The test expects a size of 9 to become a height of -12.
  EXPECT_EQ(font.Height(), -12);
}

TEST(Canvas, RecordsWhatIsDrawnWithItsFontAndColours) {
  TCanvas canvas;
  canvas.Brush().Color = clRed;
  canvas.FillRect(Rect(0, 0, 10, 10));
  canvas.Font().SetHeight(-12);
  canvas.Font().SetColor(clBlue);
  canvas.Font().SetStyle({fsBold});
  // With bsClear the text is drawn without a background, recorded as Opaque false.
  canvas.Brush().Style = bsClear;
  TRect r = Rect(0, 0, 100, 20);
  // The "&" is not drawn; Underline 0 marks the first character of "Save". Centring 4 bytes at 6
  // pixels (24) in 100 by 12 in 20 gives (38, 4).
  canvas.DrawText("&Save", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  canvas.DrawFocusRect(Rect(1, 1, 5, 5));
  ASSERT_EQ(canvas.Ops().size(), 3u);
  EXPECT_EQ(canvas.Ops()[0].Kind, TCanvasOpKind::FillRect);
  EXPECT_EQ(canvas.Ops()[0].Color, clRed);
  const TCanvasOp* text = canvas.FindText("Save");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Underline, 0);
  EXPECT_EQ(text->From, (TPoint{(100 - 24) / 2, (20 - 12) / 2}));
  EXPECT_EQ(text->FontColor, clBlue);
  EXPECT_TRUE(text->FontStyle.Contains(fsBold));
  EXPECT_FALSE(text->Opaque);
  EXPECT_EQ(canvas.Ops()[2].Kind, TCanvasOpKind::FocusRect);
  TRect calc = Rect(5, 5, 0, 0);
  canvas.DrawText("a&&b", calc, DT_CALCRECT);  // "&&" shows one "&"
  // DT_CALCRECT only measures: "a&b" is 3 bytes, 3 × 6 = 18 wide and 12 high, grown from the
  // top-left (5, 5); no operation is recorded, so the count stays 3.
  EXPECT_EQ(calc, Rect(5, 5, 5 + 18, 5 + 12));
  EXPECT_EQ(canvas.Ops().size(), 3u);
}

TEST(Bitmap, DrawsWithItsTransparentColourLeftOut) {
  TBitmap glyph;
  // The header line gives width, height and colour count, then one letter-to-colour line per
  // colour and one line per pixel row.
  glyph.LoadFromPixmap(kGlyph);
  EXPECT_EQ(glyph.Width(), 4);
  EXPECT_EQ(glyph.TransparentColor(), clOlive);
  glyph.SetTransparent(true);

  TBitmap target(6, 4, clWhite);
  // Glyph pixel (0,0) is olive and is skipped, so target (1,1) stays white; glyph (1,0) red lands
  // on (2,1) and (2,0) blue on (3,1).
  target.Canvas().Draw(1, 1, glyph);
  EXPECT_EQ(target.Pixel(1, 1), clWhite);  // olive left out
  EXPECT_EQ(target.Pixel(2, 1), clRed);
  EXPECT_EQ(target.Pixel(3, 1), clBlue);
  const TCanvasOp& op = target.Canvas().Ops().back();
  EXPECT_FALSE(op.DrawsPixelAt(1, 1));
  EXPECT_TRUE(op.DrawsPixelAt(2, 1));

  // A part of a strip, as buttons draw one image of their glyph.
  TBitmap part(2, 1, clWhite);
  // Columns 1 and 2 of the glyph's top row, red and blue, are copied into the 2 × 1 bitmap; column
  // 2 lies outside it, so reading it throws EListError.
  part.Canvas().CopyRect(Rect(0, 0, 2, 1), glyph, Rect(1, 0, 3, 1));
  EXPECT_EQ(part.Pixel(0, 0), clRed);
  EXPECT_EQ(part.Pixel(1, 0), clBlue);
  EXPECT_THROW(part.Pixel(2, 0), EListError);
}

TEST(Bitmap, LoadsBmpFilesAndRefusesMalformedData) {
  TBitmap source;
  source.LoadFromPixmap(kGlyph);
  std::vector<std::uint8_t> bmp = source.SaveToBmp();
  TBitmap copy;
  copy.LoadFromBmp(bmp);
  EXPECT_TRUE(copy.SamePixels(source));
  bmp.resize(40);
  // A BMP cut to 40 bytes is refused with EConvertError and leaves the bitmap as it was.
  EXPECT_THROW(copy.LoadFromBmp(bmp), EConvertError);
  EXPECT_TRUE(copy.SamePixels(source));  // unchanged
  // Refused pixmaps: the letter x has no colour line, and the second holds one row where the
  // header declares two.
  EXPECT_THROW(copy.LoadFromPixmap("2 1 1\no 000000\nox\n"), EConvertError);
  EXPECT_THROW(copy.LoadFromPixmap("2 2 1\no 000000\noo\n"), EConvertError);
}

class PaintTest : public UiTest {};

// A self-painted control, as the module's own controls are.
class TSwatch : public TCustomControl {
 public:
  // A 2 × 2 green picture drawn at (1,1) on every paint.
  TBitmap Picture{2, 2, clGreen};
  // The fill comes first, so the first recorded operation carries the control's Color; the caption
  // goes at (4,0) in control coordinates.
  void Paint() override {
    Canvas().Brush().Color = Color();
    Canvas().FillRect(ClientRect());
    Canvas().Draw(1, 1, Picture);
    Canvas().TextOut(4, 0, Caption());
  }
};

TEST_F(PaintTest, ControlsPaintWhenInvalidatedAndTheLoopRuns) {
  auto& form = ShownForm();
  auto& swatch = Create<TSwatch>(&form);
  swatch.SetParent(&form);
  swatch.SetBounds(10, 20, 30, 10);
  swatch.SetColor(clAqua);
  swatch.SetCaption("x");
  Application().ProcessMessages();
  int painted = swatch.PaintCount();
  EXPECT_GE(painted, 1);
  ASSERT_FALSE(swatch.Canvas().Ops().empty());
  EXPECT_EQ(swatch.Canvas().Ops()[0].Color, clAqua);
  swatch.Invalidate();
  // Two invalidations before the loop runs add no paint and give one paint when it runs.
  swatch.Invalidate();
  EXPECT_EQ(swatch.PaintCount(), painted);
  Application().ProcessMessages();
  EXPECT_EQ(swatch.PaintCount(), painted + 1);

  // A picture of the whole form: each control's painting in form coordinates.
  TCanvas picture;
  form.PaintTo(picture, 0, 0);
  const TCanvasOp* caption = picture.FindText("x");
  ASSERT_NE(caption, nullptr);
  // The caption at (4,0) inside the swatch at (10,20) lands at (14,20) in form coordinates.
  EXPECT_EQ(caption->From, (TPoint{14, 20}));
}

TEST_F(PaintTest, MouseMessagesPerformedOnAControlClickItAsAUserWould) {
  // Straight to the control's message handler, not through the queue.
  auto& form = ShownForm();
  auto& swatch = Create<TSwatch>(&form);
  swatch.SetParent(&form);
  swatch.SetBounds(0, 0, 20, 20);
  std::vector<std::string> log;
  swatch.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("down@" + std::to_string(x) + "," + std::to_string(y));
  };
  swatch.OnClick = [&](TObject*) { log.push_back("click"); };
  swatch.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  // The pair of messages gives down, click and up in that order when the release falls inside the
  // control's 20 × 20 bounds.
  swatch.Perform(0x0201, 0, MakeLParam(3, 4));
  swatch.Perform(0x0202, 0, MakeLParam(3, 4));
  EXPECT_EQ(log, (std::vector<std::string>{"down@3,4", "click", "up"}));
  log.clear();
  swatch.Perform(0x0201, 0, 0);
  // (50,4) lies outside the 20-pixel width, so no click is raised between down and up.
  swatch.Perform(0x0202, 0, MakeLParam(50, 4));  // released outside: no click
  EXPECT_EQ(log, (std::vector<std::string>{"down@0,0", "up"}));
  EXPECT_FALSE(swatch.Focused());  // a self-painted control takes the focus itself, if at all
  swatch.OnMouseMove = [&](TObject*, TShiftState shift, int x, int) {
    log.push_back("move@" + std::to_string(x) + (shift.Contains(ssShift) ? "+shift" : ""));
  };
  Input::MouseMove(swatch, {ssShift}, 7, 1);
  EXPECT_EQ(log.back(), "move@7+shift");
  swatch.SetEnabled(false);
  // MouseMove returns false when the move reached no handler.
  EXPECT_FALSE(Input::MouseMove(swatch, {}, 7, 1));  // nothing reaches a disabled control
}

TEST_F(PaintTest, LabelsPaintTheirCaptionInTheirFont) {
  auto& form = ShownForm();
  auto& label = Create<TLabel>(&form);
  label.SetParent(&form);
  label.Font().SetName(Big5("新細明體"));
  label.SetCaption(Big5("起"));
  label.SetTransparent(true);
  label.Repaint();
  // A transparent label paints its caption as a single text operation and no background fill.
  ASSERT_EQ(label.Canvas().Ops().size(), 1u);
  const TCanvasOp& op = label.Canvas().Ops()[0];
  EXPECT_EQ(op.Text, Big5("起"));
  EXPECT_EQ(op.FontName, Big5("新細明體"));
  label.SetEnabled(false);
  label.Repaint();
  // A disabled label paints its caption in clGrayText.
  EXPECT_EQ(label.Canvas().Ops().back().FontColor, clGrayText);
}

}  // namespace
}  // namespace krp::testing
