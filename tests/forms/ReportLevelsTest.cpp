// The job-timing, report and concrete levels of the report form where a scenario through
// the host cannot reach: a report server that answers in other ways than the reference
// one, a hidden form, a report of kind "F", companies and programs the seed lacks, and
// start-ups that fail.
#include <gtest/gtest.h>

#include "lib/LibStrs.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A report of kind "F": it prints in a font the record names.
struct FontReportForm : TfrmKRPQ07 {
  void SetupFields() override {
    TfrmKRPQ07::SetupFields();
    ReportKind = "F";
  }
};

class ReportLevelsTest : public FormsTest {
 protected:
  template <class F = TfrmKRPQ07>
  F& StartedForm(const char* user = "KV", const char* company = "SDTest") {
    auto& form = NewForm<F>();
    EXPECT_TRUE(form.InitParams(Variant::ArrayOf({user, company, "SDTest", 0, ""})));
    Dialogs().ClearLog();
    return form;
  }
  // A report server that answers every request with `reply`, or raises when it is empty,
  // and keeps what it was sent.
  Variant Server(const char16_t* reply) {
    auto server = Scripted("ReportServer");
    server->On("Request", [this, reply](std::span<Variant> args) {
      sent.push_back(args[0]);
      if (*reply == u'\0') throw EOleError("the connection broke");
      return Variant(reply);
    });
    server->Prop("ErrorDescript", Variant(u"磁碟已滿"));
    return Variant(server);
  }
  std::vector<Variant> sent;
};

TEST_F(ReportLevelsTest, AnErrorInAnyLetterCaseOrARaisingCallKeepsTheFormForAnotherTry) {
  auto& form = StartedForm();
  form.Show();
  form.ed06->SetText("2026/03/11");
  ObjectRef<TfrmKRPQ07> alive(&form);
  for (const char16_t* reply : {u"error", u"Error", u"ERROR", u""}) {
    SCOPED_TRACE(Utf16ToUtf8(reply));
    Dialogs().ClearLog();
    form.AppServer = Server(reply);
    ASSERT_TRUE(Input::Click(*form.btnOk));
    Application().ProcessMessages();
    ASSERT_TRUE(alive);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"報表工作送出失敗! 原因: 磁碟已滿"});
    EXPECT_EQ(form.ResultCode, 0);
  }
  // Every string of what was sent is wide; the record itself keeps its bounds and kinds.
  ASSERT_EQ(sent.size(), 4u);
  const Variant& record = sent.back();
  EXPECT_TRUE(record[0][1].IsWideString());
  EXPECT_TRUE(record[1][6][0].IsWideString());
  EXPECT_EQ(record[1][6][0].AsWideString(), u"選擇有效日期");
  EXPECT_EQ(record[0][2].VType(), varInteger);
  EXPECT_TRUE(record[0][7].IsDate());
  EXPECT_EQ(record[2][8][1].VType(), varBoolean);

  form.AppServer = Server(u"00000042");
  Dialogs().ClearLog();
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"報表工作已送出, 工作編號: 00000042"});
  EXPECT_EQ(form.ResultCode, 1);
  EXPECT_EQ(form.ResultValue, Variant(u"00000042"));
}

TEST_F(ReportLevelsTest, TheKeepScreenSettingDecidesWhetherAConfirmedFormStays) {
  struct Case {
    const char* module;
    TCheckBoxState keep;  // from the program master's keep-screen field
    bool hidden;
    bool stays;
  } cases[] = {
      {"KRPQ07C.so", cbUnchecked, false, false},  // "N"
      {"KRPQ01C.so", cbChecked, false, true},     // "Y"
      {"KRPR21C.so", cbGrayed, false, false},     // "": grayed counts as not checked
      {"KRPQ01C.so", cbChecked, true, false},     // a host-driven run never stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + (c.hidden ? " hidden" : ""));
    SetModuleFileNameOverride(AnsiString("/opt/krp/bin/") + c.module);
    auto& form = StartedForm();
    EXPECT_EQ(form.chkKeepFrame->State(), c.keep);
    if (!c.hidden) form.Show();
    form.ed06->SetText("2026/03/11");
    ObjectRef<TfrmKRPQ07> alive(&form);
    form.btnOk->Click();
    Application().ProcessMessages();
    EXPECT_EQ(static_cast<bool>(alive), c.stays);
    if (alive) form.Free();
  }
}

TEST_F(ReportLevelsTest, AConfirmationAHostAskedNotToShowIsRecordedOnly) {
  auto& form = StartedForm();
  form.ed06->SetText("2026/03/11");
  form.NormalConfirm = false;
  form.btnOk->Click();
  EXPECT_TRUE(Dialogs().Log().empty());
  EXPECT_NE(form.MessageCodes.find("I;-000004;00000001; "), AnsiString::npos);
  EXPECT_EQ(form.ResultCode, 1);
}

TEST_F(ReportLevelsTest, AReportOfKindFSendsItsFontInThreeMoreConditions) {
  auto& form = StartedForm<FontReportForm>();
  EXPECT_EQ(form.ConditionCount, 16);
  EXPECT_EQ(form.BaseConditionCount, 9);
  EXPECT_EQ(Utf8(form.ReportFontName), "細明體");
  form.ed06->SetText("2026/03/11");
  ASSERT_TRUE(form.BuildRequest());
  const Variant& record = form.RequestRecord;
  EXPECT_EQ(record[0][3].AsInteger(), 16);
  EXPECT_EQ(record[0][9].AsString(), "F");
  const char* captions[] = {"字型", "字型大小", "報表可印寬度"};
  for (int i = 8; i <= 10; ++i) {
    EXPECT_EQ(Utf8(record[1][i][0].AsString()), captions[i - 8]);
    EXPECT_EQ(record[1][i][1].AsString(), "");
  }
  EXPECT_EQ(Utf8(record[2][8].AsString()), "細明體");
  EXPECT_EQ(record[2][9], Variant(std::int32_t{0}));
  EXPECT_EQ(record[2][10], Variant(std::int32_t{0}));
  // The report level's own and the print date follow, the form's seven come first.
  EXPECT_EQ(record[1][11][1].AsString(), "grpSignIn");
  EXPECT_EQ(record[1][16][1].AsString(), "edPrintDate");
  EXPECT_EQ(record[1][7][1].AsString(), "chk07");
}

TEST_F(ReportLevelsTest, DirectPrintClicksItsBoxAsTheMouseWould) {
  auto& form = StartedForm();
  // The messages go straight to the box, disabled as the form resource has it or not.
  form.DirectPrint();
  EXPECT_TRUE(form.chkDirectPrint->Checked());
  EXPECT_EQ(form.OutputOptions, oo_View | oo_DirectPrint);
  form.DirectPrint();
  EXPECT_FALSE(form.chkDirectPrint->Checked());
  EXPECT_EQ(form.OutputOptions, oo_View);
}

TEST(ReportFontName, TheScreenModeAndTheCodePageChooseTheFont) {
  struct Case {
    int mode;
    const char* codePage;
    AnsiString font;
  } cases[] = {
      {0, "950", Big5("細明體")},
      {0, "936", "MingLiU"},
      {0, "1252", "MingLiU"},
      {1, "950", "SimSun"},
      {1, "936", "\xCB\xCE\xCC\xE5"},
      {1, "1252", ""},
      {2, "950", Big5("細明體")},
      {2, "936", "MingLiU"},
      {2, "1252", ""},
      {3, "950", ""},
      {3, "936", "MingLiU"},
      {3, "1252", ""},
      {4, "950", ""},
      {4, "936", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.codePage);
    EXPECT_EQ(ReportFontNameFor(c.mode, c.codePage), c.font);
  }
}

TEST_F(ReportLevelsTest, AStyleTheDateListNoLongerOffersLeavesNoneSelected) {
  // A company that writes ROC years of style 4 but whose reports print no ROC years.
  store->Execute(
      "INSERT INTO sysinfo VALUES ('SDROC2', 1, 'TAV002', 'ROC'), ('SDROC2', 2, 'Sys001', '4'), "
      "('SDROC2', 3, 'Sys002', '/'), ('SDROC2', 4, 'SYS026', '2')");
  auto& form = StartedForm("KV", "SDROC2");
  EXPECT_EQ(form.cboDateType->Items().Count(), 3);
  EXPECT_EQ(form.cboDateType->ItemIndex(), -1);
  form.ed06->SetText("115/03/11");
  ASSERT_TRUE(form.BuildRequest());
  const Variant& style = form.RequestRecord[2][10];
  EXPECT_EQ(style[0], Variant(std::int32_t{0}));
  EXPECT_EQ(style[1].AsString(), "");
  EXPECT_EQ(form.RequestRecord[2][6].AsString(), "20260311");
}

TEST_F(ReportLevelsTest, TheParametersTakenASecondTimeChangeNothing) {
  auto& form = StartedForm("KV", "SDCN");
  ASSERT_EQ(form.cboDateType->Items().Count(), 3);
  form.cbo02->SetItemIndex(0);
  form.edNote1->SetText("edited");
  EXPECT_FALSE(form.InitParams(Variant::ArrayOf({"KV", "SDCN", "SDTest", 0, ""})));
  EXPECT_EQ(form.cboDateType->Items().Count(), 3);  // not cut again
  EXPECT_EQ(form.cbo02->ItemIndex(), 0);
  EXPECT_EQ(form.edNote1->Text(), "edited");
  EXPECT_EQ(form.PageEndControls->size(), 1u);
}

TEST_F(ReportLevelsTest, TheUsersRightsAndTheSqlTypeComeFromTheReportServer) {
  auto& form = StartedForm("USER01");
  EXPECT_EQ(form.SQLTypeCode, 1);
  EXPECT_EQ(form.UserGroupID, "000100");
  EXPECT_TRUE(form.PowerFlag2);
  EXPECT_FALSE(form.PowerFlag3);
  EXPECT_EQ(form.PowerMask, "YYYYYYNN");
  EXPECT_FALSE(form.PowerFlag7);
  EXPECT_FALSE(form.PowerFlag8);
  EXPECT_EQ(Utf8(form.PowerText2), "一般使用者");
  EXPECT_EQ(Utf8(form.PowerText3), "生管部");
  // Every lookup hands the two flags on to the server.
  auto window = Scripted("F2Window");
  Variant lookup;
  window->On("F2GetData", [&lookup](std::span<Variant> args) {
    lookup = args[0];
    return Variant::Null();
  });
  form.F2Window = Variant(window);
  Variant result;
  form.CallF2Window("KRPMF", "01", Variant(), "", false, "ZQDB7.2.0000", result);
  EXPECT_EQ(lookup[10], Variant(false));
  EXPECT_EQ(lookup[11], Variant(false));
}

TEST_F(ReportLevelsTest, AStartThatCannotBeFormedSendsNothing) {
  auto& form = StartedForm();
  form.Show();
  form.ed06->SetText("2026/03/11");
  form.AppServer = Server(u"00000001");
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  ASSERT_TRUE(Input::Click(*form.rdoExceptTime));
  EXPECT_TRUE(form.pnlTime->Enabled());
  // A text that is no date (the check on leaving was never run), then a schedule that
  // has no first run: neither is a start.
  form.edDate->SetText("2026/13/01");
  form.btnOk->Click();
  form.edDate->SetText("2026/03/12");
  form.btnPeriod->SetDown(true);
  form.btnOk->Click();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(DialogTexts(),
            std::vector<std::string>(
                2, "日期或時間資料不正確!請檢查指定產生的日期與時間(時:分:秒)是否正確。"));
  EXPECT_EQ(form.ResultCode, 0);
  form.btnPeriod->SetDown(false);
  form.btnOk->Click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0][10], Variant(std::int32_t{2}));
  EXPECT_EQ(sent[0][0][11], Variant::FromDate(EncodeDate(2026, 3, 12)));
}

TEST_F(ReportLevelsTest, TheStartDateIsRequiredOnlyWhileTheJobRunsAtASetTime) {
  auto& form = StartedForm();
  form.Show();
  form.ed06->SetText("2026/03/11");
  auto required = [&form] { return SplitNameList(form.RequiredFields); };
  EXPECT_EQ(required(), std::vector<AnsiString>{"ed06"});
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  ASSERT_TRUE(Input::Click(*form.rdoExceptTime));
  EXPECT_EQ(form.TimingRequiredField, "edDate");
  EXPECT_EQ(required(), (std::vector<AnsiString>{"edDate", "ed06"}));
  EXPECT_EQ(form.edDate->Color(), kRequiredColour);

  // OK with the start date empty stops at the required check, on the system page.
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 0));
  form.AppServer = Server(u"00000001");
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(DialogTexts(), std::vector<std::string>{"必要欄位不可空白, 請輸入資料!"});
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
  EXPECT_EQ(form.ActiveControl(), form.edDate);
  EXPECT_TRUE(sent.empty());

  // Back to the work queue: the date is no longer required, the form's own field stays.
  ASSERT_TRUE(Input::Click(*form.rdoQueue));
  EXPECT_FALSE(form.pnlTime->Enabled());
  EXPECT_EQ(form.TimingRequiredField, "");
  EXPECT_EQ(required(), std::vector<AnsiString>{"ed06"});
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ReportLevelsTest, EnterOnTheLastConditionMovesToTheSystemPage) {
  auto& form = StartedForm();
  form.Show();
  form.chk07->SetFocus();
  ASSERT_TRUE(Input::PressKey(VK_RETURN));
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption2);
}

// A report server that cannot tell its SQL type, and a date-style list that is not the
// one the report level expects: the form closes itself instead of raising to the host.
TEST_F(ReportLevelsTest, AStartThatFailsAfterTheConnectionClosesTheForm) {
  struct ShortList : TfrmKRPQ07 {
    void SetupFields() override {
      TfrmKRPQ07::SetupFields();
      cboDateType->Items().Clear();
    }
  };
  auto& shortList = NewForm<ShortList>();
  ObjectRef<TfrmKRPQ07> listAlive(&shortList);
  EXPECT_FALSE(shortList.InitParams(Variant::ArrayOf({"KV", "SDCN", "SDTest", 0, ""})));
  EXPECT_NE(shortList.MessageCodes.find("E;-1; "), AnsiString::npos);

  RegisterAutomationClass(partners::kReportServerProgId, [] {
    auto server = Scripted("ReportServer");
    server->On("SQLType", [](std::span<Variant>) -> Variant { throw EOleError("no SQL type"); });
    return server;
  });
  auto& noType = NewForm();
  ObjectRef<TfrmKRPQ07> typeAlive(&noType);
  EXPECT_FALSE(noType.InitParams(LoginParams()));
  EXPECT_NE(noType.MessageTexts.find("no SQL type"), AnsiString::npos);
  EXPECT_TRUE(Dialogs().Log().empty());

  Application().ProcessMessages();
  EXPECT_FALSE(listAlive);
  EXPECT_FALSE(typeAlive);
}

}  // namespace
}  // namespace krp::testing
