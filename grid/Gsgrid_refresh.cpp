// Keeping the screen current with the least repainting: update control, the refresh of one area, cell, column,
// row, slide or range, sorting, best fit, the reactions to the column collection, and the event raisers.

#include <algorithm>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"

// ---- Update control -----------------------------------------------------------------------------------------

// An unmatched EndUpdate repaints too, and leaves the count at 0.
void TGsCustomGridControl::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ > 0) return;
  RefreshArea(gaBody);
  if (options_.Contains(goHeader)) RefreshArea(gaHeader);
  if (options_.Contains(goIndicator)) RefreshArea(gaIndicator);
  UpdateVertScrollBar();
}

// ---- Refresh --------------------------------------------------------------------------------------------------

void TGsCustomGridControl::InvalidateArea(const TRect& Rect) {
  if (!HandleAllocated()) return;
  const RECT r = Rect;
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsCustomGridControl::ValidateArea(const TRect& Rect) {
  if (!HandleAllocated()) return;
  const RECT r = Rect;
  ValidateRect(Handle(), &r);
}

void TGsCustomGridControl::RefreshArea(TGridArea Area) {
  // The body always shows; every other area only with its option.
  const bool shown = Area == gaBody || (Area == gaFooter && options_.Contains(goFooter)) ||
                     (Area == gaHeader && options_.Contains(goHeader)) ||
                     (Area == gaIndicator && options_.Contains(goIndicator)) ||
                     (Area == gaInput && options_.Contains(goInput));
  if (shown) RedrawRect(GetAreaRect(Area));
}

// A cell out of view has nothing on screen to repaint: a check that updates thousands of rows below the view
// costs one lookup each.
void TGsCustomGridControl::RefreshCell(int ACol, int ARow) {
  if (!CellBounds(ACol, ARow) || ARow < topRow_ || !GetRowVisible(ARow) || RowStartsBelowClient(ARow)) return;
  TRect r = CellRect(ACol, ARow);
  r.right += gridSpace_[lpBottom];
  r.bottom += gridSpace_[lpBottom];
  RedrawRect(r);
}

void TGsCustomGridControl::RefreshColumn(TGsCustomColumn* Column, TGridArea Area) {
  if (IsUpdating() || Column == nullptr) return;
  // Whether the area is shown is not asked: a column part repaints its own strip.
  TRect r = GetAreaRect(Area);
  r.left = Column->Left() - (Column->Position() >= fixedCols_ ? HorzPos() : 0);
  r.right = r.left + Column->Width();
  RedrawRect(r);
}

void TGsCustomGridControl::RefreshColumnSlide(TGsCustomColumn* /*Column*/) { Invalidate(); }

void TGsCustomGridControl::RefreshFromColumn(TGsCustomColumn* Column) {
  InvalidateArea(TRect{Column->Left() - HorzPos(), 0, ClientWidth(), ClientHeight()});
}

void TGsCustomGridControl::RefreshIndicator(int ARow) {
  if (ARow < 0 || ARow > GetRowCount() - 1) return;
  TRect r = GetRowRect(ARow);
  r.top -= gridSpace_[lpTop];
  r.bottom += gridSpace_[lpBottom];
  r.left = 0;
  r.right = GetIndicatorRect().right;
  InvalidateArea(r);
}

// Inner repaints only the row's one-pixel frame: a change of the selection flag alone shows there.
void TGsCustomGridControl::RefreshRow(int ARow, bool Inner) {
  if (!RowExist(ARow) || ARow < topRow_ || ARow > lastPaintedRow_) return;
  const TRect row = GetRowRect(ARow);
  const TRect r{0, row.top, GetBodyRect().right, row.bottom};
  InvalidateArea(r);
  if (Inner) ValidateArea(TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
}

void TGsCustomGridControl::RefreshRowGrid(int ARow) {
  if (RowStartsBelowClient(ARow)) return;
  const TRect row = gridStyle_ == gsSlides ? GetSlideRect(ARow) : GetRowRect(ARow);
  InvalidateArea(TRect{row.left, row.bottom - 1, row.right, row.bottom - 1 + gridSpace_[lpBottom]});
}

void TGsCustomGridControl::RefreshSlide(int ARow, bool Inner) {
  const TRect r = GetSlideRect(ARow);
  InvalidateArea(r);
  if (Inner) ValidateArea(TRect{r.left + 3, r.top + 4, r.right - 3, r.bottom - 4});
}

void TGsCustomGridControl::RefreshRange(int Row1, int Row2) {
  const int r1 = std::min(Row1, Row2);
  const int r2 = std::max(Row1, Row2);
  int top;
  int bottom;
  if (gridStyle_ == gsSlides) {
    top = GetSlideTop(r1);
    bottom = GetSlideTop(r2) + slideSize_;
  } else {
    top = GetRowTop(r1);
    bottom = GetRowTop(r2) + GetRowHeight(r2);
  }
  InvalidateArea(TRect{0, top, GetBodyRect().right, bottom});
}

void TGsCustomGridControl::RefreshRect(const TRect& Rect) { InvalidateArea(Rect); }

// The selected rows from TopRow to the first row past the view, each through Refresh.
void TGsCustomGridControl::RefreshSelectedRows(void (TGsCustomGridControl::*Refresh)(int, bool)) {
  const int last = topRow_ + GetVisibleCount(false);
  for (int r = topRow_, n = GetRowCount(); r < n && r <= last; ++r) {
    if (GetSelected(r)) (this->*Refresh)(r, false);
  }
}

void TGsCustomGridControl::RefreshSelectedCells() {
  if (inputSelected_) RefreshArea(gaInput);
  if (columns_->GetCount() == 0 || GetRowCount() == 0) return;
  if (!options_.Contains(goSelectFullRow)) {
    RefreshCell(selectedColumn_, selectedRow_);
    return;
  }
  RefreshSelectedRows(&TGsCustomGridControl::RefreshRow);
}

void TGsCustomGridControl::RefreshSelectedSlides() {
  if (columns_->GetCount() == 0 || GetRowCount() == 0) return;
  RefreshSelectedRows(&TGsCustomGridControl::RefreshSlide);
}

void TGsCustomGridControl::RefreshVisibleRows(int FromRow, int ToRow) {
  if (RowStartsBelowClient(FromRow)) return;
  TRect r = gridStyle_ == gsSlides ? GetSlideRect(FromRow) : GetRowRect(FromRow);
  const int bodyBottom = GetBodyRect().bottom;
  for (int row = FromRow; row < ToRow && r.bottom < bodyBottom; ++row) {
    r.bottom += GetActualRowHeight(row) + gridSpace_[lpBottom];
  }
  InvalidateArea(r);
}

void TGsCustomGridControl::ResetView() {
  topRow_ = 0;
  VertScrollBar()->SetPosition(0);
}

// ---- Sorting --------------------------------------------------------------------------------------------------

void TGsCustomGridControl::SortColumn(TGsCustomColumn* Column, bool /*Ascending*/) {
  if (Column == nullptr || !Column->Options().Contains(coCanSort)) return;
  EndEditing();
  sortedColumn_ = Column;
  DoSortColumn(columns_->IndexOf(Column), Column->SortKind() == skAscending);
}

void TGsCustomGridControl::Resort() {
  if (sortedColumn_ != nullptr) SortColumn(sortedColumn_, sortedColumn_->SortKind() == skAscending);
}

// ---- Best fit -------------------------------------------------------------------------------------------------

// Loads the display with what the cell paints: the column's font, the text as OnApplyCell and the cell
// formatting leave it.
void TGsCustomGridControl::PrepareMeasure(TGsCustomColumn* Column, int ACol, int ARow) {
  TColumnDisplay* display = Column->Display();
  Canvas()->Font()->Assign(Column->Font());
  const TCellState state = GetCellState(ACol, ARow);
  String text = GetDrawText(ACol, ARow);
  DoApplyCell(ACol, ARow, text);
  display->AsString = text;
  ApplyCellFormating(ACol, ARow, text, state);
}

void TGsCustomGridControl::BestFitColumn(int ACol, TBestFitMode Mode, bool VisibleOnly) {
  TGsCustomColumn* column = columns_->GetItem(ACol);
  TColumnDisplay* display = column->Display();
  display->Canvas = Canvas();
  int width = 8;
  if (Mode != bfCells) {
    styleDisplay_->Canvas = Canvas();
    styleDisplay_->Canvas->Font()->Assign(Font());
    width = styleDisplay_->GetHeaderContentWidth(column);
  }
  if (Mode != bfHeader) {
    for (int row = 0, n = GetRowCount(); row < n; ++row) {
      if (VisibleOnly && !GetRowVisible(row)) continue;
      display->ClientRect = TRect{0, 0, column->Width(), GetRowHeight(row)};
      PrepareMeasure(column, ACol, row);
      width = std::max(width, display->GetContentWidth());
    }
  }
  column->SetWidth(2 * column->Padding() + width + 5);
}

void TGsCustomGridControl::BestFitColumns(TBestFitMode Mode) {
  for (int i = 0; i < columns_->GetCount(); ++i) BestFitColumn(i, Mode, true);
}

void TGsCustomGridControl::BestFitRow(int ARow) {
  int height = rowSize_;
  for (int i = 0; i < columns_->GetCount(); ++i) {
    TGsCustomColumn* column = columns_->GetItem(i);
    if (!column->Visible()) continue;
    TColumnDisplay* display = column->Display();
    display->Canvas = Canvas();
    display->Level = GetRowLevel(ARow);
    display->ClientRect = TRect{0, 0, column->Width() + gridSpace_[lpLeft] - gridSpace_[lpRight], rowSize_};
    PrepareMeasure(column, i, ARow);
    TSize size{0, 0};
    display->GetTextSize(size);
    height = std::max(height, static_cast<int>(size.cy));
  }
  SetRowHeight(ARow, height);
}

// ---- Column notifications -------------------------------------------------------------------------------------

// The strip right of the column moves with its edge instead of being repainted.
void TGsCustomGridControl::ExpandColumn(TGsCustomColumn* Column, int Delta, bool HeaderOnly) {
  RefreshColumn(Column, gaNone);
  if (!HandleAllocated()) return;
  const int left = Column->Left() - (Column->Position() >= fixedCols_ ? HorzPos() : 0);
  const RECT strip{left + Column->Width(), 0, ClientWidth(), HeaderOnly ? headerSize_ : ClientHeight()};
  if (strip.left >= strip.right) return;
  ScrollWindowEx(Handle(), Delta, 0, &strip, &strip, nullptr, nullptr, SW_INVALIDATE);
  // The header filler right of the last column is one piece drawn to the client edge: its end moved with the
  // scroll, so it is painted again whole.
  const int columnsEnd = GetHeaderRect().right;
  if (gridStyle_ == gsReport && options_.Contains(goHeader) && columnsEnd < ClientWidth()) {
    InvalidateArea(TRect{columnsEnd, 0, ClientWidth(), headerSize_});
  }
}

bool TGsCustomGridControl::CanMoveRow(int FromRow, int ToRow) {
  bool accept = true;
  DoRowMove(FromRow, ToRow, accept);
  return accept;
}

void TGsCustomGridControl::DoColumnChange(TObject* /*Sender*/, TGsCustomColumn* Column, TColumnChangeKind ChangeKind,
                                          int Value) {
  if (!HandleAllocated()) return;
  if (ChangeKind == ccInputChange) {
    RefreshColumn(Column, gaInput);
    return;
  }
  const bool moves =
      ChangeKind == ccPosition || ChangeKind == ccSorted || ChangeKind == ccVisible || ChangeKind == ccWidth;
  if (moves && (gridState_.Contains(gtEdit) || gridState_.Contains(gtInput))) RefreshCellEditor();
  const int index = columns_->IndexOf(Column);
  switch (ChangeKind) {
    case ccPosition:
      DoColumnMove(index, Value, Column->Position());
      Invalidate();
      break;
    case ccVisible:
      UpdateHorzScrollBar();
      Invalidate();
      break;
    case ccUndefined: RefreshColumn(Column, gaNone); break;
    case ccSlideChanged:
      RefreshColumnSlide(Column);
      DoSlideChange(index);
      break;
    case ccUnsorted:
      RefreshColumn(Column, gaHeader);
      if (appearanceOptions_.Contains(aoIndicateSortedColumn)) RefreshColumn(Column, gaBody);
      if (Column == sortedColumn_) sortedColumn_ = nullptr;
      break;
    case ccWidth:
      if (!IsUpdating()) ExpandColumn(Column, Value, gridStyle_ == gsSlides);
      DoColumnResize(index);
      UpdateHorzScrollBar();
      break;
    case ccSorted:
    case ccSortTypeChange:
      if (Column->Sorted()) {
        RefreshColumn(Column, gaHeader);
        SortColumn(Column, Column->SortKind() == skAscending);
      }
      break;
    case ccFieldName:
    case ccInputChange: break;
  }
}

void TGsCustomGridControl::DoColumnsRepaint(TObject* /*Sender*/, TColumnsOperation Operation, int /*Value1*/,
                                            int /*Value2*/) {
  if (Operation != TColumnsOperation::opClear) RefreshCellEditor();
  Invalidate();
}

void TGsCustomGridControl::DoColumnsChange(TObject* /*Sender*/, TColumnsOperation Operation, int Value1, int Value2) {
  ColumnsChange(Operation, Value1, Value2);
  if (Value1 == -1) return;
  switch (Operation) {
    case TColumnsOperation::opDelete: DoDataChange(dcColumnDeleted, Value1); break;
    case TColumnsOperation::opInsert: DoDataChange(dcColumnInserted, Value1); break;
    default: DoDataChange(dcColumnAdded, Value1); break;
  }
}

// A deleted column may be the one being edited: the edit closes before the range shrinks under it.
void TGsCustomGridControl::ColumnsChange(TColumnsOperation Operation, int /*Value1*/, int /*Value2*/) {
  if (Operation == TColumnsOperation::opDelete || Operation == TColumnsOperation::opClear) EndEditing();
  UpdateHorzScrollBar();
}

void TGsCustomGridControl::DoUpdateColumns() {
  if (onUpdateColumns_) onUpdateColumns_(this);
}

// ---- Event raisers --------------------------------------------------------------------------------------------

void TGsCustomGridControl::DoAfterEdit(int ACol, int ARow, const String& Value) {
  if (OnAfterEdit) OnAfterEdit(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoAfterRowMove(int FromPos, int ToPos) {
  if (OnAfterRowMove) OnAfterRowMove(this, FromPos, ToPos);
}

void TGsCustomGridControl::DoAfterSort(int ACol) {
  if (OnAfterSort) OnAfterSort(this, ACol);
}

void TGsCustomGridControl::DoApplyCell(int ACol, int ARow, String& Value) {
  if (OnApplyCell) OnApplyCell(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoApplyEditText(int ACol, int ARow, String& Value) {
  if (OnApplyEditText) OnApplyEditText(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoBeforeEdit(int ACol, int ARow, bool& Accept) {
  if (OnBeforeEdit) OnBeforeEdit(this, ACol, ARow, Accept);
}

void TGsCustomGridControl::DoBeforeSelect(int ACol, int ARow, bool& Accept) {
  if (OnBeforeSelect) OnBeforeSelect(this, ACol, ARow, Accept);
}

void TGsCustomGridControl::DoCellClick(int ACol, int ARow) {
  if (OnCellClick) OnCellClick(this, ACol, ARow);
}

void TGsCustomGridControl::DoCellDblClick(int ACol, int ARow) {
  if (OnCellDblClick) OnCellDblClick(this, ACol, ARow);
}

void TGsCustomGridControl::DoCellColoring(int ACol, int ARow, TColor& CellColor, TColor& GridColor,
                                          TCellState CellState) {
  if (OnCellColoring) OnCellColoring(this, ACol, ARow, CellColor, GridColor, CellState);
}

void TGsCustomGridControl::DoCellHint(int ACol, int ARow, String& Value) {
  if (OnCellHint) OnCellHint(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoCellShowing(int ACol, int ARow, bool& Showing) {
  if (OnCellShowing) OnCellShowing(this, ACol, ARow, Showing);
}

void TGsCustomGridControl::DoChange(int ACol, int ARow) {
  if (OnChange) OnChange(this, ACol, ARow);
}

void TGsCustomGridControl::DoChangeRowHeight(int Index, int Height) {
  if (OnChangeRowHeight) OnChangeRowHeight(this, Index, Height);
}

void TGsCustomGridControl::DoColumnFooterValue(int ACol, double& Value) {
  if (OnColumnFooterValue) OnColumnFooterValue(this, ACol, Value);
}

void TGsCustomGridControl::DoFooterCalculate(int ACol, double& Value) {
  if (OnFooterCalculate) OnFooterCalculate(this, ACol, Value);
}

void TGsCustomGridControl::DoColumnMove(int ACol, int FromPos, int ToPos) {
  if (OnColumnMove) OnColumnMove(this, ACol, FromPos, ToPos);
}

void TGsCustomGridControl::DoColumnResize(int ACol) {
  if (OnColumnResize) OnColumnResize(this, ACol);
}

void TGsCustomGridControl::DoCustomDrawCell(int ACol, int ARow, const TRect& CellRect, TCellState CellState) {
  if (OnCustomDrawCell) OnCustomDrawCell(this, ACol, ARow, CellRect, CellState);
}

void TGsCustomGridControl::DoCustomDrawHeader(int Index, const TRect& Rect) {
  if (OnCustomDrawHeader) OnCustomDrawHeader(this, Index, Rect);
}

void TGsCustomGridControl::DoCustomDrawFooter(int Index, const TRect& Rect) {
  if (OnCustomDrawFooter) OnCustomDrawFooter(this, Index, Rect);
}

void TGsCustomGridControl::DoDataChange(TDataChange AChangeType, int AIndex) {
  if (OnDataChange) OnDataChange(this, AChangeType, AIndex);
}

void TGsCustomGridControl::DoDeselectCell(int ACol, int ARow) {
  if (OnDeselectCell) OnDeselectCell(this, ACol, ARow);
}

void TGsCustomGridControl::DoDrawCellBackground(int ACol, int ARow, const TRect& CellRect, TCellState CellState,
                                                bool& DefaultDrawing) {
  if (OnDrawCellBackground) OnDrawCellBackground(this, ACol, ARow, CellRect, CellState, DefaultDrawing);
}

void TGsCustomGridControl::DoEdit(int ACol, int ARow, const String& Value) {
  if (OnEdit) OnEdit(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoEditAccept(int ACol, int ARow, const String& Value, bool& Accept) {
  if (OnEditAccept) OnEditAccept(this, ACol, ARow, Value, Accept);
}

void TGsCustomGridControl::DoEditEnter() {
  if (OnEditEnter) OnEditEnter(this);
}

void TGsCustomGridControl::DoEditExit() {
  if (OnEditExit) OnEditExit(this);
}

void TGsCustomGridControl::DoEditText(int ACol, int ARow, String& Value) {
  if (OnEditText) OnEditText(this, ACol, ARow, Value);
}

void TGsCustomGridControl::DoEndEditing(int ACol, int ARow, String& Value, bool& Accept) {
  if (OnEndEditing) OnEndEditing(this, ACol, ARow, Value, Accept);
}

void TGsCustomGridControl::DoFooterClick(int ACol) {
  if (OnFooterClick) OnFooterClick(this, ACol);
}

void TGsCustomGridControl::DoHeaderClick(int ACol) {
  if (OnHeaderClick) OnHeaderClick(this, ACol);
}

void TGsCustomGridControl::DoHeaderDblClick(int ACol) {
  if (OnHeaderDblClick) OnHeaderDblClick(this, ACol);
}

void TGsCustomGridControl::DoInputAccept(bool& Accept) {
  if (OnInputAccept) OnInputAccept(this, Accept);
}

void TGsCustomGridControl::DoInputAdded() {
  if (OnInputAdded) OnInputAdded(this);
}

void TGsCustomGridControl::DoInputSelectCell(int ACol) {
  if (OnInputSelectCell) OnInputSelectCell(this, ACol);
}

void TGsCustomGridControl::DoLoadProgress(int ACol, int ARow) {
  if (OnLoadProgress) OnLoadProgress(this, ACol, ARow);
}

void TGsCustomGridControl::DoMeasuringRowHeight(int Index, int& RowHeight) {
  if (OnMeasuringRowHeight) OnMeasuringRowHeight(this, Index, RowHeight);
}

void TGsCustomGridControl::DoPostDraw() {
  if (OnPostDraw) OnPostDraw(this);
}

void TGsCustomGridControl::DoRowMove(int FromPos, int ToPos, bool& Accept) {
  if (OnRowMove) OnRowMove(this, FromPos, ToPos, Accept);
}

void TGsCustomGridControl::DoSelectCell(int ACol, int ARow) {
  if (OnSelectCell) OnSelectCell(this, ACol, ARow);
}

void TGsCustomGridControl::DoSelectionMove(int& ACol, int ARow, TMoveSelectionKey Key) {
  if (OnSelectionMove) OnSelectionMove(this, ACol, ARow, Key);
}

void TGsCustomGridControl::DoSlideChange(int ACol) {
  if (OnSlideChange) OnSlideChange(this, ACol);
}

void TGsCustomGridControl::DoSlideColoring(int Index, TColor& SlideColor, TColor& GridColor, TSlideState SlideState) {
  if (OnSlideColoring) OnSlideColoring(this, Index, SlideColor, GridColor, SlideState);
}

void TGsCustomGridControl::DoSortColumn(int ACol, bool Ascending) {
  if (OnSortColumn) OnSortColumn(this, ACol, Ascending);
}

void TGsCustomGridControl::DoMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TGsCustomGridControl::DoMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
