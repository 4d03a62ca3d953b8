#include "controls/RezListView.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/SysUtils.h"
#include "platform/TextCase.h"
#include "platform/ui/Forms.h"

namespace krp {
namespace {

// The text of a row in column k: the caption for 0, sub-item k otherwise ("" if missing).
AnsiString CellText(const TListItem& item, int column) {
  if (column == 0) return item.Caption();
  int sub = column - 1;
  return sub < item.SubItems().Count() ? item.SubItems().Get(sub) : AnsiString();
}

AnsiString ValueText(std::span<const AnsiString> values, int column) {
  auto at = static_cast<std::size_t>(column);
  return at < values.size() ? values[at] : AnsiString();
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// The compare rule over any two rows, given how to read a row's text in a column.
template <class A, class B>
int CompareByRule(int sortColumn, bool ascending, const A& textA, const B& textB) {
  int result = 0;
  int order[3] = {sortColumn, 0, 1};
  for (int i = 0; i < 3 && result == 0; ++i) {
    int column = order[i];
    if (i > 0 && column == sortColumn) continue;
    result = Sign(AnsiCompareText(textA(column), textB(column)));
  }
  return ascending ? result : -result;
}

// True when rows known to be free of duplicates under `known` are free under `wanted`:
// captions equal exactly are equal after upper-casing too.
bool Covers(TCheckDuplicate known, TCheckDuplicate wanted) {
  return known != cd_None && (known == wanted || known == cd_CaseInsensitive);
}

// Gives a row empty cells up to count sub-items.
void PadSubItems(TStrings& sub, int count) {
  if (sub.Count() >= count) return;
  sub.BeginUpdate();
  while (sub.Count() < count) sub.Add(AnsiString());
  sub.EndUpdate();
}

// Eight bytes of a key from an offset as a number that orders as the bytes do (missing
// bytes count as 0, which no collation key holds).
std::uint64_t BigEndianAt(std::string_view key, std::size_t from) {
  std::uint64_t value = 0;
  for (std::size_t i = from; i < from + 8; ++i)
    value = value << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return value;
}

// Places 0..n-1 that are taken, with the nearest taken place on either side found in a few
// word operations: a bit per place and a bit per word of places.
class PresentRows {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit PresentRows(std::size_t count)
      : words_((count + 63) / 64), summary_((words_.size() + 63) / 64) {}

  void Insert(std::size_t at) {
    words_[at / 64] |= Bit(at % 64);
    summary_[at / 4096] |= Bit(at / 64 % 64);
  }
  void Erase(std::size_t at) {
    words_[at / 64] &= ~Bit(at % 64);
    if (words_[at / 64] == 0) summary_[at / 4096] &= ~Bit(at / 64 % 64);
  }
  // The first taken place at or after from.
  std::size_t NextFrom(std::size_t from) const {
    std::size_t word = from / 64;
    if (word >= words_.size()) return npos;
    if (const std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % 64)))
      return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    ++word;
    for (std::size_t group = word / 64; group < summary_.size() && word < words_.size();
         ++group, word = group * 64) {
      if (const std::uint64_t taken = summary_[group] & (~std::uint64_t{0} << (word % 64))) {
        const std::size_t found = group * 64 + static_cast<std::size_t>(std::countr_zero(taken));
        return found * 64 + static_cast<std::size_t>(std::countr_zero(words_[found]));
      }
    }
    return npos;
  }
  // The last taken place before at.
  std::size_t PreviousBefore(std::size_t at) const {
    if (at == 0) return npos;
    const std::size_t last = at - 1;
    std::size_t word = last / 64;
    if (const std::uint64_t bits = words_[word] & UpTo(last % 64))
      return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits));
    while (word > 0) {
      --word;
      const std::size_t group = word / 64;
      if (const std::uint64_t taken = summary_[group] & UpTo(word % 64)) {
        const std::size_t found =
            group * 64 + 63 - static_cast<std::size_t>(std::countl_zero(taken));
        return found * 64 + 63 - static_cast<std::size_t>(std::countl_zero(words_[found]));
      }
      word = group * 64;
    }
    return npos;
  }

 private:
  static std::uint64_t Bit(std::size_t n) { return std::uint64_t{1} << n; }
  // Bits 0..n.
  static std::uint64_t UpTo(std::size_t n) { return n == 63 ? ~std::uint64_t{0} : Bit(n + 1) - 1; }

  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
};

}  // namespace

// The compare rule over rows of the list and rows about to be added, with the collation key
// of each text taken once: placing thousands of rows compares keys, never converts texts.
class TRezListView::RowOrder {
 public:
  struct Row {
    Row(const TListItem* item, const std::vector<AnsiString>* values, std::size_t serial)
        : Item(item), Values(values), Serial(serial) {}

    mutable const TListItem* Item;            // the row in the list, once it is there
    const std::vector<AnsiString>* Values;    // the values of a row being added
    std::size_t Serial;                       // rows that compare equal keep this order
    std::optional<std::string_view> Primary;  // the sort column's key, when keyed in bulk
    // Keys taken on demand: the sort column's unless keyed in bulk, and the tie-breaks'.
    mutable std::unique_ptr<std::array<std::optional<std::string>, 3>> Keys;

    AnsiString Text(int column) const {
      return Values != nullptr ? ValueText(*Values, column) : CellText(*Item, column);
    }
    const AnsiString& Caption() const { return Values != nullptr ? (*Values)[0] : Item->Caption(); }
  };

  RowOrder(int sortColumn, bool ascending) : columns_{sortColumn, 0, 1}, ascending_(ascending) {}

  int Compare(const Row& a, const Row& b) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0 && columns_[i] == columns_[0]) continue;
      const int result = Sign(Key(a, i).compare(Key(b, i)));
      if (result != 0) return ascending_ ? result : -result;
    }
    return 0;
  }
  bool Ascending() const { return ascending_; }
  // The key of the row's text in the sort column, taken anew.
  std::string ColumnKey(const Row& row) const { return AnsiCompareTextKey(row.Text(columns_[0])); }
  bool Less(const Row& a, const Row& b) const {
    const int result = Compare(a, b);
    return result != 0 ? result < 0 : a.Serial < b.Serial;
  }

 private:
  std::string_view Key(const Row& row, std::size_t i) const {
    if (i == 0 && row.Primary) return *row.Primary;
    if (!row.Keys) row.Keys = std::make_unique<std::array<std::optional<std::string>, 3>>();
    std::optional<std::string>& key = (*row.Keys)[i];
    if (!key) key = AnsiCompareTextKey(row.Text(columns_[i]));
    return *key;
  }

  std::array<int, 3> columns_;
  bool ascending_;
};

// Marks the list's own changes to its rows, which keep the figures up to date themselves.
class TRezListView::OwnChange {
 public:
  explicit OwnChange(TRezListView& list) : list_(list) { ++list_.ownChanges_; }
  ~OwnChange() { --list_.ownChanges_; }
  OwnChange(const OwnChange&) = delete;
  OwnChange& operator=(const OwnChange&) = delete;

 private:
  TRezListView& list_;
};

KRP_DEFINE_COMPONENT(TRezListView, [](auto& p) {
  p.Boolean("ColumnsAutoSize", &TRezListView::ColumnsAutoSize, &TRezListView::SetColumnsAutoSize);
})

TRezListView::TRezListView() : captionsCopy_(std::make_unique<TStringList>()) {
  SetViewStyle(vsReport);
}

TRezListView::~TRezListView() = default;

// ---------------------------------------------------------------- adding rows

bool TRezListView::AddItem(std::span<const AnsiString> values) {
  if (values.empty()) return false;
  try {
    const int last = static_cast<int>(values.size()) - 1;
    AddDataColumns(last);
    if (!figuresValid_) RebuildFigures();

    const int before = Items().Count();
    const int shared = before == 0 ? 0 : evenCount_;
    int at = before;
    if (sorted_) {
      if (!orderValid_) SortRows();
      at = SortedPosition(values);
    }
    ObjectRef<TListItem> row;
    {
      OwnChange own(*this);
      row = &Items().Insert(at);
      row->SetCaption(values[0]);
      TStrings& sub = row->SubItems();
      sub.BeginUpdate();
      for (int i = 1; i <= last; ++i) sub.Add(values[static_cast<std::size_t>(i)]);
      while (sub.Count() < shared) sub.Add(AnsiString());
      sub.EndUpdate();
      // A longer row than any before: every older row gets empty cells up to its length.
      if (last > shared) {
        for (int i = 0; i < Items().Count(); ++i) PadSubItems(Items()[i].SubItems(), last);
      }
    }
    // A handler of the change events may have changed the list meanwhile.
    if (!row || Items().Count() != before + 1 || &Items()[at] != row.Get()) {
      RowsChangedElsewhere(true);
      return row.Get() != nullptr;
    }
    evenCount_ = std::max(shared, last);
    CountRow(*row.Get(), +1);
    if (row->Caption() != values[0]) {
      // The caption was refused: the row's place and neighbours are not what was planned.
      orderValid_ = false;
      duplicateFreeUnder_ = cd_None;
    } else if (!sorted_) {
      orderValid_ = false;
    }
    RemoveDuplicatesAround(at);
    if (columnsAutoSize_) SizeColumns();
    return true;
  } catch (const std::exception&) {
    RowsChangedElsewhere(true);
    return false;
  }
}

int TRezListView::SortedPosition(std::span<const AnsiString> values) const {
  // The first row that goes after the new one: rows comparing equal stay before it, as a
  // stable sort of the list with the row appended would leave them. Keys decide unless
  // they are equal; then the whole rule does.
  const std::string key = AnsiCompareTextKey(ValueText(values, sortColumn_));
  int low = 0;
  int high = Items().Count();
  auto valueText = [values](int column) { return ValueText(values, column); };
  while (low < high) {
    int mid = low + (high - low) / 2;
    const TListItem& item = Items()[mid];
    int result = Sign(key.compare(SortKeyOf(item)));
    if (result == 0) {
      auto rowText = [&item](int column) { return CellText(item, column); };
      result = CompareByRule(sortColumn_, sortAscending_, valueText, rowText);
    } else if (!sortAscending_) {
      result = -result;
    }
    if (result < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

const std::string& TRezListView::SortKeyOf(const TListItem& item) const {
  auto [at, fresh] = sortKeys_.try_emplace(&item);
  if (fresh) at->second = AnsiCompareTextKey(CellText(item, sortColumn_));
  return at->second;
}

void TRezListView::AddDataColumns(int last) {
  while (Columns().Count() <= last) {
    TListColumn& column = Columns().Add();
    column.SetCaption("Data" + IntToStr(Columns().Count()));
  }
}

bool TRezListView::AddItems(std::span<const std::vector<AnsiString>> rows) {
  if (!sorted_) {
    // Appended rows meet only their predecessor: one at a time costs the same for each.
    bool all = true;
    for (const std::vector<AnsiString>& values : rows) all = AddItem(values) && all;
    return all;
  }
  try {
    return AddSortedItems(rows);
  } catch (const std::exception&) {
    RowsChangedElsewhere(true);
    return false;
  }
}

bool TRezListView::AddSortedItems(std::span<const std::vector<AnsiString>> rows) {
  bool all = true;
  int last = -1;
  for (const std::vector<AnsiString>& values : rows) {
    if (values.empty()) all = false;
    last = std::max(last, static_cast<int>(values.size()) - 1);
  }
  if (last < 0) return all;
  AddDataColumns(last);
  if (!figuresValid_) RebuildFigures();
  if (!orderValid_) SortRows();

  // Every row, old and new, gets its place in the final order first: the list's order,
  // with each new row after the rows it compares equal to. Then the new rows come in one
  // after the other, as AddItem brings them, each meeting the neighbours present at that
  // moment, and the same neighbours go as duplicates. The list itself changes once.
  using Row = RowOrder::Row;
  const RowOrder order(sortColumn_, sortAscending_);
  const int before = Items().Count();
  std::vector<Row> entries;
  entries.reserve(static_cast<std::size_t>(before) + rows.size());
  for (int i = 0; i < before; ++i) entries.emplace_back(&Items()[i], nullptr, entries.size());
  for (const std::vector<AnsiString>& values : rows) {
    if (!values.empty()) entries.emplace_back(nullptr, &values, entries.size());
  }
  // Sorted on the rows' first keys, laid out side by side so that comparing them stays in
  // one block of memory; the whole rule decides only between equal first keys.
  struct Placing {
    std::uint64_t Head = 0, Next = 0;  // the key's first sixteen bytes as two numbers
    std::string_view Key;
    std::size_t Index = 0;
  };
  std::string keys;
  std::vector<std::size_t> offsets(entries.size() + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    offsets[i] = keys.size();
    keys += order.ColumnKey(entries[i]);
  }
  offsets[entries.size()] = keys.size();
  std::vector<Placing> placing(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view key(keys.data() + offsets[i], offsets[i + 1] - offsets[i]);
    entries[i].Primary = key;
    placing[i] = {BigEndianAt(key, 0), BigEndianAt(key, 8), key, i};
  }
  const bool ascending = order.Ascending();
  std::sort(placing.begin(), placing.end(), [&](const Placing& a, const Placing& b) {
    if (a.Head != b.Head) return (a.Head < b.Head) == ascending;
    if (a.Next != b.Next) return (a.Next < b.Next) == ascending;
    if (const int result = a.Key.compare(b.Key); result != 0) return (result < 0) == ascending;
    return order.Less(entries[a.Index], entries[b.Index]);
  });
  std::vector<std::size_t> byOrder(entries.size());
  for (std::size_t p = 0; p < placing.size(); ++p) byOrder[p] = placing[p].Index;
  std::vector<std::size_t> place(entries.size());
  for (std::size_t p = 0; p < byOrder.size(); ++p) place[byOrder[p]] = p;

  // Captions upper-cased once each, for the case-insensitive rule.
  std::vector<std::optional<AnsiString>> upper(
      checkDuplicate_ == cd_CaseInsensitive ? entries.size() : 0);
  // The new rows' captions are taken in the order the rows came, which is the order of
  // their memory; the checks below meet them in the list's order, and would otherwise
  // fetch each caption from wherever it lies.
  for (std::size_t at = static_cast<std::size_t>(before); at < upper.size(); ++at)
    upper[at] = AnsiUpperCase(entries[at].Caption());
  auto same = [this, &entries, &byOrder, &upper](std::size_t placeA, std::size_t placeB) {
    const std::size_t a = byOrder[placeA], b = byOrder[placeB];
    if (checkDuplicate_ != cd_CaseInsensitive) return entries[a].Caption() == entries[b].Caption();
    // Captions equal as they are are equal upper-cased too.
    for (std::size_t at : {a, b}) {
      if (!upper[at]) upper[at] = AnsiUpperCase(entries[at].Caption());
    }
    return *upper[a] == *upper[b];
  };
  PresentRows present(entries.size());
  for (int i = 0; i < before; ++i) present.Insert(place[static_cast<std::size_t>(i)]);
  bool duplicateFree =
      checkDuplicate_ == cd_None || before <= 1 || Covers(duplicateFreeUnder_, checkDuplicate_);
  const int oldEven = before == 0 ? 0 : evenCount_;
  int even = oldEven;
  for (std::size_t serial = static_cast<std::size_t>(before); serial < entries.size(); ++serial) {
    const std::size_t at = place[serial];
    present.Insert(at);
    even = std::max(even, static_cast<int>(entries[serial].Values->size()) - 1);
    if (checkDuplicate_ == cd_None) continue;
    if (!duplicateFree) {
      // Rows never checked before: the whole list is checked once, the first of each run
      // of equal captions staying.
      std::size_t kept = present.NextFrom(0);
      for (std::size_t next = present.NextFrom(kept + 1); next != PresentRows::npos;
           next = present.NextFrom(next + 1)) {
        if (same(kept, next)) {
          present.Erase(next);
        } else {
          kept = next;
        }
      }
      duplicateFree = true;
    } else if (const std::size_t previous = present.PreviousBefore(at);
               previous != PresentRows::npos && same(previous, at)) {
      present.Erase(at);
    } else if (const std::size_t next = present.NextFrom(at + 1);
               next != PresentRows::npos && same(at, next)) {
      present.Erase(next);
    }
  }
  std::vector<const Row*> kept;
  for (std::size_t p = present.NextFrom(0); p != PresentRows::npos; p = present.NextFrom(p + 1))
    kept.push_back(&entries[byOrder[p]]);

  {
    OwnChange own(*this);
    for (const Row* row : kept) {
      if (row->Item != nullptr) continue;
      TListItem& item = Items().Add();
      item.SetCaption((*row->Values)[0]);
      TStrings& sub = item.SubItems();
      sub.BeginUpdate();
      for (std::size_t i = 1; i < row->Values->size(); ++i) sub.Add((*row->Values)[i]);
      sub.EndUpdate();
      PadSubItems(sub, even);
      row->Item = &item;
    }
    if (even > oldEven) {
      for (int i = 0; i < Items().Count(); ++i) PadSubItems(Items()[i].SubItems(), even);
    }
  }
  evenCount_ = even;
  bool refused = false;
  for (const Row* row : kept) {
    if (row->Values == nullptr) continue;
    CountRow(*row->Item, +1);
    refused = refused || row->Item->Caption() != (*row->Values)[0];
  }

  // Every row to its place at once; the old rows a duplicate displaced go last, and out.
  bool inPlace = Items().Count() == static_cast<int>(kept.size());
  for (std::size_t i = 0; inPlace && i < kept.size(); ++i)
    inPlace = &Items()[static_cast<int>(i)] == kept[i]->Item;
  if (!inPlace) {
    std::unordered_map<const TListItem*, std::size_t> rank;
    rank.reserve(kept.size());
    for (const Row* row : kept) rank.emplace(row->Item, rank.size());
    auto rankOf = [&rank](const TListItem* item) {
      const auto found = rank.find(item);
      return found != rank.end() ? found->second : rank.size();
    };
    CustomSort(
        [&rankOf](TListItem* a, TListItem* b, LPARAM) {
          const std::size_t x = rankOf(a), y = rankOf(b);
          return (x > y) - (x < y);
        },
        0);
  }
  while (Items().Count() > static_cast<int>(kept.size())) DeleteRow(Items().Count() - 1);
  orderValid_ = true;
  duplicateFreeUnder_ = checkDuplicate_;
  // A change handler that refused a caption leaves rows that are not where they were put.
  if (refused) RowsChangedElsewhere(true);
  if (columnsAutoSize_) SizeColumns();
  return all;
}

// ---------------------------------------------------------------- figures

void TRezListView::RowsChangedElsewhere(bool captions) {
  sortKeys_.clear();
  figuresValid_ = false;
  orderValid_ = false;
  if (captions) duplicateFreeUnder_ = cd_None;
}

void TRezListView::RebuildFigures() {
  int longest = 0;
  for (int i = 0; i < Items().Count(); ++i)
    longest = std::max(longest, Items()[i].SubItems().Count());
  {
    OwnChange own(*this);
    for (int i = 0; i < Items().Count(); ++i) PadSubItems(Items()[i].SubItems(), longest);
  }
  evenCount_ = longest;
  cellLengths_.clear();
  for (int i = 0; i < Items().Count(); ++i) CountRow(Items()[i], +1);
  figuresValid_ = true;
}

void TRezListView::CountRow(const TListItem& item, int delta) {
  const int cells = 1 + item.SubItems().Count();
  if (cellLengths_.size() < static_cast<std::size_t>(cells))
    cellLengths_.resize(static_cast<std::size_t>(cells));
  for (int column = 0; column < cells; ++column) {
    std::size_t length = CellText(item, column).size();
    // Empty cells never widen a column.
    if (length == 0) continue;
    auto& lengths = cellLengths_[static_cast<std::size_t>(column)];
    int& count = lengths[length];
    count += delta;
    if (count <= 0) lengths.erase(length);
  }
}

void TRezListView::SizeColumns() {
  const int w = TextWidthOf(Font(), "W");
  for (int column = 0; column < Columns().Count(); ++column) {
    TListColumn& c = Columns()[column];
    std::size_t widest = c.Caption().size();
    if (static_cast<std::size_t>(column) < cellLengths_.size()) {
      const auto& lengths = cellLengths_[static_cast<std::size_t>(column)];
      if (!lengths.empty()) widest = std::max(widest, lengths.rbegin()->first);
    }
    c.SetWidth(w * static_cast<int>(widest));
  }
}

// ---------------------------------------------------------------- duplicates

bool TRezListView::SameCaption(const AnsiString& a, const AnsiString& b) const {
  if (checkDuplicate_ == cd_CaseInsensitive) return a == b || AnsiUpperCase(a) == AnsiUpperCase(b);
  return a == b;
}

void TRezListView::DeleteRow(int index) {
  OwnChange own(*this);
  Items().Delete(index);
}

void TRezListView::RemoveDuplicatesAround(int index) {
  if (checkDuplicate_ == cd_None) {
    duplicateFreeUnder_ = cd_None;
    return;
  }
  // Rows that had no equal neighbours before the new one came can have one pair now: the
  // new row and the row before it (the new one goes) or after it (that one goes). Both at
  // once would have made the two old rows equal neighbours.
  const int count = Items().Count();
  if (count - 1 <= 1 || Covers(duplicateFreeUnder_, checkDuplicate_)) {
    const AnsiString caption = Items()[index].Caption();
    if (index > 0 && SameCaption(Items()[index - 1].Caption(), caption)) {
      DeleteRow(index);
    } else if (index + 1 < count && SameCaption(caption, Items()[index + 1].Caption())) {
      DeleteRow(index + 1);
    }
    duplicateFreeUnder_ = checkDuplicate_;
    return;
  }
  RemoveDuplicates();
}

void TRezListView::RemoveDuplicates() {
  if (checkDuplicate_ == cd_None) return;
  // Each caption is upper-cased once; deleting row i leaves the keys below i in place.
  std::vector<AnsiString> keys;
  keys.reserve(static_cast<std::size_t>(Items().Count()));
  for (int i = 0; i < Items().Count(); ++i) {
    const AnsiString& caption = Items()[i].Caption();
    keys.push_back(checkDuplicate_ == cd_CaseInsensitive ? AnsiUpperCase(caption) : caption);
  }
  for (int i = Items().Count() - 1; i >= 1; --i) {
    if (keys[static_cast<std::size_t>(i)] == keys[static_cast<std::size_t>(i - 1)]) DeleteRow(i);
  }
  duplicateFreeUnder_ = checkDuplicate_;
}

// ---------------------------------------------------------------- sorting

void TRezListView::SetSorted(bool value) {
  sorted_ = value;
  if (value) SortRows();
}

void TRezListView::SetSortColumn(int value) {
  value = std::max(value, 0);
  if (value == sortColumn_) return;
  sortColumn_ = value;
  sortKeys_.clear();
  orderValid_ = false;
}

void TRezListView::SetSortAscending(bool value) {
  if (value == sortAscending_) return;
  sortAscending_ = value;
  orderValid_ = false;
}

void TRezListView::ColumnClicked(int column) {
  if (column == sortColumn_) {
    sortAscending_ = !sortAscending_;
  } else {
    sortColumn_ = std::max(column, 0);
    sortAscending_ = true;
    sortKeys_.clear();
  }
  SortRows();
}

int TRezListView::CompareRows(const TListItem& a, const TListItem& b) const {
  return CompareByRule(
      sortColumn_, sortAscending_, [&a](int column) { return CellText(a, column); },
      [&b](int column) { return CellText(b, column); });
}

void TRezListView::SortRows() {
  // Each row's texts are keyed once, not at every comparison.
  const RowOrder order(sortColumn_, sortAscending_);
  std::unordered_map<const TListItem*, RowOrder::Row> rows;
  rows.reserve(static_cast<std::size_t>(Items().Count()));
  for (int i = 0; i < Items().Count(); ++i)
    rows.emplace(&Items()[i], RowOrder::Row(&Items()[i], nullptr, 0));
  CustomSort(
      [&](TListItem* a, TListItem* b, LPARAM) { return order.Compare(rows.at(a), rows.at(b)); }, 0);
  orderValid_ = true;
  // Sorting can bring equal captions together.
  if (Items().Count() > 1) duplicateFreeUnder_ = cd_None;
}

// ---------------------------------------------------------------- columns

TStrings& TRezListView::ColumnCaptions() const {
  captionsCopy_->Clear();
  for (int i = 0; i < Columns().Count(); ++i) captionsCopy_->Add(Columns()[i].Caption());
  return *captionsCopy_;
}

void TRezListView::SetColumnCaptions(const TStrings& value) {
  std::vector<AnsiString> captions = value.ToVector();
  Columns().Clear();
  for (const AnsiString& caption : captions) {
    TListColumn& column = Columns().Add();
    column.SetCaption(caption);
    column.SetWidth(-2);
  }
}

// ---------------------------------------------------------------- platform hooks

void TRezListView::WndProc(TMessage& message) {
  if ((message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) && !Focused()) {
    ObjectRef<TRezListView> self(this);
    if (CanFocus()) SetFocus();
    if (!self || !Focused()) return;
  }
  inherited::WndProc(message);
}

void TRezListView::NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && ColumnClick() && y < HeaderHeight()) {
    int column = ColumnAt(x);
    if (column >= 0) ColumnClicked(column);
  }
  inherited::NativeMouseDown(button, shift, x, y);
}

void TRezListView::Change(TListItem& item, TItemChange change) {
  if (change == ctText && ownChanges_ == 0) RowsChangedElsewhere(true);
  inherited::Change(item, change);
}

void TRezListView::InsertItem(TListItem& item) {
  if (ownChanges_ == 0) RowsChangedElsewhere(true);
  inherited::InsertItem(item);
}

void TRezListView::ItemDeleting(TListItem& item) {
  sortKeys_.erase(&item);
  if (figuresValid_) CountRow(item, -1);
  // A row taken from between two others makes them neighbours.
  if (ownChanges_ == 0) duplicateFreeUnder_ = cd_None;
  inherited::ItemDeleting(item);
}

void TRezListView::SubItemsChanged(TListItem& item) {
  if (ownChanges_ == 0) RowsChangedElsewhere(false);
  inherited::SubItemsChanged(item);
}

}  // namespace krp
