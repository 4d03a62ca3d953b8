/*
 * Drives the counter object that the work-center manager hands out as Com_Counter, which saves,
 * lists, loads and deletes named sets of condition entries for program KRPQ07. Every test runs
 * against the fixture's fresh store, whose seed already holds one set, ALL, owned by KV and
 * shared. The helpers make calls the way the forms do: Counter wraps GetCounter, Save and Load
 * send codes and names as Big5 bytes, and List turns the counted reply into code/name/shared/owner
 * strings. The tests cover who sees which set, round trips of stored entries, independence from
 * the host's code page, replacing and deleting, and refusal of malformed calls.
 */
#include <gtest/gtest.h>

#include "PartnersFixture.h"
#include "platform/Exceptions.h"

namespace krp::partners {
namespace {

class ConditionSetCounterTest : public PartnersTest {
 protected:
  void SetUp() override {
    PartnersTest::SetUp();
    // A counter is fetched anew for each test, so it always works on that test's fresh store.
    counter_ = Manager().Call("Com_Counter");
  }
  // As the forms call it: the operation by value, the arguments by reference, then
  // [company id, database id].
  Variant Counter(const char* operation, Variant arguments) {
    return counter_.Call("GetCounter", operation, Variant::ByRef(arguments),
                         Variant::ArrayOf({"SDTest", "SDTest"}));
  }
  // The inserted array is company, user, code, name, program, the array of entries and the shared
  // flag ("Y" or "N"); the code and the name go as Big5 bytes.
  void Save(const char* user, const char* code, const char* name, Variant set, const char* shared) {
    Counter("INSERTUSERDEFOPTION",
            Variant::ArrayOf({"SDTest", user, B5(code), B5(name), "KRPQ07", set, shared}));
  }
  // code/name/shared/owner of every listed set.
  std::vector<std::string> List(const char* user) {
    // Operation "1" lists sets for a user and program; the reply is zero-based, with the count n
    // as an integer in element 0 and one [0..3] array per set in elements 1..n, so three sets give
    // HighBound 3.
    Variant reply = Counter("GETUSERDEFOPTION", Variant::ArrayOf({"1", "SDTest", user, "KRPQ07"}));
    EXPECT_EQ(reply.LowBound(), 0);
    EXPECT_EQ(reply[0].ValueType(), varInteger);
    EXPECT_EQ(reply[0].AsInteger(), reply.HighBound());
    std::vector<std::string> sets;
    for (int k = 1; k <= reply[0].AsInteger(); ++k) {
      const Variant& set = reply[k];
      EXPECT_EQ(set.Bounds(), (std::vector<ArrayBound>{{0, 3}}));
      sets.push_back(Utf8(set[0]) + "/" + Utf8(set[1]) + "/" + Utf8(set[2]) + "/" + Utf8(set[3]));
    }
    return sets;
  }
  // Operation "2" loads one set by owner and code; element 0 of the reply is the entry count and
  // elements 1.. are the entries in the order they were saved.
  Variant Load(const char* owner, const char* code) {
    return Counter("GETUSERDEFOPTION",
                   Variant::ArrayOf({"2", "SDTest", owner, "KRPQ07", B5(code)}));
  }

  Variant counter_;
};

// An entry is [name, value, style, choice], with each text as Big5; style and choice are empty
// unless given.
Variant Entry(const char* name, Variant value, const char* style = "", const char* choice = "") {
  return Variant::ArrayOf({Big5(name), value, Big5(style), Big5(choice)});
}

TEST_F(ConditionSetCounterTest, SetsAreListedForTheirOwnerAndSharedOnesForEveryone) {
  Save("USER01", "MINE", "我的條件", Variant::ArrayOf({Entry("chk05", Variant("Y"))}), "N");
  Save("USER01", "OURS", "共用條件", Variant::ArrayOf({Entry("chk07", Variant("N"))}), "Y");
  // The seeded set ALL is shared by KV.
  EXPECT_EQ(List("USER01"), (std::vector<std::string>{"ALL/全部主件/Y/KV", "MINE/我的條件/N/USER01",
                                                      "OURS/共用條件/Y/USER01"}));
  // USER02 sees only the shared sets, ALL and USER01's OURS, and not USER01's private MINE.
  EXPECT_EQ(List("USER02"),
            (std::vector<std::string>{"ALL/全部主件/Y/KV", "OURS/共用條件/Y/USER01"}));
}

TEST_F(ConditionSetCounterTest, AStoredSetComesBackAsItWasSaved) {
  Variant range = Entry("sp03", Big5("20040101~20041231"), "sp_Range");
  Variant rows = Variant::ArrayOf({Variant::ArrayOf({Big5("1C0002"), Big5("多功能鍵盤")}),
                                   Variant::ArrayOf({Big5("1A0001"), Big5("桌上型電腦主機")})});
  // A list entry's value is an array of rows, each a [code, name] pair of Big5 texts.
  Variant list = Entry("sp01", rows, "sp_UserChoice", "N");
  Variant combo = Entry("cbo02", Big5("2"));
  Save("USER01", "SET1", "三個欄位", Variant::ArrayOf({range, list, combo}), "N");

  Variant reply = Load("USER01", "SET1");
  // Bounds [0..3] mean the count plus three entries, and each entry must compare equal to the one
  // that was saved.
  ASSERT_EQ(reply.Bounds(), (std::vector<ArrayBound>{{0, 3}}));
  EXPECT_EQ(reply[0].AsInteger(), 3);
  EXPECT_EQ(reply[1], range);
  EXPECT_EQ(reply[2], list);
  EXPECT_EQ(reply[3], combo);
  // A code nobody saved, or another owner's code, answers no entries.
  EXPECT_EQ(Load("USER01", "NONE"), Variant::ArrayOf({Variant(std::int32_t{0})}));
  // Asking for USER01's code as USER02 answers a count of 0.
  EXPECT_EQ(Load("USER02", "SET1")[0].AsInteger(), 0);
}

TEST_F(ConditionSetCounterTest, StoredTextsKeepTheirCharactersWhateverTheHostsCodePage) {
  // A host running with another ANSI code page must not change what the database keeps.
  Variant entry = Entry("sp01", Big5("許功蓋~1C0002"), "sp_Range");
  // The process code page is changed between saving and loading; the loaded entry must still equal
  // the Big5 original.
  SetACP(CP_UTF8);
  Save("USER01", "SET1", "許功蓋", Variant::ArrayOf({entry}), "N");
  SetACP(CP_BIG5);
  EXPECT_EQ(Load("USER01", "SET1")[1], entry);
  // Every text of a set comes back in the database's code page, the seeded ones too.
  Variant seeded = Load("KV", "ALL");
  // The seeded set ALL holds three entries, the first being cbo02 with the value "2".
  ASSERT_EQ(seeded[0].AsInteger(), 3);
  EXPECT_EQ(Utf8(seeded[1][0]), "cbo02");
  EXPECT_EQ(Utf8(seeded[1][1]), "2");
}

TEST_F(ConditionSetCounterTest, SavingAnOwnCodeAgainReplacesTheSetAndDeletingRemovesIt) {
  Save("USER01", "SET1", "第一版", Variant::ArrayOf({Entry("chk05", Variant("Y"))}), "N");
  // Codes are compared trimmed, as the form compares them before it offers to overwrite.
  Save("USER01", " SET1 ", "第二版",
       Variant::ArrayOf({Entry("chk05", Variant("N")), Entry("chk07", Variant("Y"))}), "Y");
  // After the second save only one SET1 remains, carrying the second name and flag Y, which makes
  // it visible to USER02.
  EXPECT_EQ(List("USER02"),
            (std::vector<std::string>{"ALL/全部主件/Y/KV", "SET1/第二版/Y/USER01"}));
  // The replaced set holds the two entries of the second save.
  EXPECT_EQ(Load("USER01", "SET1")[0].AsInteger(), 2);

  // Deleting takes company, user, Big5 code and program; it answers true when a set was removed
  // and false on the repeat, when nothing is left to remove.
  Variant deleted =
      Counter("DELUSERDEFOPTION", Variant::ArrayOf({"SDTest", "USER01", B5("SET1"), "KRPQ07"}));
  EXPECT_TRUE(deleted.AsBoolean());
  EXPECT_FALSE(
      Counter("DELUSERDEFOPTION", Variant::ArrayOf({"SDTest", "USER01", B5("SET1"), "KRPQ07"}))
          .AsBoolean());
  EXPECT_EQ(List("USER01"), (std::vector<std::string>{"ALL/全部主件/Y/KV"}));
}

TEST_F(ConditionSetCounterTest, MalformedCallsAreRefusedAndStoreNothing) {
  // An unknown operation throws EOleError, as do an unknown list mode, a listing without user and
  // program, and an insert with too few elements.
  EXPECT_THROW(Counter("NEXTNUMBER", Variant::ArrayOf({"x"})), EOleError);
  EXPECT_THROW(Counter("GETUSERDEFOPTION", Variant::ArrayOf({"3", "SDTest"})), EOleError);
  EXPECT_THROW(Counter("GETUSERDEFOPTION", Variant::ArrayOf({"1", "SDTest"})), EOleError);
  EXPECT_THROW(Counter("INSERTUSERDEFOPTION", Variant::ArrayOf({"SDTest", "USER01", "X"})),
               EOleError);
  // A code that is blank once trimmed, and a set that is not an array, are refused as well.
  EXPECT_THROW(Save("USER01", "  ", "空白代號", Variant::ArrayOf(std::vector<Variant>{}), "N"),
               EOleError);
  EXPECT_THROW(Save("USER01", "X", "不是陣列", Variant("chk05"), "N"), EOleError);
  // After all the refusals only the seeded set is listed, so no refused call stored anything.
  EXPECT_EQ(List("USER01"), (std::vector<std::string>{"ALL/全部主件/Y/KV"}));
}

}  // namespace
}  // namespace krp::partners
