// String lists: name=value lines, sorting and duplicates, texts.
#include "platform/ui/StringList.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Names are matched case-insensitively. Names and ValueFromIndex split a line at its "=". SetValue
// rewrites an existing line in place or appends a new one, so Count goes from 2 to 3.
TEST(StringList, NameValueLinesAreFoundWithoutRegardToCase) {
  TStringList list;
  list.Add("sp03.edBegin=12632256");
  list.Add("ed06=-2147483643");
  EXPECT_EQ(list.Values("SP03.EDBEGIN"), "12632256");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.Names(1), "ed06");
  EXPECT_EQ(list.ValueFromIndex(1), "-2147483643");
  list.SetValue("ed06", "0");
  EXPECT_EQ(list[1], "ed06=0");
  list.SetValue("new", "1");
  EXPECT_EQ(list.Count(), 3);
  list.SetValue("sp03.edBegin", "");  // an empty value removes the line
  EXPECT_EQ(list.IndexOfName("sp03.edBegin"), -1);
  // Once the first line is removed, "ed06=0" moves to index 0, and IndexOf matches it ignoring
  // case.
  EXPECT_EQ(list.IndexOf("ED06=0"), 0);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
  TStringList list;
  list.SetSorted(true);
  // On a sorted list, Add places each string in case-insensitive order, which yields "a,b,C". The
  // default duplicate rule drops the "B" without an error.
  for (const char* s : {"b", "C", "a", "B"}) list.Add(s);  // "B" equals "b" here: ignored
  EXPECT_EQ(list.CommaText(), "a,b,C");
  int index = -1;
  EXPECT_TRUE(list.Find("c", index));
  EXPECT_EQ(index, 2);
  // A sorted list refuses an insert at a chosen index, since that index could break the order.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("A"), EStringListError);
  list.SetDuplicates(dupAccept);
  list.Add("A");
  EXPECT_EQ(list.Count(), 4);
  // Chinese texts sort by the collation of the code page's locale (strokes, for Big5).
  TStringList chinese;
  chinese.SetSorted(true);
  chinese.Add(Big5("十"));  // two strokes
  chinese.Add(Big5("一"));  // one stroke
  EXPECT_EQ(chinese[0], Big5("一"));
}

TEST(StringList, TextAndCommaTextSplitAndQuote) {
  TStringList list;
  // Lines break at "\r\n", "\n" or a lone "\r", so "\r\r" ends "three" and adds one empty line.
  // Text then ends every line with "\r\n".
  list.SetText("one\r\ntwo\nthree\r\r");
  EXPECT_EQ(list.ToVector(), (std::vector<AnsiString>{"one", "two", "three", ""}));
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\n\r\n");
  list.Clear();
  list.Add("plain");
  list.Add("with blank");
  list.Add("say \"hi\"");
  list.Add("");
  // Entries holding a blank, a quote or nothing are quoted, with inner quotes doubled.
  // SetCommaText undoes this, and unquoted blanks also separate items.
  EXPECT_EQ(list.CommaText(), "plain,\"with blank\",\"say \"\"hi\"\"\",\"\"");
  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_TRUE(back.Equals(list));
  back.SetCommaText("a b, c");
  EXPECT_EQ(back.ToVector(), (std::vector<AnsiString>{"a", "b", "c"}));
}

TEST(StringList, ChangeEventsAndObjects) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  list.Add("a");
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  // Outside an update each Add fires OnChange once. Inside BeginUpdate the two Adds fire nothing
  // until EndUpdate fires once.
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  TStringList owner;
  list.PutObject(1, &owner);
  EXPECT_EQ(list.IndexOfObject(&owner), 1);
  // Move carries the attached object along with its string. Index 3 is past the three lines, so
  // Get throws.
  list.Move(1, 2);
  EXPECT_EQ(list.GetObject(2), &owner);
  EXPECT_EQ(list[2], "b");
  EXPECT_THROW(list.Get(3), EStringListError);
}

}  // namespace
}  // namespace krp
