#pragma once
// The wire between a socket connection and a remote report server: length-prefixed frames
// that carry late-bound automation calls and their answers. docs/wire.md describes the
// bytes for anyone writing a client of their own. This unit is the one place that makes
// and reads them; everything here is a pure function over bytes, so that the client, the
// daemon and the fuzz target share one decoder.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/Automation.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"

namespace krp::wire {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kHeaderSize = 4;
// The hard limit of a frame's payload. A report request is a few kilobytes; the limit
// leaves room for selection lists of tens of thousands of rows and no more.
inline constexpr std::uint32_t kMaxPayload = 4u << 20;
// Nesting of arrays inside arrays; a record nests five deep.
inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxDimensions = 32;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr char kMagic[4] = {'K', 'R', 'P', 'W'};

// Bytes that are not a well-formed message, or a message too large for a frame.
class EWireError : public Exception {
 public:
  using Exception::Exception;
};

// Client to server: the first frame of a connection names the object to serve it.
struct OpenMessage {
  std::string ObjectName;
  std::uint8_t Version = kVersion;
};
struct Argument {
  Variant Value;
  bool ByRef = false;
};
// Client to server: one late-bound call on the connection's object.
struct CallMessage {
  InvokeKind Kind = InvokeKind::Method;
  std::string Member;
  std::vector<Argument> Args;
};
// Server to client: the object exists; calls may follow.
struct OpenedMessage {};
struct OutValue {
  std::uint16_t Index = 0;
  Variant Value;
};
// Server to client: a call's result and the final values of its by-reference arguments.
struct ReplyMessage {
  Variant Result;
  std::vector<OutValue> Outs;
};
// Server to client: an Open or a call failed; the exception's class, code (the 32 bits of
// an automation error's HRESULT, else 0) and message.
struct ErrorMessage {
  std::string Class;
  std::uint32_t Code = 0;
  std::string Text;
};
using Message = std::variant<OpenMessage, CallMessage, OpenedMessage, ReplyMessage, ErrorMessage>;

enum class FrameStatus {
  Complete,    // Payload and Consumed are set
  Incomplete,  // more bytes are needed
  Empty,       // the header announces no payload
  Oversized,   // the header announces more than the limit
};
struct Frame {
  FrameStatus Status = FrameStatus::Incomplete;
  std::uint32_t Announced = 0;  // the payload size the header gives (once it is whole)
  std::span<const std::uint8_t> Payload;
  std::size_t Consumed = 0;  // header and payload
};
// The first frame of buffer, which may hold less than one frame or more.
Frame SplitFrame(std::span<const std::uint8_t> buffer, std::uint32_t limit = kMaxPayload);

// Raises EWireError naming what is wrong and where.
Message DecodeMessage(std::span<const std::uint8_t> payload);
// A whole frame, header included. Raises EOleError for a value that cannot travel (an
// automation object) and EWireError when the payload would pass kMaxPayload.
Bytes EncodeFrame(const Message& message);
// A message as plain words, for logs: "Call Request (1 argument)".
std::string Describe(const Message& message);

// An exception caught while serving a call, in the form it travels in.
ErrorMessage ErrorFromException(const std::exception& error);
// Raises the exception that error describes: the class the server raised when the client
// knows it, else its nearest ordinary ancestor, with the server's message and code.
[[noreturn]] void RaiseError(const ErrorMessage& error);

}  // namespace krp::wire
