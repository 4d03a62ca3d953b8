/*
 * Tests the string helpers: cutting and counting fields, comparing version texts, small value
 * helpers, and converting text and variant arrays to wide text in a code page. The field tests pin
 * down where CutField, NthField and FieldCount differ, such as at a trailing separator, and show
 * that separators are found only where a double-byte character starts. The ConvertVariantToWide
 * fixture maps a drive to a temp folder and loads a registry client path, so the alert log lands
 * there. It also fixes the clock, so the log's file name and time stamp are known.
 */
#include "lib/LibStrs.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "tests/platform/TempFolder.h"

namespace krp {
namespace {

// CutField returns the text before the first separator and leaves the rest after it in text; with
// no separator found, or an empty one, it returns the whole and empties text.
TEST(Fields, CutFieldTakesFieldsOneByOne) {
  AnsiString text = "a;b";
  EXPECT_EQ(CutField(text, ";"), "a");
  EXPECT_EQ(text, "b");
  EXPECT_EQ(CutField(text, ";"), "b");
  EXPECT_EQ(text, "");
  EXPECT_EQ(CutField(text, ";"), "");
  EXPECT_EQ(text, "");

  text = "a;;b;";
  EXPECT_EQ(CutField(text, ";"), "a");
  EXPECT_EQ(CutField(text, ";"), "");  // two separators in a row: an empty field
  EXPECT_EQ(CutField(text, ";"), "b");
  EXPECT_EQ(text, "");  // a separator at the end leaves no empty last field

  text = "E||000013||x";
  // A two-byte separator is removed whole, not only its first byte.
  EXPECT_EQ(CutField(text, "||"), "E");
  EXPECT_EQ(text, "000013||x");
  text = "no separator";
  EXPECT_EQ(CutField(text, ""), "no separator");
  EXPECT_EQ(text, "");
}

TEST(Fields, NthFieldAndFieldCount) {
  struct Case {
    const char* text;
    const char* separator;
    int count;
    std::vector<const char*> fields;  // fields 1..count+1 as NthField gives them
  } cases[] = {
      {"a;b;c", ";", 3, {"a", "b", "c", ""}},
      {"a;;b", ";", 3, {"a", "", "b", ""}},
      {"", ";", 0, {""}},
      {"abc", ";", 1, {"abc", ""}},
      {"a;b;", ";", 3, {"a", "b", "", ""}},  // the count sees the end separator, the cutting not
      {";", ";", 2, {"", "", ""}},
      {"a;;;b", ";;", 2, {"a", ";b", ""}},
      {"E;000013;", ";", 3, {"E", "000013", "", ""}},
  };
  // Fields past the last one come back empty, and the loop checks one beyond the count; ";;"
  // splits "a;;;b" at its first pair, so the second field is ";b".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldCount(c.text, c.separator), c.count);
    for (std::size_t n = 0; n < c.fields.size(); ++n)
      EXPECT_EQ(NthField(c.text, c.separator, static_cast<int>(n) + 1), c.fields[n]) << n + 1;
  }
  // Field numbers start at 1; zero and negative numbers give an empty field.
  EXPECT_EQ(NthField("a;b", ";", 0), "");
  EXPECT_EQ(NthField("a;b", ";", -1), "");
}

// 才 is A4 7E: its second byte is "~"; 許 is B3 5C.
TEST(Fields, SeparatorsAreFoundWhereCharactersStart) {
  // The first "~" byte is the trail of the first character and does not cut; only the free "~"
  // does, giving two fields.
  const AnsiString range = Big5("才~許功");
  EXPECT_EQ(FieldCount(range, "~"), 2);
  EXPECT_EQ(NthField(range, "~", 1), Big5("才"));
  EXPECT_EQ(NthField(range, "~", 2), Big5("許功"));
  // Likewise the backslash trail byte of the first character is skipped, and only the free
  // backslash cuts.
  AnsiString text = Big5("許\\功");
  EXPECT_EQ(CutField(text, "\\"), Big5("許"));
  EXPECT_EQ(text, Big5("功"));
}

// Runs of digits compare by value, even beyond any integer width, and other bytes by byte value.
// When values are alike, as 02 and 2, the byte order decides, and a text that begins the other is
// smaller. Each case is checked both ways, so the result must flip its sign.
TEST(CompareVersions, NumbersCompareAsNumbersAndAllElseAsBytes) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"ZQDB7.10.0000", "ZQDB7.2.0000", 1},  // the byte order says otherwise
      {"ZQDB7.2.0000", "ZQDB7.2.0000", 0},
      {"ZQDB7.2.0000", "ZQDB7.3.0000", -1},
      {"ZQDB8", "ZQDB7.2.0000", 1},
      {"ZQDB7.1.0000", "ZQDB7.2.0000", -1},
      {"ZQDB10.0", "ZQDB9.9", 1},
      {"ZQDB7.2", "ZQDB7.2.0000", -1},        // a shorter text that is the other's beginning
      {"ZQDB7.02.0000", "ZQDB7.2.0000", -1},  // alike by value: the byte order decides
      {"ZQDB7.02.5", "ZQDB7.2.4", 1},
      {"ZQDC7.1", "ZQDB7.9", 1},  // the letters before the numbers, as text
      {"zqdb7.2", "ZQDB7.2", 1},
      {"ZQDB.1", "ZQDB1", -1},  // "." before "1", as bytes
      {"ZQDB7.99999999999999999999999", "ZQDB7.100000000000000000000000", -1},
      {"", "ZQDB", -1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.order) << c.b << " / " << c.a;
  }
}

TEST(Values, ChooseEmptyLocalHost) {
  // ChooseValue gives the second argument when the condition holds and the third otherwise, in the
  // second argument's type.
  EXPECT_EQ(ChooseValue(true, AnsiString("Y"), "N"), "Y");
  EXPECT_EQ(ChooseValue(false, AnsiString("Y"), "N"), "N");
  EXPECT_EQ(ChooseValue(false, 1, 2), 2);
  EXPECT_EQ(ChooseValue(true, Variant(u"x"), 2), Variant(u"x"));
  EXPECT_EQ(ChooseValue(false, Variant(u"x"), 2), Variant(2));

  // Only unassigned and null count as empty; an empty string, zero and an empty array do not.
  EXPECT_TRUE(IsEmptyOrNull(Variant()));
  EXPECT_TRUE(IsEmptyOrNull(Variant::Null()));
  EXPECT_FALSE(IsEmptyOrNull(Variant("")));
  EXPECT_FALSE(IsEmptyOrNull(Variant(0)));
  EXPECT_FALSE(IsEmptyOrNull(Variant::CreateArray(0, -1)));

  struct Case {
    const char* host;
    bool local;
  } hosts[] = {{"127.0.0.1", true},  {"127.0.0.1 ", false}, {" 127.0.0.1", false},
               {"localhost", false}, {"127.0.0.2", false},  {"", false}};
  for (const auto& c : hosts) EXPECT_EQ(IsLocalHost(c.host), c.local) << "'" << c.host << "'";
}

TEST(AnsiToWide, ConvertsInTheCodePageUpToTheFirstZero) {
  EXPECT_EQ(AnsiToWide("\xCB\xCE\xCC\xE5", CP_GBK), u"宋体");
  EXPECT_EQ(AnsiToWide(Big5("細明體"), CP_BIG5), u"細明體");
  // Conversion stops at the first zero byte, so the five bytes ab, zero, cd give only ab.
  EXPECT_EQ(AnsiToWide(std::string_view("ab\0cd", 5), CP_BIG5), u"ab");
  EXPECT_EQ(AnsiToWide("", CP_GBK), u"");
  // A code page that cannot convert: the process ANSI code page (Big5) instead.
  EXPECT_EQ(AnsiToWide(Big5("許功"), 12345), u"許功");
}

class ConvertVariantToWideTest : public ::testing::Test {
 protected:
  // The client path points at the mapped D drive, so the alert log is written under temp's
  // App/Log, and the fixed clock gives the 20040102 in its name.
  void SetUp() override {
    ClearPathMappings();
    SetDriveMapping('D', temp.Path());
    ASSERT_TRUE(
        LoadRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAV\\Vantor]\n\"ClientPath\"="
                         "\"D:\\\\App\\\\\"\n"));
    FixClock(EncodeDateTime({2004, 1, 2, 9, 0, 0, 0}));
  }
  // Undoes the setup so later tests see the real clock, registry and paths.
  void TearDown() override {
    ReleaseClock();
    ClearRegistry();
    ResetPathMappings();
  }

  testing::TempFolder temp;
  // Big5 bytes read as GBK: what re-encoding in code page 936 makes of a Big5 text.
  const WideString asGbk = AnsiToUnicode(Big5("許功"), CP_GBK);
};

TEST_F(ConvertVariantToWideTest, ScalarsAndOneDimensionNestedArrays) {
  // If GBK read these bytes as the same characters, the checks below could not tell a conversion
  // from none.
  ASSERT_NE(asGbk, u"許功");
  EXPECT_EQ(ConvertVariantToWide(Variant(u"許功"), CP_GBK), Variant(asGbk));
  EXPECT_EQ(ConvertVariantToWide(Variant(Big5("許功")), CP_GBK), Variant(asGbk));
  // Ansi text is read in the given code page, so Big5 bytes read as Big5 come back as the same
  // characters, now wide.
  EXPECT_EQ(ConvertVariantToWide(Variant(Big5("許功")), CP_BIG5), Variant(u"許功"));  // now wide
  EXPECT_EQ(ConvertVariantToWide(Variant(), CP_GBK), Variant());
  EXPECT_EQ(ConvertVariantToWide(Variant::Null(), CP_GBK), Variant::Null());
  EXPECT_EQ(ConvertVariantToWide(Variant(7), CP_GBK), Variant(7));

  const TDateTime date = EncodeDate(2004, 1, 2);
  Variant nested = Variant::ArrayOf({u"許功", Variant::ArrayOf({Big5("許功"), 1})}, 1);
  // A one-based record of mixed types: strings at every nesting depth become asGbk, while numbers,
  // null, unassigned, booleans and dates are kept.
  Variant record = Variant::ArrayOf(
      {u"許功", 5, Variant::Null(), Variant(), true, Variant::FromDate(date), nested, Big5("許功")},
      1);
  Variant expected =
      Variant::ArrayOf({asGbk, 5, Variant::Null(), Variant(), true, Variant::FromDate(date),
                        Variant::ArrayOf({asGbk, Variant::ArrayOf({asGbk, 1})}, 1), asGbk},
                       1);
  EXPECT_EQ(ConvertVariantToWide(record, CP_GBK), expected);
  EXPECT_EQ(record.At({1}), Variant(u"許功"));  // the argument itself is not changed
}

TEST_F(ConvertVariantToWideTest, TwoDimensionsConvertCellsButNotNestedArrays) {
  // Bounds {0,1},{1,2} give rows 0 to 1 and columns 1 to 2; text cells convert, a cell holding an
  // array is left as it is, and the bounds are kept.
  Variant grid = Variant::CreateArray({{0, 1}, {1, 2}});
  const Variant inner = Variant::ArrayOf({u"許功"});
  grid.At({0, 1}) = u"許功";
  grid.At({0, 2}) = Big5("許功");
  grid.At({1, 1}) = inner;
  grid.At({1, 2}) = 3;
  Variant converted = ConvertVariantToWide(grid, CP_GBK);
  EXPECT_EQ(converted.Bounds(), grid.Bounds());
  EXPECT_EQ(converted.At({0, 1}), Variant(asGbk));
  EXPECT_EQ(converted.At({0, 2}), Variant(asGbk));
  EXPECT_EQ(converted.At({1, 1}), inner);
  EXPECT_EQ(converted.At({1, 2}), Variant(3));

  // A two-dimensional array nested in a one-dimensional one follows the same rules.
  Variant outer = Variant::ArrayOf({grid});
  EXPECT_EQ(ConvertVariantToWide(outer, CP_GBK), Variant::ArrayOf({converted}));

  Variant cube = Variant::CreateArray({{0, 0}, {0, 0}, {0, 0}});
  cube.At({0, 0, 0}) = u"許功";
  // A three-dimensional array comes back unchanged, even its text.
  EXPECT_EQ(ConvertVariantToWide(cube, CP_GBK), cube);
}

TEST_F(ConvertVariantToWideTest, AFailureLeavesTheValueAndWritesTheAlertLog) {
  // An array nested 101 deep makes the conversion fail; the value is returned unchanged, and one
  // line with the fixed clock's time goes to that day's alert log.
  Variant deep = Variant::ArrayOf({u"許功"});
  for (int level = 0; level < 100; ++level) deep = Variant::ArrayOf({u"許功", deep});
  EXPECT_EQ(ConvertVariantToWide(deep, CP_GBK), deep);
  EXPECT_EQ(temp.Read("App/Log/Alert_libstrs_20040102.log"),
            "[2004/01/02 09:00:00:000] LINE[115] Variant arrays nested too deeply\r\n");
}

}  // namespace
}  // namespace krp
