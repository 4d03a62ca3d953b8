// Pasting a list of values into a selection panel: how a text is cut into values, rows
// added through the list's own rules, values checked against the item master in one call,
// and Ctrl+V in the panel's list.
#include <gtest/gtest.h>

#include "forms/PanelPaste.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Input.h"
#include "tests/forms/FormsTestSupport.h"

namespace krp::testing {
namespace {

// A form with a list panel whose values the item master knows, a plain list panel, one of
// the user's choice and a range panel.
struct PasteForm : TfrmBaseGene {
  TSelectPanel* spItems = nullptr;
  TSelectPanel* spFree = nullptr;
  TSelectPanel* spChoice = nullptr;
  TSelectPanel* spRange = nullptr;

  PasteForm() {
    SetName("frmKRPT13");
    SetBounds(0, 0, 600, 600);
    int top = 0;
    for (auto [panel, name, style] :
         {std::tuple{&spItems, "spItems", sp_Discrete}, std::tuple{&spFree, "spFree", sp_Discrete},
          std::tuple{&spChoice, "spChoice", sp_UserChoice},
          std::tuple{&spRange, "spRange", sp_Range}}) {
      *panel = &AddComponent<TSelectPanel>(name, tsOption1);
      (*panel)->SetStyle(style);
      (*panel)->SetBounds(8, top, 353, 110);
      (*panel)->SetCaption(name);
      top += 120;
    }
  }
  bool PanelValueCheck(const TSelectPanel& panel, AnsiString& programID,
                       AnsiString& conditionID) override {
    if (&panel != spItems) return TfrmBaseGene::PanelValueCheck(panel, programID, conditionID);
    programID = "KRPMF";
    conditionID = "02";
    return true;
  }
  void SetupConnection(TSocketConnection& connection) override {
    connection.SetServerName("ZeredaVididuzS.dmZeredaVididuz");
  }
};

class PanelPasteTest : public FormsTest {
 protected:
  PasteForm& StartedForm() {
    auto& form = NewForm<PasteForm>();
    EXPECT_TRUE(form.InitParams(LoginParams()));
    form.Show();
    Dialogs().ClearLog();
    return form;
  }
  static std::vector<std::string> Rows(const TSelectPanel& panel) {
    return ListRows(panel.ListBox());
  }
};

TEST(SplitPastedValues, CutsAtLineBreaksTabsCommasAndSemicolonsAndDropsEmptiesAndRepeats) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"", {}},
      {" \r\n\t;,", {}},
      {"A001", {"A001"}},
      {"A001\r\nA002\r\n", {"A001", "A002"}},          // a spreadsheet column
      {"A001\nA002\rA003", {"A001", "A002", "A003"}},  // any line break
      {"A001\tB\tC", {"A001", "B", "C"}},              // a spreadsheet row
      {" A001 , A002;A003 ;; ", {"A001", "A002", "A003"}},
      {"A001,a001,A001,A002", {"A001", "a001", "A002"}},  // repeats go, the first stays
      {"x y\x01", {"x y"}},                               // trimmed as the runtime trims
      {"許功蓋,才;人才", {"許功蓋", "才", "人才"}},       // second bytes 5C and 7E stay whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> values;
    for (const AnsiString& value : SplitPastedValues(Big5(c.text)))
      values.push_back(AnsiToUtf8(value));
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(PanelPasteTest, WithoutALookupEachValueIsARowThroughTheListsOwnRules) {
  auto& form = StartedForm();
  form.spFree->SetCheckDuplicate(cd_CaseInsensitive);  // sorted, and no equal neighbours
  form.spFree->ListBox().AddItem({"B"});
  form.PastePanelValues(*form.spFree, "c\r\nA\r\nb\r\na\r\n");
  EXPECT_EQ(Rows(*form.spFree), (std::vector<std::string>{"A", "B", "c"}));

  // A panel of the user's choice leaves its range for its list, as an untick would.
  int switched = 0;
  form.spChoice->OnTypeClick = TNotifyEvent([&switched](TObject*) { ++switched; });
  ASSERT_TRUE(form.spChoice->RangeInUse());
  form.PastePanelValues(*form.spChoice, "X1;X2");
  EXPECT_FALSE(form.spChoice->UserChoice());
  EXPECT_EQ(switched, 1);
  EXPECT_EQ(Rows(*form.spChoice), (std::vector<std::string>{"X1", "X2"}));
  // A text without values changes nothing.
  form.spChoice->SetUserChoice(true);
  form.PastePanelValues(*form.spChoice, " ;\r\n");
  EXPECT_TRUE(form.spChoice->UserChoice());
  EXPECT_TRUE(DialogTexts().empty());

  // A range panel has no list to paste into.
  form.PastePanelValues(*form.spRange, "X1;X2");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"[spRange] 只能輸入區間, 無法貼上多筆資料!"}));
  EXPECT_EQ(Dialogs().Log()[0].Type, mtWarning);
  EXPECT_EQ(Rows(*form.spRange), (std::vector<std::string>{}));
  form.Free();
}

TEST_F(PanelPasteTest, WithALookupKnownValuesGetTheirDescriptionsAndUnknownOnesAreNamed) {
  auto& form = StartedForm();
  form.PastePanelValues(*form.spItems, "1c0002\nNOPE1\r\n2A0001\n1C0002\nNOPE2\n ");
  // In the order pasted, as the item master writes them; "1C0002" is "1c0002" again.
  EXPECT_EQ(Rows(*form.spItems), (std::vector<std::string>{"1C0002|多功能鍵盤|含快捷鍵|個|N",
                                                           "2A0001|主機板|ATX B760|片|Y"}));
  EXPECT_EQ(DialogTexts(),
            (std::vector<std::string>{"下列資料不存在或無法查核, 未加入:\rNOPE1, NOPE2"}));
  EXPECT_EQ(form.LastCheckValueKey, "KRPMF-02");

  // A panel that joins a row's parts gets one column; thousands of unknown values are
  // counted, not all named.
  form.spItems->ListBox().Clear();
  form.spItems->SetUseDiscard(true);
  form.spItems->SetDiscard("-");
  std::string text = "1A0001";
  for (int i = 0; i < 40; ++i) text += ",X" + std::to_string(i);
  Dialogs().ClearLog();
  form.PastePanelValues(*form.spItems, text);
  EXPECT_EQ(Rows(*form.spItems),
            (std::vector<std::string>{"1A0001-桌上型電腦主機-ATX 直立式-台-Y"}));
  std::string named = "下列資料不存在或無法查核, 未加入:\rX0";
  for (int i = 1; i < 30; ++i) named += ", X" + std::to_string(i);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{named + " ... 共 40 筆"}));
  form.Free();
}

TEST_F(PanelPasteTest, TheValuesGoToTheServerInOneCall) {
  auto& form = StartedForm();
  auto validator = Scripted("Validator");
  std::vector<Variant> asked;
  validator->On("QueryData", [&asked](std::span<Variant> args) {
    asked.push_back(args[3].Deref());
    args[4].AssignOut(Variant::ArrayOf(
        {Variant::ArrayOf({"B", "bee"}), Variant::ArrayOf({"A", "ay"}), Variant("no row")}));
    return Variant(true);
  });
  form.Validator = Variant(validator);
  form.PastePanelValues(*form.spItems, "A\nB\nC");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], Variant::ArrayOf({"A", "B", "C"}));
  EXPECT_EQ(Rows(*form.spItems), (std::vector<std::string>{"A|ay", "B|bee"}));
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"下列資料不存在或無法查核, 未加入:\rC"}));

  // Without a validator nothing can be checked: nothing is added, and the user is told.
  form.Validator = Variant();
  form.spItems->ListBox().Clear();
  Dialogs().ClearLog();
  form.PastePanelValues(*form.spItems, "A");
  EXPECT_EQ(Rows(*form.spItems), (std::vector<std::string>{}));
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"下列資料不存在或無法查核, 未加入:\rA"}));
  form.Free();
}

TEST_F(PanelPasteTest, CtrlVPastesTheClipboardInAPanelButNotInItsRangeEdits) {
  auto& form = StartedForm();
  Clipboard().SetAsText("F1\r\nF2");
  form.spFree->ListBox().SetFocus();
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl}));
  EXPECT_EQ(Rows(*form.spFree), (std::vector<std::string>{"F1", "F2"}));

  // In a range edit Ctrl+V is the edit's, not a list's; the panel itself switches to its list.
  form.spChoice->edBegin().SetFocus();
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl}));
  EXPECT_TRUE(form.spChoice->UserChoice());
  form.spChoice->SetFocus();
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl}));
  EXPECT_EQ(Rows(*form.spChoice), (std::vector<std::string>{"F1", "F2"}));
  // Ctrl+Shift+V is no paste.
  form.spFree->ListBox().Clear();
  form.spFree->ListBox().SetFocus();
  ASSERT_TRUE(Input::PressKey('V', {ssCtrl, ssShift}));
  EXPECT_EQ(Rows(*form.spFree), (std::vector<std::string>{}));
  EXPECT_TRUE(DialogTexts().empty());
  form.Free();
}

}  // namespace
}  // namespace krp::testing
