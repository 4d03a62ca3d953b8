// User-defined condition sets on a form with one control of every kind a set knows: which
// controls a set covers, how each is saved, recalled and cleared, the save dialog, the
// overwrite and delete rules, and replies of the counter that do not keep their word.
#include <gtest/gtest.h>

#include "controls/BtChkBox.h"
#include "controls/GSpdBtn.h"
#include "controls/KvCheckBox.h"
#include "controls/KvRadioButton.h"
#include "controls/KvRadioGroup.h"
#include "controls/KvSpin.h"
#include "forms/UserDefOptCF.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A report form with a control of every kind, some in a group box and a panel, a locked
// note (an edit the report settings made read-only), and the schedule's page.
struct SetsForm : TfrmBaseGene {
  TEdit* edName = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TEdit* edInner = nullptr;
  TMaskEdit* meDate = nullptr;
  TMaskEdit* meMonth = nullptr;
  // Kept unmasked, and its value is saved as typed (2004/01/02), while meDate's is saved as
  // 20040102.
  TMaskEdit* meDat = nullptr;  // its name is part of meDate's: no date field
  TKvRadioGroup* rgKind = nullptr;
  TKvRadioButton* rbYes = nullptr;
  TKvSpinEdit* seCount = nullptr;
  TSelectPanel* spCode = nullptr;
  TSelectPanel* spDates = nullptr;
  TSelectPanel* spList = nullptr;
  TSelectPanel* spChoice = nullptr;
  TComboBox* cboKind = nullptr;
  TBitCheckBox* chkBit = nullptr;
  TKvCheckBox* chkKv = nullptr;
  TStringGrid* sgCodes = nullptr;
  TPanel* pnlNote = nullptr;
  TEdit* edNote = nullptr;
  TGSpeedButton* spdOther = nullptr;
  TTabSheet* tsPeriodOption = nullptr;
  TEdit* edPeriod = nullptr;
  EventLog* events = nullptr;

  // The place lambda stacks controls down the page with a 4-pixel gap: edName spans 0 to 24,
  // GroupBox1 starts at 28 and is 60 high, and meDate starts at 92.
  SetsForm() {
    SetName("frmKRPT13");
    SetBounds(0, 0, 700, 900);
    int top = 0;
    auto place = [&top](TControl& control, int height = 24) {
      control.SetBounds(8, top, 300, height);
      top += height + 4;
    };
    edName = &AddComponent<TEdit>("edName", tsOption1);
    place(*edName);
    GroupBox1 = &AddComponent<TGroupBox>("GroupBox1", tsOption1);
    place(*GroupBox1, 60);
    // Of the four controls in the group box, only edInner appears in kClearable, so the label and
    // both buttons are not covered by a set.
    AddComponent<TLabel>("lblInner", GroupBox1).SetCaption("inner");
    edInner = &AddComponent<TEdit>("edInner", GroupBox1);
    edInner->SetBounds(60, 16, 100, 24);
    AddComponent<TF2Button>("btnInner", GroupBox1).SetLeft(170);
    AddComponent<TButton>("btnPlain", GroupBox1).SetLeft(200);
    meDate = &AddComponent<TMaskEdit>("meDate", tsOption1);
    place(*meDate);
    meMonth = &AddComponent<TMaskEdit>("meMonth", tsOption1);
    place(*meMonth);
    meDat = &AddComponent<TMaskEdit>("meDat", tsOption1);
    place(*meDat);
    rgKind = &AddComponent<TKvRadioGroup>("rgKind", tsOption1);
    for (const char* item : {"A", "B", "C"}) rgKind->Items().Add(item);
    place(*rgKind, 80);
    rbYes = &AddComponent<TKvRadioButton>("rbYes", tsOption1);
    place(*rbYes);
    seCount = &AddComponent<TKvSpinEdit>("seCount", tsOption1);
    place(*seCount);
    spCode = &AddComponent<TSelectPanel>("spCode", tsOption1);
    spDates = &AddComponent<TSelectPanel>("spDates", tsOption1);
    spList = &AddComponent<TSelectPanel>("spList", tsOption1);
    spList->SetStyle(sp_Discrete);
    spChoice = &AddComponent<TSelectPanel>("spChoice", tsOption1);
    spChoice->SetStyle(sp_UserChoice);
    // The panels are placed after their styles are set. spCode and spDates keep the default style,
    // which is stored as sp_Range.
    for (TSelectPanel* panel : {spCode, spDates, spList, spChoice}) place(*panel, 110);
    cboKind = &AddComponent<TComboBox>("cboKind", tsOption1);
    for (const char* item : {"1.甲", "2.乙"}) cboKind->Items().Add(Big5(item));
    place(*cboKind);
    chkBit = &AddComponent<TBitCheckBox>("chkBit", tsOption1);
    place(*chkBit);
    chkKv = &AddComponent<TKvCheckBox>("chkKv", tsOption1);
    place(*chkKv);
    sgCodes = &AddComponent<TStringGrid>("sgCodes", tsOption1);
    sgCodes->SetColCount(2);
    sgCodes->SetRowCount(4);
    place(*sgCodes, 90);
    pnlNote = &AddComponent<TPanel>("pnlNote", tsOption1);
    place(*pnlNote, 30);
    edNote = &AddComponent<TEdit>("edNote", pnlNote);
    // A read-only edit is still saved and listed in kClearable, but clearing and recalling leave
    // its text as it is.
    edNote->SetReadOnly(true);
    spdOther = &AddComponent<TGSpeedButton>("spdOther", pnlNote);
    spdOther->SetLeft(200);
    // The page joins pgOption, but edPeriod is missing from kClearable, so sets do not cover this
    // page.
    tsPeriodOption = &AddComponent<TTabSheet>("tsPeriodOption");
    tsPeriodOption->SetPageControl(pgOption);
    edPeriod = &AddComponent<TEdit>("edPeriod", tsPeriodOption);
  }
  void SetupFields() override {
    TfrmBaseGene::SetupFields();
    // meDate and spDates become date fields and meMonth a year-month field. A stored value uses
    // eight and six digits for these, as in 20040102 and 200403.
    SetDateFields("meDate,spDates");
    YearMonthFields = "meMonth";
  }
  void SetupConnection(TSocketConnection& connection) override {
    connection.SetServerName("ZeredaVididuzS.dmZeredaVididuz");
  }
};

// Every control a set covers, in the order the entries are stored. The order is not creation
// order, since spdOther comes before edNote, and it ends with the base form's edPrintDate.
const std::vector<std::string> kClearable = {
    "edName",  "edInner", "meDate",   "meMonth", "meDat",      "rgKind",  "rbYes",
    "seCount", "spCode",  "spDates",  "spList",  "spChoice",   "cboKind", "chkBit",
    "chkKv",   "sgCodes", "spdOther", "edNote",  "edPrintDate"};

// A value as the tests write it: texts in UTF-8, arrays in brackets with "," between.
std::string Text(const Variant& value) {
  // Nested arrays recurse, and an empty element still gets its comma, so a row of a code, a name
  // and an empty unit is written as [1A0001,name,].
  if (!value.IsArray()) return AnsiToUtf8(value.AsString());
  std::string text = "[";
  for (int i = value.LowBound(); i <= value.HighBound(); ++i)
    text += (i == value.LowBound() ? "" : ",") + Text(value[i]);
  return text + "]";
}

class UserSetsTest : public FormsTest {
 protected:
  void TearDown() override {
    // The modal driver is cleared so that none installed by a test answers a dialog in a later
    // test.
    Application().SetModalDriver(nullptr);
    FormsTest::TearDown();
  }
  SetsForm& StartedForm(const char* user = "KV", const char* company = "SDTest") {
    auto& form = NewForm<SetsForm>();
    EXPECT_TRUE(form.InitParams(Variant::ArrayOf({user, company, "SDTest", 0, ""})));
    form.Show();
    Dialogs().ClearLog();
    return form;
  }
  // The rows of the list of sets: code|name|shared|owner.
  static std::vector<std::string> ListedSets(const TfrmBaseGene& form) {
    return ListRows(*form.USERLV01);
  }
  static std::vector<std::string> Rows(const TSelectPanel& panel) {
    return ListRows(panel.ListBox());
  }
  // Reaches the server's counter directly rather than through the form, to read or write the
  // stored sets as another client would, always with company and database SDTest.
  Variant Counter(const char* operation, const Variant& arguments) {
    Variant counter = CreateOleObject(partners::kWorkCenterManagerProgId).Call("Com_Counter");
    Variant args = arguments;
    return counter.Call("GetCounter", operation, Variant::ByRef(args),
                        Variant::ArrayOf({"SDTest", "SDTest"}));
  }
  // The entries of a stored set as the server keeps them, one "name|value|style|choice" each.
  std::vector<std::string> StoredSet(const char* owner, const char* code,
                                     const char* company = "SDTest") {
    Variant reply =
        Counter("GETUSERDEFOPTION", Variant::ArrayOf({"2", company, owner, "KRPQ07", Big5(code)}));
    std::vector<std::string> entries;
    // reply[0] holds the number of entries, and the entries follow at 1 to that number. Each entry
    // is a four-element array with bounds 0..3.
    for (int k = 1; k <= reply[0].AsInteger(); ++k) {
      const Variant& entry = reply[k];
      EXPECT_EQ(entry.Bounds(), (std::vector<ArrayBound>{{0, 3}}));
      entries.push_back(Text(entry[0]) + "|" + Text(entry[1]) + "|" + Text(entry[2]) + "|" +
                        Text(entry[3]));
    }
    return entries;
  }
  // A set written straight to the server, as another client would save it.
  void StoreSet(const char* owner, const char* code, const char* name, Variant set,
                const char* shared = "N", const char* company = "SDTest") {
    Counter("INSERTUSERDEFOPTION", Variant::ArrayOf({company, owner, Big5(code), Big5(name),
                                                     "KRPQ07", std::move(set), shared}));
  }
  static Variant Entry(const char* name, Variant value, const char* style = "",
                       const char* choice = "") {
    return Variant::ArrayOf({name, std::move(value), style, choice});
  }
  // Saves through the dialog as a user: the code and name typed, the shared box ticked
  // when asked, OK pressed; `act` may do more in the dialog first.
  void Save(TfrmBaseGene& form, const char* code, const char* name, bool shared = false,
            std::function<void(TfrmUserDefOpt&)> act = {}) {
    // The driver runs when the dialog is shown modally. act runs first, so it sees the dialog
    // before the code and name are typed. The driver is removed after the click so that it does
    // not answer any later modal form.
    Application().SetModalDriver([=](TCustomForm& shown) {
      auto& dialog = dynamic_cast<TfrmUserDefOpt&>(shown);
      if (act) act(dialog);
      dialog.Usered01->SetText(Big5(code));
      dialog.Usered02->SetText(Big5(name));
      // The box is clicked as a user would click it, so a disabled box stays unticked and the set
      // is listed with N, as the share test expects.
      if (shared) Input::Click(*dialog.UserChk01);
      dialog.UserbtnOk->Click();
    });
    form.USERF201->Click();
    Application().SetModalDriver(nullptr);
  }
  static void Recall(TfrmBaseGene& form, int row) {
    // The row is focused and the double-click handler is called directly, which is how a set is
    // recalled.
    form.USERLV01->SetItemFocused(&form.USERLV01->Items()[row]);
    form.USERLV01DblClick(form.USERLV01);
  }
  static int RowOf(const TfrmBaseGene& form, const char* code, const char* owner) {
    const TListItems& items = form.USERLV01->Items();
    for (int i = 0; i < items.Count(); ++i) {
      // A set is identified by its code in the caption and its owner in sub-item 2. Two owners may
      // share a code, as ALL does in the overwrite test.
      if (items[i].Caption() == Big5(code) && items[i].SubItems().Get(2) == owner) return i;
    }
    // When no row matches, the failure is recorded and row 0 is returned, so the test goes on
    // against the first set.
    ADD_FAILURE() << "no set " << code << " of " << owner;
    return 0;
  }
};

TEST_F(UserSetsTest, ThePanelCoversThePagesButTheSchedulesAndListsTheSetsEachTimeItShows) {
  auto& form = StartedForm();
  const int width = form.Width();
  form.USERBTN01->Click();
  // Opening the sets panel widens the form by the panel's 188 pixels. Closing it below restores
  // the width and sets the panel's width to 0.
  EXPECT_EQ(form.Width(), width + 188);
  EXPECT_FALSE(form.USERBTN01->Visible());
  EXPECT_TRUE(form.USERBTN02->Visible());
  EXPECT_TRUE(form.USERPAN03->Visible());
  EXPECT_EQ(form.USERPAN03->Width(), 188);
  EXPECT_EQ(form.pgOption->ActivePageIndex(), 0);
  ASSERT_TRUE(form.ClearableControls);
  std::vector<std::string> names;
  for (const AnsiString& name : form.ClearableControls->ToVector()) names.push_back(name);
  EXPECT_EQ(names, kClearable);
  EXPECT_TRUE(form.Counter.IsDispatch());
  // ALL is already on the server as KV's shared set.
  EXPECT_EQ(ListedSets(form), (std::vector<std::string>{"ALL|全部主件|Y|KV"}));

  form.USERBTN02->Click();
  EXPECT_EQ(form.Width(), width);
  EXPECT_TRUE(form.USERBTN01->Visible());
  EXPECT_FALSE(form.USERBTN02->Visible());
  EXPECT_FALSE(form.USERPAN03->Visible());
  EXPECT_EQ(form.USERPAN03->Width(), 0);

  // Showing again reloads the list (a set someone shared meanwhile), and walks no page.
  StoreSet("USER02", "THEIRS", "別人的", Variant::ArrayOf({Entry("edName", Variant("x"))}), "Y");
  StoreSet("USER02", "PRIVATE", "不共用", Variant::ArrayOf({Entry("edName", Variant("y"))}));
  // The list of clearable controls is not rebuilt when the panel is shown again: after one entry
  // is deleted, the count stays one lower. Only the list of sets is reloaded, which shows USER02's
  // shared set and hides the unshared one.
  form.ClearableControls->Delete(0);
  form.USERBTN01->Click();
  EXPECT_EQ(form.ClearableControls->Count(), static_cast<int>(kClearable.size()) - 1);
  EXPECT_EQ(ListedSets(form),
            (std::vector<std::string>{"ALL|全部主件|Y|KV", "THEIRS|別人的|Y|USER02"}));
  EXPECT_TRUE(DialogTexts().empty());
  form.Free();
}

TEST_F(UserSetsTest, AWalkThatFailsIsRecordedAndLoadsNothing) {
  auto& form = StartedForm();
  // A list that refuses a name twice, and a second control of that name owned elsewhere.
  form.ClearableControls->SetSorted(true);
  form.ClearableControls->SetDuplicates(dupError);
  auto& twin = Create<TEdit>(form.pnlNote);
  twin.SetName("edName");
  twin.SetParent(form.pnlNote);
  form.USERBTN01->Click();
  EXPECT_EQ(form.MessageCodes, "E;-1; ");
  EXPECT_EQ(form.MessageTexts.front(), '(');
  EXPECT_EQ(form.ClearableControls->Count(), 0);
  EXPECT_EQ(form.USERLV01->Items().Count(), 0);
  EXPECT_TRUE(DialogTexts().empty());
  form.Free();
}

// Fills every control, saves, and checks the stored entries; then the form is changed and
// the set recalled.
TEST_F(UserSetsTest, EveryKindIsSavedInTheListsOrderAndComesBackWhenRecalled) {
  auto& form = StartedForm();
  form.USERBTN01->Click();
  form.edName->SetText(Big5("名稱甲"));
  form.edInner->SetText("inner");
  form.meDate->SetText("2004/01/02");
  form.meMonth->SetText("2004/03");
  form.meDat->SetText("2004/01/02");
  form.rgKind->SetItemIndex(2);
  form.rbYes->SetChecked(true);
  form.seCount->SetValue(42);
  form.spCode->edBegin().SetText("1A0001");
  // At 813, recall gives 人才 back whole even though its second byte equals the "~" that separates
  // begin from final.
  form.spCode->edFinal().SetText(Big5("人才"));  // 才 is A4 7E: its second byte reads "~"
  form.spDates->edBegin().SetText("2004/01/02");
  form.spList->ListBox().AddItem({"1A0001", Big5("桌上型電腦主機")});
  form.spList->ListBox().AddItem({"1B0001", Big5("液晶顯示器"), Big5("台")});
  // A row with only a code is stored with two empty trailing fields (2A0001,,).
  form.spList->ListBox().AddItem({"2A0001"});
  form.spChoice->SetUserChoice(false);
  form.spChoice->ListBox().AddItem({Big5("甲乙")});
  // Clearing the index leaves free text that is no item, so the combo is saved by its text.
  form.cboKind->SetItemIndex(-1);
  form.cboKind->SetText(Big5("自填"));
  form.chkBit->SetChecked(true);
  form.sgCodes->SetCells(1, 1, "A");
  form.sgCodes->SetCells(1, 2, Big5("乙"));
  form.edNote->SetText(Big5("不可改"));
  form.edPrintDate->SetText("2024/05/06");

  Save(form, "SET1", "全部條件");
  EXPECT_EQ(ListedSets(form),
            (std::vector<std::string>{"ALL|全部主件|Y|KV", "SET1|全部條件|N|KV"}));
  // A range is stored as begin~final with style sp_Range. A list is stored as rows with its style,
  // and the choice panel also stores N for its unticked box. The grid stores its second column
  // from row 1, each cell followed by ";": A, 乙 and an empty third row give A;乙;;. spdOther has an
  // entry with an empty value.
  EXPECT_EQ(StoredSet("KV", "SET1"),
            (std::vector<std::string>{
                "edName|名稱甲||",
                "edInner|inner||",
                "meDate|20040102||",
                "meMonth|200403||",
                "meDat|2004/01/02||",
                "rgKind|2||",
                "rbYes|Y||",
                "seCount|42||",
                "spCode|1A0001~人才|sp_Range|",
                "spDates|20040102~|sp_Range|",
                "spList|[[1A0001,桌上型電腦主機,],[1B0001,液晶顯示器,台],[2A0001,,]]|sp_Discrete|",
                "spChoice|[[甲乙]]|sp_UserChoice|N",
                "cboKind|自填||",
                "chkBit|Y||",
                "chkKv|N||",
                "sgCodes|A;乙;;||",
                "spdOther|||",
                "edNote|不可改||",
                "edPrintDate|20240506||",
            }));

  // Change everything, then recall: the handlers run as the user's own changes would.
  EventLog seen;
  form.edName->OnExit = seen.Notify("edName.exit");
  form.rgKind->OnClick = seen.Notify("rgKind.click");
  form.spList->OnExit = seen.Notify("spList.exit");
  form.cboKind->OnChange = seen.Notify("cboKind.change");
  form.chkBit->OnClick = seen.Notify("chkBit.click");
  form.chkBit->OnExit = seen.Notify("chkBit.exit");
  // The USERF2004 click, the clear command, is used so that every control starts from a cleared
  // state before the set is recalled.
  form.USERF2004Click(form.USERF2004);
  form.rbYes->SetChecked(false);
  form.cboKind->SetItemIndex(1);
  form.chkBit->SetChecked(false);
  form.spChoice->SetUserChoice(true);
  // The disabled date panel must come back enabled after the recall, as checked at 816.
  form.spDates->SetEnabled(false);
  form.sgCodes->SetCells(1, 3, "kept");
  form.edNote->SetText(Big5("報表設定的"));
  form.pgOption->SetActivePageIndex(1);
  seen.Clear();

  Recall(form, 1);
  // Recall switches the page control back to page 0.
  EXPECT_EQ(form.pgOption->ActivePageIndex(), 0);
  EXPECT_EQ(Utf8(form.edName->Text()), "名稱甲");
  EXPECT_EQ(form.edInner->Text(), "inner");
  EXPECT_EQ(form.meDate->Text(), "2004/01/02");
  // The date field's mask is applied before the stored date is written back, while meDat remains
  // unmasked.
  EXPECT_EQ(form.meDate->EditMask(), "9999/99/99;1; ");  // the date field's mask came first
  EXPECT_EQ(form.meMonth->Text(), "2004/03");
  EXPECT_EQ(form.meDat->Text(), "2004/01/02");
  EXPECT_EQ(form.meDat->EditMask(), "");
  EXPECT_EQ(form.rgKind->ItemIndex(), 2);
  EXPECT_TRUE(form.rbYes->Checked());
  EXPECT_EQ(form.seCount->Value(), 42);
  EXPECT_EQ(form.spCode->edBegin().Text(), "1A0001");
  EXPECT_EQ(Utf8(form.spCode->edFinal().Text()), "人才");
  EXPECT_EQ(form.spDates->edBegin().Text(), "2004/01/02");
  EXPECT_EQ(form.spDates->edFinal().Text(), form.spDates->BlankText());
  EXPECT_TRUE(form.spDates->Enabled());
  EXPECT_EQ(Rows(*form.spList), (std::vector<std::string>{"1A0001|桌上型電腦主機|",
                                                          "1B0001|液晶顯示器|台", "2A0001||"}));
  EXPECT_FALSE(form.spChoice->UserChoice());
  EXPECT_EQ(Rows(*form.spChoice), (std::vector<std::string>{"甲乙"}));
  EXPECT_EQ(form.cboKind->ItemIndex(), -1);
  EXPECT_EQ(Utf8(form.cboKind->Text()), "自填");
  EXPECT_TRUE(form.chkBit->Checked());
  EXPECT_FALSE(form.chkKv->Checked());
  EXPECT_EQ(form.sgCodes->Cells(1, 1), "A");
  EXPECT_EQ(Utf8(form.sgCodes->Cells(1, 2)), "乙");
  // Row 3's "kept" is overwritten with the empty value the set holds for it, and RowCount stays 4.
  EXPECT_EQ(form.sgCodes->Cells(1, 3), "");
  EXPECT_EQ(form.sgCodes->RowCount(), 4);
  EXPECT_EQ(Utf8(form.edNote->Text()), "報表設定的");  // locked: recall leaves it
  EXPECT_EQ(form.edPrintDate->Text(), "2024/05/06");
  // Recall fires each control's handlers the way a user's edit would. The radio group's click
  // fires twice, just as it does when the form is cleared.
  EXPECT_EQ(seen.Joined(),
            "edName.exit rgKind.click rgKind.click spList.exit cboKind.change chkBit.click "
            "chkBit.exit");

  // The user's choice in its range mode, and a date panel's begin date only.
  form.spChoice->SetUserChoice(true);
  form.spChoice->edBegin().SetText("A");
  form.spChoice->edFinal().SetText("B");
  Save(form, "SET2", "區間");
  // Index 11 is spChoice's place in kClearable. With the box ticked, the range is stored with Y.
  EXPECT_EQ(StoredSet("KV", "SET2")[11], "spChoice|A~B|sp_UserChoice|Y");
  form.spChoice->SetUserChoice(false);
  // Row 2 is SET2, after ALL and SET1.
  Recall(form, 2);
  EXPECT_TRUE(form.spChoice->UserChoice());
  EXPECT_EQ(form.spChoice->edBegin().Text() + form.spChoice->edFinal().Text(), "AB");
  form.Free();
}

TEST_F(UserSetsTest, DatesComeBackInTheCompanysStyle) {
  struct Case {
    const char* company;
    const char* date;
  };
  for (const Case& c :
       {Case{"SDTest", "2004/01/02"}, Case{"SDROC", "093/01/02"}, Case{"SDCN", "2004-01-02"}}) {
    SCOPED_TRACE(c.company);
    // The set is stored under each company in turn, and the same 20040102 is shown as 2004/01/02,
    // as 093/01/02 (2004 − 1911 = 93) or as 2004-01-02 according to the company.
    StoreSet("KV", "DATES", "日期",
             Variant::ArrayOf({Entry("meDate", Variant("20040102")),
                               Entry("spDates", Variant("20040102~"), "sp_Range")}),
             "N", c.company);
    auto& form = StartedForm("KV", c.company);
    form.spDates->SetEnabled(false);
    form.USERBTN01->Click();
    Recall(form, RowOf(form, "DATES", "KV"));
    EXPECT_EQ(form.meDate->Text(), c.date);
    EXPECT_EQ(form.spDates->edBegin().Text(), c.date);
    EXPECT_EQ(form.spDates->edFinal().Text(), form.spDates->BlankText());
    EXPECT_TRUE(form.spDates->Enabled());
    form.Free();
  }
}

// Recall takes only what fits each control. An unknown combo text is kept as the text. A
// non-numeric radio index and an empty spin value leave the earlier values. Empty list rows are
// dropped, and one-column rows gain an empty name. A plain string for a list clears it. Three grid
// fields fill only rows 1 and 2. An unknown control name is skipped, and the entries after it are
// still applied.
TEST_F(UserSetsTest, RecallTakesWhatASetHoldsAsFarAsItCanBeAControlsValue) {
  StoreSet("KV", "ODD", "不尋常",
           Variant::ArrayOf({
               Entry("cboKind", Variant("abc")),
               Entry("rgKind", Variant("x")),
               Entry("seCount", Variant("")),
               // One-column rows, as a lookup that joins its parts makes them.
               Entry("spList",
                     Variant::ArrayOf({Variant::ArrayOf({"X1"}),
                                       Variant::ArrayOf(std::vector<Variant>{}),
                                       Variant::ArrayOf({"X2", "d"})}),
                     "sp_Discrete"),
               Entry("spChoice", Variant("no rows"), "sp_UserChoice", "N"),
               Entry("sgCodes", Variant("P;Q;")),
               Entry("edMissing", Variant("nowhere")),
               Entry("edName", Variant("last")),
           }));
  auto& form = StartedForm();
  form.USERBTN01->Click();
  form.rgKind->SetItemIndex(1);
  form.seCount->SetValue(7);
  form.spChoice->SetUserChoice(false);
  form.spChoice->ListBox().AddItem({"old"});
  form.sgCodes->SetCells(1, 3, "R");
  Recall(form, RowOf(form, "ODD", "KV"));
  EXPECT_EQ(form.cboKind->ItemIndex(), -1);
  EXPECT_EQ(form.cboKind->Text(), "abc");
  EXPECT_EQ(form.rgKind->ItemIndex(), 1);
  EXPECT_EQ(form.seCount->Value(), 7);
  EXPECT_EQ(Rows(*form.spList), (std::vector<std::string>{"X1|", "X2|d"}));
  EXPECT_EQ(Rows(*form.spChoice), (std::vector<std::string>{}));
  EXPECT_EQ(form.sgCodes->Cells(1, 1) + form.sgCodes->Cells(1, 2) + form.sgCodes->Cells(1, 3),
            "PQR");
  EXPECT_EQ(form.edName->Text(), "last");

  // A combo's index picks its item; a grid longer than the set's value is left as it is.
  StoreSet("KV", "IDX", "索引", Variant::ArrayOf({Entry("cboKind", Variant("1"))}));
  // Closing and reopening the panel reloads the list, so the newly stored IDX set appears.
  form.USERBTN02->Click();
  form.USERBTN01->Click();
  Recall(form, RowOf(form, "IDX", "KV"));
  // A stored "1" is read as an item index, which selects item 1.
  EXPECT_EQ(form.cboKind->ItemIndex(), 1);
  form.Free();
}

TEST_F(UserSetsTest, ClearingEmptiesEditsRangesListsAndIndexesAndLeavesTheRest) {
  auto& form = StartedForm();
  form.USERBTN01->Click();
  EventLog seen;
  form.edName->OnExit = seen.Notify("edName.exit");
  form.meDate->OnExit = seen.Notify("meDate.exit");
  form.rgKind->OnClick = seen.Notify("rgKind.click");
  form.spCode->OnExit = seen.Notify("spCode.exit");
  form.edName->SetText("x");
  form.meDat->SetText("y");
  form.rgKind->SetItemIndex(2);
  form.seCount->SetValue(5);
  form.spCode->edBegin().SetText("b");
  form.spCode->edFinal().SetText("e");
  form.spList->ListBox().AddItem({"r"});
  form.spChoice->SetUserChoice(true);
  form.spChoice->edBegin().SetText("c");
  form.spChoice->ListBox().AddItem({"hidden row"});
  form.rbYes->SetChecked(true);
  form.cboKind->SetItemIndex(1);
  form.chkBit->SetChecked(true);
  form.chkKv->SetChecked(true);
  form.sgCodes->SetCells(1, 1, "g");
  form.edNote->SetText("locked");
  seen.Clear();

  // Clearing empties edits and mask edits, range edits and list boxes, and resets the radio
  // group's and the spin edit's values to 0. It leaves radio buttons, combo boxes, check boxes,
  // the grid and the locked note as they were, and also the hidden list of a panel in range mode.
  // Only the handlers of cleared controls fire.
  form.USERF2004Click(form.USERF2004);
  EXPECT_EQ(form.edName->Text(), "");
  EXPECT_EQ(form.meDat->Text(), "");
  EXPECT_EQ(form.rgKind->ItemIndex(), 0);
  EXPECT_EQ(form.seCount->Value(), 0);
  EXPECT_EQ(form.spCode->edBegin().Text() + form.spCode->edFinal().Text(), "");
  EXPECT_EQ(form.spList->ListBox().Items().Count(), 0);
  EXPECT_EQ(form.spChoice->edBegin().Text(), "");
  EXPECT_EQ(Rows(*form.spChoice), (std::vector<std::string>{"hidden row"}));
  EXPECT_TRUE(form.rbYes->Checked());
  EXPECT_EQ(form.cboKind->ItemIndex(), 1);
  EXPECT_TRUE(form.chkBit->Checked());
  EXPECT_TRUE(form.chkKv->Checked());
  EXPECT_EQ(form.sgCodes->Cells(1, 1), "g");
  EXPECT_EQ(form.edNote->Text(), "locked");
  EXPECT_EQ(seen.Joined(), "edName.exit meDate.exit rgKind.click rgKind.click spCode.exit");
  form.Free();
}

TEST_F(UserSetsTest, TheDialogOffersTheListsCodesAndOnlyASuperUserMayShare) {
  // Only group 000000 may tick the shared box. For any other group the box is disabled and the set
  // is listed with N.
  for (const char* group : {"000000", "000001"}) {
    SCOPED_TRACE(group);
    auto& form = StartedForm();
    form.UserGroupID = group;
    form.USERBTN01->Click();
    std::vector<std::string> offered;
    bool shareable = false;
    Save(form, "SHARED", "共用的", true, [&](TfrmUserDefOpt& dialog) {
      EXPECT_EQ(Utf8(dialog.Caption()), "使用者自訂條件");
      EXPECT_EQ(dialog.Usered01->Color(), kRequiredColour);
      for (const AnsiString& item : dialog.UserCbo01->Items().ToVector())
        offered.push_back(Utf8(item));
      EXPECT_EQ(dialog.UserCbo01->ItemIndex(), 0);
      shareable = dialog.UserChk01->Enabled();
      // Picking a code of the list takes its name and keeps the code; "[新增]" frees both.
      dialog.UserCbo01->SetItemIndex(1);
      // OnChange is called directly because setting ItemIndex in code does not run it here. Item
      // 0, [新增], frees the code edit again and empties both edits.
      dialog.UserCbo01->OnChange(dialog.UserCbo01);
      EXPECT_FALSE(dialog.Usered01->Enabled());
      EXPECT_EQ(dialog.Usered01->Text(), "ALL");
      EXPECT_EQ(Utf8(dialog.Usered02->Text()), "全部主件");
      EXPECT_EQ(dialog.ActiveControl(), dialog.Usered02);
      dialog.UserCbo01->SetItemIndex(0);
      dialog.UserCbo01->OnChange(dialog.UserCbo01);
      EXPECT_TRUE(dialog.Usered01->Enabled());
      EXPECT_EQ(dialog.Usered01->Text() + dialog.Usered02->Text(), "");
      EXPECT_EQ(dialog.ActiveControl(), dialog.Usered01);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"[新增]", "ALL"}));
    EXPECT_EQ(shareable, std::string(group) == "000000");
    EXPECT_EQ(ListedSets(form).back(),
              std::string("SHARED|共用的|") + (shareable ? "Y" : "N") + "|KV");
    form.Free();
    // The set is deleted straight on the server so that the next group's iteration starts without
    // it.
    Counter("DELUSERDEFOPTION", Variant::ArrayOf({"SDTest", "KV", "SHARED", "KRPQ07"}));
  }
}

TEST_F(UserSetsTest, TheDialogWantsACodeAndANameAndCancelSavesNothing) {
  // SDROC holds no sets, so the dialog's combo offers only its first entry.
  auto& form = StartedForm("KV", "SDROC");  // a company without sets
  form.USERBTN01->Click();
  Application().SetModalDriver([](TCustomForm& shown) {
    auto& dialog = dynamic_cast<TfrmUserDefOpt&>(shown);
    EXPECT_EQ(dialog.ActiveControl(), dialog.Usered01);
    EXPECT_EQ(dialog.UserCbo01->Items().Count(), 1);
    // A code or name of only spaces counts as blank. Each refusal shows an error and moves the
    // focus to the blank edit, and the dialog stays open with no result until Cancel is clicked.
    dialog.Usered01->SetText("  ");
    dialog.Usered02->SetText("name");
    dialog.UserbtnOk->Click();
    EXPECT_EQ(dialog.ActiveControl(), dialog.Usered01);
    dialog.Usered01->SetText(" C ");
    dialog.Usered02->SetText(" ");
    dialog.UserbtnOk->Click();
    EXPECT_EQ(dialog.ActiveControl(), dialog.Usered02);
    EXPECT_TRUE(dialog.Visible());
    EXPECT_TRUE(dialog.SetResult.IsEmpty());
    dialog.UserbtnCancel->Click();
  });
  form.USERF201->Click();
  EXPECT_EQ(DialogTexts(),
            (std::vector<std::string>{"[自訂代號] 欄位不可空白 !", "[自訂名稱] 欄位不可空白 !"}));
  EXPECT_EQ(Dialogs().Log()[0].Type, mtError);
  EXPECT_EQ(Dialogs().Log()[0].Caption, Big5("使用者自訂條件"));
  EXPECT_EQ(ListedSets(form).size(), 0u);
  // Cancel stores nothing, and the dialog is no longer among the form's components.
  EXPECT_EQ(StoredSet("KV", "C", "SDROC"), (std::vector<std::string>{}));
  // The dialog is gone with its answer.
  for (int i = 0; i < form.ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TfrmUserDefOpt*>(form.Components(i)), nullptr);
  form.Free();
}

TEST_F(UserSetsTest, AnOwnCodeIsOverwrittenOnlyWhenTheUserSaysSoAnotherOwnersIsNot) {
  auto& form = StartedForm("USER01");
  form.USERBTN01->Click();
  form.edName->SetText("first");
  // ALL is KV's: saving it as USER01 asks nothing and lists a second ALL.
  Save(form, "ALL", "我的全部");
  EXPECT_TRUE(DialogTexts().empty());
  EXPECT_EQ(ListedSets(form),
            (std::vector<std::string>{"ALL|全部主件|Y|KV", "ALL|我的全部|N|USER01"}));

  // Codes are compared trimmed; No sends nothing, Yes replaces the set and the row.
  form.edName->SetText("second");
  Dialogs().QueueAnswer(mrNo);
  // The padded " ALL " matches the trimmed code and asks for confirmation, quoting the code as
  // typed. No leaves the stored set with "first".
  Save(form, " ALL ", "改名");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"此條件代號:[ ALL ]已存在，是否覆蓋? "}));
  EXPECT_EQ(Dialogs().Log()[0].Type, mtConfirmation);
  EXPECT_EQ(Dialogs().Log()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(StoredSet("USER01", "ALL")[0], "edName|first||");
  Dialogs().QueueAnswer(mrYes);
  // Yes replaces both the stored entries and the listed name. The row still shows N, because
  // USER01's group cannot share.
  Save(form, "ALL", "改名", true);
  EXPECT_EQ(StoredSet("USER01", "ALL")[0], "edName|second||");
  EXPECT_EQ(ListedSets(form), (std::vector<std::string>{"ALL|全部主件|Y|KV", "ALL|改名|N|USER01"}));
  form.Free();
}

TEST_F(UserSetsTest, OnlyTheOwnerOrASuperUserDeletesASetAndOnlyAfterYes) {
  auto& form = StartedForm("USER01");
  form.USERBTN01->Click();
  Save(form, "MINE", "我的");
  // Nothing focused: nothing to delete, nothing asked.
  form.USERLV01->SetItemFocused(nullptr);
  form.USERF202Click(form.USERF202);
  EXPECT_TRUE(DialogTexts().empty());

  form.USERLV01->SetItemFocused(&form.USERLV01->Items()[RowOf(form, "ALL", "KV")]);
  // USER01 is neither the owner of ALL nor in group 000000, so delete is refused with an error and
  // both rows remain.
  form.USERF202Click(form.USERF202);
  EXPECT_EQ(DialogTexts(),
            (std::vector<std::string>{"非此自定條件擁有者OR超級使用者，\r無法刪除此筆自訂資料!"}));
  EXPECT_EQ(Dialogs().Log()[0].Type, mtError);
  EXPECT_EQ(ListedSets(form).size(), 2u);

  Dialogs().ClearLog();
  form.USERLV01->SetItemFocused(&form.USERLV01->Items()[RowOf(form, "MINE", "USER01")]);
  Dialogs().QueueAnswer(mrNo);
  form.USERF202Click(form.USERF202);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"確定要刪除此筆條件設定？"}));
  // After No, every entry of the set is still stored, one for each name in kClearable.
  EXPECT_EQ(StoredSet("USER01", "MINE").size(), static_cast<std::size_t>(kClearable.size()));
  Dialogs().QueueAnswer(mrYes);
  form.USERF202Click(form.USERF202);
  EXPECT_EQ(StoredSet("USER01", "MINE").size(), 0u);
  EXPECT_EQ(ListedSets(form), (std::vector<std::string>{"ALL|全部主件|Y|KV"}));

  // A super user deletes another owner's set.
  form.UserGroupID = "000000";
  form.USERLV01->SetItemFocused(&form.USERLV01->Items()[0]);
  Dialogs().QueueAnswer(mrYes);
  form.USERF202Click(form.USERF202);
  EXPECT_EQ(StoredSet("KV", "ALL").size(), 0u);
  EXPECT_EQ(ListedSets(form).size(), 0u);
  form.Free();
}

TEST_F(UserSetsTest, RepliesThatPromiseMoreThanTheyHoldAreReadAsFarAsTheyGo) {
  auto& form = StartedForm();
  auto counter = Scripted("Counter");
  Variant reply;
  counter->On("GetCounter", [&reply](std::span<Variant>) { return reply; });
  form.Counter = Variant(counter);

  // The reply claims five sets but holds one valid row and a string, and only the valid row is
  // listed. An empty, null or integer reply lists nothing.
  reply = Variant::ArrayOf({5, Variant::ArrayOf({"S1", "one", "N", "KV"}), "not a set"});
  form.USERBTN01->Click();
  EXPECT_EQ(ListedSets(form), (std::vector<std::string>{"S1|one|N|KV"}));
  for (Variant none : {Variant(), Variant::Null(), Variant(std::int32_t{3})}) {
    reply = none;
    form.USERBTN02->Click();
    form.USERBTN01->Click();
    EXPECT_EQ(ListedSets(form), (std::vector<std::string>{}));
  }

  // A row is added by hand because the list is empty after the last reply. The scripted counter
  // ignores the code it is asked for.
  form.USERLV01->Items().Add().SetCaption("S1");
  // The count of 4 exceeds the single entry, but that entry is still applied. A later null reply
  // changes nothing.
  reply = Variant::ArrayOf({4, Entry("edName", Variant("only one"))});
  Recall(form, 0);
  EXPECT_EQ(form.edName->Text(), "only one");
  reply = Variant::Null();
  Recall(form, 0);
  EXPECT_EQ(form.edName->Text(), "only one");
  form.Free();
}

}  // namespace
}  // namespace krp::testing
