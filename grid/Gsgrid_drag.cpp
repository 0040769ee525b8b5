// TGsCustomGrid's four drags, from start to end: resizing a column by its header border, moving a column by its
// header (with the drag box and the drop arrows), resizing a row by its border in the indicator column and moving
// a row within the body. The input path decides when each one starts and hands it the moves and the release.
#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "grid/Gsgrid.h"
#include "grid/Gsgriddrag.h"
#include "platform/vcl/Forms.h"

namespace {

// How far a column is moved left by the horizontal bar: the fixed columns stay where they are.
int ColumnScroll(const TGsCustomColumn* Column, int FixedCols, int HorzPos) {
  return Column->Position() < FixedCols ? 0 : HorzPos;
}

bool InRect(const TRect& R, TPoint P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// The row-move marker's y: the row's top, on the grid line above it unless the row is the top row.
int MarkerY(const TRect& R, bool TopRow) { return TopRow ? R.top : R.top - 1; }

}  // namespace

// ---- Live lines ----

// The lines are drawn on the picture the user sees, crossing an open in-place editor as well; they are never
// part of a paint, so the same stroke once more gives back the pixels that were there.
void TGsCustomGrid::InvertLine(int X1, int Y1, int X2, int Y2) {
  if (!HandleAllocated()) return;
  HDC dc = GetDCEx(Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (dc == nullptr) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Pen()->SetWidth(1);
  canvas.Pen()->SetStyle(psSolid);
  canvas.Pen()->SetMode(pmNot);
  canvas.MoveTo(X1, Y1);
  canvas.LineTo(X2, Y2);
  canvas.Pen()->SetMode(pmCopy);
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

// Both lines of a column resize, from the top to the bottom of the client area.
void TGsCustomGrid::InvertResizeLines() {
  const int height = ClientHeight();
  InvertLine(resizeStartLine_, 0, resizeStartLine_, height);
  InvertLine(resizeLine_, 0, resizeLine_, height);
}

// ---- Column resize ----

void TGsCustomGrid::StartColumnResize() {
  TGsCustomColumn* column = resizingColumn_;
  if (column == nullptr) return;
  gridState_ << gtColumnResizing;
  resizeDelta_ = 0;
  const int left = column->Left() - ColumnScroll(column, fixedCols_, HorzPos());
  resizeStartLine_ = column->GetIndex() == 0 ? left : left - 1;
  resizeLine_ = left + column->Width() - 1;
  InvertResizeLines();
}

// The column keeps its width until the release; only the line follows the mouse, never left of MinWidth.
void TGsCustomGrid::MoveColumnResize(int X) {
  TGsCustomColumn* column = resizingColumn_;
  if (column == nullptr) return;
  gridState_ << gtColumnResizing;
  const int height = ClientHeight();
  const int scroll = ColumnScroll(column, fixedCols_, HorzPos());
  InvertLine(resizeLine_, 0, resizeLine_, height);
  resizeDelta_ = X + scroll - column->Left() - column->Width();
  if (column->Width() + resizeDelta_ < column->MinWidth()) resizeDelta_ = column->MinWidth() - column->Width();
  resizeLine_ = column->Left() + column->Width() + resizeDelta_ - 1 - scroll;
  InvertLine(resizeLine_, 0, resizeLine_, height);
}

// The lines go before the width changes: the repaint of the new width must not be inverted by them. The grip
// is taken again where the mouse was let go, as the move a release brings would take it: a double click on the
// border just dragged still finds it.
void TGsCustomGrid::EndColumnResize(int X, int Y) {
  TGsCustomColumn* column = resizingColumn_;
  InvertResizeLines();
  resizingColumn_ = nullptr;
  gripColumn_ = nullptr;
  gridState_ >> gtColumnResizing;
  if (column != nullptr) column->SetWidth(column->Width() + resizeDelta_);
  if (GetGridArea(TPoint{X, Y}) == gaHeader) gripColumn_ = GetColumnSizeGripAtPos(X, Y);
}

// ---- Column move ----

void TGsCustomGrid::StartColumnMove(int X, int Y) {
  TGsCustomColumn* column = dragColumn_;
  if (column == nullptr) return;
  gridState_ << gtColumnMoving;
  dragBox_->Font()->Assign(Font());
  const TPoint origin = ClientToScreen(TPoint{column->GetAbsoluteLeft(), 0});
  dragBox_->SetBounds(origin.x, origin.y, column->Width(), headerSize_);
  // From here on the box holds the mouse: the moves and the release of this press go to it.
  dragBox_->Show(X, Y, false, column);
}

TRect TGsCustomGrid::GetColumnDropRect() {
  return TRect{0, 0, std::min(GetHeaderRect().right, ClientWidth()), GetBodyRect().top};
}

int TGsCustomGrid::GetNearestPosition(TGsCustomColumn* Column, TPoint P) {
  const int current = Column->Position();
  int result = current;
  TGsCustomColumn* prev = nullptr;
  TGsCustomColumn* hit = nullptr;
  for (TGsCustomColumn* c : columns_->PositionItems()) {
    if (!c->Visible() && c != Column) continue;
    if (prev == nullptr) prev = c;
    const int a = c->Left() - ColumnScroll(c, fixedCols_, HorzPos());
    const int b = a + c->Width();
    if (a <= P.x && P.x <= b) {
      hit = c;
      break;
    }
    prev = c;
  }
  if (hit == nullptr) return result;
  const int b = hit->Left() - ColumnScroll(hit, fixedCols_, HorzPos()) + hit->Width();
  if (hit != Column) {
    const int middle = b - hit->Width() / 2;
    if (P.x > middle) {
      result = current < hit->Position() ? hit->Position() : hit->Position() + 1;
    } else {
      result = current > hit->Position() ? hit->Position() : prev->Position();
    }
  }
  // No drop under the fixed columns.
  if (result >= fixedCols_ && b - hit->Width() < GetFixedWidth()) result = current;
  return result;
}

void TGsCustomGrid::UpdateArrows(int FromPosition, int ToPosition, bool Force) {
  if (ComponentState().Contains(csDesigning)) return;
  TGsCustomColumn* target = columns_->GetPositionItem(ToPosition);
  TGsCustomColumn* moved = columns_->GetPositionItem(FromPosition);
  int x = 0;
  if (FromPosition != ToPosition) {
    bool before;
    if (moved->Visible()) {
      const TColumnLocation location = target->GetLocation();
      before = FromPosition >= ToPosition || location == clAlone || location == clLeftSide;
    } else {
      before = ToPosition <= FromPosition;
    }
    x = before ? target->Left() : target->Left() + target->Width();
  } else if (Force) {
    x = target->Left();
  } else {
    HideArrows();
    return;
  }
  TPoint p = ClientToScreen(TPoint{x, 0});
  if (ToPosition >= fixedCols_) p.x -= HorzPos();
  ShowPositionIndicator(p, false);
}

void TGsCustomGrid::ShowPositionIndicator(TPoint P, bool Hide) {
  if (Hide) {
    HideArrows();
    return;
  }
  topArrow_->SetBounds(P.x - 4, P.y - 12, 9, 9);
  topArrow_->Show();
  bottomArrow_->SetBounds(P.x - 4, P.y + headerSize_ - 1, 9, 9);
  bottomArrow_->Show();
}

void TGsCustomGrid::HideArrows() {
  topArrow_->Hide();
  bottomArrow_->Hide();
}

bool TGsCustomGrid::CanDropAt(int FromPosition, int ToPosition) const {
  return !options_.Contains(goLockFixedCols) || (ToPosition >= fixedCols_ && FromPosition >= fixedCols_);
}

void TGsCustomGrid::DoDragBoxMove(TObject* Sender, int X, int Y) {
  (void)Sender;
  TGsCustomColumn* column = dragColumn_;
  if (column == nullptr) return;
  const TPoint p = ScreenToClient(TPoint{X, Y});
  if (InRect(GetColumnDropRect(), p)) {
    const int position = GetNearestPosition(column, p);
    const int from = column->Position();
    if (CanDropAt(from, position)) {
      if (columns_->GetPositionItem(position)->Visible()) UpdateArrows(from, position, false);
      Screen->SetCursor(crDefault);
      return;
    }
  }
  HideArrows();
  Screen->SetCursor(crColumnNoDrag);
}

// The box reports the release of the press that started the drag: the grid gets none, so the press ends here.
void TGsCustomGrid::DoDragBoxDrop(TObject* Sender, int X, int Y) {
  (void)Sender;
  Screen->SetCursor(crDefault);
  TGsCustomColumn* column = dragColumn_;
  if (column != nullptr) {
    const TPoint p = ScreenToClient(TPoint{X, Y});
    if (InRect(GetColumnDropRect(), p)) {
      const int position = GetNearestPosition(column, p);
      const int from = column->Position();
      if (CanDropAt(from, position)) columns_->ChangePosition(from, position);
    } else if (options_.Contains(goCanHideColumn)) {
      // A header dragged off the header band takes its column out of view.
      column->SetVisible(false);
    }
    RefreshColumn(column, gaHeader);
  }
  dragColumn_ = nullptr;
  mouseDownPoint_ = TPoint{-1, -1};
  pressedHeaderColumn_ = nullptr;
  HideArrows();
  gridState_ >> gtColumnMoving;
  gridState_ >> gtColumnHeaderDown;
}

// ---- Row resize ----

void TGsCustomGrid::StartRowResize(int ARow, int X, int Y) {
  sizingRow_ = ARow;
  rowSizePoint_ = TPoint{X, Y};
  InvertLine(0, Y, ClientWidth(), Y);
}

// A row is never dragged below 8 pixels.
void TGsCustomGrid::MoveRowResize(int X, int Y) {
  if (sizingRow_ == -1) return;
  const int width = ClientWidth();
  InvertLine(0, rowSizePoint_.y, width, rowSizePoint_.y);
  const int y = std::max(Y, GetRowTop(sizingRow_) + 8);
  rowSizePoint_ = TPoint{X, y};
  InvertLine(0, y, width, y);
}

void TGsCustomGrid::EndRowResize() {
  const int row = sizingRow_;
  if (row == -1) return;
  InvertLine(0, rowSizePoint_.y, ClientWidth(), rowSizePoint_.y);
  sizingRow_ = -1;
  SetRowHeight(row, rowSizePoint_.y - GetRowTop(row));
}

// ---- Row move ----

void TGsCustomGrid::MoveRowMove(TShiftState Shift, int X, int Y) {
  if (!gridState_.Contains(gtRowMoving)) {
    if (downRow_ == -1 || !Shift.Contains(ssLeft) || !Gssharedcommon::PointOffset(TPoint{X, Y}, mouseDownPoint_, 5)) {
      return;
    }
    gridState_ << gtRowMoving;
    Screen->SetCursor(crDrag);
  }
  previousRowMoveTarget_ = rowMoveTarget_;
  rowMoveTarget_ = GetNearestRow(X, Y);
  if (rowMoveTarget_ == previousRowMoveTarget_) return;
  RefreshRowPosition();
  // At the edges of the view the body scrolls under the marker.
  if (rowMoveTarget_ == topRow_) {
    VertScrollBar()->Prior();
  } else if (rowMoveTarget_ == GetLastRowInView(GetVisibleCount(false)) + 1) {
    VertScrollBar()->Next();
  }
  DrawRowPosition(rowMoveTarget_);
}

void TGsCustomGrid::EndRowMove(int X, int Y) {
  int target = GetNearestRow(X, Y);
  bool moved = false;
  if (target > -1) {
    if (downRow_ < target) --target;
    if (downRow_ != -1 && CanMoveRow(downRow_, target)) {
      MoveRow(downRow_, target);
      DoAfterRowMove(downRow_, target);
      SetSelectedRow(target);
      moved = true;
    }
  }
  // A move that did not happen takes its marker away; the next move starts without a target.
  if (!moved) {
    previousRowMoveTarget_ = rowMoveTarget_;
    RefreshRowPosition();
  }
  rowMoveTarget_ = -1;
  previousRowMoveTarget_ = -1;
}

int TGsCustomGrid::GetNearestRow(int X, int Y) {
  (void)X;
  const TRect body = GetBodyRect();
  if (Y < body.top) return -1;
  const int space = GetGridSpace(lpTopBottom);
  const int count = GetRowCount();
  int y = body.top;
  for (int row = std::max(topRow_, 0); y < body.bottom && row < count; ++row) {
    if (!GetRowVisible(row)) continue;
    const int h = gridStyle_ == gsSlides ? slideSize_ : GetRowHeight(row);
    if (y < Y && Y <= y + h + space) return y + h / 2 < Y ? row + 1 : row;
    y += h + space;
  }
  return -1;
}

void TGsCustomGrid::DrawRowPosition(int Row) {
  if (Row < 0) return;
  const TRect r = gridStyle_ == gsSlides ? GetSlideRect(Row) : GetRowRect(Row);
  const int y = MarkerY(r, Row == topRow_);
  const int x = r.right - 1;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetMode(pmCopy);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clRed);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clRed);
  const TPoint left[] = {{0, y - 2}, {2, y - 2}, {2, y - 5}, {7, y}, {2, y + 5}, {2, y + 2}, {0, y + 2}, {0, y - 2}};
  canvas->Polygon(left, 8);
  const TPoint right[] = {{x, y - 2},     {x - 2, y - 2}, {x - 2, y - 5}, {x - 7, y},
                          {x - 2, y + 5}, {x - 2, y + 2}, {x, y + 2},     {x, y - 2}};
  canvas->Polygon(right, 8);
  canvas->MoveTo(8, y);
  canvas->LineTo(x - 7, y);
}

// The place after the last row has a marker too (a row dropped at the end), so it is taken back as well.
void TGsCustomGrid::RefreshRowPosition() {
  const int row = previousRowMoveTarget_;
  if (row < 0 || row > GetRowCount()) return;
  const TRect r = gridStyle_ == gsSlides ? GetSlideRect(row) : GetRowRect(row);
  const int y = MarkerY(r, row == topRow_);
  RefreshRect(TRect{0, y - 5, 7, y + 6});
  RefreshRect(TRect{r.right - 7, y - 5, r.right + 1, y + 6});
  RefreshRect(TRect{7, y, r.right, y + 1});
}

// ---- Cut off ----

void TGsCustomGrid::EraseDragFeedback() {
  if (resizingColumn_ != nullptr && gridState_.Contains(gtColumnResizing)) InvertResizeLines();
  if (sizingRow_ != -1) InvertLine(0, rowSizePoint_.y, ClientWidth(), rowSizePoint_.y);
  if (gridState_.Contains(gtRowMoving)) {
    previousRowMoveTarget_ = rowMoveTarget_;
    RefreshRowPosition();
    rowMoveTarget_ = -1;
    previousRowMoveTarget_ = -1;
  }
}
