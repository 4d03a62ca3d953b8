#pragma once
// Grids: a table of cells with fixed (title) rows and columns and a current cell (Col,
// Row) that is always a non-fixed cell. Moving the current cell (arrow keys, Tab with
// goTabs, a click, or writing Col and Row) asks OnSelectCell, which may refuse, and then
// raises OnClick, as the platform's grids do. TDrawGrid leaves the drawing of cells to
// OnDrawCell; TStringGrid keeps a text per cell (Cells) and draws it. With goEditing,
// typing edits the current cell of a string grid (characters are added, Backspace removes
// the last one).
#include <map>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/StringList.h"

namespace krp {

enum TGridOption : std::uint8_t {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TSet<TGridOption>;
enum TGridDrawStateFlag : std::uint8_t { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
using TDrawCellEvent = TEvent<TObject*, int, int, const TRect&, TGridDrawState>;

class TCustomGrid : public TCustomControl {
  KRP_CLASS(TCustomGrid, TCustomControl)
  TCustomGrid();

  int ColCount() const { return colCount_; }
  void SetColCount(int value);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int value);
  // Raise EInvalidOperation unless less than the column / row count.
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  int Col() const { return col_; }
  void SetCol(int value) { FocusCell(value, row_); }
  int Row() const { return row_; }
  void SetRow(int value) { FocusCell(col_, value); }
  // Makes (col, row) the current cell when it is a non-fixed cell that OnSelectCell allows.
  bool FocusCell(int col, int row);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions value) { options_ = value; }

  TRect CellRect(int col, int row) const;
  // The cell under a client point; false when there is none.
  bool MouseToCell(int x, int y, int& col, int& row) const;

  unsigned DlgCode() const override;

  TSelectCellEvent OnSelectCell;
  TDrawCellEvent OnDrawCell;

 protected:
  virtual bool SelectCell(int col, int row);
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  virtual void EditChar(char /*ch*/) {}
  virtual void SizeChanged(int /*oldColCount*/, int /*oldRowCount*/) {}
  void Paint() override;
  void NativeMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  void NativeChar(char ch) override;

 private:
  void ClampCurrent();
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int col_ = 1;
  int row_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  std::map<int, int> colWidths_;
  std::map<int, int> rowHeights_;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
};

class TDrawGrid : public TCustomGrid {
  KRP_CLASS(TDrawGrid, TCustomGrid)
  TDrawGrid();
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool value) { defaultDrawing_ = value; }

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

 private:
  bool defaultDrawing_ = true;
};

class TStringGrid : public TDrawGrid {
  KRP_CLASS(TStringGrid, TDrawGrid)
  TStringGrid();
  // Empty for a cell never written; raise EListError outside the grid.
  AnsiString Cells(int col, int row) const;
  void SetCells(int col, int row, const AnsiString& value);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* object);
  // A column's or row's texts (a copy); writing puts the lines into the cells.
  std::vector<AnsiString> Cols(int col) const;
  void SetCols(int col, const TStrings& lines);
  std::vector<AnsiString> Rows(int row) const;
  void SetRows(int row, const TStrings& lines);

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void EditChar(char ch) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;

 private:
  void CheckCell(int col, int row) const;
  std::map<std::pair<int, int>, AnsiString> cells_;
  std::map<std::pair<int, int>, TObject*> objects_;
};

}  // namespace krp
