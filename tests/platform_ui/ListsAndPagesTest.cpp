// Report-style list views and page controls.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/TextCase.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UiExceptions.h"
#include "tests/platform_ui/UiTestSupport.h"

namespace krp::testing {
namespace {

// Every test starts with a report view in row-select mode: columns Code and Name 60 wide, and rows
// B, a, A, c with Name cells 2, 3, 1, 1.
class ListViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
    list = &Create<TListView>(form);
    list->SetParent(form);
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    for (const char* caption : {"Code", "Name"}) {
      TListColumn& c = list->Columns().Add();
      c.SetCaption(caption);
      c.SetWidth(60);
    }
    for (auto [code, name] : {std::pair{"B", "2"}, {"a", "3"}, {"A", "1"}, {"c", "1"}}) {
      TListItem& item = list->Items().Add();
      item.SetCaption(code);
      item.SubItems().Add(name);
    }
  }
  // Joins the row captions in order, so one string shows the whole row order.
  std::string Captions() const {
    std::string all;
    for (int i = 0; i < list->Items().Count(); ++i) all += list->Items()[i].Caption();
    return all;
  }
  TForm* form = nullptr;
  TListView* list = nullptr;
};

TEST_F(ListViewTest, SortsWithACompareCallbackOrOnCompareStably) {
  // By the sub-item, descending, ties kept in their order.
  list->CustomSort(
      [](TListItem* a, TListItem* b, LPARAM descending) {
        // A descending sort comes from the LPARAM of 1 passed below, which negates the comparison.
        int c = a->SubItems()[0].compare(b->SubItems()[0]);
        return descending != 0 ? -c : c;
      },
      1);
  // Descending by cell: a(3), B(2), then A and c (both 1) kept in their earlier order.
  EXPECT_EQ(Captions(), "aBAc");
  int calls = 0;
  list->OnCompare = [&](TObject*, TListItem* a, TListItem* b, int, int& result) {
    ++calls;
    // Byte order puts upper case first: A, B before a, c.
    result = a->Caption().compare(b->Caption());  // byte order: upper case first
  };
  list->AlphaSort();
  EXPECT_GT(calls, 0);
  EXPECT_EQ(Captions(), "ABac");
  // A compare handler that raises midway ends that sort only, and loses no row.
  calls = 0;
  list->OnCompare = [&](TObject*, TListItem* a, TListItem* b, int, int& result) {
    // The third comparison throws; the test expects AlphaSort to rethrow and the rows to keep the
    // earlier order "ABac".
    if (++calls == 3) throw EConvertError("no order");
    result = b->Caption().compare(a->Caption());
  };
  EXPECT_THROW(list->AlphaSort(), EConvertError);
  EXPECT_EQ(Captions(), "ABac");
  list->OnCompare = nullptr;
  EXPECT_TRUE(list->AlphaSort());  // locale order of the captions
  // Without OnCompare the expected order puts "a" before "A", unlike byte order.
  EXPECT_EQ(Captions(), "aABc");
  list->SetSortType(stText);
  list->Items()[0].SetCaption("z");  // a sorted list keeps itself sorted
  // With stText a caption change re-sorts the list: "a" becomes "z" and moves to the end.
  EXPECT_EQ(Captions(), "ABcz");
}

// Thousands of rows put in and taken out anywhere, read forwards, backwards and at random,
// sorted and looked up: the list holds what a plain sequence of the same steps holds.
TEST_F(ListViewTest, LongListsKeepTheirRowsInOrderWhereverTheyChange) {
  list->Items().Clear();
  std::vector<const TListItem*> model;
  // A fixed seed keeps the pseudo-random sequence the same on every run; next returns 0..bound-1
  // taken from the state above its low 8 bits.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::size_t bound) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % bound);
  };
  // Rows are compared by address, not caption, so a lost, duplicated or swapped item shows even
  // where captions repeat; IndexOf is checked on the random probes.
  auto expectSame = [&] {
    ASSERT_EQ(list->Items().Count(), static_cast<int>(model.size()));
    for (int i = 0; i < list->Items().Count(); ++i)
      ASSERT_EQ(&list->Items()[i], model[static_cast<std::size_t>(i)]) << "row " << i;
    for (int i = list->Items().Count() - 1; i >= 0; --i)
      ASSERT_EQ(&list->Items()[i], model[static_cast<std::size_t>(i)]) << "row " << i;
    for (int probe = 0; probe < 200 && !model.empty(); ++probe) {
      const int i = next(model.size());
      ASSERT_EQ(&list->Items()[i], model[static_cast<std::size_t>(i)]);
      ASSERT_EQ(list->Items().IndexOf(model[static_cast<std::size_t>(i)]), i);
    }
  };
  for (int n = 0; n < 3000; ++n) {
    // Every seventh insert goes at the front and the one after it at the end, so both ends are
    // exercised as well as random places.
    const int at = n % 7 == 0 ? 0 : n % 7 == 1 ? list->Items().Count() : next(model.size() + 1);
    TListItem& item = list->Items().Insert(at);
    // Captions run 100000 to 199999, so all are six digits long; equal values can occur among
    // thousands of rows.
    item.SetCaption(IntToStr(next(100000) + 100000));
    model.insert(model.begin() + at, &item);
  }
  expectSame();
  for (int n = 0; n < 2500; ++n) {
    // Every fifth delete takes the last row.
    const int at = n % 5 == 0 ? list->Items().Count() - 1 : next(model.size());
    list->Items().Delete(at);
    model.erase(model.begin() + at);
  }
  expectSame();
  for (int n = 0; n < 1500; ++n) {
    const int at = next(model.size() + 1);
    TListItem& item = list->Items().Insert(at);
    item.SetCaption(IntToStr(next(100000) + 100000));
    model.insert(model.begin() + at, &item);
  }
  list->AlphaSort();
  // A stable sort of the model matches the list only if AlphaSort keeps rows with equal captions
  // in their earlier order.
  std::stable_sort(model.begin(), model.end(), [](const TListItem* a, const TListItem* b) {
    return AnsiCompareStr(a->Caption(), b->Caption()) < 0;
  });
  expectSame();
  list->Items()[list->Items().Count() / 2].Delete();
  model.erase(model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2));
  expectSame();
  list->Items().Clear();
  EXPECT_EQ(list->Items().Count(), 0);
  list->Items().Add().SetCaption("again");
  EXPECT_EQ(list->Items()[0].Caption(), "again");
}

TEST_F(ListViewTest, ClicksSelectRowsAndCanBeRefused) {
  std::vector<std::string> log;
  list->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    log.push_back((selected ? "+" : "-") + item->Caption());
  };
  // A click focuses the list and both selects and focuses row 1, "a".
  Input::ClickListItem(*list, 1);
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(list->Selected(), &list->Items()[1]);
  EXPECT_EQ(list->ItemFocused(), &list->Items()[1]);
  // Without MultiSelect a Ctrl-click moves the selection instead of adding to it, logged as "-a
  // +A".
  Input::ClickListItem(*list, 2, {ssCtrl});  // one selection only without MultiSelect
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "-a", "+A"}));

  list->SetMultiSelect(true);
  Input::ClickListItem(*list, 0, {ssCtrl});
  // Ctrl-click adds row 0, then Shift-click selects rows 0 to 3, four in all.
  Input::ClickListItem(*list, 3, {ssShift});
  EXPECT_EQ(list->SelCount(), 4);
  list->OnChanging = [](TObject*, TListItem* item, TItemChange change, bool& allow) {
    // Refusing the state change of "c" keeps it selected through ClearSelection.
    allow = !(change == ctState && item->Caption() == "c");
  };
  list->ClearSelection();
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_TRUE(list->Items()[3].Selected());
}

TEST_F(ListViewTest, SelectionHandlersMayDeleteRows) {
  list->Items()[0].SetSelected(true);
  // A handler that removes the rows that lose their selection.
  list->OnSelectItem = [](TObject*, TListItem* item, bool selected) {
    if (!selected) item->Delete();
  };
  // Deselecting row 0 ("B") deletes it from inside the handler, so "A" moves to index 1 and stays
  // selected.
  list->Items()[2].SetSelected(true);  // row 0 ("B") loses it to row 2 ("A")
  EXPECT_EQ(Captions(), "aAc");
  EXPECT_EQ(list->Selected(), &list->Items()[1]);
  // Clicking row 2 ("c") deselects "A", whose deletion moves "c" to index 1, now selected and
  // focused.
  Input::ClickListItem(*list, 2);  // a click deselects "A", whose row goes too
  EXPECT_EQ(Captions(), "ac");
  EXPECT_EQ(list->Selected(), &list->Items()[1]);
  EXPECT_EQ(list->ItemFocused(), &list->Items()[1]);
  list->SetMultiSelect(true);
  list->SelectAll();
  list->SetMultiSelect(false);  // all but the first lose their selection, and their rows
  EXPECT_EQ(Captions(), "a");
}

TEST_F(ListViewTest, HeaderClicksDoubleClicksAndDeletion) {
  std::vector<std::string> log;
  list->OnColumnClick = [&](TObject*, TListColumn* column) {
    log.push_back("column:" + column->Caption());
  };
  list->OnDblClick = [&](TObject*) { log.push_back("dbl:" + list->Selected()->Caption()); };
  list->OnDeletion = [&](TObject*, TListItem* item) { log.push_back("delete:" + item->Caption()); };
  Input::ClickColumnHeader(*list, 1);
  Input::DblClickListItem(*list, 2);
  list->Items()[2].Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"column:Name", "dbl:A", "delete:A"}));
  // Deleting the selected, focused row clears both Selected and ItemFocused.
  EXPECT_EQ(list->Selected(), nullptr);
  EXPECT_EQ(list->ItemFocused(), nullptr);
  // Columns as wide as their caption or their cells: width by the font rule, plus 12.
  list->Columns()[1].SetWidth(-2);
  // -2 sizes the column to its widest text: "Name" is 4 bytes at 6 pixels, wider than the one-byte
  // cells, plus 12 gives 36.
  EXPECT_EQ(list->Columns()[1].Width(), 4 * 6 + 12);
}

// Three sheets A, B and C, each holding one edit named edA, edB or edC; sheet show and hide,
// OnChanging and OnChange are logged, and allowChange decides OnChanging's answer.
class PageControlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = &ShownForm();
    pages = &Create<TPageControl>(form);
    pages->SetParent(form);
    pages->SetBounds(0, 0, 300, 200);
    for (const char* caption : {"A", "B", "C"}) {
      auto& sheet = Create<TTabSheet>(form);
      sheet.SetPageControl(pages);
      sheet.SetCaption(caption);
      sheet.OnShow = log.Notify(std::string("show:") + caption);
      sheet.OnHide = log.Notify(std::string("hide:") + caption);
      auto& edit = Create<TEdit>(form);
      edit.SetName(std::string("ed") + caption);
      edit.SetParent(&sheet);
      edits.push_back(&edit);
    }
    pages->OnChanging = [this](TObject*, bool& allow) {
      log.Add("changing");
      allow = allowChange;
    };
    pages->OnChange = log.Notify("change");
  }
  TForm* form = nullptr;
  TPageControl* pages = nullptr;
  std::vector<TEdit*> edits;
  EventLog log;
  bool allowChange = true;
};

TEST_F(PageControlTest, WritingTheActivePageRaisesNoChangeEvents) {
  pages->SetActivePageIndex(0);
  // Setting the index directly logs only the sheet's show, with no changing or change.
  EXPECT_EQ(log.Joined(), "show:A");
  EXPECT_TRUE(pages->Pages(0)->Visible());
  EXPECT_FALSE(pages->Pages(1)->Visible());
  // Hidden sheets are given the page control's AlignRect too.
  EXPECT_EQ(pages->Pages(1)->BoundsRect(), pages->AlignRect());
  log.Clear();
  pages->SetActivePage(pages->Pages(2));
  // The new page is shown before the old one is hidden.
  EXPECT_EQ(log.Joined(), "show:C hide:A");
  // A failing handler is reported; the page changes all the same.
  pages->Pages(1)->OnShow = [](TObject*) { throw EConvertError("show failed"); };
  pages->SetActivePageIndex(1);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(pages->Pages(1)->Visible());
  // The throwing OnShow is reported through errors while page 1 still becomes the active, visible
  // page.
  EXPECT_EQ(errors, std::vector<std::string>{"show failed"});
}

TEST_F(PageControlTest, ASheetShownWithItsFormMayFreeOtherControls) {
  auto& later = Create<TEdit>(form);  // shown after the page control
  later.SetParent(form);
  ObjectRef<TEdit> laterRef(&later);
  form->Hide();
  pages->SetActivePageIndex(0);
  // The active sheet's OnShow frees a control shown after the page control; the test expects the
  // form's Show to finish with the sheet showing.
  pages->Pages(0)->OnShow = [&later](TObject*) { later.Free(); };
  form->Show();
  EXPECT_TRUE(pages->Pages(0)->Showing());
  EXPECT_FALSE(laterRef);
}

TEST_F(PageControlTest, AUserTabClickAsksOnChangingWhichMayRefuse) {
  pages->SetActivePageIndex(0);
  edits[0]->SetFocus();
  log.Clear();
  allowChange = false;
  // A user click asks OnChanging first; the refusal leaves page 0 active and logs nothing else.
  Input::ClickTab(*pages, 1);
  EXPECT_EQ(log.Joined(), "changing");
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  allowChange = true;
  log.Clear();
  Input::ClickTab(*pages, 1);
  // Accepted, the order is changing, show the new sheet, hide the old, change.
  EXPECT_EQ(log.Joined(), "changing show:B hide:A change");
  // The focus left the old page and went to the first control of the new one.
  EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(PageControlTest, AFieldThatKeepsTheFocusKeepsItsPage) {
  pages->SetActivePageIndex(0);
  edits[0]->SetFocus();
  // The edit takes the focus back as it loses it, and the test expects the page change to be given
  // up.
  edits[0]->OnExit = [this](TObject*) { edits[0]->SetFocus(); };
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_TRUE(edits[0]->Focused());
}

TEST_F(PageControlTest, HiddenTabsAreSkippedAndTabIndexCountsVisibleTabs) {
  pages->SetActivePageIndex(0);
  pages->Pages(1)->SetTabVisible(false);
  // PageForTab counts visible tabs only: with B hidden, tab 1 is page 2 and page 1 has tab index
  // -1.
  EXPECT_EQ(pages->PageForTab(1), pages->Pages(2));
  EXPECT_EQ(pages->Pages(2)->TabIndex(), 1);
  EXPECT_EQ(pages->Pages(1)->TabIndex(), -1);
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  pages->SelectNextPage(true);  // wraps around
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  edits[0]->SetFocus();
  Input::PressKey(VK_TAB, {ssCtrl});
  // Ctrl+Tab moves forward past the hidden page, from 0 to 2.
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  pages->Pages(2)->SetTabVisible(false);  // the active tab hidden: its neighbour takes over
  EXPECT_EQ(pages->ActivePageIndex(), 0);
}

TEST_F(PageControlTest, OwnerDrawnTabsAreDrawnThroughTheHookWithTheirRectangles) {
  pages->SetActivePageIndex(1);
  pages->SetOwnerDraw(true);
  pages->Font().SetHeight(-12);
  std::vector<std::string> drawn;
  pages->OnDrawTab = [&](TObject* sender, int index, const TRect& r, bool active) {
    auto* control = static_cast<TPageControl*>(sender);
    // Writes each tab's caption so the canvas can be searched for it afterwards.
    control->Canvas().TextOut(r.Left, r.Top, control->PageForTab(index)->Caption());
    drawn.push_back(std::to_string(index) + (active ? "*" : "") + "@" + std::to_string(r.Left) +
                    "," + std::to_string(r.Top) + "," + std::to_string(r.Width()) + "x" +
                    std::to_string(r.Height()));
  };
  pages->Repaint();
  // Tabs are 12 + 6 pixels wide per letter here, 18 high; the active one 2 pixels larger.
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@2,2,18x18", "1*@18,0,22x22", "2@38,2,18x18"}));
  ASSERT_NE(pages->Canvas().FindText("C"), nullptr);
}

}  // namespace
}  // namespace krp::testing
