#pragma once
// The two functions the picture library exports, shared by the library and the buttons that
// load it, so that both sides agree on the calls. A picture is a horizontal strip of square
// images of equal size; the library draws it into a bitmap the caller owns (the bitmap class
// comes from the shared platform library, so both sides use the one definition of it).
namespace krp {
class TBitmap;
}

extern "C" {
// The largest picture number the library can serve.
using TGetMaxBmpIDProc = int (*)();
// Loads picture number into bitmap; false (bitmap unchanged) when there is no such picture.
using TLoadBmpProc = bool (*)(krp::TBitmap* bitmap, int number);
}

namespace krp {
// The library's file name as the buttons ask for it; on this machine it is Pixbank.so
// beside the program.
inline constexpr const char* kPixbankLibraryName = "Pixbank.dll";
inline constexpr const char* kGetMaxBmpIDName = "GetMaxBmpID";
inline constexpr const char* kLoadBmpName = "LoadBmp";
}  // namespace krp
