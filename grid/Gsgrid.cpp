#include "grid/Gsgrid.h"

#include <algorithm>

TGsCustomGridControl::TGsCustomGridControl(TComponent* AOwner) : Gsscrollcontrol::TGsScrollControl(AOwner) {
  SetTabStop(true);
  SetWidth(250);
  SetHeight(150);
  // The collection finds this grid on its owner and hooks the column-update event.
  columns_ = new TGsColumns(this);
}

TGsCustomGridControl::~TGsCustomGridControl() {
  // The columns go while the grid can still answer their questions.
  delete columns_;
  columns_ = nullptr;
}

int TGsCustomGridControl::HorzPos() const { return HorzScrollBar()->Position(); }

// ---- Setters ------------------------------------------------------------------------------------------------

void TGsCustomGridControl::SetOptions(TGridOptions Value) {
  const bool indicatorChanged = Value.Contains(goIndicator) != options_.Contains(goIndicator);
  options_ = Value;
  if (indicatorChanged) DoUpdateColumns();
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetAppearanceOptions(TAppearanceOptions Value) {
  appearanceOptions_ = Value;
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetGridStyle(TGridStyle Value) {
  if (Value == gridStyle_) return;
  gridStyle_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetGridLinesStyle(TGridLinesStyle Value) {
  gridLinesStyle_ = Value;
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetFixedCols(int Value) {
  fixedCols_ = Value;
  columns_->SetFixedCols(Value);
  Invalidate();
}

void TGsCustomGridControl::SetHeaderSize(int Value) {
  headerSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetFooterSize(int Value) {
  footerSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetInputSize(int Value) {
  inputSize_ = Value;
  Invalidate();
}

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

void TGsCustomGridControl::DoUpdateColumns() {
  if (onUpdateColumns_) onUpdateColumns_(this);
}

void TGsCustomGridControl::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ > 0) return;
  RefreshArea(gaBody);
  if (options_.Contains(goHeader)) RefreshArea(gaHeader);
  if (options_.Contains(goIndicator)) RefreshArea(gaIndicator);
}

// ---- Geometry -----------------------------------------------------------------------------------------------

int TGsCustomGridControl::InputStripHeight() const { return inputSize_ + 6 + gridSpace_[lpBottom]; }

int TGsCustomGridControl::FooterStripHeight() const { return footerSize_ + 4 + gridSpace_[lpBottom]; }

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

TRect TGsCustomGridControl::GetInputRect() {
  const int left = GetIndicatorWidth();
  const int top = options_.Contains(goHeader) ? headerSize_ : 0;
  return TRect{left, top, columns_->GetClientWidth() + left - HorzPos(), top + InputStripHeight()};
}

TRect TGsCustomGridControl::GetFooterRect() {
  if (gridStyle_ == gsSlides) return TRect{0, 0, 0, 0};
  const int left = GetIndicatorWidth();
  return TRect{left, ClientHeight() - FooterStripHeight(), columns_->GetClientWidth() + left - HorzPos(),
               ClientHeight()};
}

int TGsCustomGridControl::GetInnerWidth() {
  return ClientWidth() - (gridStyle_ == gsReport && options_.Contains(goIndicator) ? 12 : 0);
}

// ---- Refresh ------------------------------------------------------------------------------------------------

void TGsCustomGridControl::RedrawRect(const TRect& Rect) {
  if (!HandleAllocated()) return;
  const RECT r = Rect;
  RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE);
}

TRect TGsCustomGridControl::GetAreaRect(TGridArea Area) {
  switch (Area) {
    case gaBody: return GetBodyRect();
    case gaFooter: return GetFooterRect();
    case gaHeader: return GetHeaderRect();
    case gaIndicator: return TRect{0, 0, 12, ClientHeight()};
    case gaInput: return GetInputRect();
    case gaNone: break;
  }
  return ClientRect();
}

void TGsCustomGridControl::RefreshArea(TGridArea Area) {
  // The body always shows; every other area only with its option.
  const bool shown = Area == gaBody || (Area == gaFooter && options_.Contains(goFooter)) ||
                     (Area == gaHeader && options_.Contains(goHeader)) ||
                     (Area == gaIndicator && options_.Contains(goIndicator)) ||
                     (Area == gaInput && options_.Contains(goInput));
  if (shown) RedrawRect(GetAreaRect(Area));
}

void TGsCustomGridControl::RefreshColumn(TGsCustomColumn* Column, TGridArea Area) {
  if (IsUpdating() || Column == nullptr) return;
  // Whether the area is shown is not asked: a column part repaints its own strip.
  TRect r = GetAreaRect(Area);
  r.left = Column->Left() - (Column->Position() >= fixedCols_ ? HorzPos() : 0);
  r.right = r.left + Column->Width();
  RedrawRect(r);
}

// ---- Cell colours -------------------------------------------------------------------------------------------

TColor TGsCustomGridControl::GetCellColor(int ACol, int ARow) {
  (void)ARow;
  return columns_->GetItem(ACol)->Color();
}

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
