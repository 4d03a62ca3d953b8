#include "platform/Format.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"

namespace krp {
namespace {

struct FormatCase {
  const char* Pattern;
  std::vector<Variant> Args;
  const char* Expected;
};

TEST(FormatTest, DirectivesTakeTheArgumentsInOrder) {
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
  const FormatCase cases[] = {
      {"%d", {Variant("12")}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {Variant(12)}, "Format '%s' invalid or incompatible with argument"},
      {"%f", {Variant(1)}, "Format '%f' invalid or incompatible with argument"},
      {"%d", {Variant(true)}, "Format '%d' invalid or incompatible with argument"},
      {"%k", {Variant(1)}, "Format '%k' invalid or incompatible with argument"},
      {"tail %", {}, "Format 'tail %' invalid or incompatible with argument"},
      {"%s %s", {Variant("one")}, "No argument for format '%s %s'"},
  };
  for (const FormatCase& c : cases) {
    try {
      Format(c.Pattern, c.Args);
      ADD_FAILURE() << c.Pattern << " did not raise";
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), c.Expected);
    }
  }
}

}  // namespace
}  // namespace krp
