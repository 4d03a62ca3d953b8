// The selection panel: its inner controls and initial values, the three layouts and the
// size exchange, style changes and the user's choice, the mask and BlankText, the range put
// in order on exit, the open-window message, delete and clear, enabling, and the events
// it re-raises.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "controls/SelectPnl.h"
#include "lib/PropertyAccess.h"
#include "platform/CodePage.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "tests/controls/BasicControlsFixture.h"
#include "tests/platform_ui/PropertyWalk.h"

namespace krp::testing {
namespace {

// A form that notes every open-window message, with what had the focus then.
class TLookupForm : public TForm {
 public:
  // Logs each WM_F2KEYDOWN with the name of the component whose pointer travels in LParam and the
  // name of the control that has the focus at that moment. Every message, logged or not, then goes
  // on to TForm::WndProc. The entry is written before the form's own handling, so it comes ahead
  // of whatever that handling leads to.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_F2KEYDOWN) {
      Log.Add("F2 " + LParamTo<TComponent>(message.LParam)->Name() + " focused " +
              FocusedControl()->Name());
    }
    TForm::WndProc(message);
  }
  // The test reaches this log through lookupForm and adds the panel's own handler entries to it,
  // so the F2 messages and the open-window calls land in one ordered sequence.
  EventLog Log;
};

class SelectPanelTest : public BasicControlsTest {
 protected:
  // SetUp builds a 500x400 shown lookup form, a panel named sp01 at (10,10) and an edit outside
  // the panel. The tests move the focus to that edit when they need the focus to leave the panel.
  void SetUp() override {
    UiTest::SetUp();
    // lookupForm keeps the derived type so the tests can read its Log. form is the same object,
    // used through the fixture's base pointer.
    lookupForm = &ShownForm<TLookupForm>();
    form = lookupForm;
    form->SetBounds(0, 0, 500, 400);
    panel = &Add<TSelectPanel>();
    // The name is needed by FindComponentPath, which looks up "sp01.ListBox" from the form.
    panel->SetName("sp01");
    panel->SetLeft(10);
    panel->SetTop(10);
    outside = &Add<TEdit>();
    outside->SetBounds(10, 300, 100, 24);
  }
  // Any error the fixture collected during the test fails it here. errors.front() is only
  // evaluated when the expectation fails, and that happens only when the list is not empty.
  void TearDown() override {
    EXPECT_TRUE(errors.empty()) << errors.front();
    BasicControlsTest::TearDown();
  }
  // Puts the texts into the range and moves the focus out of the panel.
  void LeaveWith(const AnsiString& begin, const AnsiString& final) {
    // The focus goes into the panel first, so the later move to outside is a real exit from the
    // panel. RangeOrder relies on that and expects exactly one OnExit.
    panel->edBegin().SetFocus();
    panel->edBegin().SetText(begin);
    panel->edFinal().SetText(final);
    outside->SetFocus();
  }
  // Captions of the panel's rows, in list order.
  std::vector<AnsiString> Rows() const {
    std::vector<AnsiString> captions;
    for (int i = 0; i < panel->Items().Count(); ++i)
      captions.push_back(panel->Items()[i].Caption());
    return captions;
  }

  TLookupForm* lookupForm = nullptr;
  TSelectPanel* panel = nullptr;
  TEdit* outside = nullptr;
};

// Reads each published ordinal through the property system. Booleans read as 0 or 1 and
// enumerations as their ordinals. The initial 353x45 is the horizontal range size, and OtherWidth
// and OtherHeight (200x105) hold the size the panel swaps in for the other layouts.
TEST_F(SelectPanelTest, ANewPanelPublishesItsInitialValues) {
  struct Ordinal {
    const char* Name;
    int Value;
  };
  for (const Ordinal& p : {Ordinal{"Style", sp_Range},
                           {"UserChoice", 1},
                           {"UseVertical", 0},
                           {"OtherWidth", 200},
                           {"OtherHeight", 105},
                           {"CanOpenWin", 1},
                           {"GlyphIndex", 8},
                           {"ValueType", vt_String},
                           {"DateType", dt_NoneCare},
                           {"AutoChangeDateSite", 1},
                           {"UseDiscard", 0},
                           {"CheckDuplicate", cd_None},
                           {"SortListBox", 0},
                           {"ColumnsAutoSize", 1},
                           {"ShowColumnHeader", 0},
                           {"HideSelection", 0},
                           {"Width", 353},
                           {"Height", 45}}) {
    // HasProperty is checked first, so a missing name fails under its own name rather than through
    // a meaningless value.
    EXPECT_TRUE(HasProperty(panel, p.Name)) << p.Name;
    EXPECT_EQ(GetOrdinalProperty(panel, p.Name), p.Value) << p.Name;
  }
  EXPECT_EQ(GetStringProperty(panel, "HintWord"), Big5("區間選擇"));
  EXPECT_EQ(GetStringProperty(panel, "DateSign"), "/");
  EXPECT_EQ(GetStringProperty(panel, "EditMask"), "");
  EXPECT_EQ(GetStringProperty(panel, "Discard"), "");
  EXPECT_EQ(panel->BlankText(), "");
  EXPECT_EQ(panel->SortColumn(), 0);
  EXPECT_TRUE(panel->SortAscending());
  // dynamic_cast gives null if the property is absent or is not a TStrings, which the ASSERT below
  // stops on.
  auto* begin = dynamic_cast<TStrings*>(GetObjectProperty(panel, "BeginWords"));
  auto* final = dynamic_cast<TStrings*>(GetObjectProperty(panel, "FinalWords"));
  ASSERT_TRUE(begin != nullptr && final != nullptr);
  // Both word lists start with two equal entries. A later test shows the label follows the second
  // entry in the user-choice style and falls back to the first when there is only one.
  EXPECT_EQ(begin->ToVector(), (std::vector<AnsiString>{Big5("起"), Big5("起")}));
  EXPECT_EQ(final->ToVector(), (std::vector<AnsiString>{Big5("迄"), Big5("迄")}));
  for (const char* event :
       {"OnTypeClick", "OnStyleChanging", "OnStyleChange", "OnOpenWinClick", "OnDeleteClick",
        "OnClearClick", "OnExit", "OnItemSelect", "OnItemChange", "OnItemChanging", "OnKeyDown",
        "OnKeyUp", "OnKeyPress", "OnClick", "OnDblClick", "OnMouseDown"}) {
    EXPECT_TRUE(HasProperty(panel, event)) << event;
  }
  // The type name is checked so that OnStyleChanging is published with its own event type, whose
  // handler can refuse or redirect the change.
  EXPECT_EQ(FindPropertyInfo(panel, "OnStyleChanging")->TypeName(), "TStyleChangingEvent");
}

// Components(i) follows the order of creation. GetTabOrderList holds only the windowed controls,
// with the labels and speed buttons left out. The edits follow pnlRange and the list follows
// pnlList.
TEST_F(SelectPanelTest, InnerControlsAreMadeInOrderAndTabInOrder) {
  std::vector<AnsiString> made;
  for (int i = 0; i < panel->ComponentCount(); ++i) made.push_back(panel->Components(i)->Name());
  EXPECT_EQ(made, (std::vector<AnsiString>{"chkChoice", "pnlRange", "lblBegin", "edBegin",
                                           "btnBegin", "lblFinal", "edFinal", "btnFinal", "pnlList",
                                           "btnList", "btnDelete", "btnClear", "ListBox"}));
  std::vector<TWinControl*> tabs;
  panel->GetTabOrderList(tabs);
  EXPECT_EQ(tabs,
            (std::vector<TWinControl*>{&panel->chkChoice(), &panel->pnlRange(), &panel->edBegin(),
                                       &panel->edFinal(), &panel->pnlList(), &panel->ListBox()}));
  // The path is walked one name at a time from the form: first the panel sp01, then its ListBox.
  EXPECT_EQ(FindComponentPath(*form, "sp01.ListBox"), &panel->ListBox());

  EXPECT_FALSE(panel->chkChoice().Checked());
  EXPECT_EQ(panel->edBegin().Height(), 24);
  EXPECT_EQ(panel->edFinal().Height(), 24);
  // Each entry holds the button, its expected glyph index and its number of glyphs.
  struct Button {
    TGSpeedButton* Control;
    int Glyph;
    int Glyphs;
  };
  // The three F2 buttons start at the panel's GlyphIndex of 8. btnDelete keeps 47 and btnClear
  // keeps 4 with two glyphs, both apart from GlyphIndex.
  for (const Button& b : {Button{&panel->btnBegin(), 8, 1},
                          {&panel->btnFinal(), 8, 1},
                          {&panel->btnList(), 8, 1},
                          {&panel->btnDelete(), 47, 1},
                          {&panel->btnClear(), 4, 2}}) {
    EXPECT_TRUE(b.Control->Flat()) << b.Control->Name();
    EXPECT_EQ(b.Control->Width(), 23) << b.Control->Name();
    EXPECT_EQ(b.Control->Height(), 23) << b.Control->Name();
    EXPECT_EQ(b.Control->GlyphIndex(), b.Glyph) << b.Control->Name();
    EXPECT_EQ(b.Control->NumGlyphs(), b.Glyphs) << b.Control->Name();
  }
  EXPECT_TRUE(panel->btnBegin().AutoAlign());
  EXPECT_FALSE(panel->btnList().AutoAlign());
  // The list starts with no columns. Its first added row creates the Data columns.
  const TRezListView& list = panel->ListBox();
  EXPECT_EQ(list.Cursor(), crHandPoint);
  EXPECT_EQ(list.ViewStyle(), vsReport);
  EXPECT_TRUE(list.MultiSelect());
  EXPECT_TRUE(list.RowSelect());
  EXPECT_FALSE(list.ShowColumnHeaders());
  EXPECT_TRUE(list.ReadOnly());
  EXPECT_FALSE(list.HideSelection());
  EXPECT_EQ(list.Columns().Count(), 0);

  // The hints follow ChildHints by index, also when the list is changed in place.
  EXPECT_EQ(panel->chkChoice().Hint(), Big5("使用者自定輸入方式"));
  EXPECT_EQ(panel->btnFinal().Hint(), Big5("區間選擇-截止資料開窗"));
  EXPECT_EQ(panel->btnClear().Hint(), Big5("多選-刪除己選資料"));
  // ChildHints is matched to the inner controls by index, and index 5 is the ListBox. Writing an
  // entry of the live list through Put still reaches the control, so the panel follows in-place
  // changes and not only SetChildHints.
  auto* hints = dynamic_cast<TStrings*>(GetObjectProperty(panel, "ChildHints"));
  ASSERT_NE(hints, nullptr);
  hints->Put(5, "[F2]list");
  EXPECT_EQ(panel->ListBox().Hint(), "[F2]list");
  TStringList two;
  two.Add("a");
  two.Add("b");
  // A two-entry list rewrites only the hints at indexes 0 and 1. btnBegin keeps the hint it
  // already had and is not blanked.
  panel->SetChildHints(two);
  EXPECT_EQ(panel->chkChoice().Hint(), "a");
  EXPECT_EQ(panel->edBegin().Hint(), "b");
  EXPECT_EQ(panel->btnBegin().Hint(), Big5("區間選擇-起始資料開窗"));
}

// Bounds of a control inside its parent, as text for readable failures.
std::string At(const TControl& c) {
  // Formats the bounds as "left,top WxH".
  return std::to_string(c.Left()) + "," + std::to_string(c.Top()) + " " +
         std::to_string(c.Width()) + "x" + std::to_string(c.Height());
}

// Worked horizontal layout: edBegin starts at 2 + 12 + 1 = 15, btnBegin at 15 + 133 + 2 = 150,
// lblFinal at 150 + 23 + 2 = 175, edFinal at 175 + 12 + 2 = 189 and btnFinal at 189 + 133 + 2 =
// 324.
TEST_F(SelectPanelTest, TheRangeLaysOutSideBySideOrBeginAboveFinal) {
  // Default font: text height 11, 6 pixels a byte; "起" is two bytes.
  EXPECT_TRUE(panel->pnlRange().Visible());
  EXPECT_FALSE(panel->pnlList().Visible());
  EXPECT_FALSE(panel->chkChoice().Visible());
  EXPECT_EQ(At(panel->pnlRange()), "2,14 348x28");
  EXPECT_EQ(At(panel->lblBegin()), "2,2 12x11");
  EXPECT_EQ(At(panel->edBegin()), "15,2 133x24");
  EXPECT_EQ(At(panel->btnBegin()), "150,2 23x23");
  EXPECT_EQ(At(panel->lblFinal()), "175,2 12x11");
  EXPECT_EQ(At(panel->edFinal()), "189,2 133x24");
  EXPECT_EQ(At(panel->btnFinal()), "324,2 23x23");

  // Without the F2 buttons each edit takes the freed space: 133 + 23 + 2 = 158. lblFinal moves to
  // 177 and edFinal to 177 + 12 + 2 = 191.
  panel->SetCanOpenWin(false);
  EXPECT_FALSE(panel->btnBegin().Visible());
  EXPECT_FALSE(panel->btnFinal().Visible());
  EXPECT_FALSE(panel->btnList().Visible());
  EXPECT_EQ(At(panel->edBegin()), "15,2 158x24");
  EXPECT_EQ(At(panel->lblFinal()), "177,2 12x11");
  EXPECT_EQ(At(panel->edFinal()), "191,2 158x24");
  panel->SetCanOpenWin(true);

  // Going vertical swaps in the 200x105 size. The begin and final rows sit at tops 13 and 50, and
  // each edit starts at 2 + 12 + 2 = 16 with 154 pixels for its width.
  panel->SetUseVertical(true);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(At(panel->pnlRange()), "2,14 195x88");
  EXPECT_EQ(At(panel->lblBegin()), "2,13 12x11");
  EXPECT_EQ(At(panel->edBegin()), "16,13 154x24");
  EXPECT_EQ(At(panel->btnBegin()), "171,13 23x23");
  EXPECT_EQ(At(panel->lblFinal()), "2,50 12x11");
  EXPECT_EQ(At(panel->edFinal()), "16,50 154x24");
  EXPECT_EQ(At(panel->btnFinal()), "171,50 23x23");

  // A bigger font moves the inner panel down and re-lays everything out.
  panel->Font().SetHeight(-15);
  // The inner panel's top follows the text height: 14 at the default font, 18 at height -15.
  EXPECT_EQ(At(panel->pnlRange()), "2,18 195x84");
  // Every inner control takes the panel's font.
  for (int i = 0; i < panel->ComponentCount(); ++i) {
    // Every component of the panel must be a control. The ASSERT stops the loop on the first one
    // that is not.
    auto* control = dynamic_cast<TControl*>(panel->Components(i));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Font().Height(), -15) << control->Name();
  }
}

// In the discrete layout pnlList takes 200 - 5 by 105 - 17 = 195x88. The list is 195 - 26 = 169
// wide, and the three buttons stack 23 pixels apart at left 171.
TEST_F(SelectPanelTest, TheListAndTheUserChoiceLayOutTheirParts) {
  panel->SetStyle(sp_Discrete);
  EXPECT_TRUE(panel->pnlList().Visible());
  EXPECT_FALSE(panel->pnlRange().Visible());
  EXPECT_EQ(At(panel->pnlList()), "2,14 195x88");
  EXPECT_EQ(At(panel->ListBox()), "0,0 169x88");
  EXPECT_EQ(At(panel->btnList()), "171,0 23x23");
  EXPECT_EQ(At(panel->btnDelete()), "171,23 23x23");
  EXPECT_EQ(At(panel->btnClear()), "171,46 23x23");
  // The list keeps the button column free without the F2 button.
  panel->SetCanOpenWin(false);
  EXPECT_EQ(At(panel->ListBox()), "0,0 169x88");

  panel->SetCanOpenWin(true);
  // In the user-choice layout the check box is 13 high (11 + 2), so the inner panels move down
  // from 14 to 27 and shrink to 76 high.
  panel->SetStyle(sp_UserChoice);
  EXPECT_TRUE(panel->chkChoice().Visible());
  // The box shows UserChoice (true): the range.
  EXPECT_TRUE(panel->chkChoice().Checked());
  EXPECT_TRUE(panel->RangeInUse());
  EXPECT_TRUE(panel->pnlRange().Visible());
  EXPECT_FALSE(panel->pnlList().Visible());
  // "區間選擇" is eight bytes: 48 + 24 wide, 11 + 2 high.
  EXPECT_EQ(At(panel->chkChoice()), "16,14 72x13");
  EXPECT_EQ(At(panel->pnlRange()), "2,27 196x76");
  EXPECT_EQ(At(panel->pnlList()), "2,27 196x76");
  EXPECT_EQ(At(panel->edBegin()), "16,9 155x24");
  EXPECT_EQ(At(panel->btnBegin()), "172,9 23x23");
  EXPECT_EQ(At(panel->edFinal()), "16,42 155x24");
  EXPECT_EQ(At(panel->ListBox()), "0,0 170x76");
}

// The size swaps with OtherWidth and OtherHeight only when the panel enters or leaves sp_Range
// laid out horizontally. Moving between discrete, user-choice and vertical range keeps 200x105,
// and writing UseVertical in discrete changes nothing.
TEST_F(SelectPanelTest, StyleChangesExchangeTheSizeOnlyIntoAndOutOfTheWideRange) {
  struct Step {
    const char* What;
    int Style;  // -1: UseVertical is written instead
    bool Vertical;
    int Width, Height, OtherWidth, OtherHeight;
  };
  const Step steps[] = {
      {"discrete", sp_Discrete, false, 200, 105, 353, 45},
      {"vertical in discrete", -1, true, 200, 105, 353, 45},
      {"user choice", sp_UserChoice, false, 200, 105, 353, 45},
      {"range", sp_Range, false, 353, 45, 200, 105},
      {"vertical", -1, true, 200, 105, 353, 45},
      {"discrete, vertical", sp_Discrete, false, 200, 105, 353, 45},
      {"range, vertical", sp_Range, false, 200, 105, 353, 45},
      {"horizontal", -1, false, 353, 45, 200, 105},
  };
  for (const Step& s : steps) {
    // A negative Style marks a step that writes UseVertical instead of the style.
    if (s.Style < 0) {
      panel->SetUseVertical(s.Vertical);
    } else {
      panel->SetStyle(static_cast<TSelectStyle>(s.Style));
    }
    EXPECT_EQ(panel->Width(), s.Width) << s.What;
    EXPECT_EQ(panel->Height(), s.Height) << s.What;
    EXPECT_EQ(panel->OtherWidth(), s.OtherWidth) << s.What;
    EXPECT_EQ(panel->OtherHeight(), s.OtherHeight) << s.What;
  }
  // In the discrete style, writing UseVertical true is not kept and reads back false.
  panel->SetStyle(sp_Discrete);
  panel->SetUseVertical(true);
  EXPECT_FALSE(panel->UseVertical());
}

// While the form loads, the style change swaps no size, so OtherWidth and OtherHeight stay 200x105
// and the written 300x80 stays. At EndLoading the layout follows that size: 300 - 5 by 80 - 17 =
// 295x63 for pnlList, and 295 - 26 = 269 for the list.
TEST_F(SelectPanelTest, WhileLoadingTheSizeIsKeptAndTheLayoutFollowsAtTheEnd) {
  form->BeginLoading();
  panel->SetStyle(sp_Discrete);
  panel->SetBounds(10, 10, 300, 80);
  EXPECT_EQ(panel->OtherWidth(), 200);
  EXPECT_EQ(panel->OtherHeight(), 105);
  form->EndLoading();
  EXPECT_EQ(At(*panel), "10,10 300x80");
  EXPECT_EQ(At(panel->pnlList()), "2,14 295x63");
  EXPECT_EQ(At(panel->ListBox()), "0,0 269x63");
}

// The handler refuses sp_Discrete before it redirects sp_UserChoice to sp_Discrete, so a
// redirected request is still accepted. The log shows sp_Range, sp_Discrete and sp_UserChoice as
// 0, 1 and 2. A refused change raises no OnStyleChange, and an accepted one reports the style
// actually applied.
TEST_F(SelectPanelTest, OnStyleChangingCanRefuseOrRedirect) {
  EventLog log;
  panel->OnStyleChanging =
      TStyleChangingEvent([&](TObject* sender, TSelectStyle now, TSelectStyle& next, bool& accept) {
        log.Add("changing " + std::to_string(now) + "->" + std::to_string(next));
        EXPECT_EQ(sender, panel);
        if (next == sp_Discrete) accept = false;
        if (next == sp_UserChoice) next = sp_Discrete;
      });
  panel->OnStyleChange = TStyleChangeEvent([&](TObject*, TSelectStyle old, TSelectStyle next) {
    log.Add("changed " + std::to_string(old) + "->" + std::to_string(next));
  });

  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_TRUE(panel->pnlRange().Visible());
  // The refused change leaves the size and the layout exactly as they were.
  EXPECT_EQ(At(*panel), "10,10 353x45");
  EXPECT_EQ(At(panel->edBegin()), "15,2 133x24");

  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->Style(), sp_Discrete);
  EXPECT_TRUE(panel->pnlList().Visible());
  EXPECT_FALSE(panel->chkChoice().Visible());
  // The redirected change took the discrete path, including the swap to 200x105.
  EXPECT_EQ(At(*panel), "10,10 200x105");
  EXPECT_EQ(log.Joined(), "changing 0->1 changing 0->2 changed 0->1");
}

// A style handler may free the panel it is asked by; the change then stops where it is.
TEST_F(SelectPanelTest, AStyleHandlerMayFreeThePanel) {
  // Runs once with the panel freed in OnStyleChanging and once with it freed in OnStyleChange. In
  // the first run the log shows that OnStyleChange is never raised after the panel was freed.
  for (const bool whileChanging : {true, false}) {
    auto& doomed = Add<TSelectPanel>();
    // The reference turns false once the panel is freed, which the test reads after SetStyle
    // returns.
    const ObjectRef<TSelectPanel> alive(&doomed);
    EventLog log;
    doomed.OnStyleChanging = TStyleChangingEvent([&](TObject*, TSelectStyle, TSelectStyle&, bool&) {
      log.Add("changing");
      if (whileChanging) doomed.Free();
    });
    doomed.OnStyleChange = TStyleChangeEvent([&](TObject*, TSelectStyle, TSelectStyle) {
      log.Add("changed");
      if (!whileChanging) doomed.Free();
    });
    doomed.SetStyle(sp_UserChoice);
    EXPECT_FALSE(alive);
    EXPECT_EQ(log.Joined(), whileChanging ? "changing" : "changing changed");
  }
}

// Outside sp_UserChoice, writing UserChoice leaves it true and leaves the hidden box unchecked.
// Once in the style, a click on the box flips UserChoice, shows the list and raises OnTypeClick
// but not the panel's OnClick. A write of UserChoice from code raises OnTypeClick too.
TEST_F(SelectPanelTest, TheUserChoiceSwitchesBetweenRangeAndList) {
  EventLog log;
  panel->OnTypeClick = log.Notify("type");
  panel->OnClick = log.Notify("click");
  // Outside sp_UserChoice writing UserChoice does nothing and is not kept.
  panel->SetUserChoice(false);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_FALSE(panel->chkChoice().Checked());

  panel->SetStyle(sp_UserChoice);
  ASSERT_TRUE(Input::Click(panel->chkChoice()));
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_FALSE(panel->RangeInUse());
  EXPECT_TRUE(panel->pnlList().Visible());
  EXPECT_FALSE(panel->pnlRange().Visible());
  EXPECT_EQ(log.Joined(), "type");

  panel->SetUserChoice(true);
  EXPECT_TRUE(panel->chkChoice().Checked());
  EXPECT_TRUE(panel->pnlRange().Visible());
  EXPECT_EQ(log.Joined(), "type type");
  SetOrdinalProperty(panel, "UserChoice", 0);
  EXPECT_FALSE(panel->chkChoice().Checked());
}

// Setting the mask gives both edits the same mask and raises no OnChange. BlankText becomes the
// text an empty edit shows under the mask. The "2003" already typed is kept in the mask's first
// places. SuppressChange is off again afterwards, so a later text change raises OnChange once.
TEST_F(SelectPanelTest, AMaskGivesBothEditsItsLookAndSetsBlankText) {
  panel->edBegin().SetText("2003");
  int changes = 0;
  panel->edBegin().OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  panel->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(panel->BlankText(), "    /  /  ");
  EXPECT_EQ(panel->edBegin().Text(), "2003/  /  ");
  EXPECT_EQ(panel->edFinal().EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->edFinal().Text(), "    /  /  ");
  EXPECT_FALSE(panel->edBegin().SuppressChange());
  panel->edBegin().SetText("2004/01/02");
  EXPECT_EQ(changes, 1);

  // An empty mask also empties BlankText.
  panel->SetEditMask("");
  EXPECT_EQ(panel->BlankText(), "");
}

struct RangeCase {
  const char* What;
  TValueType Type;
  TDateType DateType;
  const char* Mask;
  // Discard is written only when non-null. UseDiscard is written false when it is null and true
  // otherwise.
  const char* Discard;  // null: UseDiscard off
  bool AutoChange;
  const char* Begin;
  const char* Final;
  const char* ExpectedBegin;
  const char* ExpectedFinal;
};

// Makes gtest print only the case's What when a parameter is shown in a failure.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.What;
}

class RangeOrder : public SelectPanelTest, public ::testing::WithParamInterface<RangeCase> {};

// Date cases: with a date type set, both texts are read as dates and swapped by value, e.g. ROC
// 092/05 goes after 091/12/31. dt_NoneCare compares bytes, so 2003/5/1 goes after 2003/10/01. An
// unreadable date such as 2003/02/30 also leads to a swap by bytes. With AutoChangeDateSite off,
// nothing moves.
TEST_P(RangeOrder, LeavingThePanelPutsTheRangeInOrder) {
  const RangeCase& c = GetParam();
  panel->SetValueType(c.Type);
  panel->SetDateType(c.DateType);
  panel->SetEditMask(c.Mask);
  // UseDiscard is written before Discard, so the discard text is set with the flag already in its
  // final state.
  panel->SetUseDiscard(c.Discard != nullptr);
  if (c.Discard != nullptr) panel->SetDiscard(c.Discard);
  panel->SetAutoChangeDateSite(c.AutoChange);
  int exits = 0;
  panel->OnExit = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, panel);
    ++exits;
  });
  LeaveWith(c.Begin, c.Final);
  // Float cases: the blanks in " 2 . 05" are removed before the value 2.05 is compared with 1.5,
  // and 1.05 sorts before 1.5 by value. "abc" and "inf" are not read as numbers and stay where
  // they are. vt_OtherMask keeps its order. A mask trims trailing blanks unless it starts with
  // "!", in which case "B  " keeps them.
  EXPECT_EQ(panel->edBegin().Text(), c.ExpectedBegin) << c.What;
  EXPECT_EQ(panel->edFinal().Text(), c.ExpectedFinal) << c.What;
  EXPECT_EQ(exits, 1) << c.What;
}

// String cases compare unsigned bytes, so "9" goes after "10". Number cases compare values, so 12
// and 3 swap, while an unreadable "x" leaves both texts in place. A lone text is trimmed and left
// on its side. A final equal to the discard text stays as it is, while the same "*" without
// UseDiscard is swapped. An empty final under a mask becomes BlankText.
INSTANTIATE_TEST_SUITE_P(
    Normalisation, RangeOrder,
    ::testing::Values(
        RangeCase{"string B A", vt_String, dt_NoneCare, "", nullptr, true, "B", "A", "A", "B"},
        RangeCase{"string bytes 9 10", vt_String, dt_NoneCare, "", nullptr, true, "9", "10", "10",
                  "9"},
        RangeCase{"string 10 9", vt_String, dt_NoneCare, "", nullptr, true, "10", "9", "10", "9"},
        // Bytes compare unsigned: a Big5 lead byte (here of "甲") goes after every ASCII byte.
        RangeCase{"string Big5 after ASCII", vt_String, dt_NoneCare, "", nullptr, true, "\xA5\xD2",
                  "Z", "Z", "\xA5\xD2"},
        RangeCase{"time", vt_Time, dt_NoneCare, "", nullptr, true, "12:00", "08:00", "08:00",
                  "12:00"},
        RangeCase{"number 9 10", vt_Number, dt_NoneCare, "", nullptr, true, "9", "10", "9", "10"},
        RangeCase{"number 12 3", vt_Number, dt_NoneCare, "", nullptr, true, "12", "3", "3", "12"},
        RangeCase{"number x 5", vt_Number, dt_NoneCare, "", nullptr, true, "x", "5", "x", "5"},
        RangeCase{"only begin", vt_String, dt_NoneCare, "", nullptr, true, "  B ", "", "B", ""},
        RangeCase{"only final", vt_Number, dt_NoneCare, "", nullptr, true, "", " 7 ", "", "7"},
        RangeCase{"discard", vt_String, dt_NoneCare, "", "*", true, "Z", "*", "Z", "*"},
        RangeCase{"no discard", vt_String, dt_NoneCare, "", nullptr, true, "Z", "*", "*", "Z"},
        RangeCase{"blank final", vt_String, dt_NoneCare, "9999/99/99;1; ", nullptr, true,
                  "2003/05/01", "", "2003/05/01", "    /  /  "},
        RangeCase{"ROC year-month", vt_Date, dt_YYYMMDD, "", nullptr, true, "092/05", "091/12/31",
                  "091/12/31", "092/05"},
        RangeCase{"date bytes", vt_Date, dt_NoneCare, "", nullptr, true, "2003/5/1", "2003/10/01",
                  "2003/10/01", "2003/5/1"},
        RangeCase{"dates in order", vt_Date, dt_YYYYMMDD, "", nullptr, true, "2003/5/1",
                  "2003/10/01", "2003/5/1", "2003/10/01"},
        RangeCase{"unreadable final", vt_Date, dt_YYYYMMDD, "", nullptr, true, "2003/05/01",
                  "2003/02/30", "2003/02/30", "2003/05/01"},
        RangeCase{"month first", vt_Date, dt_MMDDYYYY, "", nullptr, true, "05/2003", "04/30/2003",
                  "04/30/2003", "05/2003"},
        RangeCase{"day first", vt_Date, dt_DDMMYYYY, "", nullptr, true, "05/2003", "30/04/2003",
                  "30/04/2003", "05/2003"},
        RangeCase{"two-digit ROC", vt_Date, dt_YYMMDD, "", nullptr, true, "92/01/01", "91/12/31",
                  "91/12/31", "92/01/01"},
        RangeCase{"no auto change", vt_Date, dt_YYYYMMDD, "", nullptr, false, "2003/05/01",
                  "2002/01/01", "2003/05/01", "2002/01/01"},
        RangeCase{"float", vt_Float, dt_NoneCare, "", nullptr, true, " 2 . 05", "1.5", "1.5",
                  "2.05"},
        RangeCase{"float leading zeros", vt_Float, dt_NoneCare, "", nullptr, true, "1.5", "1.05",
                  "1.05", "1.5"},
        RangeCase{"float unreadable", vt_Float, dt_NoneCare, "", nullptr, true, "abc", "1", "abc",
                  "1"},
        RangeCase{"float words", vt_Float, dt_NoneCare, "", nullptr, true, "inf", "1", "inf", "1"},
        RangeCase{"other mask", vt_OtherMask, dt_NoneCare, "", nullptr, true, "B", "A", "B", "A"},
        RangeCase{"trimmed mask", vt_String, dt_NoneCare, "CCCCC;0;_", nullptr, true, "B  ", "A",
                  "A", "B"},
        RangeCase{"! keeps blanks", vt_String, dt_NoneCare, "!CCCCC;0;_", nullptr, true, "B  ", "A",
                  "A", "B  "}),
    [](const ::testing::TestParamInfo<RangeCase>& param) {
      // Builds each instance's name by replacing every non-alphanumeric character with '_', so
      // "string B A" becomes "string_B_A". The What texts must still differ after this mapping, or
      // the names clash.
      std::string name;
      for (const char* p = param.param.What; *p != 0; ++p) {
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

// Each F2 button moves the focus to its target before the form gets WM_F2KEYDOWN naming that
// target. The panel's OnOpenWinClick then reports the panel and the same target. btnList takes
// part only after the style is changed to sp_Discrete.
TEST_F(SelectPanelTest, TheF2ButtonsAskTheOwnerFormForTheLookupOfTheirTarget) {
  EventLog& log = lookupForm->Log;
  panel->OnOpenWinClick = TOpenWinClickEvent([&](TSelectPanel* parent, TWinControl* target) {
    EXPECT_EQ(parent, panel);
    log.Add("open " + target->Name());
  });
  ASSERT_TRUE(Input::Click(panel->btnBegin()));
  ASSERT_TRUE(Input::Click(panel->btnFinal()));
  panel->SetStyle(sp_Discrete);
  ASSERT_TRUE(Input::Click(panel->btnList()));
  EXPECT_EQ(log.Joined(),
            "F2 edBegin focused edBegin open edBegin F2 edFinal focused edFinal open edFinal "
            "F2 ListBox focused ListBox open ListBox");
}

// OnDeleteClick is raised with btnDelete as sender, and allowed decides the outcome. Refused, all
// three rows stay. Accepted, only the selected rows A and C go. OnClearClick is raised after the
// list is emptied and focused, so the handler sees zero rows.
TEST_F(SelectPanelTest, DeleteAsksFirstAndClearReportsAnEmptyList) {
  panel->SetStyle(sp_Discrete);
  for (const char* caption : {"A", "B", "C"}) panel->ListBox().AddItem({caption, "x"});
  panel->Items()[0].SetSelected(true);
  panel->Items()[2].SetSelected(true);
  bool accept = false;
  TObject* deleteSender = nullptr;
  panel->OnDeleteClick = TDeleteClickEvent([&](TObject* sender, bool& allowed) {
    deleteSender = sender;
    allowed = accept;
  });
  ASSERT_TRUE(Input::Click(panel->btnDelete()));
  EXPECT_EQ(deleteSender, &panel->btnDelete());
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"A", "B", "C"}));
  accept = true;
  ASSERT_TRUE(Input::Click(panel->btnDelete()));
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"B"}));

  int rowsThen = -1;
  panel->OnClearClick = TNotifyEvent([&](TObject* sender) {
    EXPECT_EQ(sender, &panel->btnClear());
    EXPECT_TRUE(panel->ListBox().Focused());
    rowsThen = panel->Items().Count();
  });
  ASSERT_TRUE(Input::Click(panel->btnClear()));
  EXPECT_EQ(rowsThen, 0);
}

// Disabling through the property system reaches every inner component, and enabling again restores
// every one of them.
TEST_F(SelectPanelTest, DisablingReachesEveryInnerControl) {
  auto innerEnabled = [&](bool expected) {
    for (int i = 0; i < panel->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(panel->Components(i));
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Enabled(), expected) << control->Name();
    }
  };
  SetOrdinalProperty(panel, "Enabled", 0);
  EXPECT_FALSE(panel->Enabled());
  innerEnabled(false);
  panel->SetEnabled(true);
  innerEnabled(true);
}

// In the range style the panel takes the focus itself. In discrete, SetFocus passes it on to the
// list. Moving the focus outside first makes the second SetFocus a real move.
TEST_F(SelectPanelTest, SetFocusGoesToTheListWhenTheListIsInUse) {
  panel->SetFocus();
  EXPECT_TRUE(panel->Focused());
  panel->SetStyle(sp_Discrete);
  outside->SetFocus();
  panel->SetFocus();
  EXPECT_TRUE(panel->ListBox().Focused());
}

// Edit events keep the edit as sender and keep its own coordinates. A label click is re-raised by
// the panel with the point moved into its client area: lblBegin at 2,2 inside pnlRange at 2,14
// turns 1,1 into 1 + 2 + 2 = 5 and 1 + 2 + 14 = 17.
TEST_F(SelectPanelTest, InnerEventsAreRaisedAsThePanelsOwn) {
  EventLog log;
  auto name = [&](TObject* sender) {
    return sender == panel ? std::string("panel") : static_cast<TComponent*>(sender)->Name();
  };
  panel->OnClick = TNotifyEvent([&](TObject* s) { log.Add("click " + name(s)); });
  panel->OnMouseDown = TMouseEvent([&](TObject* s, TMouseButton, TShiftState, int x, int y) {
    log.Add("down " + name(s) + " " + std::to_string(x) + "," + std::to_string(y));
  });
  panel->OnKeyPress = TKeyPressEvent([&](TObject* s, char& key) {
    log.Add("press " + name(s) + " " + std::string(1, key));
    if (key == 'x') key = 0;
  });

  Input::ClickAt(panel->edBegin(), 3, 4);
  Input::ClickAt(panel->lblBegin(), 1, 1);
  // The expected log pairs each mouse down with its click, first for edBegin and then for the
  // panel.
  EXPECT_EQ(log.Joined(), "down edBegin 3,4 click edBegin down panel 5,17 click panel");
  log.Clear();

  // The edit has the focus: its keys are the panel's, and the panel's handler can drop one.
  Input::TypeText("ax");
  // The handler set 'x' to 0, so only 'a' reached the edit.
  EXPECT_EQ(log.Joined(), "press edBegin a press edBegin x");
  EXPECT_EQ(panel->edBegin().Text(), "a");
  log.Clear();

  // Buttons are replaced by the panel, their point moved into its client area.
  panel->SetStyle(sp_Discrete);
  // btnDelete sits at 171,23 inside pnlList at 2,14, so its point 3,4 is re-raised as 3 + 171 + 2
  // = 176 and 4 + 23 + 14 = 41. Only the mouse down is logged.
  Input::MouseDown(panel->btnDelete(), mbLeft, {}, 3, 4);
  Input::MouseUp(panel->btnDelete(), mbLeft, {}, 3, 4);
  EXPECT_EQ(log.Joined(), "down panel 176,41");
  log.Clear();

  panel->ListBox().AddItem({"A"});
  panel->ListBox().AddItem({"B"});
  panel->OnItemSelect =
      TListViewSelectItemEvent([&](TObject* s, TListItem* item, int index, bool selected) {
        log.Add("select " + name(s) + " " + item->Caption() + " " + std::to_string(index) +
                (selected ? " on" : " off"));
      });
  bool allow = false;
  panel->OnItemChanging =
      TListViewDataChangingEvent([&](TObject*, TListItem*, TItemChange change, bool& allowed) {
        if (change == ctState) allowed = allow;
      });
  panel->OnMouseDown = nullptr;
  panel->OnClick = nullptr;
  // With state changes refused, the click selects nothing and raises no OnItemSelect.
  Input::ClickListItem(panel->ListBox(), 1);
  EXPECT_EQ(panel->ListBox().SelCount(), 0);
  allow = true;
  Input::ClickListItem(panel->ListBox(), 1);
  EXPECT_EQ(log.Joined(), "select ListBox B 1 on");
  log.Clear();

  panel->OnDblClick = TNotifyEvent([&](TObject* s) { log.Add("double " + name(s)); });
  panel->OnKeyDown = TKeyEvent([&](TObject* s, Word& key, TShiftState) {
    log.Add("key " + name(s) + " " + std::to_string(key));
  });
  Input::DblClickListItem(panel->ListBox(), 1);
  Input::PressKey(VK_HOME);
  // VK_HOME is 36. Home moves the selection from B to A, raising a select event for each of them.
  EXPECT_EQ(log.Joined(),
            "double ListBox key ListBox 36 select ListBox B 1 off select ListBox A 0 on");
}

// In the range style the list gets sorted, case-insensitively and keeping equal rows in order, but
// it keeps its duplicates. Once the list is in use, cd_CheckCase keeps "abc" and "ABC" while
// cd_CaseInsensitive drops "ABC". A new "B" lands next to "b" in sorted mode and is removed as its
// duplicate.
TEST_F(SelectPanelTest, CheckDuplicateSortsAndCleansTheListInUse) {
  for (const char* caption : {"b", "abc", "ABC"}) panel->ListBox().AddItem({caption});
  // The range is in use: the list is sorted but keeps its rows.
  panel->SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_TRUE(panel->SortListBox());
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"abc", "ABC", "b"}));
  panel->SetStyle(sp_Discrete);
  panel->SetCheckDuplicate(cd_CheckCase);
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"abc", "ABC", "b"}));
  panel->SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"abc", "b"}));
  panel->ListBox().AddItem({"B"});
  EXPECT_EQ(Rows(), (std::vector<AnsiString>{"abc", "b"}));
}

TEST_F(SelectPanelTest, ColumnCaptionsReadAFreshListAndWriteTheColumns) {
  TStringList captions;
  captions.Add(Big5("代號"));
  captions.Add(Big5("名稱"));
  // Writing the captions creates one column for each entry, 4 bytes × 6 pixels + a 12-pixel margin
  // = 36 wide.
  SetObjectProperty(panel, "ColumnCaptions", &captions);
  ASSERT_EQ(panel->Columns().Count(), 2);
  EXPECT_EQ(panel->Columns()[0].Caption(), Big5("代號"));
  // As wide as the caption: four bytes of 6 pixels and the list's margin.
  EXPECT_EQ(panel->Columns()[0].Width(), 4 * 6 + 12);

  // Reading gives a list that is not tied to the columns: a Put on it leaves the column captions
  // unchanged.
  TStrings& read = panel->ColumnCaptions();
  EXPECT_EQ(read.ToVector(), captions.ToVector());
  read.Put(0, "changed");
  EXPECT_EQ(panel->Columns()[0].Caption(), Big5("代號"));
  EXPECT_EQ(panel->ColumnCaptions()[0], Big5("代號"));

  // A three-value row adds a third column named Data3 and keeps the two written captions.
  panel->ListBox().AddItem({"A001", "Bolt", "M8"});
  EXPECT_EQ(panel->ColumnCaptions().ToVector(),
            (std::vector<AnsiString>{Big5("代號"), Big5("名稱"), "Data3"}));
}

TEST_F(SelectPanelTest, WordListsLabelTheRangeWithTheirFirstTwoEntries) {
  TStringList words;
  words.Add("From");
  panel->SetBeginWords(words);
  EXPECT_EQ(panel->lblBegin().Caption(), "From");
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->lblBegin().Caption(), "From");

  words.Add("Start");
  words.Add("ignored");
  // Only the first two entries are kept. In the user-choice style the label shows the second one.
  SetObjectProperty(panel, "BeginWords", &words);
  EXPECT_EQ(panel->BeginWords().ToVector(), (std::vector<AnsiString>{"From", "Start"}));
  EXPECT_EQ(panel->lblBegin().Caption(), "Start");
  // The edits follow the label's width.
  EXPECT_EQ(panel->edBegin().Left(), panel->lblBegin().Left() + panel->lblBegin().Width() + 2);

  // An empty word list blanks the label's caption.
  panel->SetFinalWords(TStringList());
  EXPECT_EQ(panel->lblFinal().Caption(), "");

  // The check box's caption follows HintWord, and its width is 5 × 6 + 24 = 54.
  SetStringProperty(panel, "HintWord", "Range");
  EXPECT_EQ(panel->chkChoice().Caption(), "Range");
  EXPECT_EQ(panel->chkChoice().Width(), 5 * 6 + 24);
}

TEST_F(SelectPanelTest, GlyphIndexGoesToTheThreeF2Buttons) {
  // Only the three F2 buttons follow GlyphIndex, while btnDelete keeps its 47.
  panel->SetGlyphIndex(9);
  EXPECT_EQ(panel->GlyphIndex(), 9);
  for (TF2Button* b : {&panel->btnBegin(), &panel->btnFinal(), &panel->btnList()})
    EXPECT_EQ(b->GlyphIndex(), 9) << b->Name();
  EXPECT_EQ(panel->btnDelete().GlyphIndex(), 47);
}

// Every published property of the panel's classes reads and writes back.
TEST_F(SelectPanelTest, EveryPublishedPropertyReadsAndWritesBack) {
  // Each class is found by name in the class registry. CreateInstance returns a factory, which is
  // checked for null and then called with the form as owner. WalkProperties must find at least one
  // published property.
  for (const char* className : {"TSelectPanel", "TRezListView", "TRezMaskEdit", "TRezCheckBox"}) {
    const TClassInfo* cls = TClassInfo::Find(className);
    ASSERT_NE(cls, nullptr) << className;
    ASSERT_NE(cls->CreateInstance(), nullptr) << className;
    auto& control = dynamic_cast<TControl&>(cls->CreateInstance()(form));
    control.SetParent(form);
    EXPECT_GT(WalkProperties(control, className), 0) << className;
  }
}

}  // namespace
}  // namespace krp::testing
