/*
 * Checks that ControlToSvg draws a form or a single control as SVG. Each test builds named
 * controls, renders them, parses the result with ParseSvg and walks the tree for groups, texts and
 * images. Positions are compared in document coordinates, where an element's place is the sum of
 * every group translation above it, measured from the form's client origin. StoredPngPixels reads
 * back the raw pixels of an embedded PNG so that transparency can be checked colour by colour.
 */
#include "platform/ui/SvgPicture.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"
#include "tests/platform_ui/SvgTree.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp {
namespace {

using testing::ParseSvg;
using testing::PlacedText;
using testing::SvgElement;

class SvgPictureTest : public testing::UiTest {
 protected:
  // On a parse failure the test fails with the parser's message, but null is still returned, so
  // callers must ASSERT on it.
  std::unique_ptr<SvgElement> Picture(TControl& control) {
    std::string error;
    auto root = ParseSvg(ControlToSvg(control), &error);
    EXPECT_NE(root, nullptr) << error;
    return root;
  }
  // A control of the form, on parent, with its name and caption (or text).
  template <class T>
  static T& Place(TForm& form, TWinControl& parent, const char* name, const AnsiString& caption) {
    auto& control = Create<T>(&form);
    control.SetName(name);
    control.SetParent(&parent);
    // SetCaption also sets an edit's text: the edit's caption is later found as a text inside its
    // group.
    control.SetCaption(caption);
    return control;
  }
  // Walks in pre-order and keeps the last match. It returns null when no group has the name, which
  // the hidden-panel check relies on.
  static const SvgElement* Group(const SvgElement& root, const std::string& name) {
    const SvgElement* found = nullptr;
    root.Walk([&](const SvgElement& e) {
      if (e.Name == "g" && e.Attr("data-name") == name) found = &e;
    });
    return found;
  }
  static const PlacedText* FindText(const std::vector<PlacedText>& texts, const std::string& text) {
    for (const PlacedText& placed : texts)
      if (placed.Text == text) return &placed;
    return nullptr;
  }
};

// A control drawing a bitmap whose olive pixels are transparent.
class TPictureBox : public TCustomControl {
 public:
  TBitmap Picture;
  // Fills the client area white, then draws the bitmap at (2, 3). The image test expects exactly
  // these as the image's x and y.
  void Paint() override {
    Canvas().Brush().Color = clWhite;
    Canvas().FillRect(ClientRect());
    Canvas().Draw(2, 3, Picture);
  }
};

// The RGBA pixels of a PNG made of stored deflate blocks, as the pictures embed them.
std::vector<std::uint32_t> StoredPngPixels(const std::string& dataUri, int& width, int& height) {
  const std::string prefix = "data:image/png;base64,";
  EXPECT_EQ(dataUri.rfind(prefix, 0), 0u);
  std::string png;
  std::uint32_t bits = 0;
  int count = 0;
  // Each base64 character adds 6 bits, and a byte is emitted once 8 or more are held. For example,
  // "A" then "B" hold 12 bits: (1 >> 4) & 0xFF emits 0 and leaves 4 bits.
  for (char c : dataUri.substr(prefix.size())) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto value = digits.find(c);
    // Padding "=" or any other character ends decoding.
    if (value == std::string::npos) break;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if ((count += 6) >= 8) png.push_back(static_cast<char>((bits >> (count -= 8)) & 0xFF));
  }
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // Width and height come after the 8-byte signature, the 4-byte chunk length and the "IHDR" type.
  width = static_cast<int>(be32(16));
  height = static_cast<int>(be32(20));
  const std::size_t idat = png.find("IDAT");
  // This skips the chunk type, 2 bytes of zlib header and the stored block's 5-byte header (flag,
  // LEN, NLEN). It holds only when all the pixels sit in that one block.
  std::size_t at = idat + 4 + 2 + 5;  // zlib header, the one stored block's header
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    // Rows are read as they are stored after their filter byte, so values only match rows left
    // unfiltered.
    ++at;  // filter byte
    // Each pixel is 4 bytes of RGBA read big-endian, so opaque red becomes 0xFF0000FF.
    for (int x = 0; x < width; ++x, at += 4) pixels.push_back(be32(at));
  }
  return pixels;
}

TEST_F(SvgPictureTest, AFormIsDrawnWithItsFrameAndEachVisibleControlAtItsPlace) {
  auto& form = Create<TForm>(nullptr);
  form.SetName("frmTest");
  form.SetBounds(100, 50, 400, 300);
  // The markup characters "<" and ">" must come back unchanged in the parsed title, so they must
  // be escaped in the SVG.
  form.SetCaption(Big5("測試<表>"));
  auto& panel = Place<TPanel>(form, form, "pnlBox", "");
  panel.SetBounds(10, 20, 200, 100);
  auto& label = Place<TLabel>(form, panel, "lblBegin", Big5("起&A"));
  label.SetLeft(5);
  label.SetTop(6);
  label.Font().SetName(Big5("細明體"));
  label.Font().SetHeight(-16);
  label.Font().SetCharset(CHINESEBIG5_CHARSET);
  auto& edit = Place<TEdit>(form, form, "edName", "a<b&c \"d\"");
  edit.SetBounds(10, 130, 120, 24);
  Place<TPanel>(form, form, "pnlHidden", "unseen").Hide();

  auto root = Picture(form);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name, "svg");
  EXPECT_EQ(root->Attr("width"), "400");
  EXPECT_EQ(root->Attr("height"), "300");
  ASSERT_FALSE(root->Children.empty());
  EXPECT_EQ(root->Children[0]->Name, "title");
  EXPECT_EQ(root->Children[0]->Text, "測試<表>");

  // The form at the picture's origin; its controls inside the frame, below the caption.
  const TPoint client{form.ClientOrigin().X - form.Left(), form.ClientOrigin().Y - form.Top()};
  ASSERT_GT(client.Y, client.X);
  const SvgElement* pnl = Group(*root, "pnlBox");
  const SvgElement* lbl = Group(*root, "lblBegin");
  ASSERT_NE(pnl, nullptr);
  ASSERT_NE(lbl, nullptr);
  EXPECT_EQ(pnl->Attr("data-class"), "TPanel");
  EXPECT_EQ(lbl->Parent, pnl);
  double x = 0, y = 0;
  lbl->Origin(x, y);
  // The label's origin adds the client offset, the panel's (10, 20) and the label's own (5, 6).
  EXPECT_EQ(x, client.X + 10 + 5);
  EXPECT_EQ(y, client.Y + 20 + 6);
  EXPECT_EQ(Group(*root, "pnlHidden"), nullptr);

  // Texts decoded by their font's character set, their markup characters kept; each spans
  // the width the toolkit measures, in the face it names with its stand-in.
  std::vector<PlacedText> texts = testing::PlacedTexts(*root);
  EXPECT_EQ(FindText(texts, "unseen"), nullptr);
  const PlacedText* caption = FindText(texts, "測試<表>");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Element->Control()->Attr("data-name"), "frmTest");
  EXPECT_LT(caption->Y, client.Y);
  // The "&" marks the accelerator and is not drawn.
  const PlacedText* begin = FindText(texts, "起A");
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->Element->Control(), lbl);
  EXPECT_EQ(begin->X, client.X + 10 + 5);
  // The baseline lies below the label's top and at most 16 below it, the font height set with -16.
  EXPECT_GT(begin->Y, client.Y + 20 + 6);
  EXPECT_LE(begin->Y, client.Y + 20 + 6 + 16);
  EXPECT_EQ(begin->Element->Attr("font-family").rfind("'細明體', 'AR PL UMing TW'", 0), 0u);
  EXPECT_EQ(begin->Element->Attr("font-size"), "16");
  EXPECT_EQ(begin->Element->Attr("textLength"),
            std::to_string(label.Canvas().TextWidth(Big5("起A"))));
  const PlacedText* name = FindText(texts, "a<b&c \"d\"");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Element->Control()->Attr("data-name"), "edName");
  // The accelerator's letter is underlined: one pixel high, as wide as the letter.
  bool underlined = false;
  // begin->X - x is where the text starts in the label's own space. Adding 16, the first
  // character's width, lands on the underlined second letter, which is 8 wide.
  lbl->Walk([&](const SvgElement& e) {
    underlined = underlined || (e.Name == "rect" && e.Attr("height") == "1" &&
                                e.Number("x") == begin->X - x + 16 && e.Attr("width") == "8");
  });
  EXPECT_TRUE(underlined);
}

TEST_F(SvgPictureTest, TextsOfOtherCharacterSetsAndBitmapsWithTheirTransparentColour) {
  auto& form = ShownForm();
  auto& label = Place<TLabel>(form, form, "lblGb", AnsiString("\xBC\xF2\xCC\xE5", 4));  // 简体
  label.Font().SetName(AnsiString("\xCB\xCE\xCC\xE5", 4));  // 宋体 in GB
  label.Font().SetCharset(GB2312_CHARSET);
  auto& box = Place<TPictureBox>(form, form, "boxPicture", "");
  box.SetBounds(0, 40, 20, 20);
  // Two rows of three pixels, matching the width and height checked below, drawn from three
  // colours, one of them olive.
  box.Picture.LoadFromPixmap(
      "3 2 3\n"
      "o 808000\n"
      "r FF0000\n"
      "b 0000FF\n"
      "rbo\n"
      "ooo\n");
  box.Picture.SetTransparent(true);

  auto root = ParseSvg(ControlToSvg(form), nullptr);
  ASSERT_NE(root, nullptr);
  const std::vector<PlacedText> texts = testing::PlacedTexts(*root);
  const PlacedText* simplified = FindText(texts, "简体");
  ASSERT_NE(simplified, nullptr);
  EXPECT_EQ(simplified->Element->Attr("font-family"), "'宋体', 'AR PL UMing CN', serif");

  // The picture of one control starts at its own corner.
  root = ParseSvg(ControlToSvg(box), nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Attr("width"), "20");
  const SvgElement* image = nullptr;
  root->Walk([&](const SvgElement& e) {
    if (e.Name == "image") image = &e;
  });
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Attr("x"), "2");
  EXPECT_EQ(image->Attr("y"), "3");
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = StoredPngPixels(image->Attr("xlink:href"), width, height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // RGBA: red, blue, then the olive pixels left out.
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0x0000FFFF, 0x80800000, 0x80800000,
                                                0x80800000, 0x80800000}));
}

}  // namespace
}  // namespace krp
