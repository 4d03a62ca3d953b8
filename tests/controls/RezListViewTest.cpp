// The selection panel's value list: rows kept even, columns added and sized by the "W" rule,
// duplicate captions removed, the compare rule and its tie-breaks, the focus-first click,
// and the incremental bookkeeping (rows added one at a time or a lookup's rows at once)
// checked against the plain rules on random work.
#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/RezListView.h"
#include "platform/CodePage.h"
#include "platform/TextCase.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "tests/controls/BasicControlsFixture.h"

namespace krp::testing {
namespace {

using Row = std::vector<AnsiString>;

std::vector<Row> RowsOf(const TListView& list) {
  std::vector<Row> rows;
  for (int i = 0; i < list.Items().Count(); ++i) {
    Row row{list.Items()[i].Caption()};
    for (const AnsiString& s : list.Items()[i].SubItems().ToVector()) row.push_back(s);
    rows.push_back(row);
  }
  return rows;
}

std::vector<AnsiString> CaptionsOf(const TListView& list) {
  std::vector<AnsiString> captions;
  for (int i = 0; i < list.Items().Count(); ++i) captions.push_back(list.Items()[i].Caption());
  return captions;
}

std::vector<int> WidthsOf(const TListView& list) {
  std::vector<int> widths;
  for (int i = 0; i < list.Columns().Count(); ++i) widths.push_back(list.Columns()[i].Width());
  return widths;
}

class RezListViewTest : public BasicControlsTest {
 protected:
  void SetUp() override {
    BasicControlsTest::SetUp();
    list = &Add<TRezListView>();
    list->SetBounds(10, 10, 300, 200);
  }
  void TearDown() override {
    EXPECT_TRUE(errors.empty()) << errors.front();
    BasicControlsTest::TearDown();
  }
  TRezListView* list = nullptr;
};

// With the default font (height -11) "W" is 6 pixels wide.
constexpr int kW = 6;

TEST_F(RezListViewTest, AddItemEvensRowsAndAddsDataColumns) {
  EXPECT_FALSE(list->AddItem(std::span<const AnsiString>()));
  EXPECT_EQ(list->Columns().Count(), 0);

  ASSERT_TRUE(list->AddItem({"A001", "Bolt"}));
  EXPECT_EQ(list->ColumnCaptions().ToVector(), (std::vector<AnsiString>{"Data1", "Data2"}));
  EXPECT_EQ(RowsOf(*list), (std::vector<Row>{{"A001", "Bolt"}}));

  ASSERT_TRUE(list->AddItem({"A002", "Nut", "M8"}));
  EXPECT_EQ(list->ColumnCaptions().ToVector(),
            (std::vector<AnsiString>{"Data1", "Data2", "Data3"}));
  EXPECT_EQ(RowsOf(*list), (std::vector<Row>{{"A001", "Bolt", ""}, {"A002", "Nut", "M8"}}));

  ASSERT_TRUE(list->AddItem({"A003"}));
  EXPECT_EQ(list->Columns().Count(), 3);
  EXPECT_EQ(RowsOf(*list).back(), (Row{"A003", "", ""}));

  // After the list was emptied the next row starts the evening afresh.
  list->Clear();
  ASSERT_TRUE(list->AddItem({"B"}));
  EXPECT_EQ(RowsOf(*list), (std::vector<Row>{{"B"}}));
}

TEST_F(RezListViewTest, AFailingAddItemAnswersFalseAndTheListStaysUsable) {
  list->AddItem({"A001", "Bolt"});
  // A handler of the list's change events fails while the new row gets its caption.
  list->OnChanging = TLVChangingEvent(
      [](TObject*, TListItem*, TItemChange, bool&) { throw std::runtime_error("handler failed"); });
  bool added = true;
  EXPECT_NO_THROW(added = list->AddItem({"A002", "Nut", "M8"}));
  EXPECT_FALSE(added);
  list->OnChanging = nullptr;

  // The row made before the failure stays; the next row evens them all out again.
  ASSERT_TRUE(list->AddItem({"A003"}));
  EXPECT_EQ(RowsOf(*list), (std::vector<Row>{{"A001", "Bolt"}, {"", ""}, {"A003", ""}}));
  EXPECT_EQ(list->ColumnCaptions().ToVector(),
            (std::vector<AnsiString>{"Data1", "Data2", "Data3"}));
}

TEST_F(RezListViewTest, ColumnsTakeTheWidthOfTheirLongestTextInWs) {
  list->AddItem({"AB", "x"});
  // Caption "Data1"/"Data2" (5 bytes) is longer than every cell so far.
  EXPECT_EQ(WidthsOf(*list), (std::vector<int>{5 * kW, 5 * kW}));
  list->AddItem({"A0000001", Big5("螺絲螺帽")});  // a Big5 character counts two bytes
  EXPECT_EQ(WidthsOf(*list), (std::vector<int>{8 * kW, 8 * kW}));

  // Deleting the widest row narrows the columns at the next row.
  list->Items().Delete(1);
  list->AddItem({"C"});
  EXPECT_EQ(WidthsOf(*list), (std::vector<int>{5 * kW, 5 * kW}));

  // A cell changed in place is seen by the next sizing.
  list->Items()[0].SubItems().Put(0, "0123456789");
  list->AddItem({"D"});
  EXPECT_EQ(WidthsOf(*list), (std::vector<int>{5 * kW, 10 * kW}));

  list->SetColumnsAutoSize(false);
  list->AddItem({"much longer caption"});
  EXPECT_EQ(WidthsOf(*list), (std::vector<int>{5 * kW, 10 * kW}));
}

TEST_F(RezListViewTest, DuplicateCaptionsGoOnlyWhenTheyAreNeighbours) {
  struct Case {
    TCheckDuplicate mode;
    std::vector<AnsiString> added;
    std::vector<AnsiString> expected;
  };
  const Case cases[] = {
      {cd_CaseInsensitive, {"ABC", "abc"}, {"ABC"}},
      {cd_CheckCase, {"ABC", "abc"}, {"ABC", "abc"}},
      {cd_CheckCase, {"ABC", "ABC", "ABC"}, {"ABC"}},
      {cd_CheckCase, {"A", "B", "A"}, {"A", "B", "A"}},
      {cd_None, {"A", "A"}, {"A", "A"}},
  };
  for (const Case& c : cases) {
    list->Clear();
    list->SetCheckDuplicate(c.mode);
    for (const AnsiString& caption : c.added) list->AddItem({caption, caption + "-name"});
    EXPECT_EQ(CaptionsOf(*list), c.expected) << c.mode << " " << c.added.size();
  }

  // The earlier row of a pair stays, with its own sub-items.
  list->Clear();
  list->SetCheckDuplicate(cd_None);
  list->AddItem({"x", "first"});
  list->AddItem({"X", "second"});
  list->AddItem({"y", "third"});
  list->SetCheckDuplicate(cd_CaseInsensitive);
  list->RemoveDuplicates();
  EXPECT_EQ(RowsOf(*list), (std::vector<Row>{{"x", "first"}, {"y", "third"}}));
}

TEST_F(RezListViewTest, HeaderClicksSortAscendingThenDescendingWithTieBreaks) {
  list->SetShowColumnHeaders(true);
  list->AddItem({"b", "2", "k"});
  list->AddItem({"a", "2", "k"});
  list->AddItem({"c", "1", "k"});
  list->AddItem({"a", "1", "j"});
  ASSERT_TRUE(Input::ClickColumnHeader(*list, 2));
  EXPECT_EQ(list->SortColumn(), 2);
  EXPECT_TRUE(list->SortAscending());
  // Column 2, then the caption, then the first sub-item.
  EXPECT_EQ(RowsOf(*list),
            (std::vector<Row>{{"a", "1", "j"}, {"a", "2", "k"}, {"b", "2", "k"}, {"c", "1", "k"}}));
  ASSERT_TRUE(Input::ClickColumnHeader(*list, 2));
  EXPECT_FALSE(list->SortAscending());
  EXPECT_EQ(RowsOf(*list),
            (std::vector<Row>{{"c", "1", "k"}, {"b", "2", "k"}, {"a", "2", "k"}, {"a", "1", "j"}}));

  // Another column sorts ascending; the caption breaks its ties.
  ASSERT_TRUE(Input::ClickColumnHeader(*list, 1));
  EXPECT_EQ(list->SortColumn(), 1);
  EXPECT_TRUE(list->SortAscending());
  EXPECT_EQ(CaptionsOf(*list), (std::vector<AnsiString>{"a", "c", "a", "b"}));
  // The caption column breaks its ties by the first sub-item.
  ASSERT_TRUE(Input::ClickColumnHeader(*list, 0));
  EXPECT_EQ(RowsOf(*list),
            (std::vector<Row>{{"a", "1", "j"}, {"a", "2", "k"}, {"b", "2", "k"}, {"c", "1", "k"}}));

  // A new list's sort column is the caption, so a first click there sorts descending.
  auto& fresh = Add<TRezListView>();
  fresh.SetBounds(10, 220, 200, 60);
  fresh.SetShowColumnHeaders(true);
  fresh.AddItem({"a"});
  fresh.AddItem({"b"});
  ASSERT_TRUE(Input::ClickColumnHeader(fresh, 0));
  EXPECT_FALSE(fresh.SortAscending());
  EXPECT_EQ(CaptionsOf(fresh), (std::vector<AnsiString>{"b", "a"}));
}

TEST_F(RezListViewTest, TheCompareRuleIgnoresCaseAndKeepsEqualRowsInOrder) {
  list->AddItem({"b", "first"});
  list->AddItem({"B", "first"});
  list->AddItem({"A", "z"});
  list->SortRows();
  EXPECT_EQ(CaptionsOf(*list), (std::vector<AnsiString>{"A", "b", "B"}));

  // In sorted mode a new row goes after the rows that compare equal to it.
  list->SetSorted(true);
  list->AddItem({"b", "first"});
  list->AddItem({"a", "y"});
  EXPECT_EQ(
      RowsOf(*list),
      (std::vector<Row>{{"a", "y"}, {"A", "z"}, {"b", "first"}, {"B", "first"}, {"b", "first"}}));
}

TEST_F(RezListViewTest, TheListActsOnAClickOnlyOnceItHasTheFocus) {
  auto& edit = Add<TEdit>();
  edit.SetBounds(10, 250, 100, 24);
  list->AddItem({"A"});
  list->AddItem({"B"});
  list->SetMultiSelect(true);
  // A field that keeps the focus on exit stops the click.
  edit.OnExit = TNotifyEvent([&edit](TObject*) { edit.SetFocus(); });
  edit.SetFocus();
  int mouseDowns = 0;
  list->OnMouseDown =
      TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; });
  Input::ClickListItem(*list, 1);
  EXPECT_TRUE(edit.Focused());
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_EQ(mouseDowns, 0);

  edit.OnExit = nullptr;
  Input::ClickListItem(*list, 1);
  EXPECT_TRUE(list->Focused());
  EXPECT_TRUE(list->Items()[1].Selected());
  EXPECT_EQ(mouseDowns, 1);
}

// ---------------------------------------------------------------- against the plain rules

// The rules written out the plain way: every AddItem appends the row, sorts the whole list
// (sorted mode), evens every row, walks every pair of neighbours and sizes every column.
class PlainList {
 public:
  std::vector<Row> rows;
  std::vector<AnsiString> columns;
  std::vector<int> widths;
  bool sorted = false;
  int sortColumn = 0;
  bool ascending = true;
  TCheckDuplicate mode = cd_None;

  void Add(const Row& values) {
    while (columns.size() < values.size()) {
      columns.push_back("Data" + std::to_string(columns.size() + 1));
      widths.push_back(50);
    }
    rows.push_back(values);
    if (sorted) Sort();
    std::size_t longest = 0;
    for (const Row& r : rows) longest = std::max(longest, r.size());
    for (Row& r : rows) r.resize(longest);
    RemoveDuplicates();
    for (std::size_t k = 0; k < columns.size(); ++k) {
      std::size_t widest = columns[k].size();
      for (const Row& r : rows) {
        if (k < r.size()) widest = std::max(widest, r[k].size());
      }
      widths[k] = kW * static_cast<int>(widest);
    }
  }
  void Sort() {
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const Row& a, const Row& b) { return Compare(a, b) < 0; });
  }
  void Click(int column) {
    if (column == sortColumn) {
      ascending = !ascending;
    } else {
      sortColumn = column;
      ascending = true;
    }
    Sort();
  }
  void RemoveDuplicates() {
    if (mode == cd_None) return;
    for (std::size_t i = rows.size(); i-- > 1;) {
      const AnsiString& a = rows[i - 1][0];
      const AnsiString& b = rows[i][0];
      bool same = mode == cd_CheckCase ? a == b : AnsiUpperCase(a) == AnsiUpperCase(b);
      if (same) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

 private:
  static AnsiString Text(const Row& r, int column) {
    auto at = static_cast<std::size_t>(column);
    return at < r.size() ? r[at] : AnsiString();
  }
  int Compare(const Row& a, const Row& b) const {
    std::vector<int> order{sortColumn};
    if (sortColumn != 0) order.push_back(0);
    if (sortColumn != 1) order.push_back(1);
    int result = 0;
    for (int column : order) {
      result = AnsiCompareText(Text(a, column), Text(b, column));
      if (result != 0) break;
    }
    if (result != 0) result = result < 0 ? -1 : 1;
    return ascending ? result : -result;
  }
};

TEST_F(RezListViewTest, RandomWorkGivesTheResultsOfThePlainRules) {
  const std::vector<AnsiString> pool{"a", "A",  "b",  "B", "ab",       "AB",         "abc",
                                     "",  "c1", "C1", "x", Big5("甲"), Big5("甲乙"), "0123456789"};
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    PlainList plain;
    list->Clear();
    list->Columns().Clear();
    list->SetSorted(false);
    list->SetSortColumn(0);
    list->SetSortAscending(true);
    list->SetCheckDuplicate(cd_None);

    for (int step = 0; step < 1000; ++step) {
      std::size_t op = pick(100);
      std::string what;
      if (op < 60) {
        Row values(1 + pick(4));
        for (AnsiString& v : values) v = pool[pick(pool.size())];
        what = "add";
        plain.Add(values);
        ASSERT_TRUE(list->AddItem(values));
      } else if (op < 70) {
        // A lookup's rows at once: the same as each added in turn.
        std::vector<Row> batch(1 + pick(8));
        for (Row& values : batch) {
          values.resize(1 + pick(4));
          for (AnsiString& v : values) v = pool[pick(pool.size())];
          plain.Add(values);
        }
        what = "add rows";
        ASSERT_TRUE(list->AddItems(batch));
      } else if (op < 74) {
        auto mode = static_cast<TCheckDuplicate>(pick(3));
        what = "mode";
        // As the panel does when its list is in use.
        plain.mode = mode;
        list->SetCheckDuplicate(mode);
        if (mode != cd_None) {
          plain.sorted = true;
          plain.Sort();
          list->SetSorted(true);
        }
        plain.RemoveDuplicates();
        list->RemoveDuplicates();
      } else if (op < 78) {
        bool on = pick(2) == 0;
        what = "sorted";
        plain.sorted = on;
        if (on) plain.Sort();
        list->SetSorted(on);
      } else if (op < 84) {
        int column = static_cast<int>(pick(4));
        what = "click";
        plain.Click(column);
        list->ColumnClicked(column);
      } else if (op < 92 && !plain.rows.empty()) {
        std::size_t i = pick(plain.rows.size());
        what = "delete";
        plain.rows.erase(plain.rows.begin() + static_cast<std::ptrdiff_t>(i));
        list->Items().Delete(static_cast<int>(i));
      } else if (op < 96 && !plain.rows.empty()) {
        std::size_t i = pick(plain.rows.size());
        std::size_t k = pick(plain.rows[i].size());
        AnsiString text = pool[pick(pool.size())];
        what = "edit";
        plain.rows[i][k] = text;
        if (k == 0) {
          list->Items()[static_cast<int>(i)].SetCaption(text);
        } else {
          list->Items()[static_cast<int>(i)].SubItems().Put(static_cast<int>(k - 1), text);
        }
      } else if (op < 97) {
        what = "clear";
        plain.rows.clear();
        list->Clear();
      } else {
        continue;
      }
      ASSERT_EQ(RowsOf(*list), plain.rows) << "seed " << seed << " step " << step << " " << what;
      ASSERT_EQ(list->ColumnCaptions().ToVector(), plain.columns)
          << "seed " << seed << " step " << step;
      ASSERT_EQ(WidthsOf(*list), plain.widths)
          << "seed " << seed << " step " << step << " " << what;
    }
  }
}

TEST_F(RezListViewTest, ALookupOfThousandsOfRowsEndsAsRowsAddedOneAtATimeWould) {
  // Codes that come again in another letter case, in random order, into a list that holds
  // rows already; sorted by the caption and by a sub-item, with either duplicate rule.
  std::mt19937 random(11);
  auto rowsOf = [&random](int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
      const int code = static_cast<int>(random() % 3000);
      AnsiString caption(random() % 2 == 0 ? "a" : "A");
      caption += std::to_string(code);
      rows.push_back({caption, std::to_string(random() % 7)});
    }
    return rows;
  };
  const std::vector<Row> held = rowsOf(300);
  // Over 4,096 rows in all, so the places span more than one summary word.
  const std::vector<Row> chosen = rowsOf(4000);
  struct Case {
    int sortColumn;
    bool ascending;
    TCheckDuplicate mode;
  } cases[] = {{0, true, cd_CaseInsensitive}, {1, false, cd_CheckCase}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sortColumn);
    auto& single = Add<TRezListView>();
    for (TRezListView* target : {list, &single}) {
      target->Clear();
      target->SetSortColumn(c.sortColumn);
      target->SetSortAscending(c.ascending);
      target->SetSorted(true);
      target->SetCheckDuplicate(c.mode);
      for (const Row& row : held) target->AddItem(row);
    }
    ASSERT_TRUE(list->AddItems(chosen));
    for (const Row& row : chosen) single.AddItem(row);
    EXPECT_EQ(RowsOf(*list), RowsOf(single));
    EXPECT_EQ(WidthsOf(*list), WidthsOf(single));
  }
}

}  // namespace
}  // namespace krp::testing
