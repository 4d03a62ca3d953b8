/*
 * Implements the grid controls. TCustomGrid keeps the column and row counts, the fixed counts, the
 * current cell, and per-column and per-row size overrides kept in maps. Its setters clamp the
 * current cell back into the non-fixed range and repaint. Clicks and keys are turned into a target
 * cell and go through FocusCell, which asks SelectCell (OnSelectCell) before moving and then
 * raises Click. Paint walks every cell, building its rectangle, and calls the virtual DrawCell:
 * TDrawGrid fills the cell and forwards to OnDrawCell, and TStringGrid then draws its text.
 * TStringGrid keeps texts and objects in sparse maps keyed by (col, row); SizeChanged prunes them
 * when the grid shrinks.
 */
#include "platform/ui/Grids.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Registers readable names for the two grid event signatures during static initialisation; the
// bool only gives the lambda somewhere to run.
[[maybe_unused]] const bool kGridEventNames = [] {
  RegisterEventTypeName(typeid(void(TObject*, int, int, bool&)), "TSelectCellEvent");
  RegisterEventTypeName(typeid(void(TObject*, int, int, const TRect&, TGridDrawState)),
                        "TDrawCellEvent");
  return true;
}();

}  // namespace

KRP_DEFINE_CLASS(TCustomGrid, [](auto&) {})

TCustomGrid::TCustomGrid() {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csFocusOnMouseDown});
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetParentColor(false);
}

// Puts the current cell back into the non-fixed range. The std::max keeps the upper bound at or
// above the lower one, which std::clamp requires. For example, with colCount 3, fixedCols 1 and
// col 4, col becomes 2; with colCount 1 and fixedCols 0 the range is [0, 0].
void TCustomGrid::ClampCurrent() {
  col_ = std::clamp(col_, fixedCols_, std::max(colCount_ - 1, fixedCols_));
  row_ = std::clamp(row_, fixedRows_, std::max(rowCount_ - 1, fixedRows_));
}

void TCustomGrid::SetColCount(int value) {
  // Counts below 1 become 1. Setting the same count returns early, with no SizeChanged call and no
  // repaint.
  value = std::max(value, 1);
  if (value == colCount_) return;
  int old = colCount_;
  colCount_ = value;
  // Keeps at least one non-fixed column. For example, with fixedCols 3, setting the count to 2
  // lowers fixedCols to 1.
  if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
  ClampCurrent();
  // Called after the new count is stored, so an override that reads ColCount sees the new size;
  // the old column count is passed together with the current row count.
  SizeChanged(old, rowCount_);
  Invalidate();
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  if (value == rowCount_) return;
  int old = rowCount_;
  rowCount_ = value;
  if (fixedRows_ >= rowCount_) fixedRows_ = rowCount_ - 1;
  ClampCurrent();
  SizeChanged(colCount_, old);
  Invalidate();
}

// Unlike the count setters, an out-of-range value raises instead of being clamped. A value equal
// to colCount is refused so that one column stays non-fixed. The current column moves off a newly
// fixed column without asking OnSelectCell; for example, with fixedCols 2 and col 1, col becomes
// 2.
void TCustomGrid::SetFixedCols(int value) {
  if (value < 0 || value >= colCount_)
    throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  ClampCurrent();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= rowCount_)
    throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  ClampCurrent();
  Invalidate();
}

// allow starts true, so a handler that leaves it unchanged permits the move.
bool TCustomGrid::SelectCell(int col, int row) {
  bool allow = true;
  OnSelectCell(this, col, row, allow);
  return allow;
}

// A fixed or out-of-range target fails before OnSelectCell is asked. Re-selecting the current cell
// succeeds without raising any event.
bool TCustomGrid::FocusCell(int col, int row) {
  if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return false;
  if (col == col_ && row == row_) return true;
  if (!SelectCell(col, row)) return false;
  col_ = col;
  row_ = row;
  Invalidate();
  // Raised after Col and Row are updated, so an OnClick handler reads the new cell.
  Click();
  return true;
}

// Drops every per-column override, so every column takes the new width; negative values become 0.
void TCustomGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = std::max(value, 0);
  colWidths_.clear();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = std::max(value, 0);
  rowHeights_.clear();
  Invalidate();
}

// Indexes are not checked: an override can be stored for any int, and a missing one falls back to
// the default.
int TCustomGrid::ColWidths(int col) const {
  auto it = colWidths_.find(col);
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}

void TCustomGrid::SetColWidths(int col, int width) {
  colWidths_[col] = std::max(width, 0);
  Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
  auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  rowHeights_[row] = std::max(height, 0);
  Invalidate();
}

// Cells are separated by 1-pixel lines, so x is the sum of the preceding widths plus 1 for each.
// With the default width of 64, column 2 starts at x = 130. An out-of-range cell returns a default
// TRect, which callers treat as empty.
TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return {};
  int x = 0;
  for (int c = 0; c < col; ++c) x += ColWidths(c) + 1;
  int y = 0;
  for (int r = 0; r < row; ++r) y += RowHeights(r) + 1;
  return Bounds(x, y, ColWidths(col), RowHeights(row));
}

// Each column's hit span includes the grid line to its right, so with widths of 64 the point x =
// 64 still falls in column 0. Points left of 0 or beyond the last column or row leave -1 and
// return false.
bool TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  int left = 0;
  col = -1;
  for (int c = 0; c < colCount_; ++c) {
    if (x >= left && x < left + ColWidths(c) + 1) {
      col = c;
      break;
    }
    left += ColWidths(c) + 1;
  }
  int top = 0;
  row = -1;
  for (int r = 0; r < rowCount_; ++r) {
    if (y >= top && y < top + RowHeights(r) + 1) {
      row = r;
      break;
    }
    top += RowHeights(r) + 1;
  }
  return col >= 0 && row >= 0;
}

// Arrow keys are always requested. Tab and character keys are requested only with goTabs and
// goEditing, which matches the checks in NativeKeyDown and NativeChar.
unsigned TCustomGrid::DlgCode() const {
  unsigned code = DLGC_WANTARROWS;
  if (options_.Contains(goTabs)) code |= DLGC_WANTTAB;
  if (options_.Contains(goEditing)) code |= DLGC_WANTCHARS;
  return code;
}

// Draws nothing, so each cell shows only the background that Paint filled.
void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

// Fills the whole client area with Color first. The brush and font are then reset before every
// DrawCell call, because a DrawCell override or an OnDrawCell handler may change the canvas. Fixed
// cells get a clBtnFace brush.
void TCustomGrid::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  // The cells' rectangles are laid out as the walk goes (CellRect would start over at
  // every cell).
  int top = 0;
  for (int r = 0; r < rowCount_; ++r) {
    int left = 0;
    for (int c = 0; c < colCount_; ++c) {
      TGridDrawState state;
      bool fixed = c < fixedCols_ || r < fixedRows_;
      if (fixed) state.Include(gdFixed);
      // gdFocused is added only to the current cell, and only while the control has focus.
      if (c == col_ && r == row_) {
        state.Include(gdSelected);
        if (Focused()) state.Include(gdFocused);
      }
      TRect rect = Bounds(left, top, ColWidths(c), RowHeights(r));
      left += rect.Width() + 1;
      canvas.Brush().Style = bsSolid;
      canvas.Brush().Color = fixed ? clBtnFace : Color();
      canvas.Font().Assign(Font());
      DrawCell(c, r, rect, state);
    }
    top += RowHeights(r) + 1;
  }
}

// Only the left button moves the current cell. A click on a fixed cell or outside the cells is
// refused by MouseToCell or FocusCell and changes nothing.
void TCustomGrid::NativeMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  int col = 0;
  int row = 0;
  if (MouseToCell(x, y, col, row)) FocusCell(col, row);
}

// Computes a target from the current cell, clamps it into the non-fixed range and hands it to
// FocusCell. For example, Up at row 1 with fixedRows 1 gives row 0, which clamps back to 1: that
// is the same cell, so no event is raised. Home and End move within the row, Prior and Next within
// the column, and other keys are ignored.
void TCustomGrid::NativeKeyDown(Word key, TShiftState shift) {
  int col = col_;
  int row = row_;
  switch (key) {
    case VK_UP:
      --row;
      break;
    case VK_DOWN:
      ++row;
      break;
    case VK_LEFT:
      --col;
      break;
    case VK_RIGHT:
      ++col;
      break;
    case VK_HOME:
      col = fixedCols_;
      break;
    case VK_END:
      col = colCount_ - 1;
      break;
    case VK_PRIOR:
      row = fixedRows_;
      break;
    case VK_NEXT:
      row = rowCount_ - 1;
      break;
    // Tab wraps past the last column to the first non-fixed column of the next row, and Shift+Tab
    // wraps the other way. On the last cell, Tab gives row == rowCount, which the clamp below
    // pulls back, so the current cell lands on (fixedCols, last row).
    case VK_TAB:
      if (!options_.Contains(goTabs)) return;
      if (shift.Contains(ssShift)) {
        if (--col < fixedCols_) {
          col = colCount_ - 1;
          --row;
        }
      } else if (++col >= colCount_) {
        col = fixedCols_;
        ++row;
      }
      break;
    default:
      return;
  }
  col = std::clamp(col, fixedCols_, colCount_ - 1);
  row = std::clamp(row, fixedRows_, rowCount_ - 1);
  FocusCell(col, row);
}

// Characters reach EditChar only while goEditing is set.
void TCustomGrid::NativeChar(char ch) {
  if (options_.Contains(goEditing)) EditChar(ch);
}

KRP_DEFINE_COMPONENT(TDrawGrid, [](auto& p) {
  p.Ordinal("Align", "TAlign", &TDrawGrid::Align, &TDrawGrid::SetAlign);
  p.Integer("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount);
  p.Ordinal("Color", "TColor", &TDrawGrid::Color, &TDrawGrid::SetColor);
  p.Integer("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth);
  p.Boolean("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing);
  p.Integer("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight);
  p.Boolean("Enabled", &TDrawGrid::Enabled, &TDrawGrid::SetEnabled);
  p.Integer("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols);
  p.Integer("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows);
  p.Object("Font", &TDrawGrid::Font, &TDrawGrid::SetFont);
  p.Ordinal("Options", "TGridOptions", &TDrawGrid::Options, &TDrawGrid::SetOptions);
  p.Boolean("ParentColor", &TDrawGrid::ParentColor, &TDrawGrid::SetParentColor);
  p.Boolean("ParentFont", &TDrawGrid::ParentFont, &TDrawGrid::SetParentFont);
  p.Object("PopupMenu", &TDrawGrid::PopupMenu, &TDrawGrid::SetPopupMenu);
  p.Integer("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount);
  p.Boolean("ShowHint", &TDrawGrid::ShowHint, &TDrawGrid::SetShowHint);
  p.Integer("TabOrder", &TDrawGrid::TabOrder, &TDrawGrid::SetTabOrder);
  p.Boolean("TabStop", &TDrawGrid::TabStop, &TDrawGrid::SetTabStop);
  p.Boolean("Visible", &TDrawGrid::Visible, &TDrawGrid::SetVisible);
  p.Event("OnClick", &TDrawGrid::OnClick);
  p.Event("OnDblClick", &TDrawGrid::OnDblClick);
  p.Event("OnDrawCell", &TDrawGrid::OnDrawCell);
  p.Event("OnEnter", &TDrawGrid::OnEnter);
  p.Event("OnExit", &TDrawGrid::OnExit);
  p.Event("OnKeyDown", &TDrawGrid::OnKeyDown);
  p.Event("OnKeyPress", &TDrawGrid::OnKeyPress);
  p.Event("OnKeyUp", &TDrawGrid::OnKeyUp);
  p.Event("OnMouseDown", &TDrawGrid::OnMouseDown);
  p.Event("OnMouseMove", &TDrawGrid::OnMouseMove);
  p.Event("OnMouseUp", &TDrawGrid::OnMouseUp);
  p.Event("OnSelectCell", &TDrawGrid::OnSelectCell);
})

TDrawGrid::TDrawGrid() = default;

// With DefaultDrawing on, the cell is filled with the brush Paint chose (clBtnFace for fixed
// cells, Color otherwise) before OnDrawCell runs, so the handler draws over the fill.
void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (defaultDrawing_) Canvas().FillRect(rect);
  OnDrawCell(this, col, row, rect, state);
}

KRP_DEFINE_COMPONENT(TStringGrid, [](auto&) {})

TStringGrid::TStringGrid() = default;

// The exception message carries both indexes.
void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
    throw EListError("Grid index out of range (" + std::to_string(col) + ", " +
                     std::to_string(row) + ")");
  }
}

// A cell never written returns empty without inserting an entry, so reading does not grow the map.
AnsiString TStringGrid::Cells(int col, int row) const {
  CheckCell(col, row);
  auto it = cells_.find({col, row});
  return it == cells_.end() ? AnsiString() : it->second;
}

void TStringGrid::SetCells(int col, int row, const AnsiString& value) {
  CheckCell(col, row);
  cells_[{col, row}] = value;
  Invalidate();
}

TObject* TStringGrid::Objects(int col, int row) const {
  CheckCell(col, row);
  auto it = objects_.find({col, row});
  return it == objects_.end() ? nullptr : it->second;
}

// Objects are not drawn, so no repaint is requested here.
void TStringGrid::SetObjects(int col, int row, TObject* object) {
  CheckCell(col, row);
  objects_[{col, row}] = object;
}

// Returns one entry per row, fixed rows included. An out-of-range column throws through Cells,
// because RowCount is at least 1.
std::vector<AnsiString> TStringGrid::Cols(int col) const {
  std::vector<AnsiString> lines;
  for (int r = 0; r < RowCount(); ++r) lines.push_back(Cells(col, r));
  return lines;
}

// Writes min(RowCount, lines.Count) cells starting at row 0. Extra lines are ignored, and rows
// past the end of lines keep their old texts.
void TStringGrid::SetCols(int col, const TStrings& lines) {
  for (int r = 0; r < RowCount() && r < lines.Count(); ++r) SetCells(col, r, lines.Get(r));
}

std::vector<AnsiString> TStringGrid::Rows(int row) const {
  std::vector<AnsiString> lines;
  for (int c = 0; c < ColCount(); ++c) lines.push_back(Cells(c, row));
  return lines;
}

void TStringGrid::SetRows(int row, const TStrings& lines) {
  for (int c = 0; c < ColCount() && c < lines.Count(); ++c) SetCells(c, row, lines.Get(c));
}

// Erasing entries outside the new bounds means a later enlargement shows empty cells rather than
// old texts. erase returns the next iterator, which keeps the loop valid.
void TStringGrid::SizeChanged(int, int) {
  // Cells outside the grid are gone, as the platform frees them.
  for (auto it = cells_.begin(); it != cells_.end();) {
    it = (it->first.first >= ColCount() || it->first.second >= RowCount()) ? cells_.erase(it)
                                                                           : std::next(it);
  }
  for (auto it = objects_.begin(); it != objects_.end();) {
    it = (it->first.first >= ColCount() || it->first.second >= RowCount()) ? objects_.erase(it)
                                                                           : std::next(it);
  }
}

// The text goes over the fill with a clear brush, inset 2 pixels. With DefaultDrawing off, only
// OnDrawCell draws.
void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TDrawGrid::DrawCell(col, row, rect, state);
  if (!DefaultDrawing()) return;
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsClear;
  canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
}

// Backspace (8) removes the whole last character. The walk steps by CharLengthAt in the active
// code page, so both bytes of a double-byte character go together. For "a" followed by a two-byte
// character, last ends at 1 and erase(1) leaves "a". Other control characters are ignored, and
// each byte of 32 or above is appended on its own.
void TStringGrid::EditChar(char ch) {
  AnsiString text = Cells(Col(), Row());
  if (ch == 8) {
    if (!text.empty()) {
      std::size_t at = 0;
      std::size_t last = 0;
      while (at < text.size()) {
        last = at;
        at += CharLengthAt(text, at, GetACP());
      }
      text.erase(last);
    }
  } else if (static_cast<unsigned char>(ch) >= 32) {
    text += ch;
  } else {
    return;
  }
  SetCells(Col(), Row(), text);
}

}  // namespace krp
