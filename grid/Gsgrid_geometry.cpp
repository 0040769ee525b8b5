// Where the grid's parts lie: the strips, cells and slides, row tops and rows in view, the pixels grid lines
// take, the row-based vertical scroll offset and the ranges handed to the two scroll-bar models.

#include <algorithm>
#include <cstdlib>

#include "grid/Gsgrid.h"

namespace {

constexpr int kIndicatorWidth = 12;

}  // namespace

// ---- Strips ---------------------------------------------------------------------------------------------------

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

// The input row scrolls as one strip, fixed columns included.
TRect TGsCustomGridControl::GetInputCellRect(int ACol) {
  const TGsCustomColumn* column = columns_->GetItem(ACol);
  TRect r;
  r.top = GetInputRect().top;
  r.left = column->Left() - HorzPos();
  r.right = r.left + column->Width();
  r.bottom = r.top + inputSize_;
  return r;
}

TRect TGsCustomGridControl::GetIndicatorRect() { return TRect{0, 0, kIndicatorWidth, ClientHeight()}; }

TRect TGsCustomGridControl::GetScrollRect() {
  return TRect{GetFixedWidth() + GetIndicatorWidth(), 0, ClientWidth(), ClientHeight()};
}

void TGsCustomGridControl::GetFixedColumnsRect(TRect& Rect) {
  Rect.left = GetIndicatorWidth() + GetFixedWidth();
  Rect.top = (options_.Contains(goHeader) ? headerSize_ : 0) + (options_.Contains(goInput) ? InputStripHeight() : 0);
  Rect.bottom = ClientHeight() - (options_.Contains(goFooter) ? FooterStripHeight() : 0);
}

TRect TGsCustomGridControl::GetCaptionRect() {
  const TRect body = GetBodyRect();
  TRect r;
  r.left = body.left - HorzPos();
  r.top = body.top + 4;
  r.right = ClientWidth() - HorzPos();
  r.bottom = r.top + Canvas()->TextHeight(caption_);
  return r;
}

TRect TGsCustomGridControl::GetEditingRect() {
  if (gridState_.Contains(gtEdit)) return CellRect(editingCell_.x, editingCell_.y);
  if (gridState_.Contains(gtInput)) return GetInputCellRect(inputEditColumn_);
  return TRect{0, 0, 0, 0};
}

// ---- Rows, slides and cells -------------------------------------------------------------------------------------

// Rows past the data stand as if filled with rows of RowSize.
int TGsCustomGridControl::DataRowHeight(int ARow) { return ARow < GetRowCount() ? GetRowHeight(ARow) : rowSize_; }

int TGsCustomGridControl::GetRowTop(int ARow) {
  const int top = GetBodyRect().top + gridSpace_[lpTop];
  if (ARow <= topRow_) return top;
  return top + RowsExtent(topRow_, ARow);
}

// The pixels the rows in [FromRow, ToRow) take, grid lines included; rows past the data count as rows of RowSize.
// The grid's sums answer for the rows with data when it keeps them; otherwise they are walked.
int TGsCustomGridControl::RowsExtent(int FromRow, int ToRow) {
  const int count = GetRowCount();
  const int dataEnd = std::min(ToRow, count);
  int pixels = 0;
  int rows = 0;
  if (FromRow < dataEnd && !GetRowSpan(FromRow, dataEnd, pixels, rows)) {
    for (int i = FromRow; i < dataEnd; ++i) {
      ++rowSteps_;
      const int h = GetRowVisible(i) ? GetRowHeight(i) : 0;
      if (h <= 0) continue;
      pixels += h;
      ++rows;
    }
  }
  const int pastData = ToRow - std::max(FromRow, count);
  if (pastData > 0 && rowSize_ > 0) {
    pixels += pastData * rowSize_;
    rows += pastData;
  }
  return pixels + rows * gridSpace_[lpTopBottom];
}

bool TGsCustomGridControl::GetRowSpan(int /*FromRow*/, int /*ToRow*/, int& /*Pixels*/, int& /*Rows*/) { return false; }

// True when ARow starts below the client area. With the grid's sums that is one lookup; a walk stops at the
// client's bottom, so asking about a row far down costs no more than the rows in view: adding rows one by one
// outside an update would otherwise walk every row each time.
bool TGsCustomGridControl::RowStartsBelowClient(int ARow) {
  const int limit = ClientHeight();
  const int count = GetRowCount();
  const bool slides = gridStyle_ == gsSlides;
  int top = GetBodyRect().top + gridSpace_[lpTop];
  if (!slides && ARow > topRow_) {
    int pixels = 0;
    int rows = 0;
    const int dataEnd = std::min(ARow, count);
    if (topRow_ >= dataEnd || GetRowSpan(topRow_, dataEnd, pixels, rows)) return GetRowTop(ARow) > limit;
  }
  for (int i = topRow_; i < ARow; ++i) {
    if (top > limit) return true;
    ++rowSteps_;
    const bool shows = i >= count || GetRowVisible(i);
    if (!shows) continue;
    top += (slides ? slideSize_ : (i < count ? GetRowHeight(i) : rowSize_)) + gridSpace_[lpTopBottom];
  }
  return top > limit;
}

TRect TGsCustomGridControl::GetRowRect(int ARow) {
  TRect r;
  r.top = GetRowTop(ARow);
  r.left = 0;
  r.right = GetBodyRect().right;
  r.bottom = r.top + DataRowHeight(ARow) + gridSpace_[lpBottom];
  return r;
}

// The slides from TopRow to ARow - 1 that show, with their grid lines.
int TGsCustomGridControl::SlidesAbove(int ARow) {
  int sum = 0;
  for (int i = topRow_; i < ARow; ++i) {
    if (GetRowVisible(i)) sum += slideSize_ + gridSpace_[lpTopBottom];
  }
  return sum;
}

int TGsCustomGridControl::GetSlideTop(int ARow) { return GetBodyRect().top + SlidesAbove(ARow); }

TRect TGsCustomGridControl::GetSlideRect(int ARow) {
  TRect r = ClientRect();
  r.top = GetBodyRect().top + gridSpace_[lpTop] + SlidesAbove(ARow);
  r.bottom = r.top + slideSize_;
  return r;
}

void TGsCustomGridControl::GetCellRect(int ACol, int ARow, TRect& Rect) {
  const TGsCustomColumn* column = columns_->GetItem(ACol);
  if (gridStyle_ == gsSlides) {
    const TGsSlideBounds* bounds = column->SlideBounds();
    Rect.left = bounds->Left();
    Rect.right = Rect.left + bounds->Width();
    Rect.top = GetSlideTop(ARow) + bounds->Top();
    Rect.bottom = Rect.top + bounds->Height();
    return;
  }
  Rect.top = GetRowTop(ARow);
  Rect.left = column->Left() - (column->Position() >= fixedCols_ ? HorzPos() : 0);
  Rect.right = Rect.left + column->Width();
  Rect.bottom = Rect.top + DataRowHeight(ARow);
}

int TGsCustomGridControl::GetCellTop(int ACol, int ARow) {
  if (gridStyle_ == gsSlides) return GetSlideTop(ARow) + columns_->GetItem(ACol)->SlideBounds()->Top();
  return GetRowTop(ARow);
}

int TGsCustomGridControl::GetActualRowHeight(int ARow) {
  return gridStyle_ == gsSlides ? slideSize_ : GetRowHeight(ARow);
}

// ---- Grid lines -------------------------------------------------------------------------------------------------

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

void TGsCustomGridControl::ExcludeGrid(TRect& Rect) const {
  Rect.left += gridSpace_[lpLeft];
  Rect.right -= gridSpace_[lpRight];
}

int TGsCustomGridControl::GetInnerWidth() {
  return ClientWidth() - (gridStyle_ == gsReport && options_.Contains(goIndicator) ? kIndicatorWidth : 0);
}

// ---- Rows in view -----------------------------------------------------------------------------------------------

int TGsCustomGridControl::GetVisibleCount(bool IncludeAbove) {
  const TRect body = GetBodyRect();
  const int height = body.bottom - body.top;
  int sum = 0;
  int count = 0;
  // False once the rows no longer fit.
  auto take = [&](int Row) {
    if (!GetRowVisible(Row)) return true;
    sum += GetActualRowHeight(Row) + gridSpace_[lpTopBottom];
    if (sum > height) return false;
    ++count;
    return true;
  };
  for (int r = topRow_, n = GetRowCount(); r < n; ++r) {
    if (!take(r)) return count;
  }
  if (IncludeAbove) {
    for (int r = topRow_ - 1; r >= 0; --r) {
      if (!take(r)) return count;
    }
  }
  return count;
}

int TGsCustomGridControl::GetLastRow() {
  const TRect body = GetBodyRect();
  int y = body.top;
  int last = topRow_;
  for (int r = topRow_, n = GetRowCount(); r < n; ++r) {
    if (!GetRowVisible(r)) continue;
    y += GetRowHeight(r) + gridSpace_[lpTopBottom];
    if (y > body.bottom) break;
    last = r;
  }
  return last;
}

int TGsCustomGridControl::GetLastRowInView(int Count) {
  int index = topRow_;
  if (Count <= 0) return index;
  const int wanted = std::abs(Count) - 1;
  int passed = 0;
  for (const int n = GetRowCount(); passed < wanted && index < n; ++index) {
    if (GetRowVisible(index)) ++passed;
  }
  return index;
}

int TGsCustomGridControl::GetRowsInRange(int Row1, int Row2) {
  int count = 0;
  for (int r = std::min(Row1, Row2), last = std::max(Row1, Row2); r < last; ++r) {
    if (GetRowVisible(r)) ++count;
  }
  return count;
}

bool TGsCustomGridControl::IsRowInView(int ARow) { return topRow_ <= ARow && ARow < topRow_ + GetVisibleCount(false); }

int TGsCustomGridControl::GetFirstVisible(int FromRow) {
  for (int r = std::max(FromRow, 0), n = GetRowCount(); r < n; ++r) {
    if (GetRowVisible(r)) return r;
  }
  return FromRow;
}

int TGsCustomGridControl::GetLastVisible(int FromRow) {
  for (int r = std::min(FromRow, GetRowCount() - 1); r >= 0; --r) {
    if (GetRowVisible(r)) return r;
  }
  return FromRow;
}

bool TGsCustomGridControl::CellBounds(int ACol, int ARow) {
  return ACol >= 0 && ACol < columns_->GetCount() && RowExist(ARow);
}

bool TGsCustomGridControl::RowExist(int ARow) { return ARow >= 0 && ARow < GetRowCount(); }

// ---- Scroll ranges ----------------------------------------------------------------------------------------------

int TGsCustomGridControl::GetHorzMax() {
  const int w = GetIndicatorWidth();
  const int columnsWidth = columns_->GetClientWidth();
  return ClientWidth() - w >= columnsWidth ? 0 : columnsWidth + w - ClientWidth();
}

int TGsCustomGridControl::GetVertMax() { return GetRowCount() > 0 && columns_->GetCount() > 0 ? GetVisibleRows() : 0; }

void TGsCustomGridControl::UpdateHorzScrollBar() {
  Gsscrollcontrol::TGsScrollBar* bar = HorzScrollBar();
  if (gridStyle_ == gsSlides) {
    bar->SetVisible(false);
    return;
  }
  int max = GetIndicatorWidth();
  for (const TGsCustomColumn* column : columns_->Items()) {
    if (column->Visible()) max += column->Width();
  }
  bar->SetMax(max);
  bar->SetPageSize(ClientWidth() + 1);
  bar->SetPageChange(bar->PageSize() - 10);
  bar->SetVisible(bar->PageSize() < max);
  // The window bar clamps its position to the new range; the model follows it and scrolls when it moved.
  if (HandleAllocated()) bar->SetPosition(GetRealScrollPosition(bar));
}

void TGsCustomGridControl::UpdateVertScrollBar() {
  Gsscrollcontrol::TGsScrollBar* bar = VertScrollBar();
  const int count = GetRowCount();
  const int visible = count == 1 ? 0 : GetVisibleRows();
  const TRect body = GetBodyRect();
  int fit = 0;
  int y = body.top;
  for (int r = topRow_; r < count; ++r) {
    if (!GetRowVisible(r)) continue;
    y += (gridStyle_ == gsSlides ? slideSize_ : GetRowHeight(r)) + gridSpace_[lpTopBottom];
    if (y > body.bottom) break;
    ++fit;
  }
  if (fit < visible) {
    bar->SetMax(visible);
    bar->SetPageSize(fit + 1);
    bar->SetPageChange(bar->PageSize());
  } else {
    bar->SetMax(0);
  }
  if (fit + 1 >= visible) bar->SetPosition(GetRowsInRange(0, topRow_));
}

// ---- Scroll offsets ---------------------------------------------------------------------------------------------

int TGsCustomGridControl::GetHorzOffset(int OldPos, int NewPos) { return OldPos - NewPos; }

// The vertical position counts visible rows; hidden rows are passed over without cost.
int TGsCustomGridControl::GetVertOffset(int OldPos, int NewPos) {
  const int lines = gridSpace_[lpTop] + gridSpace_[lpBottom];
  int offset = 0;
  if (OldPos < NewPos) {
    int counted = 0;
    for (const int n = GetRowCount(); topRow_ < n; ++topRow_) {
      if (!GetRowVisible(topRow_)) continue;
      if (++counted > NewPos - OldPos) break;
      offset -= GetActualRowHeight(topRow_) + lines;
    }
  } else if (OldPos > NewPos) {
    int passed = 0;
    for (int i = topRow_ - 1; i >= 0 && passed < OldPos - NewPos; --i) {
      --topRow_;
      if (!GetRowVisible(i)) continue;
      offset += GetActualRowHeight(i) + lines;
      ++passed;
    }
  }
  return offset;
}

int TGsCustomGridControl::InputStripHeight() const { return inputSize_ + 6 + gridSpace_[lpBottom]; }

int TGsCustomGridControl::FooterStripHeight() const { return footerSize_ + 4 + gridSpace_[lpBottom]; }
