#include "grid/Gsgrid.h"

TRect TGsCustomGridControl::GetBodyRect() {
  const int headerHeight = options_.Contains(goHeader) ? headerSize_ : 0;
  if (gridStyle_ == gsSlides) {
    TRect r = ClientRect();
    r.top += headerHeight;
    return r;
  }
  TRect r;
  r.left = GetIndicatorWidth();
  r.top = headerHeight + (options_.Contains(goInput) ? InputStripHeight() : 0);
  r.right = std::min(columns_->GetClientWidth() + r.left - HorzPos(), ClientWidth());
  r.bottom = ClientHeight() - (options_.Contains(goFooter) ? FooterStripHeight() : 0);
  return r;
}

TRect TGsCustomGridControl::GetHeaderRect() {
  const int left = GetIndicatorWidth();
  return TRect{left, 0, columns_->GetClientWidth() + left - HorzPos(), headerSize_};
}

TRect TGsCustomGridControl::GetFooterRect() {
  if (gridStyle_ == gsSlides) return TRect{0, 0, 0, 0};
  const int left = GetIndicatorWidth();
  return TRect{left, ClientHeight() - FooterStripHeight(), columns_->GetClientWidth() + left - HorzPos(),
               ClientHeight()};
}

TRect TGsCustomGridControl::GetInputRect() {
  const int left = GetIndicatorWidth();
  const int top = options_.Contains(goHeader) ? headerSize_ : 0;
  return TRect{left, top, columns_->GetClientWidth() + left - HorzPos(), top + InputStripHeight()};
}

TRect TGsCustomGridControl::GetInputCellRect(int ACol) { (void)ACol; return {}; }

TRect TGsCustomGridControl::GetIndicatorRect() { return {}; }

TRect TGsCustomGridControl::GetScrollRect() { return {}; }

void TGsCustomGridControl::GetFixedColumnsRect(TRect& Rect) { (void)Rect;}

TRect TGsCustomGridControl::GetCaptionRect() { return {}; }

TRect TGsCustomGridControl::GetEditingRect() { return {}; }

TRect TGsCustomGridControl::GetRowRect(int ARow) { (void)ARow; return {}; }

int TGsCustomGridControl::GetRowTop(int ARow) { (void)ARow; return 0; }

TRect TGsCustomGridControl::GetSlideRect(int ARow) { (void)ARow; return {}; }

int TGsCustomGridControl::GetSlideTop(int ARow) { (void)ARow; return 0; }

void TGsCustomGridControl::GetCellRect(int ACol, int ARow, TRect& Rect) { (void)ACol; (void)ARow; (void)Rect;}

int TGsCustomGridControl::GetCellTop(int ACol, int ARow) { (void)ACol; (void)ARow; return 0; }

int TGsCustomGridControl::GetActualRowHeight(int ARow) { (void)ARow; return 0; }

void TGsCustomGridControl::RecalculateGridSpace() {
  gridSpace_ = {};
  if (options_.Contains(goGrid)) {
    const bool threeD = appearanceOptions_.Contains(ao3DGridLines);
    if (gridLinesStyle_ != lsHorizontalOnly && gridLinesStyle_ != lsActiveHorzOnly) {
      gridSpace_[lpRight] = 1;
      if (threeD) gridSpace_[lpLeft] = 1;
    }
    if (gridLinesStyle_ != lsVerticalOnly) {
      gridSpace_[lpBottom] = 1;
      if (threeD) gridSpace_[lpTop] = 1;
    }
  }
  gridSpace_[lpTopBottom] = gridSpace_[lpTop] + gridSpace_[lpBottom];
}

void TGsCustomGridControl::ExcludeGrid(TRect& Rect) const { (void)Rect;}

int TGsCustomGridControl::GetInnerWidth() {
  return ClientWidth() - (gridStyle_ == gsReport && options_.Contains(goIndicator) ? 12 : 0);
}

int TGsCustomGridControl::GetVisibleCount(bool IncludeAbove) { (void)IncludeAbove; return 0; }

int TGsCustomGridControl::GetLastRow() { return 0; }

int TGsCustomGridControl::GetLastRowInView(int Count) { (void)Count; return 0; }

int TGsCustomGridControl::GetRowsInRange(int Row1, int Row2) { (void)Row1; (void)Row2; return 0; }

bool TGsCustomGridControl::IsRowInView(int ARow) { (void)ARow; return false; }

int TGsCustomGridControl::GetFirstVisible(int FromRow) { (void)FromRow; return 0; }

int TGsCustomGridControl::GetLastVisible(int FromRow) { (void)FromRow; return 0; }

bool TGsCustomGridControl::CellBounds(int ACol, int ARow) { (void)ACol; (void)ARow; return false; }

bool TGsCustomGridControl::RowExist(int ARow) { (void)ARow; return false; }

int TGsCustomGridControl::GetHorzMax() { return 0; }

int TGsCustomGridControl::GetVertMax() { return 0; }

void TGsCustomGridControl::UpdateHorzScrollBar() {}

void TGsCustomGridControl::UpdateVertScrollBar() {}

int TGsCustomGridControl::GetHorzOffset(int OldPos, int NewPos) { return Gsscrollcontrol::TGsScrollControl::GetHorzOffset(OldPos, NewPos); }

int TGsCustomGridControl::GetVertOffset(int OldPos, int NewPos) { return Gsscrollcontrol::TGsScrollControl::GetVertOffset(OldPos, NewPos); }

int TGsCustomGridControl::InputStripHeight() const { return inputSize_ + 6 + gridSpace_[lpBottom]; }

int TGsCustomGridControl::FooterStripHeight() const { return footerSize_ + 4 + gridSpace_[lpBottom]; }
