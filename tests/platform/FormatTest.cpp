/*
 * Checks Format, which fills a printf-like pattern from a vector of Variants. Directives take
 * arguments in order unless an index such as "%1:" moves the position, and "*" draws a width or
 * precision from the arguments. Results follow the format's own conventions: upper-case hex,
 * thousands separators for %n and three-digit exponents. Wrong or missing arguments raise
 * EConvertError with fixed messages, and very long numbers are written in full.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"

namespace krp {
namespace {

// One table row: Expected is null where the text is too long to write inline; that text is then
// compared from a separate array.
struct FormatCase {
  const char* Pattern;
  std::vector<Variant> Args;
  const char* Expected;
};

TEST(FormatTest, DirectivesTakeTheArgumentsInOrder) {
  // Extra arguments are ignored. %.3d pads 5 to "005", and %u shows -1 as its 32-bit unsigned
  // value. %1:s jumps to the second argument and the following %s continues after it, giving "b a
  // b". %*d takes its width, 4, from the first argument.
  const FormatCase cases[] = {
      {"%s and %s", {Variant("a"), Variant("b")}, "a and b"},
      {"only %s", {Variant("x"), Variant("left over")}, "only x"},
      {"100%%", {}, "100%"},
      {"[%5s][%-5s]", {Variant("ab"), Variant("cd")}, "[   ab][cd   ]"},
      {"%.2s", {Variant("abcdef")}, "ab"},
      {"%d|%5d|%.3d|%d", {Variant(42), Variant(-7), Variant(5), Variant(-12)}, "42|   -7|005|-12"},
      {"%.2d:%.2d", {Variant(8), Variant(30)}, "08:30"},
      {"%x %u", {Variant(255), Variant(-1)}, "FF 4294967295"},
      {"%1:s %0:s %s", {Variant("a"), Variant("b")}, "b a b"},
      {"%*d", {Variant(4), Variant(7)}, "   7"},
      {"%.1f %f %n", {Variant(2.26), Variant(1.0), Variant(1234567.891)}, "2.3 1.00 1,234,567.89"},
      {"%e", {Variant(1234.5)}, "1.23450000000000E+003"},
      {"%s", {Variant(u"wide")}, "wide"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.Pattern, c.Args), c.Expected) << c.Pattern;
  }
}

TEST(FormatTest, ArgumentsOfTheWrongKindOrMissingOnesRaise) {
  // Kinds are strict: a string for %d, an integer for %s or %f, or a bool for %d is refused, and
  // so is an unknown letter or a pattern that ends in a lone "%".
  const FormatCase cases[] = {
      {"%d", {Variant("12")}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {Variant(12)}, "Format '%s' invalid or incompatible with argument"},
      {"%f", {Variant(1)}, "Format '%f' invalid or incompatible with argument"},
      {"%d", {Variant(true)}, "Format '%d' invalid or incompatible with argument"},
      {"%k", {Variant(1)}, "Format '%k' invalid or incompatible with argument"},
      {"tail %", {}, "Format 'tail %' invalid or incompatible with argument"},
      {"%s %s", {Variant("one")}, "No argument for format '%s %s'"},
      // A width or precision from the arguments is held to what a written one may be.
      {"%*d",
       {Variant(1LL << 40), Variant(1)},
       "Format '%*d' invalid or incompatible with argument"},
      {"%*d",
       {Variant(2147483647), Variant(1)},
       "Format '%*d' invalid or incompatible with argument"},
      {"%.*d",
       {Variant(100001), Variant(1)},
       "Format '%.*d' invalid or incompatible with argument"},
      {"%*s",
       {Variant(-(1LL << 40)), Variant("a")},
       "Format '%*s' invalid or incompatible with argument"},
  };
  for (const FormatCase& c : cases) {
    // Only EConvertError is caught; any other exception escapes and fails the test.
    try {
      Format(c.Pattern, c.Args);
      ADD_FAILURE() << c.Pattern << " did not raise";
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), c.Expected);
    }
  }
}

// Long numbers come out whole, however many digits the precision asks for.
TEST(FormatTest, LongNumbersAreWrittenWhole) {
  const std::string e308 =
      "10000000000000000109790636294404554174049230967731184633681068290315758540491149153716332897"
      "849468"
      "88990612496697211725156115902837431400883283070091981460460312716645029330271856974896995885"
      "590433"
      "38384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272"
      "974885"
      "715430223118336";
  // The first three rows have a null Expected; their texts are built in the expected array below.
  const FormatCase cases[] = {
      {"%.70e", {Variant(1.5)}, nullptr},
      {"%.400f", {Variant(1.0)}, nullptr},
      {"%.100f", {Variant(1e308)}, nullptr},
      {"%.70g",
       {Variant(1e-10)},
       "1.000000000000000036432197315497741579165547065599639608990401029586792E-10"},
  };
  // %.70e gives 70 significant digits: "1.5" followed by 68 zeros, with a three-digit exponent.
  // 1e308 is written with every integer digit of the double, not rounded to 1 followed by zeros.
  const std::string expected[] = {
      "1.5" + std::string(68, '0') + "E+000",
      "1." + std::string(400, '0'),
      e308 + "." + std::string(100, '0'),
      cases[3].Expected,
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Format(cases[i].Pattern, cases[i].Args), expected[i]) << cases[i].Pattern;
  }
  // A width of 100000 is within the limit that the raising cases overstep, giving 99999 spaces
  // before "7"; a negative width from an argument counts as none, giving "[7]".
  EXPECT_EQ(Format("%*d", {Variant(100000), Variant(7)}), std::string(99999, ' ') + "7");
  EXPECT_EQ(Format("[%*d]", {Variant(-3), Variant(7)}), "[7]");
}

}  // namespace
}  // namespace krp
