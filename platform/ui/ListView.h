#pragma once
// List views in report style: columns with a caption and a width, rows (items) with a
// caption (the first column) and sub-items (the further columns), a selection (one item,
// or several with MultiSelect) and a focused item. Changes of an item's caption or
// selection ask OnChanging (which may refuse) and report OnChange; selection changes also
// raise OnSelectItem. Sorting is stable: AlphaSort compares with OnCompare when assigned,
// else the captions in locale order; CustomSort takes a compare function. With SortType
// stText or stBoth the list sorts itself when it is set and whenever a caption changes.
//
// Geometry (for clicks): the header is TextHeight + 8 high when shown; each row is
// TextHeight + 4 high; a row spans all columns with RowSelect, else the first column.
// A column width of -1 sizes the column to its cells, -2 to its caption or cells
// (whichever is wider); a text needs its width by the font rule plus 12 pixels.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/StringList.h"

namespace krp {

class TListView;
class TListItems;
class TListColumns;

enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType : std::uint8_t { stNone, stData, stText, stBoth };
enum TItemChange : std::uint8_t { ctText, ctImage, ctState };

class TListColumn : public TPersistent {
  KRP_CLASS(TListColumn, TPersistent)
  explicit TListColumn(TListColumns& owner) : owner_(owner) {}
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& value);
  int Width() const { return width_; }
  // -1: as wide as the cells; -2: as wide as the caption or the cells.
  void SetWidth(int value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  int Index() const;

 private:
  TListColumns& owner_;
  AnsiString caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = false;
};

class TListColumns : public TPersistent {
  KRP_CLASS(TListColumns, TPersistent)
  explicit TListColumns(TListView& owner) : owner_(owner) {}
  ~TListColumns() override;
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn& Items(int index) const;
  TListColumn& operator[](int index) const { return Items(index); }
  TListColumn& Add();
  void Delete(int index);
  void Clear();
  TListView& Owner() const { return owner_; }
  void Assign(const TPersistent& source) override;

 private:
  friend class TListColumn;
  TListView& owner_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItem : public TPersistent {
  KRP_CLASS(TListItem, TPersistent)
  explicit TListItem(TListItems& owner);
  ~TListItem() override;

  const AnsiString& Caption() const { return caption_; }
  // Asks OnChanging (ctText); sorts a list with SortType stText or stBoth.
  void SetCaption(const AnsiString& value);
  TStrings& SubItems() const { return *subItems_; }
  void SetSubItems(const TStrings& value) { subItems_->Assign(value); }
  bool Selected() const { return selected_; }
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  void* Data() const { return data_; }
  void SetData(void* value) { data_ = value; }
  int Index() const;
  TListItems& Owner() const { return owner_; }
  TListView& ListView() const;
  // Deletes the item from its list (the item is destroyed).
  void Delete();
  void Assign(const TPersistent& source) override;

 private:
  friend class TListView;
  TListItems& owner_;
  AnsiString caption_;
  std::unique_ptr<TStringList> subItems_;
  bool selected_ = false;
  bool checked_ = false;
  int imageIndex_ = -1;
  void* data_ = nullptr;
};

// The rows of a list, owned, in runs of a few hundred: a row put in the middle of a long
// list moves the pointers of one run, not of the whole list, so that a sorted list filled
// one row at a time costs the same per row however long it grows. Reading rows in order
// (forwards or backwards) finds each in constant time; any other row costs a binary search
// over the runs.
class ListItemRuns {
 public:
  ListItemRuns() = default;
  ~ListItemRuns() { Clear(); }
  ListItemRuns(const ListItemRuns&) = delete;
  ListItemRuns& operator=(const ListItemRuns&) = delete;

  std::size_t Size() const { return size_; }
  TListItem* At(std::size_t index) const;
  void Insert(std::size_t index, std::unique_ptr<TListItem> item);
  std::unique_ptr<TListItem> Take(std::size_t index);
  // Deletes every row, last first.
  void Clear();
  std::vector<TListItem*> InOrder() const;
  // The same rows in a new order (a permutation of InOrder()).
  void Reorder(const std::vector<TListItem*>& order);

 private:
  // Locates the run holding index; hint_ is left on it.
  std::size_t RunOf(std::size_t index) const;
  void Split(std::size_t run);

  std::vector<std::vector<TListItem*>> runs_;
  std::vector<std::size_t> starts_;  // the index of each run's first row
  std::size_t size_ = 0;
  mutable std::size_t hint_ = 0;
};

class TListItems : public TPersistent {
  KRP_CLASS(TListItems, TPersistent)
  explicit TListItems(TListView& owner) : owner_(owner) {}
  ~TListItems() override;
  int Count() const { return static_cast<int>(items_.Size()); }
  TListItem& Item(int index) const;
  TListItem& operator[](int index) const { return Item(index); }
  TListItem& Add();
  TListItem& Insert(int index);
  // Raises OnDeletion, then destroys the item.
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  TListView& Owner() const { return owner_; }
  void Assign(const TPersistent& source) override;

 private:
  friend class TListView;
  friend class TListItem;
  TListView& owner_;
  ListItemRuns items_;
  int updateCount_ = 0;
};

using TLVCompare = std::function<int(TListItem* item1, TListItem* item2, LPARAM data)>;
using TLVCompareEvent = TEvent<TObject*, TListItem*, TListItem*, int, int&>;
using TLVColumnClickEvent = TEvent<TObject*, TListColumn*>;
using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;
using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TLVChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;
using TLVDeletedEvent = TEvent<TObject*, TListItem*>;

class TListView : public TWinControl {
  KRP_CLASS(TListView, TWinControl)
  TListView();
  ~TListView() override;

  TListColumns& Columns() const { return *columns_; }
  void SetColumns(const TListColumns& value) { columns_->Assign(value); }
  TListItems& Items() const { return *items_; }
  void SetItems(const TListItems& value) { items_->Assign(value); }

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle value) { viewStyle_ = value; }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool value) { rowSelect_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool value) { showColumnHeaders_ = value; }
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool value) { columnClick_ = value; }
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool value) { gridLines_ = value; }
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType value);

  // The first selected item, or null; writing selects only that item (null: none).
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* item);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();

  bool AlphaSort();
  // compare < 0 puts item1 first; a null compare uses OnCompare or the captions.
  bool CustomSort(const TLVCompare& compare, LPARAM data);

  int HeaderHeight() const;
  int RowHeight() const;
  // The row's rectangle in client coordinates.
  TRect ItemRect(int index) const;
  // The item at a client point, or null.
  TListItem* GetItemAt(int x, int y) const;
  // The column whose header holds client x, or -1.
  int ColumnAt(int x) const;

  unsigned DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  TLVCompareEvent OnCompare;
  TLVColumnClickEvent OnColumnClick;
  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;

 protected:
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  void Paint() override;
  // Asked before an item changes; false keeps it as it is.
  virtual bool CanChange(TListItem& item, TItemChange change);
  virtual void Change(TListItem& item, TItemChange change);
  // An item has just been inserted (raises OnInsert); lists that keep figures about
  // their rows hear every insertion here.
  virtual void InsertItem(TListItem& item);
  // An item is about to be deleted and is still whole (raises OnDeletion).
  virtual void ItemDeleting(TListItem& item);
  // The sub-items of an item changed (repaints).
  virtual void SubItemsChanged(TListItem& item);

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  // Selects or deselects with the change events; false when refused.
  bool ChangeSelection(TListItem& item, bool selected);
  int AutoWidth(int column, bool withHeader) const;
  void ClickRow(int index, TShiftState shift);

  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListItems> items_;
  ObjectRef<TListItem> focused_;
  int anchor_ = -1;
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false;
  bool rowSelect_ = false;
  bool readOnly_ = false;
  bool hideSelection_ = true;
  bool showColumnHeaders_ = true;
  bool columnClick_ = true;
  bool gridLines_ = false;
  TSortType sortType_ = stNone;
  bool sorting_ = false;
};

}  // namespace krp
