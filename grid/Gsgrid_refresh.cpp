#include "grid/Gsgrid.h"

void TGsCustomGridControl::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ > 0) return;
  RefreshArea(gaBody);
  if (options_.Contains(goHeader)) RefreshArea(gaHeader);
  if (options_.Contains(goIndicator)) RefreshArea(gaIndicator);
}

void TGsCustomGridControl::RefreshArea(TGridArea Area) {
  // The body always shows; every other area only with its option.
  const bool shown = Area == gaBody || (Area == gaFooter && options_.Contains(goFooter)) ||
                     (Area == gaHeader && options_.Contains(goHeader)) ||
                     (Area == gaIndicator && options_.Contains(goIndicator)) ||
                     (Area == gaInput && options_.Contains(goInput));
  if (shown) RedrawRect(GetAreaRect(Area));
}

void TGsCustomGridControl::RefreshCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::RefreshColumn(TGsCustomColumn* Column, TGridArea Area) {
  if (IsUpdating() || Column == nullptr) return;
  // Whether the area is shown is not asked: a column part repaints its own strip.
  TRect r = GetAreaRect(Area);
  r.left = Column->Left() - (Column->Position() >= fixedCols_ ? HorzPos() : 0);
  r.right = r.left + Column->Width();
  RedrawRect(r);
}

void TGsCustomGridControl::RefreshColumnSlide(TGsCustomColumn* Column) { (void)Column;}

void TGsCustomGridControl::RefreshFromColumn(TGsCustomColumn* Column) { (void)Column;}

void TGsCustomGridControl::RefreshIndicator(int ARow) { (void)ARow;}

void TGsCustomGridControl::RefreshRow(int ARow, bool Inner) { (void)ARow; (void)Inner;}

void TGsCustomGridControl::RefreshRowGrid(int ARow) { (void)ARow;}

void TGsCustomGridControl::RefreshSlide(int ARow, bool Inner) { (void)ARow; (void)Inner;}

void TGsCustomGridControl::RefreshRange(int Row1, int Row2) { (void)Row1; (void)Row2;}

void TGsCustomGridControl::RefreshRect(const TRect& Rect) { (void)Rect;}

void TGsCustomGridControl::RefreshSelectedCells() {}

void TGsCustomGridControl::RefreshSelectedSlides() {}

void TGsCustomGridControl::RefreshVisibleRows(int FromRow, int ToRow) { (void)FromRow; (void)ToRow;}

void TGsCustomGridControl::ResetView() {}

void TGsCustomGridControl::SortColumn(TGsCustomColumn* Column, bool Ascending) { (void)Column; (void)Ascending;}

void TGsCustomGridControl::Resort() {}

void TGsCustomGridControl::BestFitColumn(int ACol, TBestFitMode Mode, bool VisibleOnly) { (void)ACol; (void)Mode; (void)VisibleOnly;}

void TGsCustomGridControl::BestFitColumns(TBestFitMode Mode) { (void)Mode;}

void TGsCustomGridControl::BestFitRow(int ARow) { (void)ARow;}

void TGsCustomGridControl::ExpandColumn(TGsCustomColumn* Column, int Delta, bool HeaderOnly) { (void)Column; (void)Delta; (void)HeaderOnly;}

bool TGsCustomGridControl::CanMoveRow(int FromRow, int ToRow) { (void)FromRow; (void)ToRow; return false; }

void TGsCustomGridControl::DoColumnChange(TObject* Sender, TGsCustomColumn* Column, TColumnChangeKind ChangeKind, int Value) { (void)Sender; (void)Column; (void)ChangeKind; (void)Value;}

void TGsCustomGridControl::DoColumnsRepaint(TObject* Sender, TColumnsOperation Operation, int Value1, int Value2) { (void)Sender; (void)Operation; (void)Value1; (void)Value2;}

void TGsCustomGridControl::DoColumnsChange(TObject* Sender, TColumnsOperation Operation, int Value1, int Value2) { (void)Sender; (void)Operation; (void)Value1; (void)Value2;}

void TGsCustomGridControl::ColumnsChange(TColumnsOperation Operation, int Value1, int Value2) { (void)Operation; (void)Value1; (void)Value2;}

void TGsCustomGridControl::DoUpdateColumns() {
  if (onUpdateColumns_) onUpdateColumns_(this);
}

void TGsCustomGridControl::DoAfterEdit(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoAfterRowMove(int FromPos, int ToPos) { (void)FromPos; (void)ToPos;}

void TGsCustomGridControl::DoAfterSort(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoApplyCell(int ACol, int ARow, String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoApplyEditText(int ACol, int ARow, String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoBeforeEdit(int ACol, int ARow, bool& Accept) { (void)ACol; (void)ARow; (void)Accept;}

void TGsCustomGridControl::DoBeforeSelect(int ACol, int ARow, bool& Accept) { (void)ACol; (void)ARow; (void)Accept;}

void TGsCustomGridControl::DoCellClick(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoCellDblClick(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoCellColoring(int ACol, int ARow, TColor& CellColor, TColor& GridColor, TCellState CellState) { (void)ACol; (void)ARow; (void)CellColor; (void)GridColor; (void)CellState;}

void TGsCustomGridControl::DoCellHint(int ACol, int ARow, String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoCellShowing(int ACol, int ARow, bool& Showing) { (void)ACol; (void)ARow; (void)Showing;}

void TGsCustomGridControl::DoChange(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoChangeRowHeight(int Index, int Height) { (void)Index; (void)Height;}

void TGsCustomGridControl::DoColumnFooterValue(int ACol, double& Value) { (void)ACol; (void)Value;}

void TGsCustomGridControl::DoFooterCalculate(int ACol, double& Value) { (void)ACol; (void)Value;}

void TGsCustomGridControl::DoColumnMove(int ACol, int FromPos, int ToPos) { (void)ACol; (void)FromPos; (void)ToPos;}

void TGsCustomGridControl::DoColumnResize(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoCustomDrawCell(int ACol, int ARow, const TRect& CellRect, TCellState CellState) { (void)ACol; (void)ARow; (void)CellRect; (void)CellState;}

void TGsCustomGridControl::DoCustomDrawHeader(int Index, const TRect& Rect) { (void)Index; (void)Rect;}

void TGsCustomGridControl::DoCustomDrawFooter(int Index, const TRect& Rect) { (void)Index; (void)Rect;}

void TGsCustomGridControl::DoDataChange(TDataChange AChangeType, int AIndex) { (void)AChangeType; (void)AIndex;}

void TGsCustomGridControl::DoDeselectCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoDrawCellBackground(int ACol, int ARow, const TRect& CellRect, TCellState CellState, bool& DefaultDrawing) { (void)ACol; (void)ARow; (void)CellRect; (void)CellState; (void)DefaultDrawing;}

void TGsCustomGridControl::DoEdit(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoEditAccept(int ACol, int ARow, const String& Value, bool& Accept) { (void)ACol; (void)ARow; (void)Value; (void)Accept;}

void TGsCustomGridControl::DoEditEnter() {}

void TGsCustomGridControl::DoEditExit() {}

void TGsCustomGridControl::DoEditText(int ACol, int ARow, String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::DoEndEditing(int ACol, int ARow, String& Value, bool& Accept) { (void)ACol; (void)ARow; (void)Value; (void)Accept;}

void TGsCustomGridControl::DoFooterClick(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoHeaderClick(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoHeaderDblClick(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoInputAccept(bool& Accept) { (void)Accept;}

void TGsCustomGridControl::DoInputAdded() {}

void TGsCustomGridControl::DoInputSelectCell(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoLoadProgress(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoMeasuringRowHeight(int Index, int& RowHeight) { (void)Index; (void)RowHeight;}

void TGsCustomGridControl::DoPostDraw() {}

void TGsCustomGridControl::DoRowMove(int FromPos, int ToPos, bool& Accept) { (void)FromPos; (void)ToPos; (void)Accept;}

void TGsCustomGridControl::DoSelectCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DoSelectionMove(int& ACol, int ARow, TMoveSelectionKey Key) { (void)ACol; (void)ARow; (void)Key;}

void TGsCustomGridControl::DoSlideChange(int ACol) { (void)ACol;}

void TGsCustomGridControl::DoSlideColoring(int Index, TColor& SlideColor, TColor& GridColor, TSlideState SlideState) { (void)Index; (void)SlideColor; (void)GridColor; (void)SlideState;}

void TGsCustomGridControl::DoSortColumn(int ACol, bool Ascending) { (void)ACol; (void)Ascending;}

void TGsCustomGridControl::DoMouseEnter() {}

void TGsCustomGridControl::DoMouseLeave() {}
