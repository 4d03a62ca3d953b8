/*
 * Tests Variant conversions and arrays. It covers AsString, AsInteger, AsBoolean and AsDateTime
 * across the kinds, and refusals raised as EVariantTypeCastError with the platform's message text.
 * It also covers one- and multi-dimensional arrays with their bounds, copy-on-write and Redim, and
 * bound checks made before anything is allocated. Last come by-reference Variants that write
 * through to their target. Wide and ANSI text convert through the current ANSI code page.
 */
#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

namespace krp {
namespace {

TEST(VariantConversion, ToText) {
  struct Case {
    Variant value;
    const char* text;
  } cases[] = {
      {Variant(), ""},
      {Variant::Null(), ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(42), "42"},
      {Variant::FromInteger(varSmallint, -7), "-7"},
      {Variant(1.5), "1.5"},
      {Variant(0.1), "0.1"},
      {Variant(1e20), "1E20"},
      {Variant(1.5e-7), "1.5E-7"},
      {Variant(123456789012345.0), "123456789012345"},
      {Variant("abc"), "abc"},
      {Variant(u"abc"), "abc"},
      {Variant::FromDate(EncodeDate(2004, 1, 2)), "2004/1/2"},
      {Variant::FromDate(EncodeDate(2004, 1, 2) + EncodeTime(8, 30, 5, 0)), "2004/1/2 8:30:05"},
  };
  // Exponents print as E20 and E-7 with no plus sign or padding. A date whose time part is zero
  // prints without a time.
  for (const auto& c : cases) EXPECT_EQ(c.value.AsString(), c.text) << Variant::TypeName(c.value.VType());
}

TEST(VariantConversion, WideTextGoesThroughTheAnsiCodePage) {
  Variant wide(u"細明體");
  EXPECT_EQ(wide.AsString(), Big5("細明體"));
  Variant ansi(Big5("細明體"));
  EXPECT_EQ(ansi.AsWideString(), u"細明體");
}

TEST(VariantConversion, ToInteger) {
  struct Case {
    Variant value;
    std::int32_t expected;
  } cases[] = {
      {Variant(), 0},           {Variant(true), -1},       {Variant(false), 0},     {Variant(7), 7},
      {Variant("12"), 12},      {Variant(" 12"), 12},      {Variant("-3"), -3},     {Variant(2.5), 2},
      {Variant(3.5), 4},        {Variant("2.5"), 2},       {Variant(u"99"), 99},    {Variant("true"), -1},
  };
  // Halves round to even: 2.5 gives 2 and 3.5 gives 4, and the text "2.5" does the same. true
  // converts to -1, and a leading blank is skipped.
  for (const auto& c : cases) EXPECT_EQ(c.value.AsInteger(), c.expected) << c.value.AsString();
}

TEST(VariantConversion, TextThatIsNoNumberRaises) {
  // Hexadecimal text is refused with either prefix, like any text that is not a decimal number.
  for (const char* text : {"", "abc", "12x", "$1F", "0x1F"}) {
    EXPECT_THROW(Variant(text).AsInteger(), EVariantTypeCastError) << text;
  }
  // Null raises, whereas Empty converts to 0.
  EXPECT_THROW(Variant::Null().AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Variant::Null().AsBoolean(), EVariantTypeCastError);
  try {
    Variant("abc").AsInteger();
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Could not convert variant of type (String) into type (Integer)");
  }
}

TEST(VariantConversion, ToBooleanAndDate) {
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("false").AsBoolean());
  // Any non-zero number is true.
  EXPECT_TRUE(Variant(2).AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
  EXPECT_THROW(Variant("maybe").AsBoolean(), EVariantTypeCastError);
  EXPECT_DOUBLE_EQ(Variant("2004/01/02").AsDateTime(), EncodeDate(2004, 1, 2));
  // An integer is taken unchanged as a day count.
  EXPECT_DOUBLE_EQ(Variant(38000).AsDateTime(), 38000.0);
  EXPECT_THROW(Variant("2004/02/30").AsDateTime(), EVariantTypeCastError);
  // A time of day with a negative part is no moment either, and says so as any other.
  EXPECT_THROW(Variant("2003/02/03 -34:04").AsDateTime(), EVariantTypeCastError);
}

TEST(VariantArray, OneDimensionBoundsAndCopyOnWrite) {
  Variant a = Variant::CreateArray(1, 3);
  EXPECT_TRUE(a.IsArray());
  EXPECT_EQ(a.VType(), varArray | varVariant);
  EXPECT_EQ(a.LowBound(), 1);
  EXPECT_EQ(a.HighBound(), 3);
  EXPECT_TRUE(a[2].IsEmpty());
  a[1] = "x";
  Variant copy = a;
  // The copy shares a's storage until it is written, then gets its own, so a still reads "x".
  copy[1] = "y";
  EXPECT_EQ(a[1].AsString(), "x");
  EXPECT_EQ(copy[1].AsString(), "y");
  // The valid indexes are 1..3, so one below and one above both raise.
  EXPECT_THROW(a[0], EVariantBadIndexError);
  EXPECT_THROW(a[4], EVariantBadIndexError);
  EXPECT_THROW(Variant(1)[0], EVariantError);
  // Redim moves only the high bound and keeps the elements already stored.
  a.Redim(4);
  EXPECT_EQ(a.HighBound(), 4);
  EXPECT_EQ(a[1].AsString(), "x");
}

TEST(VariantArray, TwoDimensions) {
  Variant grid = Variant::CreateArray({{0, 1}, {0, 2}});
  EXPECT_EQ(grid.DimCount(), 2);
  EXPECT_EQ(grid.HighBound(1), 1);
  EXPECT_EQ(grid.HighBound(2), 2);
  grid.At({1, 2}) = 211;
  grid.At({0, 2}) = "host";
  EXPECT_EQ(grid.At({1, 2}).AsInteger(), 211);
  EXPECT_EQ(grid.At({0, 2}).AsString(), "host");
  EXPECT_THROW(grid.At({2, 0}), EVariantBadIndexError);
  // A single index on a two-dimensional array is refused like an out-of-range one.
  EXPECT_THROW(grid[0], EVariantBadIndexError);
  // Dimensions are numbered from 1, so 3 is past the last.
  EXPECT_THROW(grid.HighBound(3), EVariantBadIndexError);
}

// Bounds whose element count does not fit, in one dimension or in all of them together,
// are refused as the platform refuses them, before anything is allocated.
TEST(VariantArray, BoundsWhoseCountDoesNotFitAreRefused) {
  // The cases are 64 dimensions; 2^32 elements; 2^31+1 elements, one more than INT32_MAX; three
  // dimensions of 2^31-1 each, whose product overflows; and a high bound two below the low. A high
  // bound one below the low, as in 0, -1, is allowed and means empty.
  const std::vector<std::vector<ArrayBound>> cases = {
      std::vector<ArrayBound>(64, ArrayBound{0, 1}),
      {{INT32_MIN, INT32_MAX}},
      {{INT32_MIN, 0}},
      {{0, INT32_MAX - 1}, {0, INT32_MAX - 1}, {0, INT32_MAX - 1}},
      {{5, 3}},
  };
  for (const auto& bounds : cases) {
    EXPECT_THROW(Variant::CreateArray(bounds), EVariantError) << bounds.size();
  }
  // Two items starting at INT32_MAX would need a high bound of 2^31. Starting at INT32_MAX-1, they
  // end exactly at INT32_MAX.
  EXPECT_THROW(Variant::ArrayOf({1, 2}, INT32_MAX), EVariantError);
  Variant list = Variant::ArrayOf({1, 2}, INT32_MAX - 1);
  EXPECT_EQ(list.HighBound(), INT32_MAX);
  EXPECT_EQ(list[INT32_MAX].AsInteger(), 2);
  Variant low = Variant::CreateArray(INT32_MIN, INT32_MIN);
  // INT32_MIN..INT32_MAX would be 2^32 elements, while INT32_MIN..INT32_MIN+2 is 3.
  EXPECT_THROW(low.Redim(INT32_MAX), EVariantError);
  low.Redim(INT32_MIN + 2);
  EXPECT_EQ(low.ElementCount(), 3u);
  // An empty dimension makes the others' size irrelevant: nothing is allocated.
  EXPECT_EQ(Variant::CreateArray({{0, -1}, {0, INT32_MAX - 1}}).ElementCount(), 0u);
}

TEST(VariantByRef, ReadsAndWritesTheTarget) {
  Variant target = 5;
  Variant ref = Variant::ByRef(target);
  EXPECT_TRUE(ref.IsByRef());
  EXPECT_EQ(ref.AsInteger(), 5);
  // AssignOut writes through to target, even turning it from an Integer into an array, and ref[1]
  // then indexes that array.
  ref.AssignOut(Variant::ArrayOf({"a", "b"}));
  EXPECT_TRUE(target.IsArray());
  EXPECT_EQ(ref[1].AsString(), "b");
}

}  // namespace
}  // namespace krp
