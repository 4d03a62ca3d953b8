// The request record of the generic level: what it holds, the checks of its arrays with
// their messages, the print date's value, and the panel and date-range values.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A form whose header and condition hooks a test can spoil.
struct RequestForm : TGeneForm {
  // Each hook runs only after the base method has succeeded. An unset hook leaves the result true,
  // so a RequestForm with no hooks behaves like TGeneForm. A hook that returns false makes the
  // override report failure, and a hook that throws lets the exception reach the caller.
  std::function<bool(Variant&)> SpoilHeader;
  std::function<bool(Variant&)> SpoilTexts;
  std::function<bool(Variant&)> SpoilValues;
  bool FillRequestHeader(Variant& header, int count) override {
    if (!TGeneForm::FillRequestHeader(header, count)) return false;
    return SpoilHeader ? SpoilHeader(header) : true;
  }
  bool GetConditionTexts(Variant& texts, int count) override {
    if (!TGeneForm::GetConditionTexts(texts, count)) return false;
    return SpoilTexts ? SpoilTexts(texts) : true;
  }
  bool GetConditionValues(Variant& values, int count) override {
    if (!TGeneForm::GetConditionValues(values, count)) return false;
    return SpoilValues ? SpoilValues(values) : true;
  }
};

class RequestTest : public FormsTest {
 protected:
  // Creates the form, passes it the login parameters and clears the dialog log, so a test's log
  // assertions see only what the test itself caused. If InitParams fails, that is recorded as a
  // test failure, but the form is still returned.
  RequestForm& StartedForm() {
    auto& form = NewForm<RequestForm>();
    EXPECT_TRUE(form.InitParams(LoginParams()));
    Dialogs().ClearLog();
    return form;
  }
};

TEST_F(RequestTest, TheGenericRecordHoldsTheHeaderAndThePrintDate) {
  // The clock is fixed at noon on the print date, so header[7], the time the request was built,
  // can be compared exactly with the same value.
  ScopedFixedClock fixed(EncodeDate(2026, 3, 11) + 0.5);
  auto& form = StartedForm();
  form.edPrintDate->SetText("2026/03/11");
  ASSERT_TRUE(form.BuildRequest());
  const Variant& record = form.RequestRecord;
  ASSERT_EQ(record.LowBound(), 0);
  // The record is zero-based with three parts: the header at 0, the condition captions at 1 and
  // the condition values at 2.
  ASSERT_EQ(record.HighBound(), 2);
  const Variant& header = record[0];
  ASSERT_EQ(header.LowBound(), 1);
  // The header is one-based with nine elements, which matches the HeaderCount of 9 that
  // SetupFields derives in ServiceObjectsTest.
  ASSERT_EQ(header.HighBound(), 9);
  EXPECT_EQ(header[1].AsString(), "KRPQ07");
  // The type is checked as well as the value, so a string or double that merely converts to 9
  // would fail here.
  EXPECT_EQ(header[2].VType(), varInteger);
  EXPECT_EQ(header[2].AsInteger(), 9);
  EXPECT_EQ(header[3].AsInteger(), 1);
  EXPECT_EQ(header[4].AsString(), "SDTest");
  EXPECT_EQ(header[5].AsString(), "KV");
  EXPECT_EQ(header[6].AsString(), "SDTest");
  EXPECT_TRUE(header[7].IsDate());
  EXPECT_EQ(header[7].AsDateTime(), EncodeDate(2026, 3, 11) + 0.5);
  EXPECT_EQ(header[8].AsString(), "KRPQ07S.Class1");
  EXPECT_EQ(header[9].AsString(), "R");
  const Variant& texts = record[1];
  ASSERT_EQ(texts.HighBound(), 1);
  // Each caption entry pairs the text shown to the user at [0] with the control's name at [1]. The
  // print date is the only condition on this form.
  EXPECT_EQ(Utf8(texts[1][0].AsString()), "製表日期");
  EXPECT_EQ(texts[1][1].AsString(), "edPrintDate");
  // The date typed as 2026/03/11 is sent in compact form as 20260311.
  EXPECT_EQ(record[2][1].AsString(), "20260311");
  EXPECT_TRUE(Dialogs().Log().empty());
}

// A print date that is blank, only the mask's literals, or missing its day, month or year gives
// the empty value. A complete date, even with one-digit month and day, is sent as eight digits, so
// 2004/1/2 becomes 20040102. Text with a non-numeric year is passed through unchanged.
TEST_F(RequestTest, APrintDateTypedOnlyInPartIsNoDate) {
  auto& form = StartedForm();
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"", ""},
      {"    /  /  ", ""},
      {"2004/01/", ""},
      {"/01/02", ""},
      {"2004/  /  ", ""},
      {"2004/01/02", "20040102"},
      {"2004/1/2", "20040102"},
      {"ab/01/02", "ab/01/02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form.edPrintDate->SetText(c.text);
    // A one-based array with a single element, where GetConditionValues writes the print date's
    // value.
    Variant values = Variant::CreateArray(1, 1);
    ASSERT_TRUE(form.GetConditionValues(values, 0));
    EXPECT_EQ(values[1].AsString(), c.value);
  }
}

// A company whose dates use a three-digit year gets the mask 999/99/99. The year 115 reads back as
// 2026, because 115 + 1911 = 2026, so 115/12/13 is sent as 20261213.
TEST_F(RequestTest, AnRocDateOfThisCenturyReadsBackAsItsYear) {
  auto& form = NewForm<RequestForm>();
  ASSERT_TRUE(form.InitParams(Variant::ArrayOf({"KV", "SDROC", "SDTest", 0, ""})));
  // Showing the form and switching to page index 1 come before SetFocus, and the mask check
  // depends on that focus.
  form.Show();
  form.pgOption->SetActivePageIndex(1);
  form.edPrintDate->SetFocus();  // the date mask comes with the focus
  EXPECT_EQ(form.edPrintDate->EditMask(), "999/99/99;1; ");
  form.edPrintDate->SetText("115/12/13");
  EXPECT_EQ(form.edPrintDate->Text(), "115/12/13");
  Variant values = Variant::CreateArray(1, 1);
  ASSERT_TRUE(form.GetConditionValues(values, 0));
  EXPECT_EQ(values[1].AsString(), "20261213");
  form.Free();
}

// Each case spoils exactly one stage of the build. Every case expects exactly one dialog naming
// the first fault, and expects RequestRecord to keep its previous value "before", so a failed
// build leaves the record untouched.
TEST_F(RequestTest, EachArrayIsCheckedAndTheFirstFaultIsNamedOnce) {
  auto& form = StartedForm();
  using Spoil = std::function<bool(Variant&)>;
  // Returns a hook that overwrites one element and still reports success, so the failure comes
  // from the form's own check of the array, not from the hook.
  auto setting = [](int index, Variant value) {
    return [index, value](Variant& array) {
      array[index] = value;
      return true;
    };
  };
  // Returns a hook that resizes the array to a new high bound, which the size check then rejects:
  // 8 instead of 9 for the header, and 2 instead of 1 for the condition values.
  auto resizing = [](int high) {
    return [high](Variant& array) {
      array.Redim(high);
      return true;
    };
  };
  struct Case {
    const char* what;
    const char* message;
    Spoil header = {}, texts = {}, values = {};
  } cases[] = {
      {"an element left null", "環境設定陣列共 9 個元素, 第 9 個元素沒有資料!",
       setting(9, Variant::Null())},
      {"an element left empty", "環境設定陣列共 9 個元素, 第 4 個元素沒有資料!",
       [](Variant& h) {
         // Elements 4 and 6 are both emptied, and the expected message names 4, so the check
         // reports the lowest faulty index.
         h[4] = Variant();
         h[6] = Variant();
         return true;
       }},
      {"a header of another size", "環境設定陣列大小錯誤: 應為 9 個, 實際為 8 個!", resizing(8)},
      {"a condition caption missing",
       "選擇條件文字陣列共 1 個元素, 第 1 個元素沒有資料!",
       {},
       setting(1, Variant::Null())},
      {"a condition value array of another size",
       "選擇條件資料陣列大小錯誤: 應為 1 個, 實際為 2 個!",
       {},
       {},
       resizing(2)},
      // A level that fails without telling the user, or raises, gets the general message.
      {"a level failing silently", "讀取條件資料時發生錯誤!", [](Variant&) { return false; }},
      {"a level raising", "讀取條件資料時發生錯誤!",
       [](Variant&) -> bool { throw EConvertError("no header"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.SpoilHeader = c.header;
    form.SpoilTexts = c.texts;
    form.SpoilValues = c.values;
    // A sentinel that shows whether a failed build wrote anything to the record.
    form.RequestRecord = Variant("before");
    Dialogs().ClearLog();
    EXPECT_FALSE(form.BuildRequest());
    ASSERT_EQ(Dialogs().Log().size(), 1u);
    EXPECT_EQ(Utf8(Dialogs().Log()[0].Text), c.message);
    EXPECT_EQ(form.RequestRecord.AsString(), "before");
  }
  // The text of the EConvertError from the raising case is kept in MessageTexts, although the
  // dialog shows only the general message.
  EXPECT_NE(form.MessageTexts.find("no header"), AnsiString::npos);
}

TEST_F(RequestTest, WithoutConditionsOnlyAHostRunSubmits) {
  auto& form = StartedForm();
  // With no conditions and the last argument false, the build is refused with an information
  // message. The second call also fails, and its dialog is not checked.
  EXPECT_FALSE(form.BuildRequestRecord(9, 0, false));
  ASSERT_EQ(Dialogs().Log().size(), 1u);
  EXPECT_EQ(Utf8(Dialogs().Log()[0].Text), "沒有可送出的報表條件!");
  EXPECT_EQ(Dialogs().Log()[0].Type, mtInformation);
  EXPECT_FALSE(form.BuildRequestRecord(0, 1, true));

  Dialogs().ClearLog();
  // With ConditionCount at 0 and AutoSubmit set, the build succeeds silently.
  form.ConditionCount = 0;
  form.AutoSubmit = true;
  ASSERT_TRUE(form.BuildRequest());
  EXPECT_TRUE(Dialogs().Log().empty());
  for (int i : {1, 2}) {
    // Both condition arrays come out one-based with a high bound of 0, so each has no elements.
    EXPECT_EQ(form.RequestRecord[i].LowBound(), 1);
    EXPECT_EQ(form.RequestRecord[i].HighBound(), 0);
  }
}

TEST_F(RequestTest, PanelsGiveARangeOrTheirListInDisplayOrder) {
  auto& form = StartedForm();
  auto& panel = Create<TSelectPanel>(&form);
  panel.SetParent(form.tsOption1);
  panel.SetStyle(sp_UserChoice);
  panel.SetUserChoice(true);
  panel.edBegin().SetText("B");
  panel.edFinal().SetText("A");
  Variant values = Variant::CreateArray(1, 2);
  // In range mode, values[1] becomes a three-element array of the first element ("\x04"), the
  // begin text and the final text.
  form.GetPanelValue(panel, values, 1);
  EXPECT_EQ(values[1][0].AsString(), "\x04");
  // Begin B and final A are kept as typed, not swapped. Date ranges are ordered instead, as the
  // last test shows.
  EXPECT_EQ(values[1][1].AsString(), "B");  // as typed
  EXPECT_EQ(values[1][2].AsString(), "A");

  // The check box cleared: the list, whatever the range edits hold.
  panel.SetUserChoice(false);
  // The second row has only a code, so its description at [2][1] reads back empty.
  panel.ListBox().AddItem({"A001", "Bolt"});
  panel.ListBox().AddItem({"A002"});
  form.GetPanelValue(panel, values, 2);
  const Variant& list = values[2];
  ASSERT_EQ(list.HighBound(), 2);
  EXPECT_EQ(list[0].AsString(), "\x05");
  EXPECT_EQ(list[1][0].AsString(), "A001");
  EXPECT_EQ(list[1][1].AsString(), "Bolt");
  EXPECT_EQ(list[2][1].AsString(), "");
  // A negative index makes the whole target the list value.
  Variant whole;
  // With a negative index the list value replaces the whole Variant, so its high bound is the
  // list's 2.
  form.GetPanelValue(panel, whole, -1);
  EXPECT_EQ(whole.HighBound(), 2);
  // An index outside the array puts nothing there.
  form.GetPanelValue(panel, values, 3);
  EXPECT_EQ(values.HighBound(), 2);
}

// When both sides are dates they are stored earliest first, so 2004/12/31 and 2004/01/01 give
// 20040101 and 20041231. A single date stays on the side where it was typed, and a side holding
// only the mask's literals counts as empty.
TEST_F(RequestTest, ADateRangeIsStoredInOrderWhenBothSidesAreDates) {
  auto& form = StartedForm();
  struct Case {
    const char *begin, *end, *from, *to;
  } cases[] = {
      {"2004/12/31", "2004/01/01", "20040101", "20041231"},
      {"2004/01/01", "2004/12/31", "20040101", "20041231"},
      {"2004/12/31", "", "20041231", ""},
      {"", "2004/01/01", "", "20040101"},
      {"    /  /  ", "2004/01/01", "", "20040101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin);
    Variant values = Variant::CreateArray(1, 1);
    form.GetDateRangeValue(c.begin, c.end, values, 1);
    EXPECT_EQ(values[1][0].AsString(), "\x04");
    EXPECT_EQ(values[1][1].AsString(), c.from);
    EXPECT_EQ(values[1][2].AsString(), c.to);
  }
}

}  // namespace
}  // namespace krp::testing
