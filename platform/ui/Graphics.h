#pragma once
// Colours, fonts, pens and brushes, and the one font-metrics rule of the toolkit.
//
// Text measurement (deterministic, the same on every machine):
//   character height h = -Font.Height when Height is negative (the platform's way of
//                        asking for a character height), Height when positive;
//   TextHeight(text)   = h;
//   TextWidth(text)    = (number of bytes) x ((h + 1) / 2), integer division.
// A double-byte (Big5 or GB) character is two bytes and so exactly twice as wide as a
// single-byte one; bold and italic do not change widths. Line breaks are not interpreted:
// multi-line texts are measured by the callers line by line. Size in points and Height
// convert at 96 pixels per inch: Size = -Height x 72 / 96, rounded.
#include <cstdint>
#include <string_view>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Events.h"
#include "platform/ui/Object.h"
#include "platform/ui/Types.h"

namespace krp {

// A colour: $00BBGGRR, or a system colour ($80000000 + the system colour's number).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The $00BBGGRR value of a colour; system colours resolve to the classic scheme.
std::uint32_t ColorToRGB(TColor color);
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((b << 16) | (g << 8) | r);
}

constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte ANSI_CHARSET = 0;
constexpr Byte GB2312_CHARSET = 134;
constexpr Byte CHINESEBIG5_CHARSET = 136;

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
  KRP_CLASS(TFont, TPersistent)
  TFont();

  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& value);
  int Height() const { return height_; }
  void SetHeight(int value);
  int Size() const;
  void SetSize(int value);
  Byte Charset() const { return charset_; }
  void SetCharset(Byte value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);

  void Assign(const TPersistent& source) override;
  bool SameAs(const TFont& other) const;

  TNotifyEvent OnChange;

 private:
  void Changed();
  AnsiString name_;
  int height_;
  Byte charset_;
  TColor color_;
  TFontStyles style_;
};

// The pixel height of a font's characters and the measurements of the rule above.
int FontCharHeight(const TFont& font);
int TextWidthOf(const TFont& font, std::string_view text);
int TextHeightOf(const TFont& font);

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

class TPen : public TPersistent {
  KRP_CLASS(TPen, TPersistent)
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  void Assign(const TPersistent& source) override;
};

class TBrush : public TPersistent {
  KRP_CLASS(TBrush, TPersistent)
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  void Assign(const TPersistent& source) override;
};

}  // namespace krp
