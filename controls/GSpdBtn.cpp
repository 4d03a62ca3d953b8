#include "controls/GSpdBtn.h"

#include <exception>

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
    if (!store.LoadBmp(Glyph(), value)) {
      // No stale picture of an earlier number next to this number.
      SetGlyph(TBitmap());
      return;
    }
    if (Glyph().Height() <= 0) throw EConvertError("Picture " + IntToStr(value) + " is empty");
    SetCaption(AnsiString());
    SetNumGlyphs(Glyph().Width() / Glyph().Height());
  } catch (const std::exception&) {
    MessageDlg(Big5("讀取 BMP 發生錯誤"), mtError, {mbOK});
  }
}

}  // namespace krp
