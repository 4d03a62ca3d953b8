// Fuzz target of the wire's frame decoder: whatever bytes a peer sends, splitting them into
// frames and reading the messages either succeeds or raises EWireError, never anything
// worse; and a message that was read writes back to bytes that read as the same message.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp::wire;
  std::span<const std::uint8_t> rest(data, size);
  for (;;) {
    Frame frame = SplitFrame(rest);
    if (frame.Status != FrameStatus::Complete) break;
    try {
      Message message = DecodeMessage(frame.Payload);
      Bytes again = EncodeFrame(message);
      Bytes twice = EncodeFrame(DecodeMessage(std::span(again).subspan(kHeaderSize)));
      // Reading is canonical but for values the reader normalises (a currency's four
      // decimals): from the first writing on, the bytes must stay put.
      if (again != twice) __builtin_trap();
      if (again.size() > frame.Consumed) __builtin_trap();
    } catch (const EWireError&) {
    }
    rest = rest.subspan(frame.Consumed);
  }
  return 0;
}
