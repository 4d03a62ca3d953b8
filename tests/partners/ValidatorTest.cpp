/*
 * Tests for the validator object that the work center manager hands out, which answers lookups by
 * program id. Check calls it as the forms do, with five arguments by reference, a boolean answer
 * and the data written back into result. CheckValue answers one row for a key, and QueryData
 * answers an array of rows. Both answer false with a Null result when nothing is found. Row turns
 * a zero-based row into UTF-8 texts so the tests can check the column positions the forms read.
 */
#include <gtest/gtest.h>

#include "PartnersFixture.h"
#include "platform/Exceptions.h"

namespace krp::partners {
namespace {

class ValidatorTest : public PartnersTest {
 protected:
  void SetUp() override {
    PartnersTest::SetUp();
    validator_ = Manager().Call("Com_Validator");
  }
  // Calls as the forms do: every argument by reference, the result as an out value.
  bool Check(const char* operation, const char* program, Variant params, Variant& result,
             const char* condition = "01") {
    // Kept in locals because every argument goes by reference and the callee may write into any of
    // them.
    Variant programId(program), conditionId(condition), database("SDTest");
    // Cleared first, so a Null seen after a false answer comes from the validator and not from an
    // earlier call.
    result = Variant();
    return validator_
        .Call(operation, Variant::ByRef(programId), Variant::ByRef(conditionId),
              Variant::ByRef(database), Variant::ByRef(params), Variant::ByRef(result))
        .AsBoolean();
  }
  std::vector<std::string> Row(const Variant& row) {
    EXPECT_EQ(row.LowBound(), 0);
    std::vector<std::string> texts;
    // Requires a zero-based row, as checked above, and reads each element up to the high bound.
    for (int i = 0; i <= row.HighBound(); ++i) texts.push_back(Utf8(row[i]));
    return texts;
  }

  Variant validator_;
};

TEST_F(ValidatorTest, DatabaseVersionsGiveAnOldDatabaseForTheVersionCheck) {
  Variant result;
  ASSERT_TRUE(Check("CheckValue", "TAVME", Variant::ArrayOf({"ZQ", "SDTest"}), result));
  EXPECT_EQ(Utf8(result[0]), "ZQDB7.2.0000");
  ASSERT_TRUE(
      Check("CheckValue", "TAVME", Variant::ArrayOf({B5("ZQ"), Variant(u"SDOLD")}), result));
  std::string old = Utf8(result[0]);
  EXPECT_EQ(old, "ZQDB7.1.0000");  // older than the module's ZQDB7.2.0000

  // An unknown database gives false and a Null result, not an empty row.
  EXPECT_FALSE(Check("CheckValue", "TAVME", Variant::ArrayOf({"ZQ", "NODB"}), result));
  EXPECT_TRUE(result.IsNull());
}

TEST_F(ValidatorTest, ProgramMasterAndReportSettingsRowsHaveTheColumnsTheFormsRead) {
  Variant result;
  ASSERT_TRUE(Check("CheckValue", "ZURMB", Variant::ArrayOf({"KRPQ07"}), result));
  auto program = Row(result);
  ASSERT_GE(program.size(), 5u);
  EXPECT_EQ(program[0], "主件品號結構表");
  EXPECT_EQ(program[4], "N");  // keep-screen default

  ASSERT_TRUE(Check("CheckValue", "HXNMT", Variant::ArrayOf({"KRPQ07"}), result));
  auto settings = Row(result);
  // The report settings row has 19 columns. Columns 9 to 11 hold the three sign-off lines and
  // columns 15 to 18 four flags.
  ASSERT_EQ(settings.size(), 19u);
  EXPECT_EQ(settings[0], "N01");
  EXPECT_EQ(settings[1], "Y");
  EXPECT_EQ(settings[3], "本報表僅供內部參考");
  EXPECT_EQ(settings[6], "S01");
  EXPECT_EQ(settings[7], "Y");
  EXPECT_EQ((std::vector<std::string>(settings.begin() + 9, settings.begin() + 12)),
            (std::vector<std::string>{"製表:", "審核:", "核准:"}));
  EXPECT_EQ((std::vector<std::string>(settings.begin() + 15, settings.end())),
            (std::vector<std::string>{"N", "N", "Y", "Y"}));

  ASSERT_TRUE(Check("CheckValue", "HXNMT", Variant::ArrayOf({"KRPQ01"}), result));
  EXPECT_EQ(Row(result)[1], "N");  // a program whose note code may not be changed
  // An unknown program gives false.
  EXPECT_FALSE(Check("CheckValue", "ZURMB", Variant::ArrayOf({"NOPROG"}), result));
}

TEST_F(ValidatorTest, NoteAndSignOffCodesAreToldApartByKind) {
  Variant result;
  ASSERT_TRUE(Check("CheckValue", "HXNMS", Variant::ArrayOf({"1", B5("N02")}), result));
  auto note = Row(result);
  EXPECT_EQ((std::vector<std::string>(note.begin(), note.begin() + 4)),
            (std::vector<std::string>{"N02", "機密文件, 請勿外流", "列印後請妥善保管", ""}));
  // The first parameter is the kind and the second the code. S01 is found under kind 2, while N01
  // under kind 2 is refused.
  ASSERT_TRUE(Check("CheckValue", "HXNMS", Variant::ArrayOf({"2", "S01"}), result));
  EXPECT_EQ(Row(result)[3], "核准:");
  EXPECT_FALSE(Check("CheckValue", "HXNMS", Variant::ArrayOf({"2", "N01"}), result));
  EXPECT_TRUE(result.IsNull());

  // Given only a kind, QueryData lists every code of that kind, here three.
  ASSERT_TRUE(Check("QueryData", "HXNMS", Variant::ArrayOf({"2"}), result));
  ASSERT_EQ(result.ElementCount(), 3u);
  EXPECT_EQ(Row(result[2])[0], "S03");
}

TEST_F(ValidatorTest, ItemMasterAnswersByItemNumber) {
  Variant result;
  // The lowercase key matches, and the row comes back with the stored uppercase number.
  ASSERT_TRUE(Check("CheckValue", "KRPMF", Variant::ArrayOf({"1c0002"}), result));
  EXPECT_EQ(Row(result), (std::vector<std::string>{"1C0002", "多功能鍵盤", "含快捷鍵", "個", "N"}));
  // With no parameters under condition "01", the whole item master is listed.
  ASSERT_TRUE(Check("QueryData", "KRPMF", Variant(), result));
  EXPECT_GE(result.ElementCount(), 30u);
  EXPECT_FALSE(Check("CheckValue", "KRPMF", Variant::ArrayOf({"9Z9999"}), result));
}

TEST_F(ValidatorTest, ManyItemNumbersAreAnsweredInOneCallInTheOrderAsked) {
  Variant result;
  // Condition "02" takes a batch of numbers of mixed narrow, Big5 and wide text. Unknown and blank
  // numbers are skipped, so five asked give three rows in the order asked.
  ASSERT_TRUE(Check("QueryData", "KRPMF",
                    Variant::ArrayOf({"2A0001", "NOSUCH", " ", B5("1c0002"), Variant(u"1A0001")}),
                    result, "02"));
  ASSERT_EQ(result.ElementCount(), 3u);
  EXPECT_EQ(Row(result[0])[0], "2A0001");
  EXPECT_EQ(Row(result[1]),
            (std::vector<std::string>{"1C0002", "多功能鍵盤", "含快捷鍵", "個", "N"}));
  EXPECT_EQ(Row(result[2])[0], "1A0001");
  // None known, or none asked: no rows, and a blank number never reads as every item.
  EXPECT_FALSE(Check("QueryData", "KRPMF", Variant::ArrayOf({"NOSUCH", ""}), result, "02"));
  EXPECT_TRUE(result.IsNull());
  // Under "02", empty parameters give false, unlike the full listing under "01".
  EXPECT_FALSE(Check("QueryData", "KRPMF", Variant(), result, "02"));
}

TEST_F(ValidatorTest, UnknownChecksAndShortCallsRaiseClearErrors) {
  Variant result;
  EXPECT_THROW(Check("CheckValue", "NOSUCH", Variant::ArrayOf({"x"}), result), EOleError);
  // Only three plain arguments instead of five is refused with an error, not a false answer.
  EXPECT_THROW(validator_.Call("CheckValue", "TAVME", "01"), EOleError);
}

}  // namespace
}  // namespace krp::partners
