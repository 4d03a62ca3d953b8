/*
 * Implements the recording canvas. Each drawing call builds a TCanvasOp from the current pen,
 * brush and font and passes it to Record, which appends it to the op list. When the canvas was
 * built over a bitmap, Record first rasterises the op into that bitmap's pixels. DrawText strips
 * accelerator marks line by line and places the lines by their flags, and all bitmap calls go
 * through DrawBitmapPart. Replay re-records another canvas's ops at an offset.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Bitmap.h"

namespace krp {
namespace {

// Breaks at CR, LF or CRLF, and the rest after the last break is always pushed. So "a\r\nb" gives
// "a","b", "a\n" gives "a","", and empty text gives one empty line. The views point into text, so
// text must outlive the result.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      // A CR followed by LF steps over the LF too, so CRLF ends one line instead of also producing
      // an empty one.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// mark is an index into the shown text, not the source. Only the first single & sets it; later
// single ampersands are dropped without moving it. So "&Save &As" gives "Save As" with underline
// 0.
AnsiString StripAccelerator(std::string_view text, int* underline) {
  AnsiString shown;
  int mark = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
      continue;
    }
    // A lone & at the very end has no character to mark and is dropped.
    if (i + 1 >= text.size()) break;
    if (text[i + 1] == '&') {
      shown += '&';
      ++i;
      continue;
    }
    // The & itself is not copied. The next character is copied on the following pass at index
    // shown.size(), so "Fi&le" sets mark 2 and returns "File".
    if (mark < 0) mark = static_cast<int>(shown.size());
  }
  if (underline != nullptr) *underline = mark;
  return shown;
}

char AcceleratorOf(std::string_view caption) {
  // Stopping one short of the end keeps caption[i + 1] in range, so a trailing & yields 0. Only
  // ASCII a-z is upper-cased, and "a&&b&c" skips the doubled pair and returns 'C'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = caption[i + 1];
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

// LineTo leaves out its end point, so each pass draws the left and top edges in topLeft and the
// right and bottom edges in bottomRight. The top-right corner pixel takes bottomRight and the
// bottom-left corner pixel takes topLeft.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  for (int i = 0; i < width; ++i) {
    canvas.Pen().Color = topLeft;
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right - 1, rect.Top);
    canvas.Pen().Color = bottomRight;
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Bottom - 1);
    // Shrinking by one pixel per pass nests the next pass inside this one, and leaves rect as the
    // area inside the whole bevel.
    rect = rect.Inflated(-1, -1);
  }
}

void DrawRaisedEdge(TCanvas& canvas, TRect& rect) {
  // Two nested one-pixel bevels, so rect comes back two pixels smaller on every side.
  Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow, 1);
  Frame3D(canvas, rect, cl3DLight, clBtnShadow, 1);
}

void DrawSunkenEdge(TCanvas& canvas, TRect& rect) {
  Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
}

// Maps the canvas point to the source by its offset from Rect's top-left. Points outside Rect,
// points outside the bitmap, and pixels equal to the transparent colour as RGB all give false.
bool TCanvasOp::DrawsPixelAt(int x, int y) const {
  if (Kind != TCanvasOpKind::Draw || !Bitmap || !Rect.Contains({x, y})) return false;
  int sx = Source.Left + (x - Rect.Left);
  int sy = Source.Top + (y - Rect.Top);
  if (sx < 0 || sy < 0 || sx >= Bitmap->Width || sy >= Bitmap->Height) return false;
  if (Transparent == clNone) return true;
  return Bitmap->At(sx, sy) != ColorToRGB(Transparent);
}

KRP_DEFINE_CLASS(TCanvas, [](auto&) {})

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()),
      pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()) {}

// Delegating first creates the font, pen and brush before the target is set.
TCanvas::TCanvas(TBitmap* target) : TCanvas() {
  target_ = target;
}

TCanvas::~TCanvas() = default;

void TCanvas::Record(TCanvasOp op) {
  // Rasterised before the move, since the moved-from op is no longer usable.
  if (target_ != nullptr) Rasterize(op);
  ops_.push_back(std::move(op));
}

void TCanvas::LineTo(int x, int y) {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::Line;
  op.From = penPos_;
  op.To = {x, y};
  op.PenColor = pen_->Color;
  op.PenWidth = pen_->Width;
  // The pen position moves even when the pen is clear and nothing is recorded, so the next LineTo
  // starts from here.
  penPos_ = {x, y};
  if (pen_->Style != psClear) Record(std::move(op));
}

void TCanvas::FillRect(const TRect& rect) {
  // A clear brush records nothing here, whereas Rectangle still records with the fill set to
  // clNone.
  if (brush_->Style == bsClear) return;
  TCanvasOp op;
  op.Kind = TCanvasOpKind::FillRect;
  op.Rect = rect;
  op.Color = brush_->Color;
  Record(std::move(op));
}

void TCanvas::FrameRect(const TRect& rect) {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::FrameRect;
  op.Rect = rect;
  op.Color = brush_->Color;
  Record(std::move(op));
}

void TCanvas::Rectangle(const TRect& rect) {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::Rectangle;
  op.Rect = rect;
  // clNone parts are skipped by Rasterize's put, so a clear brush or pen leaves those pixels
  // untouched.
  op.Color = brush_->Style == bsClear ? clNone : brush_->Color;
  op.PenColor = pen_->Style == psClear ? clNone : pen_->Color;
  op.PenWidth = pen_->Width;
  Record(std::move(op));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::FocusRect;
  op.Rect = rect;
  Record(std::move(op));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::Pixel;
  op.From = {x, y};
  op.Color = color;
  Record(std::move(op));
}

// Copies the font's properties at call time, so later font changes do not alter recorded text.
// Rect stays empty, meaning unclipped.
TCanvasOp TCanvas::TextOp(int x, int y, std::string_view text, int underline) const {
  TCanvasOp op;
  op.Kind = TCanvasOpKind::Text;
  op.From = {x, y};
  op.Text = AnsiString(text);
  op.Underline = underline;
  op.Opaque = brush_->Style != bsClear;
  op.Color = op.Opaque ? brush_->Color : clNone;
  op.FontName = font_->Name();
  op.FontHeight = font_->Height();
  op.FontColor = font_->Color();
  op.FontStyle = font_->Style();
  op.FontCharset = font_->Charset();
  return op;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  Record(TextOp(x, y, text, -1));
  // Advances the pen position past the text by its measured width.
  penPos_ = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  TCanvasOp op = TextOp(x, y, text, -1);
  op.Rect = rect;
  Record(std::move(op));
}

// Example: with rect Top 0 and Bottom 100, two lines and a TextHeight of 16, total is 32 and
// DT_VCENTER starts at 0 + (100 - 32) / 2 = 34. DT_CALCRECT returns before anything is recorded,
// keeping rect's Left and Top.
int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned flags) {
  std::vector<std::string_view> raw =
      (flags & DT_SINGLELINE) != 0 ? std::vector<std::string_view>{text} : SplitLines(text);
  struct Line {
    AnsiString Shown;
    int Underline;
  };
  std::vector<Line> lines;
  int widest = 0;
  for (std::string_view r : raw) {
    Line line;
    line.Underline = -1;
    // With DT_NOPREFIX the text stays literal and Underline stays -1.
    line.Shown = (flags & DT_NOPREFIX) != 0 ? AnsiString(r) : StripAccelerator(r, &line.Underline);
    widest = std::max(widest, TextWidth(line.Shown));
    lines.push_back(std::move(line));
  }
  int lineHeight = TextHeight();
  int total = lineHeight * static_cast<int>(lines.size());
  if ((flags & DT_CALCRECT) != 0) {
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + total;
    return total;
  }
  int top = rect.Top;
  if ((flags & DT_VCENTER) != 0) {
    top = rect.Top + (rect.Height() - total) / 2;
  } else if ((flags & DT_BOTTOM) != 0) {
    top = rect.Bottom - total;
  }
  for (const Line& line : lines) {
    int width = TextWidth(line.Shown);
    int left = rect.Left;
    if ((flags & DT_CENTER) != 0) {
      left = rect.Left + (rect.Width() - width) / 2;
    } else if ((flags & DT_RIGHT) != 0) {
      left = rect.Right - width;
    }
    TCanvasOp op = TextOp(left, top, line.Shown, line.Underline);
    // Without DT_NOCLIP each line is clipped to rect; with it, Rect stays empty.
    if ((flags & DT_NOCLIP) == 0) op.Rect = rect;
    Record(std::move(op));
    top += lineHeight;
  }
  return total;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  DrawBitmapPart(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap,
                 Bounds(0, 0, bitmap.Width(), bitmap.Height()),
                 bitmap.Transparent() ? bitmap.TransparentColor() : clNone);
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& source) {
  DrawBitmapPart(dest, bitmap, source, clNone);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                        TColor transparent) {
  DrawBitmapPart(dest, bitmap, source, transparent);
}

void TCanvas::DrawBitmapPart(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                             TColor transparent) {
  if (bitmap.Empty()) return;
  // The source is cut to the bitmap, and the drawn size is the smaller of dest and that cut
  // source, never stretched. Example: dest 10x10 and source (0,0,20,5) on a 16x16 bitmap give src
  // 16x5 and an op of 10x5.
  TRect src = source.Intersect(Bounds(0, 0, bitmap.Width(), bitmap.Height()));
  int width = std::min(dest.Width(), src.Width());
  int height = std::min(dest.Height(), src.Height());
  if (width <= 0 || height <= 0) return;
  TCanvasOp op;
  op.Kind = TCanvasOpKind::Draw;
  op.Rect = Bounds(dest.Left, dest.Top, width, height);
  op.Source = Bounds(src.Left, src.Top, width, height);
  op.Bitmap = bitmap.Data();
  op.Transparent = transparent;
  Record(std::move(op));
}

void TCanvas::Replay(const TCanvas& source, int dx, int dy) {
  // Each op is copied by value, so source is unchanged. Going through Record also rasterises the
  // ops into this canvas's own target.
  for (TCanvasOp op : source.ops_) {
    // An unclipped text op keeps its empty Rect so it stays unclipped; every other op's Rect moves
    // with it.
    if (!op.Rect.IsEmpty() || op.Kind != TCanvasOpKind::Text) op.Rect = op.Rect.Offset(dx, dy);
    op.From = {op.From.X + dx, op.From.Y + dy};
    op.To = {op.To.X + dx, op.To.Y + dy};
    Record(std::move(op));
  }
}

const TCanvasOp* TCanvas::FindText(std::string_view text) const {
  for (const TCanvasOp& op : ops_) {
    if (op.Kind == TCanvasOpKind::Text && op.Text == text) return &op;
  }
  return nullptr;
}

void TCanvas::Rasterize(const TCanvasOp& op) {
  TBitmapData& data = target_->Mutable();
  TRect bounds = Bounds(0, 0, data.Width, data.Height);
  // An empty clip means the whole bitmap.
  if (!clip_.IsEmpty()) bounds = bounds.Intersect(clip_);
  auto put = [&](int x, int y, TColor color) {
    // clNone is never written, which is how clear brushes and pens leave pixels untouched.
    if (color == clNone || !bounds.Contains({x, y})) return;
    data.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(data.Width) +
                static_cast<std::size_t>(x)] = ColorToRGB(color);
  };
  auto fill = [&](const TRect& r, TColor color) {
    TRect c = r.Intersect(bounds);
    for (int y = c.Top; y < c.Bottom; ++y) {
      for (int x = c.Left; x < c.Right; ++x) put(x, y, color);
    }
  };
  auto frame = [&](const TRect& r, TColor color) {
    for (int x = r.Left; x < r.Right; ++x) {
      put(x, r.Top, color);
      put(x, r.Bottom - 1, color);
    }
    for (int y = r.Top; y < r.Bottom; ++y) {
      put(r.Left, y, color);
      put(r.Right - 1, y, color);
    }
  };
  switch (op.Kind) {
    case TCanvasOpKind::FillRect:
      fill(op.Rect, op.Color);
      break;
    case TCanvasOpKind::FrameRect:
      frame(op.Rect, op.Color);
      break;
    case TCanvasOpKind::Rectangle:
      // The inside, inset by one pixel, is filled first and then the one-pixel border is drawn in
      // the pen colour.
      fill(op.Rect.Inflated(-1, -1), op.Color);
      frame(op.Rect, op.PenColor);
      break;
    case TCanvasOpKind::Pixel:
      put(op.From.X, op.From.Y, op.Color);
      break;
    case TCanvasOpKind::Line: {
      // The end point itself is not drawn, as the platform draws lines.
      int x0 = op.From.X, y0 = op.From.Y, x1 = op.To.X, y1 = op.To.Y;
      // Integer line stepping. From (0,0) to (3,1): dx 3, dy -1, err 2, and the loop puts (0,0),
      // (1,0), (2,1), stopping on reaching (3,1).
      int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
      int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
      int err = dx + dy;
      while (x0 != x1 || y0 != y1) {
        put(x0, y0, op.PenColor);
        int e2 = 2 * err;
        if (e2 >= dy) {
          err += dy;
          x0 += sx;
        }
        if (e2 <= dx) {
          err += dx;
          y0 += sy;
        }
      }
      break;
    }
    case TCanvasOpKind::Text:
      // Only the opaque background is filled, sized from the recorded font height; the glyphs
      // themselves are not drawn.
      if (op.Opaque) {
        TFont font;
        font.SetHeight(op.FontHeight);
        TRect extent = Bounds(op.From.X, op.From.Y, TextWidthOf(font, op.Text), TextHeightOf(font));
        fill(op.Rect.IsEmpty() ? extent : extent.Intersect(op.Rect), op.Color);
      }
      break;
    case TCanvasOpKind::Draw:
      for (int y = op.Rect.Top; y < op.Rect.Bottom; ++y) {
        for (int x = op.Rect.Left; x < op.Rect.Right; ++x) {
          // DrawsPixelAt skips transparent pixels and pixels outside the bitmap.
          if (op.DrawsPixelAt(x, y)) {
            put(x, y,
                static_cast<TColor>(op.Bitmap->At(op.Source.Left + x - op.Rect.Left,
                                                  op.Source.Top + y - op.Rect.Top)));
          }
        }
      }
      break;
    // Focus rectangles are only recorded, never rasterised.
    case TCanvasOpKind::FocusRect:
      break;
  }
}

}  // namespace krp
