/*
 * Provides colour and font support for drawing. System colour values are looked up in a fixed
 * table, font size and height are converted at 96 pixels per inch, and text is measured from the
 * font height alone. TFont setters raise OnChange only when a value really changes, and
 * TFont::Assign copies a whole font with at most one notification. TPen and TBrush copy their
 * fields without notifying.
 */
#include "platform/ui/Graphics.h"

#include <array>
#include <cmath>

namespace krp {
namespace {

// The classic desktop scheme, so that pictures of forms are the same everywhere.
constexpr std::array<TColor, 29> kSystemColors = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192)};

// Rounds half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  // Example: 10 * 72 / 96 is 7.5, which rounds to 8, and -7.5 rounds to -8. The product is formed
  // in double, so it does not overflow int.
  double r = static_cast<double>(a) * b / c;
  return static_cast<int>(r < 0 ? std::ceil(r - 0.5) : std::floor(r + 0.5));
}

constexpr int kPixelsPerInch = 96;

}  // namespace

std::uint32_t ColorToRGB(TColor color) {
  auto bits = static_cast<std::uint32_t>(color);
  // A set top bit marks a system colour whose low byte indexes the table; an index past the
  // table's end gives 0. Any other colour keeps its low 24 bits.
  if ((bits & 0x80000000u) != 0) {
    std::uint32_t index = bits & 0xFF;
    return index < kSystemColors.size() ? static_cast<std::uint32_t>(kSystemColors[index]) : 0;
  }
  return bits & 0x00FFFFFFu;
}

KRP_DEFINE_CLASS(TFont, [](auto& p) {
  p.Ordinal("Charset", "TFontCharset", &TFont::Charset, &TFont::SetCharset);
  p.Ordinal("Color", "TColor", &TFont::Color, &TFont::SetColor);
  p.Integer("Height", &TFont::Height, &TFont::SetHeight);
  p.Text("Name", &TFont::Name, &TFont::SetName);
  p.Integer("Size", &TFont::Size, &TFont::SetSize);
  p.Ordinal("Style", "TFontStyles", &TFont::Style, &TFont::SetStyle);
})

TFont::TFont()
    : name_("MS Sans Serif"), height_(-11), charset_(DEFAULT_CHARSET), color_(clWindowText) {}

void TFont::SetName(const AnsiString& value) {
  // Each setter ignores an unchanged value, so OnChange fires only for real changes.
  if (name_ == value) return;
  name_ = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (height_ == value) return;
  height_ = value;
  Changed();
}

int TFont::Size() const {
  // A negative height gives a positive size. Example: height -11 gives -(-11 * 72 / 96) = 8.25,
  // rounded to 8. Setting size 8 gives -(8 * 96 / 72), which rounds to -11, so the two round-trip
  // here.
  return -MulDiv(height_, 72, kPixelsPerInch);
}
void TFont::SetSize(int value) {
  SetHeight(-MulDiv(value, kPixelsPerInch, 72));
}

void TFont::SetCharset(Byte value) {
  if (charset_ == value) return;
  charset_ = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (style_ == value) return;
  style_ = value;
  Changed();
}

void TFont::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TFont*>(&source);
  // Anything that is not a font goes to the base Assign.
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // An equal font is left alone with no OnChange. Otherwise all fields are copied and OnChange
  // fires once, not once per field.
  if (SameAs(*other)) return;
  name_ = other->name_;
  height_ = other->height_;
  charset_ = other->charset_;
  color_ = other->color_;
  style_ = other->style_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && charset_ == other.charset_ &&
         color_ == other.color_ && style_ == other.style_;
}

void TFont::Changed() {
  OnChange(this);
}

int FontCharHeight(const TFont& font) {
  // The height's magnitude is taken as the character height, whatever its sign.
  return font.Height() < 0 ? -font.Height() : font.Height();
}

int TextWidthOf(const TFont& font, std::string_view text) {
  // Each character counts as half the character height, rounded up: with an 11-pixel font, "abc"
  // is 3 * 6 = 18 wide.
  return static_cast<int>(text.size()) * ((FontCharHeight(font) + 1) / 2);
}

int TextHeightOf(const TFont& font) {
  return FontCharHeight(font);
}

KRP_DEFINE_CLASS(TPen, [](auto&) {})
KRP_DEFINE_CLASS(TBrush, [](auto&) {})

void TPen::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TPen*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // The pen and the brush copy their fields directly and raise no change notification.
  Color = other->Color;
  Width = other->Width;
  Style = other->Style;
}

void TBrush::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TBrush*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  Color = other->Color;
  Style = other->Style;
}

}  // namespace krp
