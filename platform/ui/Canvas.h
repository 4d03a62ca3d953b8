#pragma once
// A recording canvas. Everything drawn on it (fills, frames, lines, text with its font,
// bitmaps with their transparent colour left out, focus rectangles) is kept as a list of
// operations, so that tests can check what a control drew and a renderer can turn a form
// into a picture. A canvas that belongs to a bitmap also puts the pixels into the bitmap
// (text is recorded but its glyphs are not rasterised). Text is measured by the rule in
// Graphics.h.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

namespace krp {

class TBitmap;

// The pixels of a bitmap, $00BBGGRR each, row by row from the top.
struct TBitmapData {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

enum class TCanvasOpKind { FillRect, FrameRect, Rectangle, Line, Text, Draw, FocusRect, Pixel };

struct TCanvasOp {
  TCanvasOpKind Kind = TCanvasOpKind::FillRect;
  // FillRect, FrameRect, Rectangle, FocusRect: the rectangle. Text: the clipping rectangle
  // (empty when the text is not clipped). Draw: the destination.
  TRect Rect;
  // Line: the two ends. Text: where the text starts. Pixel: the point.
  TPoint From;
  TPoint To;
  // Fill colour (FillRect, Rectangle, FrameRect, Pixel; Text: the background when opaque).
  TColor Color = clNone;
  TColor PenColor = clNone;
  int PenWidth = 0;
  // Text: the text as shown (accelerator marks removed) and the byte index of the
  // underlined character, or -1.
  AnsiString Text;
  int Underline = -1;
  bool Opaque = false;
  AnsiString FontName;
  int FontHeight = 0;
  TColor FontColor = clNone;
  TFontStyles FontStyle;
  Byte FontCharset = 0;
  // Draw: the source bitmap, the part of it drawn, and the colour left out (clNone: none).
  std::shared_ptr<const TBitmapData> Bitmap;
  TRect Source;
  TColor Transparent = clNone;

  // Draw operations: true when the bitmap puts a pixel at (x, y) of the canvas.
  bool DrawsPixelAt(int x, int y) const;
};

// Formatting flags of DrawText.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

class TCanvas : public TPersistent {
  KRP_CLASS(TCanvas, TPersistent)
  TCanvas();
  // A canvas that also draws into the bitmap's pixels.
  explicit TCanvas(TBitmap* target);
  ~TCanvas() override;

  TFont& Font() { return *font_; }
  const TFont& Font() const { return *font_; }
  TPen& Pen() { return *pen_; }
  TBrush& Brush() { return *brush_; }
  TPoint PenPos() const { return penPos_; }

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  // Fills with the brush (nothing when the brush is clear).
  void FillRect(const TRect& rect);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& rect);
  // A frame in the pen colour filled with the brush.
  void Rectangle(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom) {
    Rectangle(TRect{left, top, right, bottom});
  }
  void DrawFocusRect(const TRect& rect);
  void SetPixel(int x, int y, TColor color);

  // Text at (x, y) in the font; the background is filled with the brush unless it is clear.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to rect.
  void TextRect(const TRect& rect, int x, int y, std::string_view text);
  // Formatted text in rect (DT_ flags): "&x" underlines x unless DT_NOPREFIX, "&&" is "&".
  // Without DT_SINGLELINE each line of the text is placed below the previous one.
  // With DT_CALCRECT nothing is drawn and rect is set to the text's extent. Returns the
  // height of the text.
  int DrawText(std::string_view text, TRect& rect, unsigned flags);
  int TextWidth(std::string_view text) const { return TextWidthOf(*font_, text); }
  int TextHeight(std::string_view /*text*/ = {}) const { return TextHeightOf(*font_); }

  // The whole bitmap at (x, y), its transparent colour left out when it is Transparent.
  void Draw(int x, int y, const TBitmap& bitmap);
  // Part of a bitmap into dest (same size; larger parts are cut), opaque.
  void CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& source);
  // Part of a bitmap into dest with the given colour left out.
  void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source, TColor transparent);

  // Where drawing is visible; empty means everywhere.
  TRect ClipRect() const { return clip_; }
  void SetClipRect(const TRect& rect) { clip_ = rect; }

  const std::vector<TCanvasOp>& Ops() const { return ops_; }
  // Forgets what was drawn (a control's canvas starts each painting empty).
  void ClearOps() { ops_.clear(); }
  // Copies another canvas's operations, moved by (dx, dy) (a form's picture is its
  // controls' paintings put together).
  void Replay(const TCanvas& source, int dx, int dy);
  // The first text operation showing exactly this text, or null.
  const TCanvasOp* FindText(std::string_view text) const;

 private:
  void Record(TCanvasOp op);
  void DrawBitmapPart(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                      TColor transparent);
  TCanvasOp TextOp(int x, int y, std::string_view text, int underline) const;
  void Rasterize(const TCanvasOp& op);

  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TPoint penPos_;
  TRect clip_;
  std::vector<TCanvasOp> ops_;
  TBitmap* target_ = nullptr;
};

// A bevel width pixels wide just inside rect, its top and left edges in topLeft and its
// bottom and right edges in bottomRight; rect shrinks by it, so that bevels nest.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width);
// The two-pixel edges of the platform's 3-D controls: a raised button, a sunken field.
void DrawRaisedEdge(TCanvas& canvas, TRect& rect);
void DrawSunkenEdge(TCanvas& canvas, TRect& rect);

// Removes accelerator marks: "&x" becomes "x" (underline = its byte index), "&&" becomes "&".
AnsiString StripAccelerator(std::string_view text, int* underline = nullptr);
// The accelerator character of a caption ("&Save" -> 'S'), or 0.
char AcceleratorOf(std::string_view caption);

}  // namespace krp
