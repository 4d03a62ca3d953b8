/*
 * Holds a bitmap's pixels in a TBitmapData behind a shared_ptr, each pixel a 32-bit value
 * 0x00BBGGRR with red in the low byte, and shares that data between bitmaps after Assign until one
 * of them writes. Writers either build a whole new TBitmapData and swap it in (SetSize and the
 * loaders) or go through Mutable, which copies the data while it is shared. The loaders read BMP
 * files and a small text pixmap format, SaveToBmp writes a 24-bit BMP, and changes end in Changed,
 * which raises OnChange.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/Exceptions.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Builds the value from the last byte backwards, so bytes 36 00 00 00 give 54; a read past the end
// throws EConvertError.
std::uint32_t ReadLE(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size())
    throw EConvertError("Bitmap data is truncated");
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

void WriteLE(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

std::uint32_t Bgr(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  // Example: Bgr(0x10, 0x20, 0x30) gives 0x102030, so the red byte 0x30 ends up lowest.
  return (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(g) << 8) | r;
}

constexpr int kMaxSide = 1 << 14;

}  // namespace

KRP_DEFINE_CLASS(TBitmap, [](auto& p) {
  p.Integer("Height", &TBitmap::Height, &TBitmap::SetHeight);
  p.Boolean("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent);
  p.Ordinal("TransparentColor", "TColor", &TBitmap::TransparentColor,
            &TBitmap::SetTransparentColor);
  p.Ordinal("TransparentMode", "TTransparentMode", &TBitmap::TransparentMode,
            &TBitmap::SetTransparentMode);
  p.Integer("Width", &TBitmap::Width, &TBitmap::SetWidth);
})

TBitmap::TBitmap() : data_(std::make_shared<TBitmapData>()) {}

TBitmap::TBitmap(int width, int height, TColor fill) : TBitmap() {
  SetSize(width, height);
  std::fill(data_->Pixels.begin(), data_->Pixels.end(), ColorToRGB(fill));
}

TBitmap::~TBitmap() = default;

TBitmapData& TBitmap::Mutable() {
  // Copies only while another bitmap shares the data, so each in-place write to pixels must come
  // through here.
  if (data_.use_count() > 1) data_ = std::make_shared<TBitmapData>(*data_);
  return *data_;
}

void TBitmap::SetSize(int width, int height) {
  // Negative sizes become 0 and sizes past the limit become the limit before the comparison, so a
  // call that clamps to the current size changes nothing.
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == Width() && height == Height()) return;
  auto next = std::make_shared<TBitmapData>();
  next->Width = width;
  next->Height = height;
  // New area is white and the overlap is copied: going from 2x2 to 3x1 keeps the top row's two
  // pixels, adds a white one at x 2 and drops the bottom row.
  next->Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFF);
  for (int y = 0; y < std::min(height, Height()); ++y) {
    for (int x = 0; x < std::min(width, Width()); ++x) {
      next->Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = data_->At(x, y);
    }
  }
  // A fresh TBitmapData replaces the old one, so a bitmap still sharing the old data keeps it
  // unchanged.
  data_ = std::move(next);
  Changed();
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    throw EListError("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside the bitmap");
  }
  return static_cast<TColor>(data_->At(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
    throw EListError("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside the bitmap");
  }
  TBitmapData& data = Mutable();
  data.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(data.Width) +
              static_cast<std::size_t>(x)] = ColorToRGB(color);
  Changed();
}

void TBitmap::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (transparentMode_ == value) return;
  transparentMode_ = value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  if (Empty()) return clNone;
  // In automatic mode the colour is that of the bottom-left pixel.
  return static_cast<TColor>(data_->At(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor value) {
  transparentColor_ = value;
  transparentMode_ = tmFixed;
  Changed();
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return *canvas_;
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> bytes) {
  // 26 bytes cover the file header and the fields the core header needs; other reads are checked
  // by ReadLE.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
    throw EConvertError("Not a bitmap file");
  std::uint32_t pixelOffset = ReadLE(bytes, 10, 4);
  std::uint32_t headerSize = ReadLE(bytes, 14, 4);
  int width = 0;
  int height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t paletteCount = 0;
  std::size_t paletteAt = 14 + headerSize;
  int paletteEntrySize = 4;
  if (headerSize == 12) {  // the old core header
    // The core header has 16-bit sizes at offsets 18 and 20 and 3-byte palette entries; the info
    // header has 32-bit signed sizes.
    width = static_cast<std::int16_t>(ReadLE(bytes, 18, 2));
    height = static_cast<std::int16_t>(ReadLE(bytes, 20, 2));
    bits = static_cast<int>(ReadLE(bytes, 24, 2));
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    width = static_cast<std::int32_t>(ReadLE(bytes, 18, 4));
    height = static_cast<std::int32_t>(ReadLE(bytes, 22, 4));
    bits = static_cast<int>(ReadLE(bytes, 28, 2));
    compression = ReadLE(bytes, 30, 4);
    paletteCount = ReadLE(bytes, 46, 4);
  } else {
    throw EConvertError("Unsupported bitmap header");
  }
  // Besides uncompressed data, only compression 3 at 32 bits is accepted, and its pixels are then
  // read as plain blue, green, red bytes like any 32-bit row.
  if (compression != 0 && !(compression == 3 && bits == 32))
    throw EConvertError("Compressed bitmaps are not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    throw EConvertError("Unsupported bitmap depth " + std::to_string(bits));
  }
  // A positive height stores rows bottom-up: with height 2, file row 0 becomes y 1.
  bool bottomUp = height > 0;
  height = std::abs(height);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    throw EConvertError("Bad bitmap size");
  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    // A palette count of 0 means a full palette for the depth: 16 entries at 4 bits, 256 at 8.
    std::uint32_t count = paletteCount != 0 ? paletteCount : (1u << bits);
    if (count > 256) throw EConvertError("Bad bitmap palette");
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t at = paletteAt + i * static_cast<std::size_t>(paletteEntrySize);
      // Stored blue, green, red; our pixels are $00BBGGRR, red in the low byte.
      palette.push_back(Bgr(static_cast<std::uint8_t>(ReadLE(bytes, at, 1)),
                            static_cast<std::uint8_t>(ReadLE(bytes, at + 1, 1)),
                            static_cast<std::uint8_t>(ReadLE(bytes, at + 2, 1))));
    }
  }
  // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits takes 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes of which 9 hold pixels.
  std::size_t stride =
      ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  auto next = std::make_shared<TBitmapData>();
  next->Width = width;
  next->Height = height;
  next->Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    std::size_t rowAt = pixelOffset + static_cast<std::size_t>(row) * stride;
    int y = bottomUp ? height - 1 - row : row;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      if (bits == 24 || bits == 32) {
        std::size_t at = rowAt + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
        pixel = Bgr(static_cast<std::uint8_t>(ReadLE(bytes, at, 1)),
                    static_cast<std::uint8_t>(ReadLE(bytes, at + 1, 1)),
                    static_cast<std::uint8_t>(ReadLE(bytes, at + 2, 1)));
      } else {
        std::size_t bitAt = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
        std::uint32_t byte = ReadLE(bytes, rowAt + bitAt / 8, 1);
        // Pixels narrower than a byte are packed from the high bits down: at 4 bits, x 0 gives
        // shift 4 (the high nibble) and x 1 gives shift 0.
        int shift = 8 - bits - static_cast<int>(bitAt % 8);
        std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        if (index >= palette.size()) throw EConvertError("Bad bitmap palette index");
        pixel = palette[index];
      }
      next->Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = pixel;
    }
  }
  // The new data is swapped in only after the whole file has been read, so a load that throws
  // leaves the bitmap as it was.
  data_ = std::move(next);
  Changed();
}

// Expects a header line "width height colours", then per colour a line of character, space and six
// hex digits RRGGBB, then one line per row with one character per pixel; empty lines are skipped.
void TBitmap::LoadFromPixmap(std::string_view text) {
  std::istringstream in{std::string(text)};
  int width = 0;
  int height = 0;
  int colors = 0;
  std::string line;
  auto next_line = [&]() -> bool {
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) return true;
    }
    return false;
  };
  if (!next_line()) throw EConvertError("Empty pixmap");
  {
    // Read as numbers are everywhere here: without the locale of the host's process.
    std::string_view header(line);
    bool read = true;
    // Each field is parsed with from_chars after skipping spaces and tabs; a field that yields no
    // digits marks the header as unread.
    for (int* field : {&width, &height, &colors}) {
      while (!header.empty() && (header.front() == ' ' || header.front() == '\t'))
        header.remove_prefix(1);
      const auto [end, error] =
          std::from_chars(header.data(), header.data() + header.size(), *field);
      read = read && error == std::errc() && end != header.data();
      header.remove_prefix(static_cast<std::size_t>(end - header.data()));
    }
    if (!read || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        colors <= 0 || colors > 256) {
      throw EConvertError("Bad pixmap header: " + line);
    }
  }
  std::map<char, std::uint32_t> palette;
  for (int i = 0; i < colors; ++i) {
    unsigned value = 0;
    if (!next_line() || line.size() != 8 || line[1] != ' ')
      throw EConvertError("Bad pixmap colour line: " + line);
    const char* digits = line.data() + 2;
    // Example: "r FF8000" gives value 0xFF8000 and pixel 0x0080FF; a second line for the same
    // character replaces the first.
    const auto [end, error] = std::from_chars(digits, line.data() + line.size(), value, 16);
    if (error != std::errc() || end != line.data() + line.size())
      throw EConvertError("Bad pixmap colour line: " + line);
    // Written RRGGBB; pixels are $00BBGGRR.
    palette[line[0]] = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
  }
  auto next = std::make_shared<TBitmapData>();
  next->Width = width;
  next->Height = height;
  next->Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    if (!next_line()) throw EConvertError("Pixmap has too few rows");
    if (static_cast<int>(line.size()) != width) {
      throw EConvertError("Pixmap row " + std::to_string(y) + " has the wrong width");
    }
    for (int x = 0; x < width; ++x) {
      auto it = palette.find(line[static_cast<std::size_t>(x)]);
      if (it == palette.end()) throw EConvertError("Pixmap uses a character without a colour line");
      next->Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = it->second;
    }
  }
  data_ = std::move(next);
  Changed();
}

std::vector<std::uint8_t> TBitmap::SaveToBmp() const {
  // Always written as 24-bit bottom-up rows with no palette, so pixel data starts at offset 54,
  // right after both headers.
  std::size_t stride = ((static_cast<std::size_t>(Width()) * 24 + 31) / 32) * 4;
  std::uint32_t imageSize = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(Height()));
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  WriteLE(out, 54 + imageSize, 4);
  WriteLE(out, 0, 4);
  WriteLE(out, 54, 4);
  WriteLE(out, 40, 4);
  WriteLE(out, static_cast<std::uint32_t>(Width()), 4);
  WriteLE(out, static_cast<std::uint32_t>(Height()), 4);
  WriteLE(out, 1, 2);
  WriteLE(out, 24, 2);
  WriteLE(out, 0, 4);
  WriteLE(out, imageSize, 4);
  // Horizontal and vertical resolution fields, then the palette count and the important-colour
  // count, both 0.
  WriteLE(out, 3780, 4);
  WriteLE(out, 3780, 4);
  WriteLE(out, 0, 4);
  WriteLE(out, 0, 4);
  for (int y = Height() - 1; y >= 0; --y) {
    std::size_t written = 0;
    for (int x = 0; x < Width(); ++x) {
      std::uint32_t p = data_->At(x, y);
      // The 0x00BBGGRR pixel goes out as blue, green, red bytes, the order LoadFromBmp reads back.
      out.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
      out.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
      out.push_back(static_cast<std::uint8_t>(p & 0xFF));
      written += 3;
    }
    // Pads each row with zeros up to the stride: a 1-pixel-wide row is 3 bytes of colour and 1 of
    // padding.
    for (; written < stride; ++written) out.push_back(0);
  }
  return out;
}

void TBitmap::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TBitmap*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  data_ = std::const_pointer_cast<TBitmapData>(other->data_);
  // Shared until one of them changes (Mutable copies).
  transparent_ = other->transparent_;
  transparentMode_ = other->transparentMode_;
  transparentColor_ = other->transparentColor_;
  Changed();
}

bool TBitmap::SamePixels(const TBitmap& other) const {
  // Compares size and pixel values only, not the transparency settings.
  return Width() == other.Width() && Height() == other.Height() &&
         data_->Pixels == other.data_->Pixels;
}

void TBitmap::Changed() {
  OnChange(this);
}

}  // namespace krp
