// Numbered pictures: the picture library found by name at run time, the caption that stands
// in for a missing picture, and the error dialog.
#include <stdexcept>

#include "controls/GSpdBtn.h"
#include "platform/CodePage.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

using GSpeedButtonTest = BasicControlsTest;

// The library must serve numbers up to at least 85. Each case gives a number and its image count;
// number 4 is a 32 x 16 strip of two images, and the others are one 16 x 16 image. A number that
// is found leaves the caption empty.
TEST_F(GSpeedButtonTest, ThePictureLibraryServesEveryNumberTheFormsUse) {
  ASSERT_GE(GlyphStore().GetMaxBmpID(), 85);
  struct {
    int Number;
    int Glyphs;
  } cases[] = {{4, 2}, {8, 1}, {9, 1}, {47, 1}, {68, 1}, {81, 1}, {85, 1}};
  auto& button = Add<TGSpeedButton>();
  for (const auto& c : cases) {
    button.SetGlyphIndex(c.Number);
    EXPECT_EQ(button.GlyphIndex(), c.Number);
    EXPECT_EQ(button.Caption(), "") << c.Number;
    EXPECT_EQ(button.Glyph().Height(), 16) << c.Number;
    EXPECT_EQ(button.Glyph().Width(), 16 * c.Glyphs) << c.Number;
    EXPECT_EQ(button.NumGlyphs(), c.Glyphs) << c.Number;
    EXPECT_EQ(button.Glyph().TransparentColor(), clOlive) << c.Number;
  }
  // The disabled image of the delete picture is not the enabled one.
  button.SetGlyphIndex(4);
  EXPECT_NE(button.Glyph().Pixel(4, 4), button.Glyph().Pixel(16 + 4, 4));
  EXPECT_TRUE(Dialogs().Log().empty());
}

// Writing the current value 0 changes nothing. Any other number with no picture, including 0
// written after another number, clears the picture and shows the number as the caption.
TEST_F(GSpeedButtonTest, ANumberWithoutAPictureStaysOnTheButtonAsItsCaption) {
  auto& button = Add<TGSpeedButton>();
  button.SetGlyphIndex(0);  // the initial value: nothing changes
  EXPECT_EQ(button.Caption(), "");
  EXPECT_TRUE(button.Glyph().Empty());

  int above = GlyphStore().GetMaxBmpID() + 1;
  button.SetGlyphIndex(above);
  EXPECT_EQ(button.Caption(), std::to_string(above));
  EXPECT_TRUE(button.Glyph().Empty());

  // Below the largest number but not in the library: no picture, and not the last one either.
  button.SetGlyphIndex(8);
  button.SetGlyphIndex(5);
  EXPECT_EQ(button.Caption(), "5");
  EXPECT_TRUE(button.Glyph().Empty());

  button.SetGlyphIndex(0);
  EXPECT_EQ(button.Caption(), "0");
  EXPECT_TRUE(button.Glyph().Empty());
  EXPECT_TRUE(Dialogs().Log().empty());
}

// The fake store returns a picture 16 x number wide and 16 high, so the image count is width /
// height: 48 / 16 = 3. The fixture's TearDown puts the real store back.
TEST_F(GSpeedButtonTest, TheStripsProportionsGiveTheNumberOfGlyphs) {
  SetGlyphStore({[] { return 10; },
                 [](TBitmap& bitmap, int number) {
                   bitmap.Assign(TBitmap(16 * number, 16, clOlive));
                   return true;
                 }});
  auto& button = Add<TGSpeedButton>();
  button.SetGlyphIndex(3);
  EXPECT_EQ(button.Glyph().Width(), 48);
  EXPECT_EQ(button.NumGlyphs(), 3);
  button.SetGlyphIndex(1);
  EXPECT_EQ(button.NumGlyphs(), 1);
}

// Three ways to fail: loading raises, loading returns an empty picture, or asking for the largest
// number raises. Each case sets its store before making a new button, and each ends with one error
// dialog, with the number kept as GlyphIndex and shown as the caption.
TEST_F(GSpeedButtonTest, APictureThatFailsShowsTheErrorDialogAndKeepsTheNumber) {
  struct {
    const char* What;
    TGlyphStore Store;
  } cases[] = {
      {"the store raises",
       {[] { return 10; },
        [](TBitmap&, int) -> bool { throw std::runtime_error("resource damaged"); }}},
      {"an empty picture", {[] { return 10; }, [](TBitmap&, int) { return true; }}},
      {"the largest number cannot be asked",
       {[]() -> int { throw std::runtime_error("no library"); },
        [](TBitmap&, int) { return true; }}},
  };
  for (auto& c : cases) {
    SetGlyphStore(c.Store);
    Dialogs().ClearLog();
    auto& button = Add<TGSpeedButton>();
    button.SetGlyphIndex(7);
    ASSERT_EQ(Dialogs().Log().size(), 1u) << c.What;
    EXPECT_EQ(Dialogs().Last()->Text, Big5("讀取 BMP 發生錯誤")) << c.What;
    EXPECT_EQ(Dialogs().Last()->Type, mtError);
    EXPECT_EQ(Dialogs().Last()->Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(button.GlyphIndex(), 7);
    EXPECT_EQ(button.Caption(), "7") << c.What;
  }
}

// A library that cannot be found differs from a failing one: the number becomes the caption, but
// no dialog appears.
TEST_F(GSpeedButtonTest, WithoutThePictureLibraryEveryNumberStaysAsTheCaption) {
  SetGlyphStore(GlyphLibraryStore("NoSuchPictures.dll"));
  auto& button = Add<TGSpeedButton>();
  button.SetGlyphIndex(8);
  EXPECT_EQ(button.Caption(), "8");
  EXPECT_TRUE(button.Glyph().Empty());
  EXPECT_TRUE(Dialogs().Log().empty());
}

}  // namespace
}  // namespace krp::testing
