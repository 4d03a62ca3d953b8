#include "controls/GSpdBtn.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "controls/pixbank/Pixbank.h"
#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace krp {
namespace {

TGlyphStore& CurrentStore() {
  static TGlyphStore store = GlyphLibraryStore(kPixbankLibraryName);
  return store;
}

TGlyphStore& ReplacedStore() {
  static TGlyphStore store;
  return store;
}

// Pictures the store gave before, by number (null: it had none). A store's pictures do not
// change while it is loaded, and every form asks for the same few again.
struct GlyphCache {
  std::mutex Mutex;
  std::map<int, std::shared_ptr<const TBitmap>> Pictures;
};

GlyphCache& Glyphs() {
  static GlyphCache cache;
  return cache;
}

// The store's picture, read once; null when it has none.
std::shared_ptr<const TBitmap> CachedGlyph(const TGlyphStore& store, int number) {
  GlyphCache& cache = Glyphs();
  {
    std::lock_guard lock(cache.Mutex);
    auto found = cache.Pictures.find(number);
    if (found != cache.Pictures.end()) return found->second;
  }
  auto bitmap = std::make_shared<TBitmap>();
  std::shared_ptr<const TBitmap> picture;
  if (store.LoadBmp(*bitmap, number)) picture = std::move(bitmap);
  std::lock_guard lock(cache.Mutex);
  cache.Pictures.insert_or_assign(number, picture);
  return picture;
}

}  // namespace

// The library stays loaded: buttons are made, and their pictures loaded, until the process
// ends.
TGlyphStore GlyphLibraryStore(std::string_view fileName) {
  HMODULE library = LoadLibrary(fileName);
  auto maxId = reinterpret_cast<TGetMaxBmpIDProc>(GetProcAddress(library, kGetMaxBmpIDName));
  auto load = reinterpret_cast<TLoadBmpProc>(GetProcAddress(library, kLoadBmpName));
  if (maxId == nullptr || load == nullptr) {
    if (library != nullptr) FreeLibrary(library);
    return TGlyphStore{[] { return 0; }, [](TBitmap&, int) { return false; }};
  }
  return TGlyphStore{[maxId] { return maxId(); },
                     [load](TBitmap& bitmap, int number) { return load(&bitmap, number); }};
}

const TGlyphStore& GlyphStore() {
  const TGlyphStore& replaced = ReplacedStore();
  if (replaced.GetMaxBmpID && replaced.LoadBmp) return replaced;
  return CurrentStore();
}

void SetGlyphStore(TGlyphStore store) {
  ReplacedStore() = std::move(store);
  GlyphCache& cache = Glyphs();
  std::lock_guard lock(cache.Mutex);
  cache.Pictures.clear();
}

KRP_DEFINE_COMPONENT(TGSpeedButton, [](auto& p) {
  p.Integer("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex);
  p.Integer("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex);
})

TGSpeedButton::TGSpeedButton() = default;

void TGSpeedButton::SetGlyphIndex(int value) {
  if (value == glyphIndex_) return;
  glyphIndex_ = value;
  try {
    SetCaption(IntToStr(value));
    const TGlyphStore& store = GlyphStore();
    if (value == 0 || value > store.GetMaxBmpID()) {
      SetGlyph(TBitmap());
      return;
    }
    const std::shared_ptr<const TBitmap> picture = CachedGlyph(store, value);
    if (!picture) {
      // No stale picture of an earlier number next to this number.
      SetGlyph(TBitmap());
      return;
    }
    Glyph().Assign(*picture);
    if (Glyph().Height() <= 0) throw EConvertError("Picture " + IntToStr(value) + " is empty");
    SetCaption(AnsiString());
    SetNumGlyphs(Glyph().Width() / Glyph().Height());
  } catch (const std::exception&) {
    MessageDlg(Big5("讀取 BMP 發生錯誤"), mtError, {mbOK});
  }
}

}  // namespace krp
