/*
 * Checks the conversion between Big5 and GB text, both as free functions on byte strings and
 * through the manager's BIG5toGB and GBtoBig5 calls. Gb turns UTF-8 into GBK bytes, so each
 * expectation can be written as readable simplified text. Both tests skip when HasHanConversion
 * reports that the ICU build lacks the Hant-Hans transliterator.
 */
#include "partners/HanConversion.h"

#include <gtest/gtest.h>

#include "PartnersFixture.h"

namespace krp::partners {
namespace {

using HanConversionTest = PartnersTest;

std::string Gb(std::string_view utf8) {
  return Utf8ToAnsi(utf8, CP_GBK);
}

TEST_F(HanConversionTest, Big5TextBecomesSimplifiedGbAndBack) {
  if (!HasHanConversion()) GTEST_SKIP() << "this ICU build has no Hant-Hans transliterator";
  struct Case {
    const char* Traditional;
    const char* Simplified;
  };
  const Case cases[] = {
      {"宋體", "宋体"},
      {"簡體", "简体"},
      {"測試公司 資料查詢", "测试公司 资料查询"},
      {"ZQDB7.2.0000", "ZQDB7.2.0000"},
      {"多功能鍵盤", "多功能键盘"},  // 功 carries a backslash as its Big5 trail byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Traditional);
    // Each case is checked in both directions; the ASCII-only case must come back unchanged.
    EXPECT_EQ(Big5BytesToGb(Big5(c.Traditional)), Gb(c.Simplified));
    EXPECT_EQ(GbBytesToBig5(Gb(c.Simplified)), Big5(c.Traditional));
  }
  EXPECT_EQ(Big5BytesToGb(Big5("宋體")), "\xCB\xCE\xCC\xE5");
  // Empty input gives empty output.
  EXPECT_EQ(Big5BytesToGb(""), "");
}

TEST_F(HanConversionTest, ManagerConvertsValuesElementByElementKeepingShapeAndKinds) {
  if (!HasHanConversion()) GTEST_SKIP() << "this ICU build has no Hant-Hans transliterator";
  Variant manager = Manager();
  EXPECT_EQ(manager.Call("BIG5toGB", B5("簡體")), Variant(Gb("简体")));
  EXPECT_EQ(manager.Call("GBtoBig5", Variant(Gb("简体"))), B5("簡體"));
  // The call name is also accepted in another letter case.
  EXPECT_EQ(manager.Call("Big5ToGB", B5("宋體")).AsString(), "\xCB\xCE\xCC\xE5");
  // A wide string has no code page: its characters are mapped and it stays wide.
  EXPECT_EQ(manager.Call("BIG5toGB", Variant(u"簡體")), Variant(u"简体"));

  // The trailing 1 gives the array a lower bound of 1. The nested array is converted element by
  // element, while the number, Null and Empty pass through unchanged and the bounds are kept.
  Variant value = Variant::ArrayOf(
      {B5("簡體"), Variant::ArrayOf({B5("測試")}), Variant(7), Variant::Null(), Variant()}, 1);
  Variant expected = Variant::ArrayOf({Variant(Gb("简体")), Variant::ArrayOf({Variant(Gb("测试"))}),
                                       Variant(7), Variant::Null(), Variant()},
                                      1);
  EXPECT_EQ(manager.Call("BIG5toGB", value), expected);
  EXPECT_EQ(manager.Call("GBtoBig5", expected), value);

  // A two-dimensional array with bounds [0..1] by [1..2]; cells that are not set stay Empty, and
  // the converted copy must have the same bounds.
  Variant grid = Variant::CreateArray({{0, 1}, {1, 2}});
  grid.At({0, 1}) = B5("體");
  grid.At({1, 2}) = Variant(2.5);
  Variant converted = manager.Call("BIG5toGB", grid);
  EXPECT_EQ(converted.Bounds(), grid.Bounds());
  EXPECT_EQ(converted.At({0, 1}), Variant(Gb("体")));
  EXPECT_EQ(converted.At({1, 2}), Variant(2.5));

  // Null comes back as Null and is not turned into a string.
  EXPECT_TRUE(manager.Call("BIG5toGB", Variant::Null()).IsNull());
  EXPECT_EQ(manager.Call("Big5ToGB", Variant(12)).AsString(), "12");
}

}  // namespace
}  // namespace krp::partners
