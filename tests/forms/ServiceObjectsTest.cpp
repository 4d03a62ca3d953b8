/*
 * These tests cover how TGeneForm gets its server-side service objects through a scripted Manager.
 * dh_CreateValidators fetches the variable manager and the validator and loads system information
 * into a cache. dh_CreateF2Objects creates the lookup objects selected by ServerObjectFlags.
 * SetupFields derives the program's identity from the module file name and the program master row.
 * SetUp gives each test a form with an empty SysInfoCache and a scripted manager, and each test
 * registers replies with Answer or On before calling the handlers. A missing or failing service is
 * expected to leave fields empty and return empty answers rather than raise.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

class ServiceObjectsTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    form = &Create<TGeneForm>(nullptr);
    // A fresh list gives every test an empty system-information cache for GetSysInfo to fill and
    // read.
    form->SysInfoCache = std::make_unique<TStringList>();
    manager = Scripted("Manager");
    form->Manager = Variant(manager);
  }
  std::shared_ptr<ScriptedObject> manager;
  TGeneForm* form = nullptr;
};

TEST_F(ServiceObjectsTest, WithoutAManagerEveryServiceAnswersEmpty) {
  form->Manager = Variant();
  form->CallDynamic(dh_CreateValidators);
  EXPECT_TRUE(form->VarManager.IsEmpty());
  EXPECT_TRUE(form->Validator.IsEmpty());
  EXPECT_EQ(form->GetSysInfo("Sys001"), "");
  Variant row;
  // Even with no validator, the lookup key is recorded as the table and the code joined by "-".
  EXPECT_FALSE(form->QueryValidator("ZURMB", "01", false, Variant::ArrayOf({"KRPQ07"}), row));
  EXPECT_EQ(form->LastCheckValueKey, "ZURMB-01");
  EXPECT_TRUE(form->GetCounter("GetUserDEFOption", Variant()).IsEmpty());

  // Without services, ProgramName stays empty and the caption is just the brackets around an empty
  // suffix. With ProgramName KRPQ07 and suffix SD, the next test gets KRPQ07[SD].
  form->SetupFields();
  EXPECT_EQ(form->ProgramID, "KRPQ07");
  EXPECT_EQ(form->ProgramName, "");
  EXPECT_EQ(form->DBVersion, "ZQDB7.2.0000");
  EXPECT_EQ(form->Caption(), "[]");

  // Taking the parameters needs the manager: the failure is recorded, nothing is shown.
  auto& other = Create<TGeneForm>(nullptr);
  // InitParams fails without a manager. The failure is recorded in MessageCodes as "E;-1; " and no
  // dialog is shown.
  EXPECT_FALSE(other.InitParams(LoginParams()));
  EXPECT_EQ(other.MessageCodes, "E;-1; ");
  EXPECT_TRUE(Dialogs().Log().empty());
}

TEST_F(ServiceObjectsTest, SystemInformationIsLoadedOnceAndReadFromTheCache) {
  auto varManager = Scripted("VarManager");
  Variant passedCompany;
  bool passedByReference = false;
  varManager->On("GetSysInfo", [&](std::span<Variant> args) {
    passedByReference = args[0].IsByRef();
    passedCompany = args[0].Deref();
    // The reply is a two-dimensional array: first index 0 holds the names and 1 the values, and
    // the second index runs over three pairs. Sys002 appears twice.
    Variant reply = Variant::CreateArray({{0, 1}, {0, 2}});
    const char* pairs[3][2] = {{"TAV002", "Test company"}, {"Sys002", "/"}, {"Sys002", "-"}};
    for (int i = 0; i < 3; ++i) {
      reply.At({0, i}) = Variant(pairs[i][0]);
      reply.At({1, i}) = Variant(pairs[i][1]);
    }
    return reply;
  });
  manager->Answer("Com_VarManager", Variant(varManager));
  form->CompanyID = "SDTest";
  form->CallDynamic(dh_CreateValidators);

  // The company is passed by reference, not as a plain value.
  EXPECT_TRUE(passedByReference);
  EXPECT_EQ(passedCompany.AsString(), "SDTest");
  // The value paired with TAV002 becomes the caption suffix.
  EXPECT_EQ(form->CaptionSuffix, "Test company");
  EXPECT_EQ(form->GetSysInfo("Sys002"), "-");  // the later pair of a name wins
  EXPECT_EQ(form->GetSysInfo("Sys001"), "");
  // Only one server call is made, so the GetSysInfo reads above were served from the cache.
  EXPECT_EQ(varManager->calls["GetSysInfo"], 1);
  // The validator could not be had: only it stays unassigned.
  EXPECT_TRUE(form->Validator.IsEmpty());
  // The manager gives no Com_Validator answer, yet VarManager is still assigned.
  EXPECT_TRUE(form->VarManager.IsDispatch());
  // The manager is the converter's conversion object.
  Variant converter;
  form->GetConvertObject(converter);
  EXPECT_TRUE(converter == form->Manager);
}

TEST_F(ServiceObjectsTest, TheFlagsSayWhichLookupObjectsAreCreated) {
  manager->Answer("Com_F2Window", Variant(Scripted("F2Window")))
      .Answer("Com_Phrase", Variant(Scripted("Phrase")))
      .On("Com_Counter", [](std::span<Variant>) -> Variant { throw EOleError("no counter"); });

  // With flags 9, the phrase and counter objects are requested and the F2 window and input-day
  // objects are not.
  form->ServerObjectFlags = 9;
  form->CallDynamic(dh_CreateF2Objects);
  EXPECT_TRUE(form->F2Window.IsEmpty());
  EXPECT_TRUE(form->InputDay.IsEmpty());
  EXPECT_TRUE(form->Counter.IsEmpty());  // its creation failed; the others go on
  EXPECT_TRUE(form->Phrase.IsDispatch());

  manager->Answer("Com_Counter", Variant(Scripted("Counter")));
  // Phrase is cleared so the second run shows that it is created again.
  form->Phrase = Variant();
  form->ServerObjectFlags = 9;
  form->CallDynamic(dh_CreateF2Objects);
  EXPECT_TRUE(form->Counter.IsDispatch());
  EXPECT_TRUE(form->Phrase.IsDispatch());
  EXPECT_TRUE(form->F2Window.IsEmpty());

  // With flags 4, the F2 window and the input-day object are created. The manager has no answer
  // for the input-day object, yet it is created with the input-day ProgID as its class name.
  form->ServerObjectFlags = 4;
  form->CallDynamic(dh_CreateF2Objects);
  EXPECT_TRUE(form->F2Window.IsDispatch());
  EXPECT_EQ(form->InputDay.AsDispatch()->ClassName(), partners::kInputDayProgId);
}

TEST_F(ServiceObjectsTest, TheProgramIdentityComesFromTheFileNameAndTheProgramMaster) {
  auto validator = Scripted("Validator");
  Variant programRow = Variant::ArrayOf({"Report name", "KRP"});  // fewer than five fields
  // The program master lookup: a query for TAVME with database SDOLD returns the database version
  // row, and every other query returns programRow, succeeding unless it is null.
  validator->On("CheckValue", [&](std::span<Variant> args) {
    const std::string program = args[0].AsString();
    EXPECT_TRUE(args[4].IsByRef());
    if (program == "TAVME") {
      EXPECT_EQ(args[2].AsString(), "SDOLD");
      args[4].AssignOut(Variant::ArrayOf({"ZQDB7.3.0000"}));
      return Variant(true);
    }
    args[4].AssignOut(programRow);
    return Variant(!programRow.IsNull());
  });
  manager->Answer("Com_Validator", Variant(validator));
  form->DatabaseID = "SDOLD";
  form->CaptionSuffix = "SD";
  form->CallDynamic(dh_CreateValidators);

  // From krpq07c.DLL the expected ProgramID is KRPQ07 and the ServerClassName is KRPQ07S.Class1.
  SetModuleFileNameOverride(AnsiString("C:\\TAV\\C_PKG\\krpq07c.DLL"));
  form->SetupFields();
  EXPECT_EQ(form->DBVersion, "ZQDB7.3.0000");
  EXPECT_EQ(form->ProgramID, "KRPQ07");
  EXPECT_EQ(form->ServerClassName, "KRPQ07S.Class1");
  EXPECT_EQ(form->ProgramName, "KRPQ07");  // the short row leaves the id as the name
  EXPECT_EQ(form->Caption(), "KRPQ07[SD]");
  EXPECT_EQ(form->HeaderCount, 9);
  EXPECT_EQ(form->ReportKind, "R");
  EXPECT_EQ(form->DateFields, "edPrintDate");

  // A full five-field row gives the name from field 0 and KeepFrameSetting from field 4.
  programRow = Variant::ArrayOf({"Report name", "KRP", "R", "KRPQ07S.Class1", "Y"});
  form->SetupFields();
  EXPECT_EQ(form->ProgramName, "Report name");
  EXPECT_EQ(form->KeepFrameSetting, "Y");

  // A null row makes CheckValue return false, and ProgramName ends up empty rather than keeping
  // the id.
  programRow = Variant::Null();
  form->SetupFields();
  EXPECT_EQ(form->ProgramName, "");
}

TEST_F(ServiceObjectsTest, AnEmptyPhraseKeepsTheControlsText) {
  auto phrase = Scripted("Phrase");
  AnsiString answer;
  phrase->On("GetPhrase", [&](std::span<Variant> args) {
    // The user id is the first argument, and the phrase slot is passed by reference.
    EXPECT_EQ(args[0].AsString(), "KV");
    EXPECT_TRUE(args[1].IsByRef());
    return Variant(answer);
  });
  auto& edit = Create<TEdit>(form);
  edit.SetParent(form);
  edit.SetText("typed");
  form->UserID = "KV";

  form->PickPhrase(&edit);  // no phrase object: nothing
  EXPECT_EQ(edit.Text(), "typed");
  form->Phrase = Variant(phrase);
  form->PickPhrase(&edit);
  EXPECT_EQ(edit.Text(), "typed");
  answer = "common phrase";
  form->PickPhrase(&edit);
  EXPECT_EQ(edit.Text(), "common phrase");
}

TEST_F(ServiceObjectsTest, CounterCallsNameTheOperationInUpperCaseWithTheCompanyAndDatabase) {
  auto counter = Scripted("Counter");
  counter->On("GetCounter", [](std::span<Variant> args) {
    // The operation name arrives upper-cased, the arguments by reference, and the company and
    // database as a pair in the third argument.
    EXPECT_EQ(args[0].AsString(), "GETUSERDEFOPTION");
    EXPECT_TRUE(args[1].IsByRef());
    EXPECT_EQ(args[2][0].AsString(), "SDTest");
    EXPECT_EQ(args[2][1].AsString(), "SDDB");
    return Variant::ArrayOf({0});
  });
  form->Counter = Variant(counter);
  form->CompanyID = "SDTest";
  form->DatabaseID = "SDDB";
  EXPECT_TRUE(form->GetCounter("GetUserDEFOption", Variant::ArrayOf({"1"})).IsArray());
  EXPECT_EQ(counter->calls["GetCounter"], 1);
}

// A service object whose call fails, or answers what cannot be read, gives the empty
// answer; nothing of it reaches the form's caller.
TEST_F(ServiceObjectsTest, FailingCounterAndPhraseCallsGiveTheEmptyAnswer) {
  auto counter = Scripted("Counter");
  auto phrase = Scripted("Phrase");
  auto& edit = Create<TEdit>(form);
  edit.SetParent(form);
  edit.SetText("typed");
  form->Counter = Variant(counter);
  form->Phrase = Variant(phrase);
  // The second failure is a std::runtime_error, not a platform exception, and it must be absorbed
  // too.
  const std::function<Variant(std::span<Variant>)> failures[] = {
      [](std::span<Variant>) -> Variant { throw EOleError("the server went away"); },
      [](std::span<Variant>) -> Variant { throw std::runtime_error("not even ours"); },
  };
  for (const auto& fail : failures) {
    counter->On("GetCounter", fail);
    phrase->On("GetPhrase", fail);
    // The reply starts as 1, so IsEmpty proves that GetCounter really returned the empty value.
    Variant reply(1);
    EXPECT_NO_THROW(reply = form->GetCounter("GetUserDEFOption", Variant()));
    EXPECT_TRUE(reply.IsEmpty());
    EXPECT_NO_THROW(form->PickPhrase(&edit));
    EXPECT_EQ(edit.Text(), "typed");
  }
  // A phrase is a text; an array is none.
  phrase->Answer("GetPhrase", Variant::ArrayOf({1, 2}));
  EXPECT_NO_THROW(form->PickPhrase(&edit));
  EXPECT_EQ(edit.Text(), "typed");
  // The counter ran once per failure. Phrase ran once per failure plus once for the array reply.
  EXPECT_EQ(counter->calls["GetCounter"], 2);
  EXPECT_EQ(phrase->calls["GetPhrase"], 3);
}

}  // namespace
}  // namespace krp::testing
