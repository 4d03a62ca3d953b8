// The schedule's page where a scenario through the host cannot reach: a form with a
// year-month condition, texts in the editor's spin edits that no user can leave there, and
// what the editor keeps across switching the schedule off and on.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// The report with its effective date asked as a year-month.
struct YearMonthForm : TfrmKRPQ07 {
  void SetupFields() override {
    TfrmKRPQ07::SetupFields();
    UnhookDateFields(DateFields);
    DateFields = "sp03,sp04,edDate,meStartDate,meEndDate,edPrintDate";
    HookDateFields(DateFields);
    YearMonthFields = "ed06";
  }
};

class PeriodicFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    FixClock(EncodeDate(2026, 3, 11) + EncodeTime(9, 0, 0, 0));  // a Wednesday
  }
  void TearDown() override {
    ReleaseClock();
    FormsTest::TearDown();
  }
  // A shown form, its effective date filled and its schedule on.
  template <class F = TfrmKRPQ07>
  F& PeriodicForm(const char* effective = "2026/03/11", const char* company = "SDTest") {
    auto& form = NewForm<F>();
    EXPECT_TRUE(form.InitParams(Variant::ArrayOf({"KV", company, "SDTest", 0, ""})));
    form.Show();
    form.ed06->SetText(effective);
    EXPECT_TRUE(Input::Click(*form.btnPeriod));
    EXPECT_TRUE(form.btnPeriod->Down());
    Dialogs().ClearLog();
    return form;
  }
  // What the user does in one of the editor's spin edits, without leaving it.
  static void Type(TSpinEdit& edit, const char* text) {
    edit.SetFocus();
    edit.SetText(text);
  }
  static std::vector<AnsiString> Entries(const TfrmBaseOpt& form) {
    return form.DynamicFields->ToVector();
  }
};

TEST_F(PeriodicFormTest, AYearMonthConditionMovesByMonthsOnly) {
  auto& form = PeriodicForm<YearMonthForm>("2026/03");
  ASSERT_EQ(form.cbocondition->Items().Count(), 3);
  form.cbocondition->SelectByUser(2);
  // A year-month's unit is months, and its count follows the check box.
  EXPECT_EQ(form.cboDay1->ItemIndex(), 1);
  EXPECT_FALSE(form.seDay1->Enabled());
  ASSERT_TRUE(Input::Click(*form.edChangeDate));
  EXPECT_TRUE(form.seDay1->Enabled());
  Type(*form.seDay1, "-1");
  EXPECT_EQ(Entries(form)[2],
            "1\x03"
            "ed06\x03Y\x03-1\x03"
            "1\x03"
            "0\x03"
            "0\x03M");

  form.btnOk->Click();
  ASSERT_EQ(form.ResultCode, 1) << ::testing::PrintToString(DialogTexts());
  const Variant& record = form.RequestRecord;
  ASSERT_EQ(record.HighBound(), 4);
  EXPECT_EQ(record[2][6].AsString(), "202602");
  EXPECT_EQ(record[4][3].AsString(),
            "1\x03"
            "ed06\x03Y\x03-1\x03"
            "1\x03"
            "0\x03"
            "0\x03M\x03"
            "6");
}

TEST_F(PeriodicFormTest, ANonNumberInAnEntryEmptiesTheConditionsAndTheServerRefusesThem) {
  auto& form = PeriodicForm();
  ObjectRef<TfrmKRPQ07> alive(&form);
  ASSERT_TRUE(Input::Click(*form.spChangeDate_B));
  Type(*form.seDay_B1, "-");
  const std::vector<AnsiString> entries = Entries(form);
  EXPECT_EQ(entries[0].substr(0, 12),
            "0\x03sp03\x03Y\x03-\x03"
            "0");

  form.btnOk->Click();
  Application().ProcessMessages();
  ASSERT_TRUE(alive);
  EXPECT_EQ(form.ResultCode, 0);
  ASSERT_EQ(form.RequestRecord.HighBound(), 4);
  EXPECT_EQ(form.RequestRecord[2], Variant(u""));
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"報表工作送出失敗! 原因: 條件陣列不是陣列: "
                                                    "動態欄位無法套用於第一次執行日"});
  // Nothing the user set is lost: leaving the field puts the count right, and OK sends.
  EXPECT_EQ(Entries(form), entries);
  form.seDay_B1->SetFocus();
  form.btnOk->SetFocus();
  Dialogs().ClearLog();
  form.btnOk->Click();
  EXPECT_EQ(form.ResultCode, 1) << ::testing::PrintToString(DialogTexts());
}

TEST_F(PeriodicFormTest, SwitchingOnAgainGivesEveryDateConditionTheEditorsSetting) {
  auto& form = PeriodicForm();
  ASSERT_TRUE(Input::Click(*form.spChangeDate_B));
  for (TWinControl* control : std::initializer_list<TWinControl*>{form.seDay_B1, form.cboDay_B1,
                                                                  form.cboDay_B2, form.seDay_B2})
    EXPECT_TRUE(control->Enabled()) << control->Name();
  // The days count only with the rule that adds them.
  form.cboDay_B2->SetFocus();
  form.cboDay_B2->SelectByUser(1);
  EXPECT_FALSE(form.seDay_B2->Enabled());
  form.cboDay_B2->SelectByUser(0);
  EXPECT_TRUE(form.seDay_B2->Enabled());
  form.cboDay_B1->SetFocus();
  form.cboDay_B1->SelectByUser(1);
  const AnsiString edited = Entries(form)[0];
  EXPECT_EQ(edited,
            "0\x03sp03\x03Y\x03"
            "0\x03"
            "1\x03"
            "0\x03"
            "0\x03N\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "D");
  ASSERT_TRUE(Input::Click(*form.btnPeriod));
  ASSERT_TRUE(Input::Click(*form.btnPeriod));
  const std::vector<AnsiString> entries = Entries(form);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], edited);
  EXPECT_EQ(entries[1], "0\x03sp04" + edited.substr(6));
  EXPECT_EQ(entries[2],
            "1\x03"
            "ed06\x03N\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "D");
  // The range editor shows the first condition as it is kept.
  EXPECT_TRUE(form.pnSp->Visible());
  EXPECT_FALSE(form.pnEdit->Visible());
  EXPECT_TRUE(form.spChangeDate_B->Checked());
  EXPECT_EQ(form.cboDay_B1->ItemIndex(), 1);
}

TEST_F(PeriodicFormTest, AMonthCountBelowOneStillGivesAFirstRunAndTravelsAsTyped) {
  auto& form = PeriodicForm();
  ASSERT_TRUE(Input::Click(*form.rdoEveryMonth));
  ASSERT_TRUE(Input::Click(*form.rdomonth_2));
  form.cbo1Month_M2->SelectByUser(0);
  form.cbo2Month_M2->SelectByUser(1);
  for (const char* count : {"-1", "0"}) {
    form.meMonth_M2->SetText(count);
    // The first Monday after the start, as a count of one gives it.
    ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
    EXPECT_EQ(form.edDate->Text(), "2026/04/06") << count;
    form.btnOk->Click();
    ASSERT_EQ(form.RequestRecord.HighBound(), 4) << count;
    EXPECT_EQ(form.RequestRecord[3][2][1][1].AsString(), count);
    EXPECT_EQ(form.RequestRecord[0][11], Variant::FromDate(EncodeDate(2026, 4, 6)));
    ASSERT_TRUE(Input::ClickTab(*form.pgOption, 2));
  }
}

TEST_F(PeriodicFormTest, LeavingACountPutsATextThatIsNoCountRight) {
  auto& form = PeriodicForm();
  using Exit = void (TfrmBaseOpt::*)(TObject*);
  struct Case {
    TCustomEdit* edit;
    Exit exit;
    const char* typed;
    const char* left;
  };
  const Case cases[] = {
      {form.meWeek, &TfrmBaseOpt::meDayExit, "x", "1"},
      {form.meCycleRang_2, &TfrmBaseOpt::meDayExit, " 0 ", "1"},
      {form.meMonth_M1, &TfrmBaseOpt::meDayExit, "7", "7"},
      {form.meMonth_D, &TfrmBaseOpt::meMonth_DExit, "abc", "1"},
      {form.meMonth_D, &TfrmBaseOpt::meMonth_DExit, "32", "31"},
      {form.meMonth_D, &TfrmBaseOpt::meMonth_DExit, "31", "31"},
      {form.sePeriodMin, &TfrmBaseOpt::sePeriodHourExit, "x", "0"},
      {form.sePeriodHour, &TfrmBaseOpt::sePeriodHourExit, "8", "8"},
      {form.seDay_E2, &TfrmBaseOpt::seDay_B1Exit, "--", "0"},
      {form.seDay1, &TfrmBaseOpt::seDay_B1Exit, "-5", "-5"},
  };
  for (const Case& c : cases) {
    c.edit->SetText(c.typed);
    (form.*c.exit)(c.edit);
    EXPECT_EQ(c.edit->Text(), c.left) << c.edit->Name() << " '" << c.typed << "'";
  }
  // An interval of nothing: the hours stay 0 and the minutes become 30; any other is kept.
  for (const auto& [hours, minutes, left] :
       {std::tuple{"0", "x", "30"}, std::tuple{"1", "0", "0"}, std::tuple{"0", "15", "15"}}) {
    form.meHour->SetText(hours);
    form.meMin->SetText(minutes);
    form.meHourExit(form.meHour);
    form.meMinExit(form.meMin);
    EXPECT_EQ(form.meHour->Text(), hours);
    EXPECT_EQ(form.meMin->Text(), left) << hours << " " << minutes;
  }
}

TEST_F(PeriodicFormTest, AnEndDateIsComparedWithTheStartInCalendarOrderInEveryDateStyle) {
  // A company that writes its dates day first.
  store->Execute(
      "INSERT INTO sysinfo VALUES ('SDDMY', 1, 'TAV002', 'DMY'), ('SDDMY', 2, 'Sys001', '3'), "
      "('SDDMY', 3, 'Sys002', '/'), ('SDDMY', 4, 'SYS026', '1')");
  auto& form = PeriodicForm("11/03/2026", "SDDMY");
  EXPECT_EQ(form.meStartDate->Text(), "11/03/2026");
  ASSERT_TRUE(Input::Click(*form.rbCycleRang_3));
  struct Case {
    const char* start;
    const char* end;
    bool refused;
  };
  // The texts as shown sort the other way round in both cases.
  for (const Case& c :
       {Case{"31/12/2026", "01/01/2027", false}, Case{"02/01/2027", "31/12/2026", true}}) {
    Dialogs().ClearLog();
    form.meStartDate->SetText(c.start);
    form.meEndDate->SetText(c.end);
    form.meEndDate->SetFocus();
    form.meEndDateExit(form.meEndDate);
    EXPECT_EQ(form.FieldCheckFailed, c.refused) << c.start << " " << c.end;
    EXPECT_EQ(DialogTexts().size(), c.refused ? 1u : 0u) << c.start << " " << c.end;
  }
}

}  // namespace
}  // namespace krp::testing
