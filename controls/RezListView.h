#pragma once
// The value list of a selection panel: the rows a user chose through an F2 lookup or a
// restored condition set, one row per value (caption = first column, sub-items = further
// columns), read in display order as the condition's list value.
//
// AddItem keeps the rows even (every row has as many sub-items as the longest), adds the
// columns "Data1", "Data2", ... a row needs, removes a caption equal to its neighbour's
// (CheckDuplicate), keeps the rows in order while Sorted, and sizes every column to its
// widest text by the "W" rule: width = the width of "W" in the list's font x the most
// bytes of the column's caption and cells.
//
// A multi-select lookup adds thousands of rows (AddItems), so the list keeps figures about
// its rows (per-column byte lengths, the shared sub-item count, whether the
// rows are in order and free of adjacent duplicates) and brings them up to date with each
// row instead of walking every row again. Changes made to the rows behind its back
// (Items written, a caption or a cell changed in place) are noticed and make the next
// AddItem walk the rows once; the results are those of the plain rules either way.
//
// The compare rule (every sort of the list): the texts of SortColumn (0 = caption, k =
// sub-item k, missing = empty) compared without regard to case in the locale's order;
// ties go to the caption, then to the first sub-item; the result is reversed when not
// SortAscending. Equal rows keep their order.
//
// A left-button press first takes the focus and acts only if the list then has it, so a
// field elsewhere that keeps the focus stops the click.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StringList.h"

namespace krp {

// How AddItem treats a caption equal to the one before it (only neighbours are compared).
enum TCheckDuplicate : std::uint8_t { cd_None, cd_CheckCase, cd_CaseInsensitive };

class TRezListView : public TListView {
  KRP_CLASS(TRezListView, TListView)
  TRezListView();
  ~TRezListView() override;

  // Appends one row: values[0] is the caption, the rest the sub-items. False when values
  // is empty or a step fails (the list keeps what was done before); never raises.
  bool AddItem(std::span<const AnsiString> values);
  bool AddItem(std::initializer_list<AnsiString> values) {
    return AddItem(std::span<const AnsiString>(values.begin(), values.size()));
  }
  // Appends the rows as AddItem would, one after the other, with the same outcome (rows,
  // order, duplicates, columns); in sorted mode the rows are placed all at once, so a
  // lookup of thousands of rows costs time in proportion to the rows. Rows without values
  // are skipped; false when there was one or a step failed.
  bool AddItems(std::span<const std::vector<AnsiString>> rows);
  // Deletes all rows.
  void Clear() { Items().Clear(); }

  // After each AddItem every column is sized to its contents (the "W" rule).
  bool ColumnsAutoSize() const { return columnsAutoSize_; }
  void SetColumnsAutoSize(bool value) { columnsAutoSize_ = value; }

  // Sorted mode: writing true sorts the rows now; while on, AddItem puts each row in its
  // place by the compare rule (after the rows that compare equal to it).
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  // The compare rule's column and direction (0 and true for a new list). Writing them
  // does not sort; ColumnClicked and SortRows do.
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int value);
  bool SortAscending() const { return sortAscending_; }
  void SetSortAscending(bool value);
  // A click on a column header: the same column flips the direction, another one becomes
  // the sort column, ascending; then the rows are sorted.
  void ColumnClicked(int column);
  // Sorts all rows by the compare rule (stable).
  void SortRows();
  // The compare rule: negative when a goes before b.
  int CompareRows(const TListItem& a, const TListItem& b) const;

  // Stored only; AddItem applies it. RemoveDuplicates applies it to the whole list: of
  // every run of adjacent rows with equal captions (exactly, or after locale upper-casing)
  // the first stays.
  TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
  void SetCheckDuplicate(TCheckDuplicate value) { checkDuplicate_ = value; }
  void RemoveDuplicates();

  // A fresh list of the column captions in order on every read (changing it changes
  // nothing). Writing replaces the columns by one per entry, as wide as its caption.
  TStrings& ColumnCaptions() const;
  void SetColumnCaptions(const TStrings& value);

  void WndProc(TMessage& message) override;

 protected:
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Change(TListItem& item, TItemChange change) override;
  void InsertItem(TListItem& item) override;
  void ItemDeleting(TListItem& item) override;
  void SubItemsChanged(TListItem& item) override;

 private:
  class OwnChange;
  class RowOrder;
  bool AddSortedItems(std::span<const std::vector<AnsiString>> rows);
  // Columns "Data1", "Data2", ... until the list has one for value index last.
  void AddDataColumns(int last);
  // Something changed the rows without AddItem: the figures must be taken again.
  void RowsChangedElsewhere(bool captions);
  // Takes the figures from the rows, evening them out on the way.
  void RebuildFigures();
  void CountRow(const TListItem& item, int delta);
  int SortedPosition(std::span<const AnsiString> values) const;
  // The collation key of a row's text in the sort column, taken once per row.
  const std::string& SortKeyOf(const TListItem& item) const;
  bool SameCaption(const AnsiString& a, const AnsiString& b) const;
  void RemoveDuplicatesAround(int index);
  void DeleteRow(int index);
  void SizeColumns();

  bool columnsAutoSize_ = true;
  bool sorted_ = false;
  int sortColumn_ = 0;
  bool sortAscending_ = true;
  TCheckDuplicate checkDuplicate_ = cd_None;

  // The figures. While figuresValid_, every row has evenCount_ sub-items and
  // cellLengths_[k] counts the non-empty cells of column k by byte length.
  bool figuresValid_ = true;
  int evenCount_ = 0;
  std::vector<std::map<std::size_t, int>> cellLengths_;
  // The rows are in the order of the compare rule as it stands.
  bool orderValid_ = true;
  // No two adjacent captions are equal under this rule (cd_None: not known).
  TCheckDuplicate duplicateFreeUnder_ = cd_CaseInsensitive;
  int ownChanges_ = 0;
  // SortKeyOf's keys: a sorted AddItem compares the new row with log n rows, and taking a
  // key converts the text. A row's key goes when the row does, all of them when the sort
  // column changes or texts changed behind the list's back.
  mutable std::unordered_map<const TListItem*, std::string> sortKeys_;
  std::unique_ptr<TStringList> captionsCopy_;
};

}  // namespace krp
