/*
 * Checks the JSON form of Variant values: what VariantToJson writes for each kind, that
 * VariantFromJson reads it back to an equal Variant, how plain JSON arrays and scalars map to
 * Variant kinds, and that EJsonError reports the offset of the fault. Kinds that JSON cannot tell
 * apart on its own are wrapped in a one-key object ("empty", "double", "date", "ansi", "lo",
 * "bounds"). Null, booleans, integers and wide strings stay bare. Bounds read from JSON are
 * checked so that no count overflows and no more is allocated than the items given.
 */
#include "platform/VariantJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace krp {
namespace {

// Builds a [0..1]×[1..3] array whose element (i, j) holds i*10+j, so row 0 is 1, 2, 3 and row 1 is
// 11, 12, 13, as the expected bounds/items JSON shows.
Variant TwoByThree() {
  Variant grid = Variant::CreateArray({{0, 1}, {1, 3}});
  for (int i = 0; i <= 1; ++i)
    for (int j = 1; j <= 3; ++j) grid.At({i, j}) = i * 10 + j;
  return grid;
}

TEST(VariantJson, RendersEveryKind) {
  struct Case {
    Variant value;
    const char* json;
  } cases[] = {
      {Variant(), R"({"empty":true})"},
      {Variant::Null(), "null"},
      {Variant(true), "true"},
      {Variant(-5), "-5"},
      {Variant::FromInteger(varByte, 200), "200"},
      {Variant(1.5), R"({"double":1.5})"},
      {Variant::FromDate(EncodeDateTime({2004, 1, 2, 8, 30, 0, 0})), R"({"date":"2004-01-02 08:30:00.000"})"},
      {Variant(u"a\u0003\"b"), R"("a\u0003\"b")"},
      {Variant(u"細明體"), "\"細明體\""},
      {Variant(Big5("細明體")), R"({"ansi":"細明體"})"},
      {Variant::ArrayOf({1, "x"}, 1), R"({"lo":1,"items":[1,{"ansi":"x"}]})"},
      {Variant::CreateArray(0, -1), R"({"lo":0,"items":[]})"},
      {TwoByThree(), R"({"bounds":[[0,1],[1,3]],"items":[[1,2,3],[11,12,13]]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(VariantToJson(c.value), c.json);
}

TEST(VariantJson, RoundTripKeepsKindsAndBounds) {
  // An array with low bound 5 sits inside one with low bound 1, next to Null and Empty elements,
  // so each level's bounds and kinds must come back.
  Variant nested = Variant::ArrayOf({Variant(u"a"), Variant::ArrayOf({Variant(2.25), Variant::Null()}, 5), Variant()}, 1);
  for (const Variant& v : {nested, TwoByThree(), Variant(Big5("許功蓋")), Variant(u"許功蓋"),
                           Variant::FromDate(EncodeDateTime({1999, 12, 31, 23, 59, 59, 999})), Variant(false)}) {
    std::string json = VariantToJson(v);
    EXPECT_EQ(VariantFromJson(json), v) << json;
  }
  // Negative zero keeps its sign.
  const Variant zero = VariantFromJson(VariantToJson(Variant(-0.0)));
  // -0.0 compares equal to 0.0, so only signbit can show that the sign came back.
  EXPECT_TRUE(std::signbit(zero.AsDouble())) << VariantToJson(Variant(-0.0));
}

TEST(VariantJson, PlainArraysAndStrings) {
  Variant v = VariantFromJson(R"(["SYSTEM", "TAV002", 3, [1]])");
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v.LowBound(), 0);
  EXPECT_EQ(v.HighBound(), 3);
  EXPECT_TRUE(v[0].IsWideString());
  EXPECT_EQ(v[1].AsString(), "TAV002");
  EXPECT_EQ(v[2].VType(), varInteger);
  EXPECT_EQ(v[3][0].AsInteger(), 1);
  EXPECT_EQ(VariantFromJson("\"\\u8a31\"").AsWideString(), u"許");
  EXPECT_EQ(VariantFromJson("12345678901").VType(), varInt64);
}

TEST(VariantJson, ErrorsNameThePosition) {
  struct Case {
    const char* json;
    std::size_t position;
  } cases[] = {
      {"", 0}, {"[1,", 3}, {"{\"lo\":0}", 0}, {"[1] x", 4}, {"\"abc", 4}, {"{\"date\":\"2004-13-01\"}", 8},
      {"{\"bounds\":[[0,1]],\"items\":[1]}", 26}, {"{\"what\":1}", 0}, {"tru", 0},
  };
  // Each case must raise EJsonError with its Position at the fault. In the bounds case the bounds
  // [0,1] call for two items but only one is given, so the offset is 26, where the items array
  // starts. A missing items key points at 0, the start of the object.
  for (const auto& c : cases) {
    try {
      VariantFromJson(c.json);
      ADD_FAILURE() << "parsed: " << c.json;
    } catch (const EJsonError& error) {
      EXPECT_EQ(error.Position, c.position) << c.json << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("offset"), std::string::npos);
    }
  }
}

// Bounds are read from hosts, scripts and the partners' stored records: whatever they say,
// the reader answers with its own error, allocates no more than the items it was given,
// and never computes a bound that does not fit.
TEST(VariantJson, BoundsThatCannotHoldTheirItemsAreRefused) {
  // 64 dimensions of two elements each, far more dimensions than the reader takes.
  std::string sixtyFourDimensions = R"({"bounds":[)";
  for (int d = 0; d < 64; ++d) sixtyFourDimensions += d ? ",[0,1]" : "[0,1]";
  sixtyFourDimensions += R"(],"items":[]})";
  // Each case fails differently: about 145 million elements against one item; 99999999 squared,
  // which overflows 32 bits; a low bound of 2147483647 whose second item would need index 2^31;
  // 2^31+1 elements from -2^31 to 0; 2^32-1 elements; and a high bound below the low.
  const std::string cases[] = {
      sixtyFourDimensions,
      R"({"bounds":[[-145609827,201]],"items":[1]})",
      R"({"bounds":[[0,99999999],[0,99999999]],"items":[[1]]})",
      R"({"lo":2147483647,"items":[1,2]})",
      R"({"bounds":[[-2147483648,0]],"items":[]})",
      R"({"bounds":[[-2147483647,2147483647]],"items":[]})",
      R"({"bounds":[[2147483647,-2147483648]],"items":[]})",
  };
  for (const std::string& json : cases) {
    try {
      VariantFromJson(json);
      ADD_FAILURE() << "parsed: " << json;
    } catch (const EJsonError&) {
    } catch (const std::exception& error) {
      // Any exception other than EJsonError, such as an allocation failure, means a bound got past
      // the reader's checks.
      ADD_FAILURE() << json << " raised " << typeid(error).name() << ": " << error.what();
    }
  }
  // The extreme bounds themselves are fine when the items fit them.
  const Variant top = VariantFromJson(R"({"lo":2147483647,"items":["x"]})");
  EXPECT_EQ(top.HighBound(), 2147483647);
  EXPECT_EQ(top[2147483647].AsString(), "x");
  // Bounds -2^31..-2^31+1 with two items: index -2147483647 is the second, so it holds 2.
  const Variant bottom = VariantFromJson(R"({"bounds":[[-2147483648,-2147483647]],"items":[1,2]})");
  EXPECT_EQ(bottom[-2147483647].AsInteger(), 2);
  EXPECT_EQ(VariantFromJson(VariantToJson(bottom)), bottom);
}

TEST(VariantJson, ObjectsRenderTheirName) {
  class Named : public DispatchObject {
   public:
    Named() : DispatchObject("Report.Server") {}
  };
  // An object renders only as its name, so it cannot be rebuilt, and the reader refuses the same
  // JSON.
  EXPECT_EQ(VariantToJson(Variant(std::make_shared<Named>())), R"({"object":"Report.Server"})");
  EXPECT_THROW(VariantFromJson(R"({"object":"Report.Server"})"), EJsonError);
}

}  // namespace
}  // namespace krp
