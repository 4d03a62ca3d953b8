/*
 * Converts a control and its visible children into an SVG document. ControlToSvg builds a fresh
 * SvgWriter. Document writes the root element and title and then walks the control tree through
 * Control and Contents. For each control it repaints it, replays its canvas's recorded operations
 * as SVG shapes, text and embedded images, and nests its children inside a translated, clipped
 * group. Forms also get a caption bar and frame, drawn on a scratch canvas and replayed the same
 * way. Bitmaps become uncompressed PNGs in base64 data links. The writer's output string and clip
 * counter are shared by every step and are valid for one document only.
 */
#include "platform/ui/SvgPicture.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ui/Forms.h"

namespace krp {
namespace {

// ---------------------------------------------------------------------------------------
// PNG, for the bitmaps inside a picture: RGBA rows in zlib's stored (uncompressed) blocks,
// which every reader takes and which need no compressor.

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) {
  // The lookup table is built once, on the first call, by the usual bitwise CRC-32 loop.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The value is inverted before and after the loop, so a crc from an earlier call can be passed
  // back in to continue over more bytes.
  crc = ~crc;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Writes the most significant byte first, as PNG lengths, sizes and CRCs require.
void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A PNG chunk is its data length, then the type and data, then a CRC. The CRC covers the type and
// data but not the length.
void PutChunk(std::string& png, std::string_view type, std::string_view data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type) + std::string(data);
  png += body;
  PutBigEndian(png, Crc32(body));
}

std::string StoredZlib(std::string_view raw) {
  std::string out = "\x78\x01";
  // These two sums make the Adler-32 checksum that ends the zlib stream.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t pos = 0;
  // A do-while so that empty input still produces one final empty block.
  do {
    // Each stored block holds at most 65535 bytes. For example, 150000 bytes make blocks of 65535,
    // 65535 and 18930, and only the third is marked last.
    const std::size_t length = std::min<std::size_t>(raw.size() - pos, 65535);
    const bool last = pos + length == raw.size();
    // The first header byte sets the final-block bit, with the block type left as stored.
    out.push_back(last ? 1 : 0);
    // LEN is little-endian, followed by NLEN, its ones' complement, which a reader checks against
    // it.
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(raw.substr(pos, length));
    pos += length;
  } while (pos < raw.size());
  // Adler-32 is stored big-endian, with b in the high half.
  PutBigEndian(out, (b << 16) | a);
  return out;
}

// The part of the bitmap a Draw operation shows, as a PNG.
std::string DrawnPng(const TCanvasOp& op) {
  // Rows come from op.Source's top-left corner in the bitmap, sized to the destination rectangle.
  // There is no scaling.
  const int width = op.Rect.Width(), height = op.Rect.Height();
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // For example, a 10 by 2 area gives 2 rows of 1 filter byte plus 40 pixel bytes, 82 bytes in
      // all.
      const std::uint32_t pixel = op.Bitmap->At(op.Source.Left + x, op.Source.Top + y);
      // The pixel's three low bytes are written in order from the lowest, as the three colour
      // channels.
      rows.push_back(static_cast<char>(pixel & 0xFF));
      rows.push_back(static_cast<char>((pixel >> 8) & 0xFF));
      rows.push_back(static_cast<char>((pixel >> 16) & 0xFF));
      // Pixels the operation does not draw get alpha 0, so they show through in the image.
      rows.push_back(op.DrawsPixelAt(op.Rect.Left + x, op.Rect.Top + y) ? '\xFF' : '\0');
    }
  }
  // Builds the 13-byte IHDR payload.
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1A\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(rows));
  PutChunk(png, "IEND", "");
  return png;
}

// Standard base64: three bytes give four digits, and a short last group is padded with '='. For
// example, 4 bytes encode to 8 characters ending in "==".
std::string Base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(digits[(group >> 18) & 63]);
    out.push_back(digits[(group >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? digits[group & 63] : '=');
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Text

// The code page a font's character set shows bytes in, as the platform's text output does.
int CodePageOf(Byte charset) {
  // Chinese character sets map to their code pages and ANSI_CHARSET maps to 1252.
  switch (charset) {
    case CHINESEBIG5_CHARSET:
      return CP_BIG5;
    case GB2312_CHARSET:
      return CP_GBK;
    case ANSI_CHARSET:
      return 1252;
    // Any other character set uses the system's ANSI code page.
    default:
      return GetACP();
  }
}

// UTF-8 made safe for XML: markup characters escaped, characters XML cannot hold dropped.
std::string Xml(std::string_view utf8) {
  // Works on bytes, so multibyte UTF-8 sequences pass through whole. The values are written in
  // double-quoted attributes and text, so the apostrophe is left as it is.
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control bytes other than tab are dropped, CR and LF included.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
    }
  }
  return out;
}

// Converts a control's bytes to UTF-8 from the code page of the font's character set.
std::string Utf8(std::string_view bytes, Byte charset) {
  return AnsiToUtf8(bytes, CodePageOf(charset));
}

// Both checks are exact comparisons of the UTF-8 face name.
bool IsMingFace(std::string_view utf8) {
  for (std::string_view face : {"細明體", "新細明體", "MingLiU", "PMingLiU"})
    if (utf8 == face) return true;
  return false;
}

bool IsSongFace(std::string_view utf8) {
  for (std::string_view face : {"宋体", "新宋体", "宋體", "新宋體", "SimSun", "NSimSun"})
    if (utf8 == face) return true;
  return false;
}

// The font list: the font the control asks for, then what stands in for it on a machine
// without it. AR PL UMing also takes the Chinese text of western fonts, as the platform's
// font linking does.
std::string FontFamily(const TCanvasOp& op) {
  // Builds a CSS font-family list for the font-family attribute.
  std::string name = Utf8(op.FontName, op.FontCharset);
  std::string list;
  // Quotes are dropped from the face name so that it can be wrapped in single quotes in the CSS
  // list.
  for (char c : name) {
    if (c != '\'' && c != '"') list.push_back(c);
  }
  list = "'" + list + "'";
  // The CN face is chosen for the GB2312 character set and the TW face for any other.
  const char* uming = op.FontCharset == GB2312_CHARSET ? "'AR PL UMing CN'" : "'AR PL UMing TW'";
  if (IsMingFace(name)) return list + ", " + uming + ", serif";
  if (IsSongFace(name)) return list + ", 'AR PL UMing CN', serif";
  // Faces that are neither Ming nor Song fall back to a western sans face first, then to the
  // Chinese face, then to the generic family.
  return list + ", 'DejaVu Sans', " + uming + ", sans-serif";
}

// ---------------------------------------------------------------------------------------
// The document

// Without the host process's locale: a picture drawn in a process that uses a decimal
// comma must still be an SVG every reader understands.
std::string Number(double value) {
  // to_chars ignores the locale, so the decimal point is always '.'.
  char text[32];
  // Whole values print with no fraction, for example 3 as "3". Other values print with one
  // decimal, for example 10.5 as "10.5".
  const long whole = static_cast<long>(value);
  const auto [end, error] =
      static_cast<double>(whole) == value
          ? std::to_chars(text, text + sizeof text, whole)
          : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  // A failed conversion writes "0".
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string Colour(TColor color) {
  // ColorToRGB turns system colours into a plain RGB value first.
  const std::uint32_t rgb = ColorToRGB(color);
  char text[8];
  // The low byte is written first as red. For example, 0x00FF0000 becomes "#0000FF".
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return text;
}

// Where a line of characters h pixels high has its baseline, from its top: the Ming faces'
// ascent is four fifths of their height.
int Baseline(int height) {
  // Rounds to the nearest pixel: height 16 gives 13 and height 12 gives 10.
  return (height * 4 + 2) / 5;
}

// Holds the SVG text as it grows and numbers the clip paths so that every id is unique in one
// document.
class SvgWriter {
 public:
  // out_ is moved out at the end, so each writer yields a single document. ControlToSvg uses a new
  // writer for each call.
  std::string Document(TControl& control) {
    const int width = control.Width(), height = control.Height();
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<!-- Drawn from the toolkit's painting. The forms' Ming faces (細明體, 新細明體) are "
        "stood in for by AR PL UMing (Debian's fonts-arphic-uming); each text spans the width "
        "the toolkit measures for it. -->\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    // The viewBox equals the width and height, so one SVG unit is one control pixel.
    // xml:space="preserve" keeps runs of spaces in the text elements.
    out_ += " width=\"" + Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " +
            Number(width) + " " + Number(height) + "\" xml:space=\"preserve\">\n";
    const auto* form = dynamic_cast<const TCustomForm*>(&control);
    // A form is titled by its caption; any other control by its Name.
    AnsiString title = form != nullptr ? control.Caption() : control.Name();
    out_ += "<title>" + Xml(Utf8(title, control.Font().Charset())) + "</title>\n";
    Control(control, true);
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  void Control(TControl& control, bool root) {
    // The root control is the document's origin, so its own position is ignored. A child is placed
    // at its Left and Top inside the parent's group.
    const int left = root ? 0 : control.Left(), top = root ? 0 : control.Top();
    // The clip path is written before the group that uses it and clips drawing to the control's
    // own size.
    const std::string clip = Clip(Bounds(0, 0, control.Width(), control.Height()));
    out_ += "<g class=\"control\" data-class=\"" + Xml(control.ClassName()) + "\" data-name=\"" +
            Xml(AnsiToUtf8(control.Name())) + "\" transform=\"translate(" + Number(left) + "," +
            Number(top) + ")\" clip-path=\"url(#" + clip + ")\">\n";
    // The control is repainted before Contents reads its canvas's recorded operations.
    control.Repaint();
    if (auto* form = dynamic_cast<TCustomForm*>(&control)) {
      // The client area lies inside the frame and below the caption bar.
      const TPoint origin = form->ClientOrigin();
      // The client origin minus the window position gives the frame's width (dx) and the bottom of
      // the caption bar (dy).
      const int dx = origin.X - form->Left(), dy = origin.Y - form->Top();
      WindowFrame(*form, dx, dy);
      // The form's contents are shifted to the client origin and clipped to the client size, so
      // they cannot paint over the caption bar.
      const std::string client = Clip(Bounds(0, 0, form->ClientWidth(), form->ClientHeight()));
      out_ += "<g transform=\"translate(" + Number(dx) + "," + Number(dy) +
              ")\" clip-path=\"url(#" + client + ")\">\n";
      Contents(control);
      out_ += "</g>\n";
    } else {
      Contents(control);
    }
    out_ += "</g>\n";
  }

  void Contents(TControl& control) {
    // The control's own painting comes first and its children follow in ControlCount order, so
    // later children cover earlier ones.
    for (const TCanvasOp& op : control.Canvas().Ops()) Op(op);
    auto* container = dynamic_cast<TWinControl*>(&control);
    if (container == nullptr) return;
    // Only windowed controls have children. Hidden children are left out together with their
    // subtrees.
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* child = container->Controls(i);
      if (child->Visible()) Control(*child, false);
    }
  }

  // A form's frame and caption bar as the classic desktop draws them.
  void WindowFrame(const TCustomForm& form, int border, int captionBottom) {
    // The frame is drawn on a scratch canvas, and its operations are replayed into the form's
    // outer group.
    TCanvas canvas;
    const int width = form.Width(), height = form.Height();
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(Bounds(0, 0, width, height));
    // Two one-pixel bevels in different colours draw the raised window edge.
    if (border > 0) {
      TRect frame = Bounds(0, 0, width, height);
      Frame3D(canvas, frame, cl3DLight, cl3DDkShadow, 1);
      Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, 1);
    }
    // For example, border 4 with a caption bottom of 27 gives a 22-pixel bar at (4, 4) that is
    // width minus 8 wide.
    const int caption = captionBottom - border - 1;
    // A form with no caption bar gets only its frame.
    if (caption <= 0) return Replay(canvas);
    const bool active = form.Active();
    canvas.Brush().Color = active ? clActiveCaption : clInactiveCaption;
    TRect bar = Bounds(border, border, width - 2 * border, caption);
    canvas.FillRect(bar);

    int buttonsLeft = bar.Right;
    if (form.BorderIcons().Contains(biSystemMenu)) {
      // For a 22-pixel bar the buttons are 18 high and 20 wide, 2 pixels below the bar's top.
      const int size = caption - 4;
      auto button = [&](int right, bool enabled, int glyph) {
        // Each button ends at the right edge it is given and returns its left edge, so the buttons
        // line up leftward.
        TRect r = Bounds(right - size - 2, bar.Top + 2, size + 2, size);
        canvas.Brush().Color = clBtnFace;
        canvas.FillRect(r);
        TRect face = r;
        Frame3D(canvas, face, clBtnHighlight, cl3DDkShadow, 1);
        canvas.Pen().Color = enabled ? clBtnText : clGrayText;
        const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
        switch (glyph) {
          case 0:  // close
            // The two diagonal strokes are drawn twice, one pixel apart, to make them two pixels
            // thick.
            for (int d = 0; d < 2; ++d) {
              canvas.MoveTo(cx - 4 + d, cy - 3);
              canvas.LineTo(cx + 3 + d, cy + 4);
              canvas.MoveTo(cx + 2 + d, cy - 3);
              canvas.LineTo(cx - 5 + d, cy + 4);
            }
            break;
          case 1:  // maximise
            canvas.Brush().Color = enabled ? clBtnText : clGrayText;
            canvas.FrameRect(Bounds(cx - 4, cy - 4, 9, 8));
            canvas.FillRect(Bounds(cx - 4, cy - 3, 9, 1));
            break;
          default:  // minimise
            canvas.Brush().Color = enabled ? clBtnText : clGrayText;
            canvas.FillRect(Bounds(cx - 4, cy + 2, 6, 2));
        }
        return r.Left;
      };
      // The close button sits at the bar's right end with a 2-pixel gap before the next button.
      buttonsLeft = button(bar.Right, true, 0) - 2;
      const bool minimise = form.BorderIcons().Contains(biMinimize);
      const bool maximise = form.BorderIcons().Contains(biMaximize);
      // If either minimise or maximise is present, both are drawn; the missing one is grayed.
      if (minimise || maximise) {
        buttonsLeft = button(buttonsLeft, maximise, 1);
        buttonsLeft = button(buttonsLeft, minimise, 2);
      }
    }
    // The caption uses the form's face in bold at a fixed height, with no background.
    canvas.Font().Assign(form.Font());
    canvas.Font().SetHeight(-12);
    canvas.Font().SetStyle(TFontStyles{fsBold});
    canvas.Font().SetColor(active ? clCaptionText : clInactiveCaptionText);
    canvas.Brush().Style = bsClear;
    // The caption text runs from 4 pixels inside the bar to 2 pixels before the leftmost button.
    TRect text{bar.Left + 4, bar.Top, buttonsLeft - 2, bar.Bottom};
    canvas.DrawText(form.Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The bar, buttons and caption are emitted only here, after all of them are drawn.
    Replay(canvas);
  }

  void Replay(const TCanvas& canvas) {
    for (const TCanvasOp& op : canvas.Ops()) Op(op);
  }

  std::string Clip(const TRect& r) {
    // Ids run c1, c2, … through the writer's whole document.
    std::string id = "c" + std::to_string(++clips_);
    out_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(r.Left) + "\" y=\"" + Number(r.Top) +
            "\" width=\"" + Number(r.Width()) + "\" height=\"" + Number(r.Height()) +
            "\"/></clipPath>\n";
    return id;
  }

  void Rect(const TRect& r, TColor fill) {
    // An empty rectangle or a colour of clNone writes nothing.
    if (r.IsEmpty() || fill == clNone) return;
    out_ += "<rect x=\"" + Number(r.Left) + "\" y=\"" + Number(r.Top) + "\" width=\"" +
            Number(r.Width()) + "\" height=\"" + Number(r.Height()) + "\" fill=\"" + Colour(fill) +
            "\"/>\n";
  }

  // A frame one pixel wide on the pixels just inside r, dashed for a focus rectangle.
  void Frame(const TRect& r, TColor stroke, bool dotted = false) {
    if (r.IsEmpty() || stroke == clNone) return;
    // An SVG stroke is centred on its path, so the path is moved half a pixel in and made 1 pixel
    // smaller. For r from 0 to 10, the rectangle at 0.5 with width 9 covers pixels 0 through 9.
    out_ += "<rect x=\"" + Number(r.Left + 0.5) + "\" y=\"" + Number(r.Top + 0.5) + "\" width=\"" +
            Number(r.Width() - 1) + "\" height=\"" + Number(r.Height() - 1) +
            "\" fill=\"none\" stroke=\"" + Colour(stroke) + "\"" +
            (dotted ? " stroke-dasharray=\"1,1\"" : "") + "/>\n";
  }

  // The platform leaves a line's last point out; lines along an axis are exact rectangles.
  void Line(const TCanvasOp& op) {
    if (op.PenColor == clNone) return;
    // A pen width below 1 still draws 1 pixel.
    const int width = std::max(op.PenWidth, 1);
    const TPoint a = op.From, b = op.To;
    if (a.Y == b.Y && a.X != b.X) {
      // The end point is left out in either direction. From (2,5) to (6,5) covers x 2 to 5; from
      // (6,5) to (2,5) covers x 3 to 6.
      const int from = a.X < b.X ? a.X : b.X + 1, to = a.X < b.X ? b.X : a.X + 1;
      Rect(TRect{from, a.Y, to, a.Y + width}, op.PenColor);
    } else if (a.X == b.X && a.Y != b.Y) {
      const int from = a.Y < b.Y ? a.Y : b.Y + 1, to = a.Y < b.Y ? b.Y : a.Y + 1;
      Rect(TRect{a.X, from, a.X + width, to}, op.PenColor);
    } else if (a.X != b.X) {
      // Diagonals become an SVG line between pixel centres and keep their end point. A zero-length
      // line draws nothing.
      out_ += "<line x1=\"" + Number(a.X + 0.5) + "\" y1=\"" + Number(a.Y + 0.5) + "\" x2=\"" +
              Number(b.X + 0.5) + "\" y2=\"" + Number(b.Y + 0.5) + "\" stroke=\"" +
              Colour(op.PenColor) + "\" stroke-width=\"" + Number(width) + "\"/>\n";
    }
  }

  void Text(const TCanvasOp& op) {
    // A font with only the operation's height is measured, so the SVG text is stretched to the
    // toolkit's width whatever face the viewer uses.
    TFont font;
    font.SetHeight(op.FontHeight);
    const int height = TextHeightOf(font);
    const int width = TextWidthOf(font, op.Text);
    const TRect extent = Bounds(op.From.X, op.From.Y, width, height);
    // The opaque background covers the measured text extent, cut to the operation's rectangle when
    // it has one.
    if (op.Opaque) Rect(op.Rect.IsEmpty() ? extent : extent.Intersect(op.Rect), op.Color);
    if (op.Text.empty()) return;
    // Clipped only where the text reaches out of its rectangle.
    std::string clip;
    if (!op.Rect.IsEmpty() && extent.Intersect(op.Rect) != extent) clip = Clip(op.Rect);
    // The baseline sits four fifths of the line height below the text's top.
    const int baseline = op.From.Y + Baseline(height);
    out_ += "<text x=\"" + Number(op.From.X) + "\" y=\"" + Number(baseline) + "\" font-family=\"" +
            Xml(FontFamily(op)) + "\" font-size=\"" + Number(height) + "\" fill=\"" +
            Colour(op.FontColor) + "\"";
    if (op.FontStyle.Contains(fsBold)) out_ += " font-weight=\"bold\"";
    if (op.FontStyle.Contains(fsItalic)) out_ += " font-style=\"italic\"";
    if (op.FontStyle.Contains(fsUnderline) || op.FontStyle.Contains(fsStrikeOut)) {
      out_ +=
          std::string(" text-decoration=\"") +
          (op.FontStyle.Contains(fsUnderline) ? "underline" : "") +
          (op.FontStyle.Contains(fsUnderline) && op.FontStyle.Contains(fsStrikeOut) ? " " : "") +
          (op.FontStyle.Contains(fsStrikeOut) ? "line-through" : "") + "\"";
    }
    // textLength with spacingAndGlyphs stretches or squeezes the rendered text to the measured
    // width.
    out_ += " textLength=\"" + Number(width) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    if (!clip.empty()) out_ += " clip-path=\"url(#" + clip + ")\"";
    out_ += ">" + Xml(Utf8(op.Text, op.FontCharset)) + "</text>\n";
    // The accelerator's letter is underlined.
    if (op.Underline >= 0 && static_cast<std::size_t>(op.Underline) < op.Text.size()) {
      const auto at = static_cast<std::size_t>(op.Underline);
      // CharLengthAt takes the whole multibyte character at the accelerator position, so its
      // underline spans the full glyph.
      const std::size_t length = CharLengthAt(op.Text, at, CodePageOf(op.FontCharset));
      // The underline starts at the width of the text before the accelerator and lies one pixel
      // below the baseline.
      const int x = op.From.X + TextWidthOf(font, std::string_view(op.Text).substr(0, at));
      const int w = TextWidthOf(font, std::string_view(op.Text).substr(at, length));
      Rect(Bounds(x, baseline + 1, w, 1), op.FontColor);
    }
  }

  // Turns one recorded canvas operation into SVG. Operations are emitted in the order they were
  // recorded, so later ones paint over earlier ones.
  void Op(const TCanvasOp& op) {
    switch (op.Kind) {
      case TCanvasOpKind::FillRect:
        Rect(op.Rect, op.Color);
        break;
      case TCanvasOpKind::FrameRect:
        Frame(op.Rect, op.Color);
        break;
      case TCanvasOpKind::Rectangle:
        // A Rectangle is its brush fill inset by one pixel, then a one-pixel frame in the pen
        // colour on its outer pixels.
        Rect(op.Rect.Inflated(-1, -1), op.Color);
        Frame(op.Rect, op.PenColor);
        break;
      case TCanvasOpKind::Line:
        Line(op);
        break;
      case TCanvasOpKind::Text:
        Text(op);
        break;
      case TCanvasOpKind::Draw:
        // A Draw is embedded as a PNG data link. "pixelated" keeps the pixels sharp when the
        // picture is scaled.
        if (!op.Bitmap || op.Rect.IsEmpty()) break;
        out_ += "<image x=\"" + Number(op.Rect.Left) + "\" y=\"" + Number(op.Rect.Top) +
                "\" width=\"" + Number(op.Rect.Width()) + "\" height=\"" +
                Number(op.Rect.Height()) +
                "\" image-rendering=\"pixelated\" xlink:href=\"data:image/png;base64," +
                Base64(DrawnPng(op)) + "\"/>\n";
        break;
      case TCanvasOpKind::FocusRect:
        // Focus rectangles are drawn as black frames dotted one pixel on and one pixel off.
        Frame(op.Rect, clBlack, true);
        break;
      case TCanvasOpKind::Pixel:
        Rect(Bounds(op.From.X, op.From.Y, 1, 1), op.Color);
        break;
    }
  }

  // The document text being built. Clip paths are written into it just before the element that
  // uses them.
  std::string out_;
  int clips_ = 0;
};

}  // namespace

// Produces a complete SVG document for the control and its visible children, with the control's
// top-left corner at (0, 0).
std::string ControlToSvg(TControl& control) {
  return SvgWriter().Document(control);
}

}  // namespace krp
