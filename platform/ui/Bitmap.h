#pragma once
// Bitmaps: a width, a height and $00BBGGRR pixels, with a transparent colour (by default
// the colour of the bottom-left pixel, as button glyphs expect) and a canvas that draws
// into the pixels. Bitmaps load from two in-memory formats: uncompressed BMP files
// (1, 4, 8, 24 and 32 bits per pixel) and a text pixmap that is easy to write in source:
//
//   "19 14 2\n"        width, height and the number of colour lines
//   ". 808000\n"       a colour line: one character, a blank, then RRGGBB in hex
//   "# 000000\n"
//   "....#...\n" ...   height rows of width characters
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Events.h"
#include "platform/ui/Graphics.h"

namespace krp {

enum TTransparentMode : std::uint8_t { tmAuto, tmFixed };

class TBitmap : public TPersistent {
  KRP_CLASS(TBitmap, TPersistent)
  TBitmap();
  TBitmap(int width, int height, TColor fill = clWhite);
  ~TBitmap() override;

  int Width() const { return data_->Width; }
  int Height() const { return data_->Height; }
  void SetWidth(int value) { SetSize(value, Height()); }
  void SetHeight(int value) { SetSize(Width(), value); }
  // New pixels are white; existing ones keep their places.
  void SetSize(int width, int height);
  bool Empty() const { return Width() <= 0 || Height() <= 0; }

  // Raises EListError for a point outside the bitmap.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Drawn with the transparent colour left out by TCanvas::Draw.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode value);
  // tmAuto: the bottom-left pixel's colour (clNone for an empty bitmap); tmFixed: as set.
  TColor TransparentColor() const;
  // Fixes the colour (the mode becomes tmFixed).
  void SetTransparentColor(TColor value);

  TCanvas& Canvas();

  // Raise EConvertError for malformed data; the bitmap is unchanged then.
  void LoadFromBmp(std::span<const std::uint8_t> bytes);
  void LoadFromPixmap(std::string_view text);
  // A 24-bit uncompressed BMP file.
  std::vector<std::uint8_t> SaveToBmp() const;
  // Frees the image: the bitmap becomes empty.
  void Dormant() { SetSize(0, 0); }

  void Assign(const TPersistent& source) override;
  // A snapshot of the pixels (shared until the bitmap changes).
  std::shared_ptr<const TBitmapData> Data() const { return data_; }
  bool SamePixels(const TBitmap& other) const;

  TNotifyEvent OnChange;

 private:
  friend class TCanvas;
  TBitmapData& Mutable();
  void Changed();
  std::shared_ptr<TBitmapData> data_;
  bool transparent_ = false;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clNone;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace krp
