#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"

namespace krp {
namespace {

class TextCaseTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(CP_BIG5); }
};

// 兀 is A4 61 and 乙 is A4 41: their trail bytes are "a" and "A". α is A3 5C, Α is A3 44.
TEST_F(TextCaseTest, AnsiUpperCaseChangesWholeCharactersOnly) {
  struct Case {
    AnsiString text;
    AnsiString upper;
  } cases[] = {
      {"abc xyz", "ABC XYZ"},
      {Big5("兀"), Big5("兀")},
      {Big5("a兀b"), Big5("A兀B")},
      {Big5("α許ａ"), Big5("Α許Ａ")},
      {"\x81", "\x81"},  // a lone lead byte at the end stays
      {"a\xFF"
       "b",
       "A\xFF"
       "B"},  // so does a byte that is no character
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiUpperCase(c.text), c.upper) << AnsiToUtf8(c.text);
  EXPECT_EQ(AnsiLowerCase(Big5("ΑBC乙")), Big5("αbc乙"));
  // The runtime's UpperCase stays ASCII-only and byte-wise.
  EXPECT_EQ(UpperCase(Big5("兀")), Big5("乙"));
}

TEST_F(TextCaseTest, WideCaseMapsOneToOne) {
  EXPECT_EQ(WideUpperCase(u"straße αβ"), u"STRAßE ΑΒ");
  EXPECT_EQ(WideLowerCase(u"ÄÖÜ ΑΒ"), u"äöü αβ");
}

TEST_F(TextCaseTest, CompareTextSortsInTheLocaleOfTheCodePage) {
  std::vector<AnsiString> names = {Big5("三"), Big5("一"), Big5("二")};
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return AnsiCompareText(a, b) < 0; });
  // Traditional Chinese sorts by stroke count: 一 (1), 二 (2), 三 (3).
  EXPECT_EQ(names, (std::vector<AnsiString>{Big5("一"), Big5("二"), Big5("三")}));

  SetACP(CP_GBK);
  std::vector<AnsiString> gb = {Utf8ToAnsi("一", CP_GBK), Utf8ToAnsi("二", CP_GBK),
                                Utf8ToAnsi("三", CP_GBK)};
  std::sort(gb.begin(), gb.end(),
            [](const auto& a, const auto& b) { return AnsiCompareText(a, b) < 0; });
  // Simplified Chinese sorts by reading: er, san, yi.
  EXPECT_EQ(AnsiToUtf8(gb[0]) + AnsiToUtf8(gb[1]) + AnsiToUtf8(gb[2]), "二三一");
}

TEST_F(TextCaseTest, CompareTextIgnoresCaseCompareStrDoesNot) {
  EXPECT_EQ(AnsiCompareText("Abc", "aBC"), 0);
  EXPECT_TRUE(AnsiSameText("Abc", "aBC"));
  EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
  EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
  EXPECT_LT(AnsiCompareStr("abc", "ABC"), 0);  // lower case first
  EXPECT_FALSE(AnsiSameText(Big5("兀"), Big5("乙")));
  EXPECT_TRUE(WideSameText(u"ΑΒΓ", u"αβγ"));
  // Width is not case: a full-width letter is another letter.
  EXPECT_FALSE(WideSameText(u"Ａ", u"A"));
}

TEST_F(TextCaseTest, OrdinalComparisonMatchesNamesAsTheRegistryDoes) {
  EXPECT_TRUE(SameTextOrdinal("Software\\TAV", "SOFTWARE\\tav"));
  EXPECT_TRUE(SameTextOrdinal(Big5("α資料"), Big5("Α資料")));
  EXPECT_FALSE(SameTextOrdinal(Big5("兀"), Big5("乙")));
  EXPECT_FALSE(SameTextOrdinal("\x81\x20", "\x82\x20"));  // two different invalid sequences
  EXPECT_LT(CompareTextOrdinal(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareTextOrdinal("b", "A", CP_BIG5), 0);
}

}  // namespace
}  // namespace krp
