// The picture library: the numbered glyphs of the suite's buttons, each a text pixmap (see
// platform/ui/Bitmap.h) whose bottom-left pixel, olive, is the transparent colour. Numbers
// without a picture up to the largest one are refused, as a missing resource would be.
#include "controls/pixbank/Pixbank.h"

#include <array>
#include <exception>
#include <string>

#include "platform/ui/Bitmap.h"

namespace {

struct Picture {
  int Number;
  int Width;
  int Height;
  // Rows of pixels, one character each, in the colours of kPalette.
  const char* Rows;
};

constexpr int kColours = 12;
constexpr const char* kPalette =
    "o 808000\n"
    "k 000000\n"
    "w FFFFFF\n"
    "g 808080\n"
    "s C0C0C0\n"
    "c 00FFFF\n"
    "b 0000FF\n"
    "n 000080\n"
    "r FF0000\n"
    "m 800000\n"
    "p FF8080\n"
    "y FFFF00\n";

constexpr std::array kPictures{
    // 4: delete, an enabled and a disabled image.
    Picture{4, 32, 16,
            "oooooooooooooooooooooooooooooooo\n"
            "oooooooooooooooooooooooooooooooo\n"
            "oooooooooooooooooooooooooooooooo\n"
            "ooorroooooorrooooooggooooooggooo\n"
            "oooorroooorrooooooooggooooggwwoo\n"
            "ooooorroorrooooooooooggooggwwooo\n"
            "oooooorrrrooooooooooooggggwwoooo\n"
            "ooooooorrooooooooooooooggwwooooo\n"
            "oooooorrrrooooooooooooggggoooooo\n"
            "ooooorroorrooooooooooggwwggooooo\n"
            "oooorroooorrooooooooggwwooggoooo\n"
            "ooorroooooorrooooooggwwooooggooo\n"
            "oorroooooooorrooooggwwooooooggoo\n"
            "ooooooooooooooooooowwoooooooowwo\n"
            "oooooooooooooooooooooooooooooooo\n"
            "oooooooooooooooooooooooooooooooo\n"},
    // 8: a magnifier, the lookup.
    Picture{8, 16, 16,
            "oooooooooooooooo\n"
            "oooookkkkkoooooo\n"
            "ooookwwccckooooo\n"
            "oookwcccccckoooo\n"
            "oookwcccccckoooo\n"
            "oookccccccckoooo\n"
            "oookccccccckoooo\n"
            "oookccccccckoooo\n"
            "ooookccccckmoooo\n"
            "oooookkkkkmmoooo\n"
            "oooooooooommmooo\n"
            "ooooooooooommmoo\n"
            "oooooooooooommmo\n"
            "ooooooooooooommm\n"
            "oooooooooooooomm\n"
            "oooooooooooooooo\n"},
    // 9: a calendar page, the date quick-pick.
    Picture{9, 16, 16,
            "oooooooooooooooo\n"
            "oooogoooooogoooo\n"
            "okkkgkkkkkkgkkko\n"
            "okrrrrrrrrrrrrko\n"
            "okrrrrrrrrrrrrko\n"
            "okkkkkkkkkkkkkko\n"
            "okwwwwwwwwwwwwko\n"
            "okwkwkwkwkwkwwko\n"
            "okwwwwwwwwwwwwko\n"
            "okwkwkwkwkwkwwko\n"
            "okwwwwwwwwwwwwko\n"
            "okwkwkwrwkwkwwko\n"
            "okwwwwwwwwwwwwko\n"
            "okkkkkkkkkkkkkko\n"
            "oooooooooooooooo\n"
            "oooooooooooooooo\n"},
    // 47: an eraser, clearing.
    Picture{47, 16, 16,
            "oooooooooooooooo\n"
            "oooooooooooooooo\n"
            "oooooooookkkkkkk\n"
            "ooooooookbbbbbko\n"
            "oooooookbbbbbkoo\n"
            "ooooookbbbbbkooo\n"
            "oooookbbbbbkoooo\n"
            "ooookpppppkooooo\n"
            "oookpppppkoooooo\n"
            "ookpppppkooooooo\n"
            "okpppppkoooooooo\n"
            "kkkkkkkooooooooo\n"
            "oooooooooooooooo\n"
            "ogogogoooooooooo\n"
            "oogogooooooooooo\n"
            "oooooooooooooooo\n"},
    // 68: a magnifier over a list, the lookup of master data.
    Picture{68, 16, 16,
            "oooooooooooooooo\n"
            "okkkkkkkkkkooooo\n"
            "okwwwwwwwwkooooo\n"
            "okwwwwwwwwkooooo\n"
            "okwggggggwkooooo\n"
            "okwwwwwwwkkkoooo\n"
            "okwgggggkccckooo\n"
            "okwwwwwkccccckoo\n"
            "okwggggkccccckoo\n"
            "okwwwwwkccccckoo\n"
            "okwgggggkccckooo\n"
            "okwwwwwwwkkkmmoo\n"
            "okwggggggwkoommo\n"
            "okwwwwwwwwkooomm\n"
            "okkkkkkkkkkoooom\n"
            "oooooooooooooooo\n"},
    // 81: a note pad and pencil, the lookup of notes and sign-off lines.
    Picture{81, 16, 16,
            "oooooooooooooooo\n"
            "ooooooooooooorro\n"
            "oookookookoorroo\n"
            "okkkkkkkkkkrrooo\n"
            "okyyyyyyyyrroooo\n"
            "okyyyyyyyrrkoooo\n"
            "okygggggrrykoooo\n"
            "okyyyyyrryykoooo\n"
            "okyggggsggykoooo\n"
            "okyyyykyyyykoooo\n"
            "okygggggggykoooo\n"
            "okyyyyyyyyykoooo\n"
            "okygggggggykoooo\n"
            "okyyyyyyyyykoooo\n"
            "okkkkkkkkkkkoooo\n"
            "oooooooooooooooo\n"},
    // 85: a diskette, saving.
    Picture{85, 16, 16,
            "oooooooooooooooo\n"
            "okkkkkkkkkkkkkoo\n"
            "oknnsssssnnsnnko\n"
            "oknnsssssnnsnnko\n"
            "oknnsssssnnsnnko\n"
            "oknnssssssssnnko\n"
            "oknnnnnnnnnnnnko\n"
            "oknnnnnnnnnnnnko\n"
            "oknwwwwwwwwwwnko\n"
            "oknwggggggggwnko\n"
            "oknwwwwwwwwwwnko\n"
            "oknwggggggggwnko\n"
            "oknwwwwwwwwwwnko\n"
            "oknwwwwwwwwwwnko\n"
            "okkkkkkkkkkkkkko\n"
            "oooooooooooooooo\n"},
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetMaxBmpID() {
  int largest = 0;
  for (const Picture& p : kPictures) largest = p.Number > largest ? p.Number : largest;
  return largest;
}

// Nothing may escape across the library boundary: a picture that cannot be drawn is refused.
__attribute__((visibility("default"))) bool LoadBmp(krp::TBitmap* bitmap, int number) {
  if (bitmap == nullptr) return false;
  for (const Picture& p : kPictures) {
    if (p.Number != number) continue;
    try {
      bitmap->LoadFromPixmap(std::to_string(p.Width) + " " + std::to_string(p.Height) + " " +
                             std::to_string(kColours) + "\n" + kPalette + p.Rows);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}
}

// The exported functions have the types the buttons resolve them as.
[[maybe_unused]] constexpr TGetMaxBmpIDProc kGetMaxBmpIDType = &GetMaxBmpID;
[[maybe_unused]] constexpr TLoadBmpProc kLoadBmpType = &LoadBmp;
