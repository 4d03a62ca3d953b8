/*
 * Implements a list view with columns, items, selection, sorting, hit testing, mouse and key
 * handling and painting. TListView owns a TListColumns and a TListItems; each column and item
 * keeps a reference to its collection and reaches the view through it to repaint or raise events.
 * Items are stored in ListItemRuns, runs of owned pointers with start offsets and a cached run
 * hint so neighbouring indices are found without a search. Mouse and key input go through
 * ClickRow, and every selection change goes through ChangeSelection, which lets OnChanging veto,
 * fires OnChange and OnSelectItem, and checks through ObjectRef after each handler that the view
 * and item still exist.
 */
#include "platform/ui/ListView.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "platform/TextCase.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Runs once during static initialization to give the event signatures their type names; the bool
// exists only so the lambda runs.
[[maybe_unused]] const bool kListViewEventNames = [] {
  RegisterEventTypeName(typeid(void(TObject*, TListItem*, TListItem*, int, int&)),
                        "TLVCompareEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListColumn*)), "TLVColumnClickEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListItem*, bool)), "TLVSelectItemEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListItem*, TItemChange)), "TLVChangeEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListItem*, TItemChange, bool&)), "TLVChangingEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListItem*)), "TLVDeletedEvent");
  return true;
}();

// For example, index 5 raises EListError with the message "List index out of bounds (5)".
[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---------------------------------------------------------------- TListColumn(s)

KRP_DEFINE_CLASS(TListColumn, [](auto& p) {
  p.Ordinal("Alignment", "TAlignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
  p.Boolean("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize);
  p.Text("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  p.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth);
})

void TListColumn::SetCaption(const AnsiString& value) {
  caption_ = value;
  // There is no equality check, so every call repaints.
  owner_.Owner().Invalidate();
}

void TListColumn::SetWidth(int value) {
  // Width -1 asks for the widest item text and -2 also counts the header caption; AutoWidth adds
  // 12 pixels. Any other negative width is stored as 0.
  if (value == -1 || value == -2) value = owner_.Owner().AutoWidth(Index(), value == -2);
  width_ = std::max(value, 0);
  owner_.Owner().Invalidate();
}

int TListColumn::Index() const {
  // Found by comparing addresses along the collection, so the cost grows with the column count.
  for (int i = 0; i < owner_.Count(); ++i) {
    if (&owner_.Items(i) == this) return i;
  }
  return -1;
}

KRP_DEFINE_CLASS(TListColumns, [](auto&) {})

TListColumns::~TListColumns() = default;

TListColumn& TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return *columns_[static_cast<std::size_t>(index)];
}

TListColumn& TListColumns::Add() {
  // Each column lives on the heap, so references to it stay valid while the vector grows.
  columns_.push_back(std::make_unique<TListColumn>(*this));
  owner_.Invalidate();
  return *columns_.back();
}

void TListColumns::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  columns_.erase(columns_.begin() + index);
  owner_.Invalidate();
}

void TListColumns::Clear() {
  columns_.clear();
  owner_.Invalidate();
}

void TListColumns::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TListColumns*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning to itself returns early because Clear would empty the source before it is copied.
  if (other == this) return;
  Clear();
  for (int i = 0; i < other->Count(); ++i) {
    TListColumn& c = Add();
    c.SetCaption(other->Items(i).Caption());
    c.SetWidth(other->Items(i).Width());
    c.SetAlignment(other->Items(i).Alignment());
    c.SetAutoSize(other->Items(i).AutoSize());
  }
}

// ---------------------------------------------------------------- TListItem

KRP_DEFINE_CLASS(TListItem, [](auto& p) {
  p.Text("Caption", &TListItem::Caption, &TListItem::SetCaption);
  p.Boolean("Checked", &TListItem::Checked, &TListItem::SetChecked);
  p.Integer("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex);
  p.Boolean("Selected", &TListItem::Selected, &TListItem::SetSelected);
  p.Object("SubItems", &TListItem::SubItems, &TListItem::SetSubItems);
})

TListItem::TListItem(TListItems& owner)
    : owner_(owner), subItems_(std::make_unique<TStringList>()) {
  // Changes to the sub-items repaint the view through SubItemsChanged.
  subItems_->OnChange =
      TNotifyEvent([this](TObject*) { owner_.Owner().SubItemsChanged(*this); }, this);
}

TListItem::~TListItem() {
  // The handler is detached first so the string list cannot call back into an item being
  // destroyed.
  subItems_->OnChange = nullptr;
}

TListView& TListItem::ListView() const {
  return owner_.Owner();
}

void TListItem::SetCaption(const AnsiString& value) {
  if (caption_ == value) return;
  TListView& view = ListView();
  // OnChanging may veto the new caption, and then nothing changes.
  if (!view.CanChange(*this, ctText)) return;
  caption_ = value;
  view.Change(*this, ctText);
  // A view sorted by text re-sorts after every caption change, so the item's index may move.
  if (view.SortType() == stText || view.SortType() == stBoth) view.AlphaSort();
}

void TListItem::SetSelected(bool value) {
  // Going through the view applies single-selection rules, the veto and the events.
  ListView().ChangeSelection(*this, value);
}

bool TListItem::Focused() const {
  return ListView().ItemFocused() == this;
}

void TListItem::SetFocused(bool value) {
  TListView& view = ListView();
  if (value) {
    // Focusing an item also makes its index the anchor for Shift ranges.
    view.SetItemFocused(this);
  } else if (Focused()) {
    view.SetItemFocused(nullptr);
  }
}

int TListItem::Index() const {
  // A linear search, so the cost grows with the item count.
  return owner_.IndexOf(this);
}

void TListItem::Delete() {
  owner_.Delete(Index());
}

void TListItem::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TListItem*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // The caption goes through SetCaption, so it can be vetoed and can trigger a sort; the other
  // fields are copied directly and selection is not copied.
  SetCaption(other->caption_);
  subItems_->Assign(*other->subItems_);
  data_ = other->data_;
  imageIndex_ = other->imageIndex_;
  checked_ = other->checked_;
}

// ---------------------------------------------------------------- TListItems

// ---------------------------------------------------------------- ListItemRuns

namespace {

// A run splits in two when it grows past twice this.
constexpr std::size_t kRunLength = 256;

}  // namespace

// Because empty runs are always removed, the run starts increase strictly. The hint run and its
// two neighbours are tried first, so walking indices in order costs no search; otherwise
// upper_bound finds the first run starting past the index and the one before it holds it. For
// example, starts {0, 256, 512} and index 300 give upper_bound at position 2, so run 1.
std::size_t ListItemRuns::RunOf(std::size_t index) const {
  assert(index < size_);
  auto holds = [this, index](std::size_t run) {
    return run < runs_.size() && index >= starts_[run] && index < starts_[run] + runs_[run].size();
  };
  if (holds(hint_)) return hint_;
  if (holds(hint_ + 1)) return ++hint_;
  if (hint_ > 0 && holds(hint_ - 1)) return --hint_;
  hint_ = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) -
                                   starts_.begin()) -
          1;
  return hint_;
}

TListItem* ListItemRuns::At(std::size_t index) const {
  const std::size_t run = RunOf(index);
  return runs_[run][index - starts_[run]];
}

void ListItemRuns::Insert(std::size_t index, std::unique_ptr<TListItem> item) {
  assert(index <= size_);
  // The first insert, or one after the last run was removed, creates a single empty run starting
  // at 0.
  if (runs_.empty()) {
    runs_.emplace_back();
    starts_.push_back(0);
  }
  // At a boundary the row joins the end of the run before it.
  const std::size_t run = index == size_ ? runs_.size() - 1 : RunOf(index);
  auto& rows = runs_[run];
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index - starts_[run]), item.release());
  // Each later run now starts one row further on.
  for (std::size_t later = run + 1; later < starts_.size(); ++later) ++starts_[later];
  ++size_;
  // For example, a run reaching 513 rows keeps 256 and moves 257 into a new run starting 256 past
  // its own start.
  if (rows.size() > 2 * kRunLength) Split(run);
}

void ListItemRuns::Split(std::size_t run) {
  auto& rows = runs_[run];
  const auto half = static_cast<std::ptrdiff_t>(rows.size() / 2);
  std::vector<TListItem*> back(rows.begin() + half, rows.end());
  rows.erase(rows.begin() + half, rows.end());
  const std::size_t start = starts_[run] + static_cast<std::size_t>(half);
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(back));
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(run) + 1, start);
}

std::unique_ptr<TListItem> ListItemRuns::Take(std::size_t index) {
  const std::size_t run = RunOf(index);
  auto& rows = runs_[run];
  const auto at = rows.begin() + static_cast<std::ptrdiff_t>(index - starts_[run]);
  // Ownership returns to a unique_ptr before the pointer leaves the run, so the caller decides
  // whether the item lives.
  std::unique_ptr<TListItem> item(*at);
  rows.erase(at);
  for (std::size_t later = run + 1; later < starts_.size(); ++later) --starts_[later];
  --size_;
  // An emptied run goes so no two runs share a start; the hint moves to a run that still exists.
  if (rows.empty()) {
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(run));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(run));
    hint_ = run > 0 ? run - 1 : 0;
  }
  return item;
}

void ListItemRuns::Clear() {
  while (size_ > 0) Take(size_ - 1);
}

// A flat copy of the pointers in index order; ownership stays with the runs.
std::vector<TListItem*> ListItemRuns::InOrder() const {
  std::vector<TListItem*> rows;
  rows.reserve(size_);
  for (const auto& run : runs_) rows.insert(rows.end(), run.begin(), run.end());
  return rows;
}

// The order must hold exactly the current items; only the pointers move, so run sizes and starts
// stay as they are.
void ListItemRuns::Reorder(const std::vector<TListItem*>& order) {
  assert(order.size() == size_);
  std::size_t at = 0;
  for (auto& run : runs_) {
    for (TListItem*& row : run) row = order[at++];
  }
}

// ---------------------------------------------------------------- TListItems

KRP_DEFINE_CLASS(TListItems, [](auto&) {})

TListItems::~TListItems() = default;

TListItem& TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return *items_.At(static_cast<std::size_t>(index));
}

TListItem& TListItems::Add() {
  return Insert(Count());
}

TListItem& TListItems::Insert(int index) {
  // Inserting at Count appends.
  if (index < 0 || index > Count()) IndexError(index);
  items_.Insert(static_cast<std::size_t>(index), std::make_unique<TListItem>(*this));
  TListItem& item = *items_.At(static_cast<std::size_t>(index));
  // OnInsert sees the item already in place, then the view repaints.
  owner_.InsertItem(item);
  owner_.Invalidate();
  return item;
}

void TListItems::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  TListItem& item = *items_.At(static_cast<std::size_t>(index));
  // OnDeletion runs while the item is still in the list.
  owner_.ItemDeleting(item);
  // The handler may have deleted items itself; find the item again (where it was, unless
  // the items moved: deleting from the end of a long list stays cheap).
  int at = index < Count() && items_.At(static_cast<std::size_t>(index)) == &item ? index
                                                                                  : IndexOf(&item);
  // When a handler already removed the item, the search answers -1 and nothing is taken.
  if (at >= 0) items_.Take(static_cast<std::size_t>(at)).reset();
  owner_.Invalidate();
}

void TListItems::Clear() {
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

int TListItems::IndexOf(const TListItem* item) const {
  // With the run hint, each step stays in the current run or moves to the next one.
  for (std::size_t i = 0; i < items_.Size(); ++i) {
    if (items_.At(i) == item) return static_cast<int>(i);
  }
  return -1;
}

void TListItems::EndUpdate() {
  // The count never goes below zero, so an unmatched EndUpdate still repaints.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) owner_.Invalidate();
}

void TListItems::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TListItems*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  BeginUpdate();
  Clear();
  // Each new item copies its source through TListItem::Assign.
  for (int i = 0; i < other->Count(); ++i) Add().Assign(other->Item(i));
  EndUpdate();
}

// ---------------------------------------------------------------- TListView

KRP_DEFINE_COMPONENT(TListView, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TListView::Align, &TListView::SetAlign);
  p.Ordinal("Color", "TColor", &TListView::Color, &TListView::SetColor);
  p.Boolean("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick);
  p.Object("Columns", &TListView::Columns, &TListView::SetColumns);
  p.Boolean("Ctl3D", &TListView::Ctl3D, &TListView::SetCtl3D);
  p.Boolean("Enabled", &TListView::Enabled, &TListView::SetEnabled);
  p.Object("Font", &TListView::Font, &TListView::SetFont);
  p.Boolean("GridLines", &TListView::GridLines, &TListView::SetGridLines);
  p.Boolean("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
  p.Object("Items", &TListView::Items, &TListView::SetItems);
  p.Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
  p.Boolean("ParentColor", &TListView::ParentColor, &TListView::SetParentColor);
  p.Boolean("ParentFont", &TListView::ParentFont, &TListView::SetParentFont);
  p.Boolean("ParentShowHint", &TListView::ParentShowHint, &TListView::SetParentShowHint);
  p.Object("PopupMenu", &TListView::PopupMenu, &TListView::SetPopupMenu);
  p.Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
  p.Boolean("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
  p.Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
  p.Boolean("ShowHint", &TListView::ShowHint, &TListView::SetShowHint);
  p.Ordinal("SortType", "TSortType", &TListView::SortType, &TListView::SetSortType);
  p.Integer("TabOrder", &TListView::TabOrder, &TListView::SetTabOrder);
  p.Boolean("TabStop", &TListView::TabStop, &TListView::SetTabStop);
  p.Ordinal("ViewStyle", "TViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
  p.Boolean("Visible", &TListView::Visible, &TListView::SetVisible);
  p.Event("OnChange", &TListView::OnChange);
  p.Event("OnChanging", &TListView::OnChanging);
  p.Event("OnClick", &TListView::OnClick);
  p.Event("OnColumnClick", &TListView::OnColumnClick);
  p.Event("OnCompare", &TListView::OnCompare);
  p.Event("OnDblClick", &TListView::OnDblClick);
  p.Event("OnDeletion", &TListView::OnDeletion);
  p.Event("OnEnter", &TListView::OnEnter);
  p.Event("OnExit", &TListView::OnExit);
  p.Event("OnInsert", &TListView::OnInsert);
  p.Event("OnKeyDown", &TListView::OnKeyDown);
  p.Event("OnKeyPress", &TListView::OnKeyPress);
  p.Event("OnKeyUp", &TListView::OnKeyUp);
  p.Event("OnMouseDown", &TListView::OnMouseDown);
  p.Event("OnMouseMove", &TListView::OnMouseMove);
  p.Event("OnMouseUp", &TListView::OnMouseUp);
  p.Event("OnSelectItem", &TListView::OnSelectItem);
})

TListView::TListView()
    : columns_(std::make_unique<TListColumns>(*this)), items_(std::make_unique<TListItems>(*this)) {
  // The style is replaced, not added to the inherited one.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnMouseDown});
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetParentColor(false);
}

TListView::~TListView() {
  // Items go without deletion events: the control is gone.
  items_->items_.Clear();
}

void TListView::SetMultiSelect(bool value) {
  if (multiSelect_ == value) return;
  multiSelect_ = value;
  // Turning multi-select off keeps the first selected item and deselects the rest, with events.
  if (!value) {
    // By index: the handlers of the deselected items may delete items.
    ObjectRef<TListView> self(this);
    bool first = true;
    // The count is read again on every pass, and the loop stops if the view was destroyed.
    for (int i = 0; self && i < items_->Count(); ++i) {
      if (items_->Item(i).selected_) {
        if (!first) ChangeSelection(items_->Item(i), false);
        first = false;
      }
    }
  }
}

void TListView::SetSortType(TSortType value) {
  if (sortType_ == value) return;
  sortType_ = value;
  // Text sorts run at once; a data sort runs only with an OnCompare handler; any other value
  // leaves the current order.
  if (value == stText || value == stBoth || (value == stData && OnCompare.Assigned())) AlphaSort();
}

// The first selected item in index order, or null.
TListItem* TListView::Selected() const {
  for (int i = 0; i < items_->Count(); ++i) {
    if (items_->Item(i).selected_) return &items_->Item(i);
  }
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  // A null item only clears the selection.
  ClearSelection();
  if (item != nullptr) {
    ChangeSelection(*item, true);
    SetItemFocused(item);
  }
}

TListItem* TListView::ItemFocused() const {
  return focused_.Get();
}

void TListView::SetItemFocused(TListItem* item) {
  focused_ = item;
  // The anchor is an index, so inserting, deleting or sorting items does not update it.
  if (item != nullptr) anchor_ = item->Index();
  Invalidate();
}

int TListView::SelCount() const {
  int count = 0;
  for (int i = 0; i < items_->Count(); ++i) count += items_->Item(i).selected_ ? 1 : 0;
  return count;
}

void TListView::ClearSelection() {
  for (int i = 0; i < items_->Count(); ++i) {
    // If a handler vetoes, that item stays selected.
    if (items_->Item(i).selected_) ChangeSelection(items_->Item(i), false);
  }
}

void TListView::SelectAll() {
  if (!multiSelect_) return;
  for (int i = 0; i < items_->Count(); ++i) {
    if (!items_->Item(i).selected_) ChangeSelection(items_->Item(i), true);
  }
}

bool TListView::CanChange(TListItem& item, TItemChange change) {
  bool allow = true;
  // The answer starts as true; a handler sets it to false to veto.
  OnChanging(this, &item, change, allow);
  return allow;
}

void TListView::Change(TListItem& item, TItemChange change) {
  Invalidate();
  OnChange(this, &item, change);
}

bool TListView::ChangeSelection(TListItem& item, bool selected) {
  // An item already in the wanted state answers true without any events.
  if (item.selected_ == selected) return true;
  // The handlers may delete items, or the list itself: the items are walked by index and
  // every one is looked at again after a handler ran.
  ObjectRef<TListView> self(this);
  ObjectRef<TListItem> target(&item);
  // A veto, or a handler that deleted the view or item, answers false before anything changes.
  if (!CanChange(item, ctState) || !self || !target) return false;
  if (selected && !multiSelect_) {
    for (int i = 0; i < items_->Count(); ++i) {
      ObjectRef<TListItem> other(&items_->Item(i));
      if (other == &item || !other->selected_) continue;
      // The other items are deselected without asking OnChanging, each firing OnChange and then
      // OnSelectItem with false.
      other->selected_ = false;
      Change(*other.Get(), ctState);
      if (self && other) OnSelectItem(this, other.Get(), false);
      if (!self || !target) return false;
    }
  }
  item.selected_ = selected;
  Change(item, ctState);
  if (self && target) OnSelectItem(this, &item, selected);
  return true;
}

void TListView::InsertItem(TListItem& item) {
  OnInsert(this, &item);
}

void TListView::ItemDeleting(TListItem& item) {
  OnDeletion(this, &item);
}

void TListView::SubItemsChanged(TListItem&) {
  Invalidate();
}

bool TListView::AlphaSort() {
  return CustomSort(nullptr, 0);
}

bool TListView::CustomSort(const TLVCompare& compare, LPARAM data) {
  // A sort requested from within a running sort, such as from a compare handler, answers false and
  // changes nothing.
  if (sorting_) return false;
  sorting_ = true;
  // A compare handler that raises ends this sort only.
  struct SortingDone {
    bool& Flag;
    ~SortingDone() { Flag = false; }
  } done{sorting_};
  auto cmp = [&](TListItem* a, TListItem* b) {
    // An explicit compare function wins, then OnCompare with the data cut to int, then a
    // comparison of captions.
    if (compare) return compare(a, b, data);
    if (OnCompare.Assigned()) {
      int result = 0;
      OnCompare(this, a, b, static_cast<int>(data), result);
      return result;
    }
    return AnsiCompareStr(a->Caption(), b->Caption());
  };
  // The rows are ordered as plain pointers and only then put in place: sorting the owning
  // pointers themselves would lose the row a raising handler caught in mid-move.
  std::vector<TListItem*> order = items_->items_.InOrder();
  // The sort is stable, so items that compare equal keep their current order.
  std::stable_sort(order.begin(), order.end(),
                   [&](TListItem* a, TListItem* b) { return cmp(a, b) < 0; });
  items_->items_.Reorder(order);
  Invalidate();
  return true;
}

int TListView::AutoWidth(int column, bool withHeader) const {
  int widest = 0;
  if (withHeader && column >= 0 && column < columns_->Count()) {
    widest = TextWidthOf(Font(), columns_->Items(column).Caption());
  }
  for (int i = 0; i < items_->Count(); ++i) {
    const TListItem* item = &items_->Item(i);
    AnsiString text;
    if (column == 0) {
      text = item->Caption();
    } else if (column > 0 && column - 1 < item->SubItems().Count()) {
      text = item->SubItems().Get(column - 1);
    }
    // A missing sub-item measures as empty text; for example, widest text 80 gives 92.
    widest = std::max(widest, TextWidthOf(Font(), text));
  }
  return widest + 12;
}

int TListView::HeaderHeight() const {
  // Only report view with headers shown has a header: font height plus 8.
  return (viewStyle_ == vsReport && showColumnHeaders_) ? TextHeightOf(Font()) + 8 : 0;
}

int TListView::RowHeight() const {
  return TextHeightOf(Font()) + 4;
}

TRect TListView::ItemRect(int index) const {
  int right = 0;
  if (rowSelect_) {
    for (int i = 0; i < columns_->Count(); ++i) right += columns_->Items(i).Width();
  } else {
    right = columns_->Count() > 0 ? columns_->Items(0).Width() : ClientWidth();
  }
  if (columns_->Count() == 0) right = ClientWidth();
  // For example, font height 13 gives a header of 21 and rows of 17, so row 2 spans 55 to 72.
  int top = HeaderHeight() + index * RowHeight();
  return {0, top, right, top + RowHeight()};
}

TListItem* TListView::GetItemAt(int x, int y) const {
  // Integer division picks the row; the point must also lie in ItemRect, so without RowSelect a
  // click past the first column hits nothing.
  if (y < HeaderHeight()) return nullptr;
  int row = (y - HeaderHeight()) / RowHeight();
  if (row < 0 || row >= items_->Count()) return nullptr;
  return ItemRect(row).Contains({x, y}) ? &items_->Item(row) : nullptr;
}

int TListView::ColumnAt(int x) const {
  int left = 0;
  for (int i = 0; i < columns_->Count(); ++i) {
    int w = columns_->Items(i).Width();
    // Columns are laid out left to right by width; a point past the last column gives -1.
    if (x >= left && x < left + w) return i;
    left += w;
  }
  return -1;
}

void TListView::ClickRow(int index, TShiftState shift) {
  // The selection handlers may delete items or the list: both are looked at again.
  ObjectRef<TListView> self(this);
  ObjectRef<TListItem> item(&items_->Item(index));
  // Ctrl toggles one item in multi-select and makes it the anchor.
  if (multiSelect_ && shift.Contains(ssCtrl)) {
    ChangeSelection(*item.Get(), !item->selected_);
    if (!self) return;
    focused_ = item;
    anchor_ = index;
    return;
  }
  // Shift selects the range from the anchor and deselects the rest, leaving the anchor where it
  // was; for example, anchor 2 with a Shift click on 5 selects 2 through 5. Without a valid
  // anchor, Shift acts as a plain click.
  if (multiSelect_ && shift.Contains(ssShift) && anchor_ >= 0 && anchor_ < items_->Count()) {
    int from = std::min(anchor_, index);
    int to = std::max(anchor_, index);
    for (int i = 0; self && i < items_->Count(); ++i)
      ChangeSelection(items_->Item(i), i >= from && i <= to);
    if (self) focused_ = item;
    return;
  }
  // A plain click deselects every other item before selecting this one, so single-select never
  // sees two selected.
  for (int i = 0; self && i < items_->Count(); ++i) {
    if (&items_->Item(i) != item.Get()) ChangeSelection(items_->Item(i), false);
  }
  if (self && item) ChangeSelection(*item.Get(), true);
  if (!self) return;
  focused_ = item;
  anchor_ = index;
}

void TListView::NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // In report view a click on the header row only raises OnColumnClick, and only for a left click
  // on a column.
  if (viewStyle_ == vsReport && y < HeaderHeight()) {
    int column = ColumnAt(x);
    if (button == mbLeft && columnClick_ && column >= 0)
      OnColumnClick(this, &columns_->Items(column));
    return;
  }
  TListItem* item = GetItemAt(x, y);
  if (item == nullptr) {
    // A left click on empty space clears the selection unless Ctrl is held.
    if (button == mbLeft && !shift.Contains(ssCtrl)) ClearSelection();
    return;
  }
  // A right click on a selected item leaves the selection as it is.
  if (button == mbRight && item->selected_) return;
  ClickRow(item->Index(), shift);
}

void TListView::NativeKeyDown(Word key, TShiftState shift) {
  int count = items_->Count();
  if (count == 0) return;
  int current = focused_ ? focused_->Index() : -1;
  int target = current;
  switch (key) {
    case VK_UP:
      // With no focused item, current is -1, so Up, Down and Home all go to the first row.
      target = std::max(current - 1, 0);
      break;
    case VK_DOWN:
      target = std::min(current + 1, count - 1);
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = count - 1;
      break;
    case VK_SPACE:
      if (current >= 0 && shift.Contains(ssCtrl) && multiSelect_) {
        ChangeSelection(items_->Item(current), !items_->Item(current).selected_);
      }
      return;
    default:
      return;
  }
  if (target < 0) return;
  // Ctrl with an arrow key in multi-select moves only the focus, leaving the selection.
  if (shift.Contains(ssCtrl) && multiSelect_) {
    focused_ = &items_->Item(target);
    Invalidate();
    return;
  }
  // All modifiers but Shift are dropped, so the move acts as a plain click or a Shift range.
  ClickRow(target, shift.Contains(ssShift) ? TShiftState{ssShift} : TShiftState{});
}

void TListView::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  int header = HeaderHeight();
  if (header > 0) {
    int left = 0;
    for (int i = 0; i < columns_->Count(); ++i) {
      TRect r = Bounds(left, 0, columns_->Items(i).Width(), header);
      canvas.Brush().Style = bsSolid;
      canvas.Brush().Color = clBtnFace;
      canvas.FillRect(r);
      canvas.Brush().Style = bsClear;
      TRect text = r.Inflated(-4, 0);
      canvas.DrawText(columns_->Items(i).Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      left += columns_->Items(i).Width();
    }
  }
  // With HideSelection on, the highlight shows only while the control has focus.
  bool showSelection = !hideSelection_ || Focused();
  for (int row = 0; row < items_->Count(); ++row) {
    TListItem& item = items_->Item(row);
    TRect r = ItemRect(row);
    bool highlighted = item.selected_ && showSelection;
    if (highlighted) {
      canvas.Brush().Style = bsSolid;
      canvas.Brush().Color = clHighlight;
      canvas.FillRect(r);
    }
    canvas.Brush().Style = bsClear;
    canvas.Font().SetColor(highlighted ? clHighlightText : Font().Color());
    int left = 0;
    // At least one column is painted, so captions still show across the client width when no
    // columns exist.
    int columns = std::max(columns_->Count(), 1);
    for (int c = 0; c < columns; ++c) {
      int width = columns_->Count() > 0 ? columns_->Items(c).Width() : ClientWidth();
      AnsiString text =
          c == 0 ? item.Caption()
                 : (c - 1 < item.SubItems().Count() ? item.SubItems().Get(c - 1) : AnsiString());
      TRect cell{left + 4, r.Top, left + width, r.Bottom};
      canvas.DrawText(text, cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      left += width;
    }
    // The focus rectangle is drawn only while the control has focus.
    if (focused_.Get() == &item && Focused()) canvas.DrawFocusRect(r);
  }
  TRect edge = ClientRect();
  DrawSunkenEdge(canvas, edge);
}

}  // namespace krp
