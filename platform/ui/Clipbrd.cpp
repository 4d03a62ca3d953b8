/*
 * Gives the process its one clipboard, built on first call.
 */
#include "platform/ui/Clipbrd.h"

namespace krp {

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

}  // namespace krp
