#pragma once
// The speed button whose picture is named by number. The suite's buttons do not carry their
// pictures: a button names one by GlyphIndex and the picture store serves the bitmap.
//
// The picture store is by default the picture library "Pixbank.dll" (Pixbank.so beside the
// program on this machine), loaded by name the first time a picture is asked for and kept
// for the life of the process. A library that cannot be loaded, or lacks one of its two
// functions, serves no pictures: every number then stays on the button as its caption.
// Tests and hosts may put a store of their own in its place.
#include <functional>
#include <string_view>

#include "platform/ui/Buttons.h"

namespace krp {

struct TGlyphStore {
  // The largest picture number the store can serve.
  std::function<int()> GetMaxBmpID;
  // Loads picture number into the bitmap; false when it cannot.
  std::function<bool(TBitmap& bitmap, int number)> LoadBmp;
};

// A store over a picture library file (found as LoadLibrary finds it); one that cannot be
// loaded serves no pictures.
TGlyphStore GlyphLibraryStore(std::string_view fileName);
// The store the buttons use now.
const TGlyphStore& GlyphStore();
// Replaces the store; a store without both functions puts the picture library back.
void SetGlyphStore(TGlyphStore store);

class TGSpeedButton : public TSpeedButton {
  KRP_CLASS(TGSpeedButton, TSpeedButton)
  TGSpeedButton();

  int GlyphIndex() const { return glyphIndex_; }
  // Loads picture value (0: none). The number shows as the caption until a picture is
  // loaded; a failure shows the error dialog "讀取 BMP 發生錯誤" and keeps the number.
  void SetGlyphIndex(int value);
  // Kept with the button for the suite's hint texts; nothing here reads it.
  int HintIndex() const { return hintIndex_; }
  void SetHintIndex(int value) { hintIndex_ = value; }

 private:
  int glyphIndex_ = 0;
  int hintIndex_ = 0;
};

}  // namespace krp
