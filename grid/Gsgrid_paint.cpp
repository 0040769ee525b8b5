#include "grid/Gsgrid.h"

TColor TGsCustomGridControl::GetActualCellColor(int ACol, int ARow) { return GetCellColor(ACol, ARow); }

TColor TGsCustomGridControl::GetActualCellFontColor(int ACol, int ARow) {
  (void)ARow;
  return columns_->GetItem(ACol)->Font()->Color();
}

bool TGsCustomGridControl::IsCellHighlighted(int ACol, int ARow) {
  (void)ACol;
  (void)ARow;
  return false;
}

TColor TGsCustomGridControl::GetCellColor(int ACol, int ARow) {
  (void)ARow;
  return columns_->GetItem(ACol)->Color();
}

void TGsCustomGridControl::GetCellHint(int ACol, int ARow, String& Hint) { (void)ACol; (void)ARow; (void)Hint;}

TCellState TGsCustomGridControl::GetCellState(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

bool TGsCustomGridControl::Focused() { return false; }

void TGsCustomGridControl::Paint() {}

void TGsCustomGridControl::PaintReport() {}

void TGsCustomGridControl::PaintReportParts() {}

void TGsCustomGridControl::PaintReportRows() {}

void TGsCustomGridControl::PaintSlides() {}

void TGsCustomGridControl::PaintSlidesParts() {}

void TGsCustomGridControl::PaintSlidesRows() {}

void TGsCustomGridControl::DrawCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

bool TGsCustomGridControl::DrawCellData(int ACol, int ARow, TCellState CellState) { (void)ACol; (void)ARow; (void)CellState; return false; }

void TGsCustomGridControl::DrawRowIndicator(int ARow, bool Current, bool Selected) { (void)ARow; (void)Current; (void)Selected;}

bool TGsCustomGridControl::IsCellEmpty(int ACol, int ARow) { (void)ACol; (void)ARow; return false; }

void TGsCustomGridControl::SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display) { (void)ACol; (void)ARow; (void)Display;}

void TGsCustomGridControl::DrawEmptyCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::DrawGrid(int ACol, int ARow, const TRect& Rect, TColor Color) { (void)ACol; (void)ARow; (void)Rect; (void)Color;}

void TGsCustomGridControl::DrawFocusCell() {}

void TGsCustomGridControl::DrawHeaders() {}

void TGsCustomGridControl::DrawSlideCaption(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::SetClipCellRect(const TRect& Rect) { (void)Rect;}

void TGsCustomGridControl::DoHeaderDraw(TObject* Sender, int Index, const TRect& Rect) { (void)Sender; (void)Index; (void)Rect;}

void TGsCustomGridControl::DoFooterDraw(TObject* Sender, int Index, const TRect& Rect) { (void)Sender; (void)Index; (void)Rect;}
