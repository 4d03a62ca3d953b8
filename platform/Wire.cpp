/*
 * Turns the five message kinds into length-prefixed frames and back. Writer appends little-endian
 * numbers, counted strings and tagged variants to one growing byte vector. EncodeFrame first
 * writes a zero header, then the payload, then patches the header with the payload length. Reader
 * walks a span with a cursor; every read checks the bytes left and fails with EWireError naming
 * the offset. DecodeMessage reads a kind byte and that kind's fields, and requires the payload to
 * be used up exactly. ErrorFromException and RaiseError map exception classes to names and back,
 * using the same set of names.
 */
#include "platform/Wire.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace krp::wire {
namespace {

// The first byte of every payload. Each server answer repeats its request's code with the high bit
// set (Open 0x01, Opened 0x81), and 0xFF is the error answer.
enum MessageKind : std::uint8_t {
  kOpen = 0x01,
  kCall = 0x02,
  kOpened = 0x81,
  kReply = 0x82,
  kError = 0xFF,
};

// An array's type code on the wire. Every element is written as its own tagged variant, so the
// array flag is always combined with varVariant.
constexpr std::uint16_t kArrayOfVariants = varArray | varVariant;
// Each encoded variant takes at least its two-byte type code, so an array cannot hold
// more elements than half the bytes that are left: the check that keeps a forged count
// from allocating more than the frame could fill.
constexpr std::size_t kMinVariantSize = 2;

// ----------------------------------------------------------------------------- writing

class Writer {
 public:
  // Copies the value's bytes and reverses them on big-endian hosts, so the wire is little-endian
  // everywhere; for example, uint16 0x0102 goes out as 02 01. Floats travel as their in-memory
  // bits in the same order.
  template <typename T>
  void Number(T value) {
    static_assert(std::is_arithmetic_v<T>);
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
    Raw(raw, sizeof(T));
  }
  void Raw(const void* data, std::size_t size) {
    // An empty string_view may carry a null data pointer, so memcpy is never reached with zero
    // bytes.
    if (size == 0) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
  }
  void Text(std::string_view text) {
    Count(text.size());
    Raw(text.data(), text.size());
  }
  // Lengths go out as uint32. Anything over kMaxPayload could never fit a frame, so it is refused
  // before the cast could cut it short.
  void Count(std::size_t count) {
    if (count > kMaxPayload) throw EWireError("a value is larger than a frame may be");
    Number(static_cast<std::uint32_t>(count));
  }

  void Value(const Variant& given, int depth) {
    // Deref makes a by-reference variant send the value it refers to. Arrays skip the plain type
    // code because they go out under kArrayOfVariants.
    const Variant& value = given.Deref();
    const std::uint16_t type = value.ValueType();
    if (value.IsArray()) {
      Array(*value.ArrayData(), depth);
      return;
    }
    // The type code comes before every scalar; varEmpty and varNull carry nothing after it.
    Number(type);
    switch (type) {
      case varEmpty:
      case varNull:
        return;
      case varSmallint:
        return Number(static_cast<std::int16_t>(value.AsInt64()));
      case varInteger:
        return Number(static_cast<std::int32_t>(value.AsInt64()));
      case varShortInt:
        return Number(static_cast<std::int8_t>(value.AsInt64()));
      case varByte:
        return Number(static_cast<std::uint8_t>(value.AsInt64()));
      case varWord:
        return Number(static_cast<std::uint16_t>(value.AsInt64()));
      case varLongWord:
        return Number(static_cast<std::uint32_t>(value.AsInt64()));
      // Both 64-bit kinds send the same 64 bits from AsInt64, and the type code tells them apart.
      case varInt64:
      case varUInt64:
        return Number(value.AsInt64());
      case varBoolean:
        return Number(static_cast<std::uint8_t>(value.AsBoolean() ? 1 : 0));
      case varSingle:
        return Number(static_cast<float>(value.AsDouble()));
      case varDouble:
      case varCurrency:
      case varDate:
        return Number(value.AsDouble());
      // The count is in UTF-16 units, not bytes. On a little-endian host the buffer is already in
      // wire order and is copied in one go: 3 units send a count of 3, then 6 bytes.
      case varOleStr: {
        const WideString text = value.AsWideString();
        Count(text.size());
        if constexpr (std::endian::native == std::endian::little) {
          Raw(text.data(), text.size() * 2);
        } else {
          for (char16_t unit : text) Number(static_cast<std::uint16_t>(unit));
        }
        return;
      }
      case varString:
        return Text(value.AsString());
      case varDispatch:
        throw EOleError("An automation object cannot be passed over the connection");
      default:
        throw EOleError("A variant of type " + Variant::TypeName(type) +
                        " cannot be passed over the connection");
    }
  }

  // The reader's limits hold for writing too, so that whatever is sent can be read.
  void Array(const VariantArray& array, int depth) {
    // Depth counts the enclosing arrays. A top-level argument is depth 0, so arrays may nest
    // kMaxNesting levels and the next one is refused, exactly as Reader::Array refuses it.
    if (depth >= kMaxNesting)
      throw EWireError("arrays nest deeper than " + std::to_string(kMaxNesting) + " levels");
    if (array.DimCount() > kMaxDimensions)
      throw EWireError("an array has more than " + std::to_string(kMaxDimensions) + " dimensions");
    // Layout: type code, one byte of dimension count, an int32 low and high bound per dimension,
    // then every element as a full variant in Elements() order.
    Number(kArrayOfVariants);
    Number(static_cast<std::uint8_t>(array.DimCount()));
    for (const ArrayBound& bound : array.Bounds()) {
      Number(static_cast<std::int32_t>(bound.Lo));
      Number(static_cast<std::int32_t>(bound.Hi));
    }
    for (const Variant& element : array.Elements()) Value(element, depth + 1);
  }

  void Reserve(std::size_t size) { bytes_.reserve(size); }
  // Moves the buffer out, leaving the writer empty.
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// ----------------------------------------------------------------------------- reading

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // at_ never passes the span's end, because every read compares with Left() before advancing.
  std::size_t Left() const { return bytes_.size() - at_; }
  std::size_t At() const { return at_; }

  // The offset is where the cursor stands, after every field already consumed.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EWireError(what + " at byte " + std::to_string(at_) + " of the payload");
  }

  template <typename T>
  T Number() {
    static_assert(std::is_arithmetic_v<T>);
    // Checking first makes a truncated payload fail instead of reading past the span.
    if (Left() < sizeof(T)) Fail("the message ends inside a value");
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, bytes_.data() + at_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
    at_ += sizeof(T);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  // Returns a view into the caller's payload, not a copy, valid only as long as that buffer.
  std::span<const std::uint8_t> Raw(std::size_t size) {
    if (Left() < size) Fail("the message ends inside a value");
    auto part = bytes_.subspan(at_, size);
    at_ += size;
    return part;
  }
  std::string Text() {
    // Raw refuses a length beyond what is left, so a forged length never allocates more than the
    // payload holds.
    auto size = Number<std::uint32_t>();
    auto part = Raw(size);
    return std::string(part.begin(), part.end());
  }
  bool Flag() {
    auto flag = Number<std::uint8_t>();
    // Only 0 and 1 are accepted, so each boolean has a single encoding.
    if (flag > 1) Fail("a flag is neither 0 nor 1");
    return flag == 1;
  }

  Variant Value(int depth) {
    // Each integer kind is rebuilt under its own type code, so a round trip keeps the variant's
    // type. Array codes other than kArrayOfVariants fall to the unknown-type failure.
    const auto type = Number<std::uint16_t>();
    switch (type) {
      case varEmpty:
        return Variant();
      case varNull:
        return Variant::Null();
      case varSmallint:
        return Variant::FromInteger(varSmallint, Number<std::int16_t>());
      case varInteger:
        return Variant::FromInteger(varInteger, Number<std::int32_t>());
      case varShortInt:
        return Variant::FromInteger(varShortInt, Number<std::int8_t>());
      case varByte:
        return Variant::FromInteger(varByte, Number<std::uint8_t>());
      case varWord:
        return Variant::FromInteger(varWord, Number<std::uint16_t>());
      case varLongWord:
        return Variant::FromInteger(varLongWord, Number<std::uint32_t>());
      case varInt64:
        return Variant::FromInteger(varInt64, Number<std::int64_t>());
      case varUInt64:
        return Variant::FromInteger(varUInt64, Number<std::int64_t>());
      case varBoolean:
        return Variant(Flag());
      case varSingle:
        return Variant(Number<float>());
      case varDouble:
        return Variant(Number<double>());
      case varCurrency:
        return Variant::FromCurrency(Number<double>());
      case varDate:
        return Variant::FromDate(Number<double>());
      case varOleStr: {
        const auto units = Number<std::uint32_t>();
        // Checked before the WideString is allocated: with 10 bytes left, at most 5 units can
        // follow.
        if (units > Left() / 2) Fail("a wide string is longer than the message");
        WideString text(units, u'\0');
        if constexpr (std::endian::native == std::endian::little) {
          auto bytes = Raw(std::size_t{units} * 2);
          std::memcpy(text.data(), bytes.data(), bytes.size());
        } else {
          for (char16_t& unit : text) unit = static_cast<char16_t>(Number<std::uint16_t>());
        }
        return Variant(std::move(text));
      }
      case varString:
        return Variant(AnsiString(Text()));
      case kArrayOfVariants:
        return Array(depth);
      default:
        Fail("unknown variant type " + std::to_string(type));
    }
  }

  Variant Array(int depth) {
    if (depth >= kMaxNesting)
      Fail("arrays nest deeper than " + std::to_string(kMaxNesting) + " levels");
    const auto dims = Number<std::uint8_t>();
    // A dimension count of 0 is refused here.
    if (dims == 0 || dims > kMaxDimensions)
      Fail("an array has " + std::to_string(dims) + " dimensions");
    std::vector<ArrayBound> bounds;
    std::size_t count = 1;
    // The most elements the remaining bytes could hold, at 2 bytes each at least. With 100 bytes
    // left, room is 50; bounds [0..9] x [0..9] fail at the second dimension, since 10 > 50 / 10.
    const std::size_t room = Left() / kMinVariantSize;
    for (int d = 0; d < dims; ++d) {
      const auto lo = Number<std::int32_t>();
      const auto hi = Number<std::int32_t>();
      // Widened to 64 bits so hi - lo + 1 cannot overflow: lo = INT32_MIN, hi = INT32_MAX gives
      // 2^32. hi = lo - 1 gives 0, an empty dimension.
      const std::int64_t extent = std::int64_t{hi} - lo + 1;
      if (extent < 0) Fail("an array's high bound is below its low bound");
      // An empty dimension keeps the count at 0 whatever the others say, so each one is
      // held to what an array may have on its own.
      if (extent > VariantArray::kMaxDimensionCount)
        Fail("an array's dimension has more elements than an array may have");
      // The division form keeps count * extent from overflowing. Skipping extent 0 avoids dividing
      // by zero, and the count then drops to 0.
      if (extent != 0 && count > room / static_cast<std::size_t>(extent))
        Fail("an array announces more elements than the message holds");
      count *= static_cast<std::size_t>(extent);
      bounds.push_back({lo, hi});
    }
    VariantArray array(std::move(bounds));
    // Elements are read in Elements() order, the same order the writer walks.
    for (Variant& element : array.Elements()) element = Value(depth + 1);
    return Variant::FromArray(std::move(array));
  }

  void End() const {
    // Trailing bytes mean the payload and its contents disagree, so they are an error, not
    // something to ignore.
    if (Left() != 0) Fail(std::to_string(Left()) + " bytes follow the message");
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The byte values must stay those KindToByte writes: 0 method, 1 get, 2 put.
InvokeKind KindFromByte(Reader& reader) {
  switch (reader.Number<std::uint8_t>()) {
    case 0:
      return InvokeKind::Method;
    case 1:
      return InvokeKind::PropertyGet;
    case 2:
      return InvokeKind::PropertyPut;
    default:
      reader.Fail("unknown call kind");
  }
}

std::uint8_t KindToByte(InvokeKind kind) {
  switch (kind) {
    case InvokeKind::Method:
      return 0;
    case InvokeKind::PropertyGet:
      return 1;
    case InvokeKind::PropertyPut:
      return 2;
  }
  return 0;
}

// Assembles the length byte by byte, so host order does not matter: 00 01 00 00 reads as 256.
std::uint32_t ReadLength(std::span<const std::uint8_t> header) {
  return std::uint32_t{header[0]} | std::uint32_t{header[1]} << 8 | std::uint32_t{header[2]} << 16 |
         std::uint32_t{header[3]} << 24;
}

}  // namespace

// With fewer than 4 bytes the default Incomplete frame comes back with Announced 0. Empty and
// Oversized are decided from the header alone, before any payload arrives. Complete needs every
// announced byte: a 10-byte buffer announcing 5 gives Complete with Consumed 9, and the last byte
// is left for the next frame. Otherwise the frame stays Incomplete, with Announced telling how
// much to wait for.
Frame SplitFrame(std::span<const std::uint8_t> buffer, std::uint32_t limit) {
  Frame frame;
  if (buffer.size() < kHeaderSize) return frame;
  frame.Announced = ReadLength(buffer.first(kHeaderSize));
  if (frame.Announced == 0) {
    frame.Status = FrameStatus::Empty;
  } else if (frame.Announced > limit) {
    frame.Status = FrameStatus::Oversized;
  } else if (buffer.size() - kHeaderSize >= frame.Announced) {
    frame.Status = FrameStatus::Complete;
    frame.Payload = buffer.subspan(kHeaderSize, frame.Announced);
    frame.Consumed = kHeaderSize + frame.Announced;
  }
  return frame;
}

Message DecodeMessage(std::span<const std::uint8_t> payload) {
  Reader reader(payload);
  const auto kind = reader.Number<std::uint8_t>();
  Message message;
  switch (kind) {
    case kOpen: {
      auto magic = reader.Raw(sizeof kMagic);
      if (std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) reader.Fail("no KRPW mark");
      OpenMessage open;
      open.Version = reader.Number<std::uint8_t>();
      open.ObjectName = reader.Text();
      message = std::move(open);
      break;
    }
    case kCall: {
      CallMessage call;
      call.Kind = KindFromByte(reader);
      call.Member = reader.Text();
      const auto count = reader.Number<std::uint16_t>();
      // Each argument needs its flag byte and a two-byte type code at least, so with 30 bytes left
      // at most 10 can be announced. This keeps reserve() bounded by the payload.
      if (count > reader.Left() / (1 + kMinVariantSize))
        reader.Fail("more arguments are announced than the message holds");
      call.Args.reserve(count);
      for (int i = 0; i < count; ++i) {
        Argument argument;
        argument.ByRef = reader.Flag();
        argument.Value = reader.Value(0);
        call.Args.push_back(std::move(argument));
      }
      message = std::move(call);
      break;
    }
    case kOpened:
      message = OpenedMessage{};
      break;
    case kReply: {
      ReplyMessage reply;
      reply.Result = reader.Value(0);
      const auto count = reader.Number<std::uint16_t>();
      // Each out value takes a two-byte index plus at least a two-byte type code, hence 4 bytes
      // apiece.
      if (count > reader.Left() / (2 + kMinVariantSize))
        reader.Fail("more out values are announced than the message holds");
      for (int i = 0; i < count; ++i) {
        OutValue out;
        out.Index = reader.Number<std::uint16_t>();
        out.Value = reader.Value(0);
        reply.Outs.push_back(std::move(out));
      }
      message = std::move(reply);
      break;
    }
    case kError: {
      ErrorMessage error;
      error.Class = reader.Text();
      error.Code = reader.Number<std::uint32_t>();
      error.Text = reader.Text();
      message = std::move(error);
      break;
    }
    default:
      reader.Fail("unknown message kind " + std::to_string(kind));
  }
  // Every kind, Opened included, must fill the payload exactly.
  reader.End();
  return message;
}

Bytes EncodeFrame(const Message& message) {
  Writer writer;
  // The 512 bytes are only a first allocation; the vector grows as needed.
  writer.Reserve(512);
  writer.Number(std::uint32_t{0});  // the length, filled in below
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, OpenMessage>) {
          writer.Number(static_cast<std::uint8_t>(kOpen));
          writer.Raw(kMagic, sizeof kMagic);
          writer.Number(m.Version);
          writer.Text(m.ObjectName);
        } else if constexpr (std::is_same_v<M, CallMessage>) {
          writer.Number(static_cast<std::uint8_t>(kCall));
          writer.Number(KindToByte(m.Kind));
          writer.Text(m.Member);
          // The count goes out as uint16, so a larger vector would wrap in the cast.
          if (m.Args.size() > std::numeric_limits<std::uint16_t>::max())
            throw EWireError("a call has more than 65535 arguments");
          writer.Number(static_cast<std::uint16_t>(m.Args.size()));
          for (const Argument& argument : m.Args) {
            writer.Number(static_cast<std::uint8_t>(argument.ByRef ? 1 : 0));
            writer.Value(argument.Value, 0);
          }
        } else if constexpr (std::is_same_v<M, OpenedMessage>) {
          writer.Number(static_cast<std::uint8_t>(kOpened));
        } else if constexpr (std::is_same_v<M, ReplyMessage>) {
          writer.Number(static_cast<std::uint8_t>(kReply));
          writer.Value(m.Result, 0);
          if (m.Outs.size() > std::numeric_limits<std::uint16_t>::max())
            throw EWireError("a reply has more than 65535 out values");
          writer.Number(static_cast<std::uint16_t>(m.Outs.size()));
          for (const OutValue& out : m.Outs) {
            writer.Number(out.Index);
            writer.Value(out.Value, 0);
          }
        } else {
          writer.Number(static_cast<std::uint8_t>(kError));
          writer.Text(m.Class);
          writer.Number(m.Code);
          writer.Text(m.Text);
        }
      },
      message);
  Bytes bytes = writer.Take();
  // The size is known only once the whole message is built. A throw here drops the bytes, so
  // nothing is sent.
  const std::size_t payload = bytes.size() - kHeaderSize;
  if (payload > kMaxPayload)
    throw EWireError("a message of " + std::to_string(payload) +
                     " bytes is larger than a frame may be (" + std::to_string(kMaxPayload) + ")");
  // Little-endian, as ReadLength expects: a 300-byte payload gives 2C 01 00 00.
  for (std::size_t i = 0; i < kHeaderSize; ++i)
    bytes[i] = static_cast<std::uint8_t>(payload >> (8 * i));
  return bytes;
}

std::string Describe(const Message& message) {
  // Adds an "s" for any count but 1, so 0 reads "0 arguments".
  auto plural = [](std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return std::visit(
      [&](const auto& m) -> std::string {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, OpenMessage>) {
          return "Open " + m.ObjectName;
        } else if constexpr (std::is_same_v<M, CallMessage>) {
          // Any kind other than Method or PropertyGet is described as a Put.
          const char* kind = m.Kind == InvokeKind::Method        ? "Call "
                             : m.Kind == InvokeKind::PropertyGet ? "Get "
                                                                 : "Put ";
          return kind + m.Member + " (" + plural(m.Args.size(), "argument") + ")";
        } else if constexpr (std::is_same_v<M, OpenedMessage>) {
          return "Opened";
        } else if constexpr (std::is_same_v<M, ReplyMessage>) {
          return "Reply (" + plural(m.Outs.size(), "out value") + ")";
        } else {
          return "Error " + m.Class + ": " + m.Text;
        }
      },
      message);
}

// The classes a client can raise again, most derived first: a server exception of any
// other class travels as its nearest ancestor in this list.
ErrorMessage ErrorFromException(const std::exception& error) {
  // The first cast that matches decides the class. A class further down the list is reached only
  // when every earlier cast fails. Code stays 0 for every class but EOleSysError.
  ErrorMessage message;
  message.Text = error.what();
  if (const auto* ole = dynamic_cast<const EOleSysError*>(&error)) {
    message.Class = "EOleSysError";
    message.Code = static_cast<std::uint32_t>(ole->ErrorCode);
  } else if (dynamic_cast<const EOleError*>(&error)) {
    message.Class = "EOleError";
  } else if (dynamic_cast<const EVariantTypeCastError*>(&error)) {
    message.Class = "EVariantTypeCastError";
  } else if (dynamic_cast<const EVariantBadIndexError*>(&error)) {
    message.Class = "EVariantBadIndexError";
  } else if (dynamic_cast<const EVariantError*>(&error)) {
    message.Class = "EVariantError";
  } else if (dynamic_cast<const EConvertError*>(&error)) {
    message.Class = "EConvertError";
  } else if (dynamic_cast<const EAbstractError*>(&error)) {
    message.Class = "EAbstractError";
  } else {
    // Whatever else went wrong on the server is, to the client, the server's trouble: an
    // ordinary error it can show, never a fault that tears through the form.
    message.Class = "Exception";
  }
  return message;
}

void RaiseError(const ErrorMessage& error) {
  // Class names are compared exactly as ErrorFromException writes them. An unknown or empty name
  // raises a plain Exception, and Code reaches only EOleSysError.
  const std::string& c = error.Class;
  const std::string& text = error.Text;
  if (c == "EOleSysError") throw EOleSysError(text, static_cast<long>(error.Code));
  if (c == "EOleError") throw EOleError(text);
  if (c == "EVariantTypeCastError") throw EVariantTypeCastError(text);
  if (c == "EVariantBadIndexError") throw EVariantBadIndexError(text);
  if (c == "EVariantError") throw EVariantError(text);
  if (c == "EConvertError") throw EConvertError(text);
  if (c == "EAbstractError") throw EAbstractError(text);
  throw Exception(text);
}

}  // namespace krp::wire
