#include <gtest/gtest.h>

#include "PartnersFixture.h"
#include "platform/Exceptions.h"

namespace krp::partners {
namespace {

using ScriptedWindowsTest = PartnersTest;

// The lookup array the forms send: [0..12].
Variant Lookup(const char* program, Variant params, bool multiSelect) {
  // The lookup window accepts only this [0..12] shape. An array ending at 11 is refused below.
  // Only the program, params and multi-select flag vary between tests.
  Variant lookup = Variant::CreateArray(0, 12);
  lookup[0] = Variant(program);
  lookup[1] = Variant("01");
  lookup[2] = params;
  lookup[3] = Variant(multiSelect);
  lookup[4] = Variant("");
  lookup[5] = Variant("SDTest");
  lookup[6] = Variant("SDTest");
  lookup[7] = Variant(0);
  lookup[8] = Variant::Null();
  lookup[9] = Variant::Null();
  lookup[10] = Variant(true);
  lookup[11] = Variant(true);
  lookup[12] = Variant("ZQDB7.2.0000");
  return lookup;
}

TEST_F(ScriptedWindowsTest, LookupWindowAnswersScriptedValuesOrCancels) {
  Variant f2 = Manager().Call("Com_F2Window");
  Variant items = Lookup("KRPMF", Variant::ArrayOf({""}), false);
  EXPECT_TRUE(f2.Call("F2GetData", items).IsNull());  // nothing queued: cancelled

  PartnerScript::PushF2(Variant("1A0001"));
  // A queued Null is taken like any other answer and reads as a cancel.
  PartnerScript::PushF2(Variant::Null());
  EXPECT_EQ(f2.Call("F2GetData", items), Variant("1A0001"));
  EXPECT_TRUE(f2.Call("F2GetData", items).IsNull());
  // Both answers were used, so the queue is empty again.
  EXPECT_EQ(PartnerScript::Pending(), 0u);

  EXPECT_THROW(f2.Call("F2GetData", Variant::CreateArray(0, 11)), EOleError);
  EXPECT_THROW(f2.Call("F2GetData", "KRPMF"), EOleError);
}

TEST_F(ScriptedWindowsTest, PickedRowsComeInTheShapeOfASingleOrMultipleChoice) {
  Variant f2 = Manager().Call("Com_F2Window");
  // A multiple choice gives one row per key found, indexed from 0. Each row has five elements.
  PartnerScript::PushF2Pick({"1A0002", "2A0001"});
  Variant multiple = f2.Call("F2GetData", Lookup("KRPMF", Variant::ArrayOf({""}), true));
  ASSERT_EQ(multiple.Bounds(), (std::vector<ArrayBound>{{0, 1}}));
  EXPECT_EQ(Utf8(multiple[0][0]), "1A0002");
  EXPECT_EQ(Utf8(multiple[0][1]), "筆記型電腦");
  EXPECT_EQ(Utf8(multiple[1][0]), "2A0001");
  EXPECT_EQ(multiple[1].ElementCount(), 5u);

  // A single choice: element 0 is the chosen row, the first key found.
  PartnerScript::PushF2Pick({"NOSUCH", "1B0001", "1B0002"});
  Variant single = f2.Call("F2GetData", Lookup("KRPMF", Variant::ArrayOf({""}), false));
  ASSERT_EQ(single.Bounds(), (std::vector<ArrayBound>{{0, 0}}));
  EXPECT_EQ(Utf8(single[0][0]), "1B0001");

  // Sign-off codes: the kind comes from the parameters, the lines are columns 2..4.
  PartnerScript::PushF2Pick({"S02"});
  Variant code = f2.Call("F2GetData", Lookup("HXNMS", Variant::ArrayOf({"2"}), false));
  EXPECT_EQ(Utf8(code[0][0]), "S02");
  EXPECT_EQ(Utf8(code[0][2]), "經辦:");
  EXPECT_EQ(Utf8(code[0][3]), "主管:");
  PartnerScript::PushF2Pick({"S02"});
  // S02 is found under kind "2" but not under kind "1", so the lookup answers Null.
  EXPECT_TRUE(f2.Call("F2GetData", Lookup("HXNMS", Variant::ArrayOf({"1"}), false)).IsNull());

  PartnerScript::PushF2Pick({"X"});
  // A program with no table throws even though a pick is queued.
  EXPECT_THROW(f2.Call("F2GetData", Lookup("NOTAB", Variant(), false)), EOleError);
}

TEST_F(ScriptedWindowsTest, DateQuickPickAndPhrasePickerAnswerTheScriptOrEmpty) {
  Variant inputDay = CreateOleObject(kInputDayProgId);
  Variant request = Variant::ArrayOf({Variant(false), Variant("20040102"), Variant("SDTest")});
  PartnerScript::PushInputDay("20040215");
  EXPECT_EQ(inputDay.Call("ShowInputDay", request), Variant(u"20040215"));
  // The queue is empty now, so the date pick answers empty text, not Null.
  EXPECT_EQ(inputDay.Call("ShowInputDay", request), Variant(u""));
  EXPECT_THROW(inputDay.Call("ShowInputDay", "20040102"), EOleError);
  // The request must be a zero-based array. The same three values based at 1 are refused, as is a
  // plain string.
  EXPECT_THROW(
      inputDay.Call("ShowInputDay",
                    Variant::ArrayOf({Variant(false), Variant("20040102"), Variant("SDTest")}, 1)),
      EOleError);

  Variant phrase = Manager().Call("Com_Phrase");
  Variant user("KV"), database("SDTest");
  PartnerScript::PushPhrase("請盡速處理");
  EXPECT_EQ(Utf8(phrase.Call("GetPhrase", Variant::ByRef(user), Variant::ByRef(database), 0)),
            "請盡速處理");
  // The phrase picker answers empty text once its queue is used up.
  EXPECT_EQ(Utf8(phrase.Call("GetPhrase", Variant::ByRef(user), Variant::ByRef(database), 0)), "");
}

TEST_F(ScriptedWindowsTest, UnregisteringForgetsTheNamesAndTheQueuedAnswers) {
  PartnerScript::PushPhrase("留下來的");
  PartnerScript::PushF2(Variant(1));
  UnregisterPartners();
  EXPECT_EQ(PartnerScript::Pending(), 0u);
  for (const char* name : {kWorkCenterManagerProgId, kInputDayProgId, kReportServerProgId})
    EXPECT_THROW(CreateOleObject(name), EOleSysError) << name;
}

}  // namespace
}  // namespace krp::partners
