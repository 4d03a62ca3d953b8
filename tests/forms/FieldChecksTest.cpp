// Date and required fields: registration by name, the checks in front of the fields' own
// handlers, the colours, and the required check in front of OK.
#include <gtest/gtest.h>

#include "lib/PropertyAccess.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A report form with a date edit, a date panel, two plain edits and a second panel on its
// conditions page; it counts what its own handlers saw.
struct CheckedForm : TGeneForm {
  TMaskEdit* edDate = nullptr;
  TSelectPanel* sp03 = nullptr;
  TEdit* ed06 = nullptr;
  TEdit* ed07 = nullptr;
  TSelectPanel* sp04 = nullptr;
  int dateExits = 0;
  int okClicks = 0;

  CheckedForm() {
    edDate = &AddComponent<TMaskEdit>("edDate", tsOption1);
    edDate->OnExit = TNotifyEvent([this](TObject*) { ++dateExits; }, this);
    sp03 = &AddComponent<TSelectPanel>("sp03", tsOption1);
    ed06 = &AddComponent<TEdit>("ed06", tsOption1);
    ed07 = &AddComponent<TEdit>("ed07", tsOption1);
    sp04 = &AddComponent<TSelectPanel>("sp04", tsOption1);
  }
  void SetupFields() override {
    TGeneForm::SetupFields();
    SetDateFields("edDate,sp03");
  }
  void btnOkClick(TObject*) override { ++okClicks; }
};

class FieldChecksTest : public FormsTest {
 protected:
  CheckedForm& StartedForm(const char* company = "SDTest") {
    auto& form = NewForm<CheckedForm>();
    EXPECT_TRUE(form.InitParams(Variant::ArrayOf({"KV", company, "SDTest", 0, ""})));
    form.Show();
    Dialogs().ClearLog();
    return form;
  }
  static std::string LastDialogText() {
    return Dialogs().Log().empty() ? std::string() : AnsiToUtf8(Dialogs().Log().back().Text);
  }
};

TEST_F(FieldChecksTest, ADateIsCheckedOnExitBeforeTheFieldsOwnHandler) {
  auto& form = StartedForm();
  ASSERT_EQ(form.ActiveControl(), form.edDate);
  // Entering gave the field the company's mask.
  EXPECT_EQ(form.edDate->EditMask(), "9999/99/99;1; ");

  form.edDate->SetText("2004/02/30");
  form.ed06->SetFocus();
  EXPECT_EQ(LastDialogText(), "日期或時間資料不正確!");
  EXPECT_EQ(Dialogs().Log().back().Type, mtError);
  EXPECT_EQ(form.ActiveControl(), form.edDate);
  EXPECT_TRUE(form.FieldCheckFailed);
  EXPECT_EQ(form.dateExits, 0);

  // A real date, and an empty field (only the mask's literals), pass; the field's own
  // handler runs after the check.
  for (const char* text : {"2004/02/29", ""}) {
    SCOPED_TRACE(text);
    Dialogs().ClearLog();
    form.edDate->SetFocus();
    form.edDate->SetText(text);
    const int exits = form.dateExits;
    form.ed06->SetFocus();
    EXPECT_TRUE(Dialogs().Log().empty());
    EXPECT_EQ(form.ActiveControl(), form.ed06);
    EXPECT_FALSE(form.FieldCheckFailed);
    EXPECT_EQ(form.dateExits, exits + 1);
  }
  form.Free();
}

TEST_F(FieldChecksTest, ADatePanelGetsTheMaskOnEnterAndBothEditsAreChecked) {
  auto& form = StartedForm();
  TSelectPanel& panel = *form.sp03;
  EXPECT_EQ(panel.ValueType(), vt_Date);
  EXPECT_EQ(panel.DateType(), dt_YYYYMMDD);
  EXPECT_EQ(panel.DateSign(), "/");
  EXPECT_EQ(panel.EditMask(), "");

  panel.edBegin().SetFocus();
  EXPECT_EQ(panel.EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel.edFinal().EditMask(), "9999/99/99;1; ");
  panel.edBegin().SetText("2004/01/01");
  panel.edFinal().SetText("2004/13/01");
  form.ed06->SetFocus();
  EXPECT_EQ(LastDialogText(), "日期或時間資料不正確!");
  // The panel put the unreadable date first before the check ran: the focus is there.
  EXPECT_EQ(panel.edBegin().Text(), "2004/13/01");
  EXPECT_EQ(form.ActiveControl(), &panel.edBegin());

  panel.edBegin().SetText("2004/12/31");
  form.ed06->SetFocus();
  EXPECT_EQ(form.ActiveControl(), form.ed06);
  form.Free();
}

TEST_F(FieldChecksTest, DateFieldsAreRegisteredOnceAndKeepThePrintDate) {
  auto& form = StartedForm();
  EXPECT_EQ(form.DateFields, "edDate,sp03,edPrintDate");
  const int saved = static_cast<int>(form.DateFields.size());
  form.SetDateFields("edDate, sp03");
  EXPECT_EQ(static_cast<int>(form.DateFields.size()), saved);
  // A later list goes in front; no name is listed twice.
  form.SetDateFields("sp04,sp03");
  EXPECT_EQ(form.DateFields, "sp04,sp03,edDate,edPrintDate");

  // Registering a field again never makes the check its own handler: its exit still runs
  // the check once and then the field's handler, instead of the check calling itself.
  form.SetDateFields("edDate");
  form.SetDateFields("sp03,edDate");
  form.edDate->SetFocus();
  form.edDate->SetText("2004/01/02");
  const int exits = form.dateExits;
  form.ed06->SetFocus();
  EXPECT_EQ(form.dateExits, exits + 1);

  // The names are found by a plain substring search: sp0, a part of sp03, is checked as a
  // date field too.
  auto& sp0 = Create<TMaskEdit>(&form);
  sp0.SetName("sp0");
  sp0.SetParent(form.tsOption1);
  sp0.SetText("abc/01/02");
  form.DispatchFieldEvent(&sp0, "OnExit");
  EXPECT_TRUE(form.FieldCheckFailed);
  form.Free();
}

TEST_F(FieldChecksTest, AControlOfAnotherKindIsRefusedWithTheProgrammersBox) {
  auto& form = StartedForm();
  AnsiString code;
  EXPECT_FALSE(form.CheckDateField(form.pgOption, false, code));
  EXPECT_EQ(LastDialogText(),
            "判斷日期的函數第一個參數錯誤, 只能傳下列三種物件:\rTSelectPanel, TMaskedit, TEdit");
  EXPECT_EQ(code, "");
  // A plain edit gets the blank date on entering only while it is empty.
  form.ed06->SetText("2004/01/02");
  EXPECT_TRUE(form.CheckDateField(form.ed06, true, code));
  EXPECT_EQ(form.ed06->Text(), "2004/01/02");
  form.ed07->Clear();
  EXPECT_TRUE(form.CheckYearMonthField(form.ed07, true, code));
  EXPECT_EQ(form.ed07->Text(), "    /  ");
  // A year-month that is only its separator is empty; a plain empty edit is not a month.
  form.ed07->SetText(" / ");
  EXPECT_TRUE(form.CheckYearMonthField(form.ed07, false, code));
  form.ed07->Clear();
  EXPECT_FALSE(form.CheckYearMonthField(form.ed07, false, code));
  EXPECT_EQ(code, "E;000005");
  form.ed07->SetText("2004/12");
  EXPECT_TRUE(form.CheckYearMonthField(form.ed07, false, code));
  form.Free();
}

TEST_F(FieldChecksTest, RequiredFieldsAreColouredAndOkStopsAtTheFirstEmptyOne) {
  auto& form = StartedForm();
  const TColor plain = form.ed06->Color();
  form.SetRequiredFields("sp03,ed06");
  for (TControl* part :
       {static_cast<TControl*>(&form.sp03->edBegin()),
        static_cast<TControl*>(&form.sp03->edFinal()),
        static_cast<TControl*>(&form.sp03->ListBox()), static_cast<TControl*>(form.ed06)})
    EXPECT_EQ(part->Color(), kRequiredColour) << part->Name();
  EXPECT_EQ(form.ed07->Color(), plain);

  form.sp03->edBegin().SetText("2004/01/01");
  form.sp03->edFinal().SetText("2004/01/31");
  ASSERT_TRUE(Input::ClickTab(*form.pgOption, 1));
  Dialogs().ClearLog();
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(LastDialogText(), "必要欄位不可空白, 請輸入資料!");
  EXPECT_EQ(form.pgOption->ActivePage(), form.tsOption1);
  EXPECT_EQ(form.ActiveControl(), form.ed06);
  EXPECT_EQ(form.okClicks, 0);

  form.ed06->SetText("x");
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(form.okClicks, 1);

  // Replacing the list puts every saved colour back first; an item flagged "N" is
  // coloured but never checked; the part number colours one part of a panel.
  form.ed06->Clear();
  form.SetRequiredFields("ed06;N, sp04;;2");
  EXPECT_EQ(form.sp03->edBegin().Color(), plain);
  EXPECT_EQ(form.ed06->Color(), kRequiredColour);
  EXPECT_EQ(form.sp04->edFinal().Color(), kRequiredColour);
  EXPECT_EQ(form.sp04->edBegin().Color(), plain);
  form.sp04->edBegin().SetText("a");
  form.sp04->edFinal().SetText("b");
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(form.okClicks, 2);
  form.Free();
}

TEST_F(FieldChecksTest, AListOfUnknownNamesLeavesOkItsOwnWork) {
  auto& form = StartedForm();
  form.SetRequiredFields("edMissing");
  form.SetRequiredFields("ed07");
  form.ed07->SetText("x");
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(form.okClicks, 1);
  form.SetRequiredFields("");
  ASSERT_TRUE(Input::Click(*form.btnOk));
  EXPECT_EQ(form.okClicks, 2);
  form.Free();
}

TEST_F(FieldChecksTest, EmptyTextIsWhatTheMaskShowsWhenNothingIsTyped) {
  auto& form = StartedForm();
  struct Case {
    const char* mask;
    const char* text;
    bool empty;
  } cases[] = {
      {"", "", true},
      {"", "  ", true},
      {"9999/99/99;1; ", "", true},
      {"9999/99/99;1; ", "2004/01/02", false},
      {"9999/99/99;0; ", "", true},
      {"999;1;_", "", true},
      {"999;1;_", "12", false},
  };
  int changes = 0;
  form.edDate->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + "|" + c.text);
    form.edDate->SetEditMask(c.mask);
    form.edDate->SetText(c.text);
    const int before = changes;
    EXPECT_EQ(form.IsEmptyText(form.edDate), c.empty);
    EXPECT_EQ(changes, before);  // looking changes nothing
  }
  // A selection panel has no text: never empty by itself (its parts are checked).
  EXPECT_FALSE(form.IsEmptyText(form.sp03));
  form.Free();
}

}  // namespace
}  // namespace krp::testing
