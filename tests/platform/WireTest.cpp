/*
 * Checks the binary wire protocol. EncodeFrame turns a message (open, opened, call, reply or
 * error) into a length-prefixed frame. SplitFrame cuts whole frames out of a receive buffer under
 * a size limit. DecodeMessage reads a payload back into the Message variant or raises EWireError
 * naming the fault. Values travel with their Variant type, bounds and contents, so decoding and
 * encoding again gives the same bytes; nesting depth and payload size are limited alike on both
 * sides, objects are refused before sending, and ErrorFromException with RaiseError carry an
 * exception's class, text and code across.
 */
#include "platform/Wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

namespace krp::wire {
namespace {

// Drops the kHeaderSize bytes in front of the payload, because DecodeMessage reads a payload
// without its header.
Bytes Payload(const Message& message) {
  Bytes frame = EncodeFrame(message);
  return Bytes(frame.begin() + kHeaderSize, frame.end());
}

// Writes lower-case hex pairs separated by single spaces, the form of the expected frame strings.
std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Reads two hex digits every three characters, skipping the space between them. The condition
// amounts to i < size, so empty text gives no bytes and a last pair with no space after it is
// still read.
Bytes FromHex(std::string_view text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size() + 1; i += 3)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// Every kind of value a call can carry, nested as a report request nests its arrays.
Variant EveryKind() {
  // Bounds 1..2 by -1..1 give 6 elements, filled with 0 to 5 in storage order, so any mix-up of
  // element order on either side shows.
  VariantArray grid({{1, 2}, {-1, 1}});
  for (std::size_t i = 0; i < grid.Elements().size(); ++i)
    grid.Elements()[i] = Variant(static_cast<int>(i));
  // Holds the extremes of each integer width, an infinite double, a wide string with a character
  // outside the BMP and a control character, raw ANSI bytes, an empty string, an empty array, and
  // an array with low bound 5 holding one with low bound 1.
  return Variant::ArrayOf({Variant(),
                           Variant::Null(),
                           Variant::FromInteger(varSmallint, -32768),
                           Variant(std::numeric_limits<std::int32_t>::min()),
                           Variant::FromInteger(varShortInt, -128),
                           Variant::FromInteger(varByte, 255),
                           Variant::FromInteger(varWord, 65535),
                           Variant::FromInteger(varLongWord, 4294967295LL),
                           Variant(std::numeric_limits<long long>::min()),
                           Variant(std::numeric_limits<unsigned long long>::max()),
                           Variant(true),
                           Variant(false),
                           Variant(1.5f),
                           Variant(-std::numeric_limits<double>::infinity()),
                           Variant::FromCurrency(12.3456),
                           Variant::FromDate(38000.75),
                           Variant(u"寬字串 \U0001F600 \u0003"),
                           Variant(AnsiString("\xB3\x5C\x04")),
                           Variant(AnsiString()),
                           Variant::CreateArray(0, -1),
                           Variant::FromArray(std::move(grid)),
                           Variant::ArrayOf({Variant::ArrayOf({u"a", u"b"}, 1)}, 5)});
}

TEST(WireTest, EveryKindOfValueTravelsWithItsTypeBoundsAndValue) {
  // A PropertyPut with one by-value and one by-reference argument, so the call kind and each ByRef
  // flag must both come back.
  CallMessage call{InvokeKind::PropertyPut, "Request", {{EveryKind(), false}, {Variant(7), true}}};
  Bytes payload = Payload(call);
  Message decoded = DecodeMessage(payload);
  auto* back = std::get_if<CallMessage>(&decoded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Kind, InvokeKind::PropertyPut);
  EXPECT_EQ(back->Member, "Request");
  ASSERT_EQ(back->Args.size(), 2u);
  EXPECT_EQ(back->Args[0].Value, EveryKind());  // identity of type and value, element by element
  EXPECT_FALSE(back->Args[0].ByRef);
  EXPECT_TRUE(back->Args[1].ByRef);
  // One encoding per message: what was read writes back to the same bytes.
  EXPECT_EQ(Payload(*back), payload);

  // A NaN keeps its bits, which equality cannot show.
  ReplyMessage reply{Variant(std::nan("")), {{3, Variant(u"out")}}};
  // NaN never equals itself, so isnan checks the result, while the out index 3 and its value are
  // compared directly.
  auto* nan = std::get_if<ReplyMessage>(&(decoded = DecodeMessage(Payload(reply))));
  ASSERT_NE(nan, nullptr);
  EXPECT_TRUE(std::isnan(nan->Result.AsDouble()));
  EXPECT_EQ(nan->Outs[0].Index, 3);
  EXPECT_EQ(nan->Outs[0].Value, Variant(u"out"));
}

TEST(WireTest, TheBytesAreTheDocumentedOnes) {
  // The worked example of docs/wire.md: a call of Request with one by-reference Integer 5
  // and an array [1..1] holding the wide string "A".
  Variant array = Variant::CreateArray(1, 1);
  array[1] = Variant(u"A");
  CallMessage call{InvokeKind::Method, "Request", {{Variant(5), true}, {array, false}}};
  // The expected string is the documented layout byte for byte, so any change in field order or
  // width shows here as a different string.
  EXPECT_EQ(Hex(EncodeFrame(call)),
            "2a 00 00 00 02 00 07 00 00 00 52 65 71 75 65 73 74 02 00 01 03 00 05 00 00 00 00 0c "
            "20 01 01 00 00 "
            "00 01 00 00 00 08 00 01 00 00 00 41 00");
  EXPECT_EQ(Hex(EncodeFrame(OpenMessage{"A.B"})),
            "0d 00 00 00 01 4b 52 50 57 01 03 00 00 00 41 2e 42");
  EXPECT_EQ(Hex(EncodeFrame(ErrorMessage{"EOleError", 0, "x"})),
            "17 00 00 00 ff 09 00 00 00 45 4f 6c 65 45 72 72 6f 72 00 00 00 00 01 00 00 00 78");
}

TEST(WireTest, AFrameIsSplitOnlyWhenWholeAndWithinTheLimit) {
  Bytes frame = EncodeFrame(OpenedMessage{});
  Bytes two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  // With two frames back to back, SplitFrame takes only the first, reports its size as Consumed
  // and leaves the rest for the next call. The Opened message's payload is one byte, its kind.
  Frame first = SplitFrame(two);
  EXPECT_EQ(first.Status, FrameStatus::Complete);
  EXPECT_EQ(first.Consumed, frame.size());
  EXPECT_EQ(first.Payload.size(), 1u);

  struct Case {
    Bytes Buffer;
    FrameStatus Status;
  } cases[] = {
      {{}, FrameStatus::Incomplete},
      {{1, 0, 0}, FrameStatus::Incomplete},
      {{2, 0, 0, 0, 0x81}, FrameStatus::Incomplete},
      {{0, 0, 0, 0}, FrameStatus::Empty},
      {{1, 0, 0x40, 0}, FrameStatus::Oversized},       // 4 MiB + 1
      {{0, 0, 0x40, 0}, FrameStatus::Incomplete},      // exactly the limit is allowed
      {{'G', 'E', 'T', ' '}, FrameStatus::Oversized},  // a client of another protocol
  };
  // A zero length prefix is Empty. A length one above the limit is Oversized as soon as the four
  // prefix bytes are there, without waiting for the body. Four text bytes read as a length are far
  // above the limit, so a client speaking another protocol is turned away at once.
  for (const Case& c : cases) EXPECT_EQ(SplitFrame(c.Buffer).Status, c.Status) << Hex(c.Buffer);
}

TEST(WireTest, MalformedPayloadsAreRefusedSayingWhatIsWrong) {
  struct Case {
    const char* Hex;
    const char* Says;
  } cases[] = {
      {"", "ends inside a value"},
      {"07", "unknown message kind 7"},
      {"01 4b 52 50 58 01 00 00 00 00", "no KRPW mark"},
      {"01 4b 52 50 57 01 09 00 00 00 41", "ends inside a value"},  // name longer than the message
      {"02 03 00 00 00 00 00 00", "unknown call kind"},
      {"02 00 00 00 00 00 01 00 02", "more arguments are announced"},
      {"02 00 00 00 00 00 01 00 02 00 00", "a flag is neither 0 nor 1"},
      {"02 00 00 00 00 00 01 00 00 0b 00 02", "a flag is neither 0 nor 1"},  // Boolean 2
      {"02 00 00 00 00 00 01 00 00 0e 00", "unknown variant type 14"},       // Decimal
      {"02 00 00 00 00 00 01 00 00 09 00", "unknown variant type 9"},        // an object
      {"82 03 00 05 00 00", "ends inside a value"},                          // Integer cut short
      {"82 08 00 ff ff ff ff", "wide string is longer"},
      {"82 0c 20 00", "has 0 dimensions"},
      {"82 0c 20 21", "has 33 dimensions"},
      {"82 0c 20 01 05 00 00 00 03 00 00 00", "high bound is below"},
      {"82 0c 20 01 00 00 00 00 fe ff ff 7f 00 00", "more elements than the message holds"},
      {"82 0c 20 02 00 00 00 00 ff ff 00 00 00 00 00 00 ff ff 00 00",
       "more elements than the message holds"},
      // an empty dimension beside one of 2^32 elements
      {"82 0c 20 02 00 00 00 00 ff ff ff ff 00 00 00 80 ff ff ff 7f",
       "more elements than an array may have"},
      {"82 00 00 00 00 00", "1 bytes follow"},
      {"81 00", "1 bytes follow"},
  };
  // Each payload must raise EWireError whose text contains the expected phrase. A payload that
  // decodes, or any other exception, fails the test.
  for (const Case& c : cases) {
    try {
      DecodeMessage(FromHex(c.Hex));
      ADD_FAILURE() << c.Hex << " was read";
    } catch (const EWireError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos)
          << c.Hex << ": " << error.what();
    }
  }
}

TEST(WireTest, NestingIsBoundedAlikeForWritingAndReading) {
  // Wraps the integer 1 in the given number of one-element arrays, so the depth equals levels.
  auto nested = [](int levels) {
    Variant value = Variant(1);
    for (int i = 0; i < levels; ++i) value = Variant::ArrayOf({value});
    return value;
  };
  // kMaxNesting levels still encode and decode. One level more is already refused by the writer,
  // so nothing is sent that the reader would reject.
  Bytes deepest = Payload(ReplyMessage{nested(kMaxNesting), {}});
  EXPECT_EQ(std::get<ReplyMessage>(DecodeMessage(deepest)).Result, nested(kMaxNesting));
  EXPECT_THROW(EncodeFrame(ReplyMessage{nested(kMaxNesting + 1), {}}), EWireError);
  // The same depth forged by hand: refused before the stack grows.
  Bytes forged{0x82};
  for (int i = 0; i < 100000; ++i)
    forged.insert(forged.end(), {0x0c, 0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_THROW(DecodeMessage(forged), EWireError);
}

TEST(WireTest, WhatCannotTravelIsRefusedBeforeAnythingIsSent) {
  // An object reference cannot travel, at top level or inside an array, and raises EOleError. Text
  // of kMaxPayload bytes plus its framing is over the limit and raises EWireError while encoding.
  DispatchPtr object = std::make_shared<DispatchObject>("Local.Object");
  EXPECT_THROW(EncodeFrame(CallMessage{InvokeKind::Method, "X", {{Variant(object), false}}}),
               EOleError);
  EXPECT_THROW(EncodeFrame(ReplyMessage{Variant::ArrayOf({Variant(object)}), {}}), EOleError);
  EXPECT_THROW(EncodeFrame(ReplyMessage{Variant(AnsiString(kMaxPayload, 'x')), {}}), EWireError);
}

TEST(WireTest, AnErrorIsRaisedAgainAsItsClassWithItsMessageAndCode) {
  struct Case {
    std::exception_ptr Raised;
    const std::type_info& Arrives;
  } cases[] = {
      {std::make_exception_ptr(EOleSysError("Unknown name", DISP_E_UNKNOWNNAME)),
       typeid(EOleSysError)},
      {std::make_exception_ptr(EOleError("GetPower: expects")), typeid(EOleError)},
      {std::make_exception_ptr(EVariantTypeCastError("Could not convert")),
       typeid(EVariantTypeCastError)},
      {std::make_exception_ptr(EVariantBadIndexError("index")), typeid(EVariantBadIndexError)},
      {std::make_exception_ptr(EVariantError("bounds")), typeid(EVariantError)},
      {std::make_exception_ptr(EConvertError("not a date")), typeid(EConvertError)},
      {std::make_exception_ptr(EAbstractError("abstract")), typeid(EAbstractError)},
      // A class the client does not know arrives as its nearest ancestor it knows.
      {std::make_exception_ptr(EJsonError("bad", 3)), typeid(Exception)},
      // A fault that is no ordinary exception is the server's trouble: an ordinary one.
      {std::make_exception_ptr(std::logic_error("broken")), typeid(Exception)},
  };
  // Each exception is turned into an ErrorMessage, encoded and decoded, then raised again. The
  // class that arrives, its text and, for EOleSysError, its code must match what was thrown.
  for (const Case& c : cases) {
    ErrorMessage travelled;
    std::string text;
    long code = 0;
    try {
      std::rethrow_exception(c.Raised);
    } catch (const std::exception& error) {
      text = error.what();
      // Only EOleSysError carries a code; for every other class it stays 0.
      if (auto* ole = dynamic_cast<const EOleSysError*>(&error)) code = ole->ErrorCode;
      travelled = std::get<ErrorMessage>(DecodeMessage(Payload(ErrorFromException(error))));
    }
    try {
      RaiseError(travelled);
    } catch (const Exception& arrived) {
      EXPECT_EQ(typeid(arrived), c.Arrives) << text;
      EXPECT_EQ(std::string(arrived.what()), text);
      if (auto* ole = dynamic_cast<const EOleSysError*>(&arrived)) {
        EXPECT_EQ(ole->ErrorCode, code);
      }
    }
  }
}

}  // namespace
}  // namespace krp::wire
