// TGsCustomGrid's input: where a point lies, what a press in each area starts, what a move does while
// something is held, what a release finishes, the keys, the wheel and the column plays.
#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "grid/Gsgrid.h"
#include "grid/Gsgriddrag.h"
#include "grid/columns/Gscolumndisplay.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypedCharacter.h"
#include "platform/win/Resources.h"

namespace {

constexpr TPoint kNoPoint{-1, -1};

// Hit tests take each rectangle with its right and bottom edge moved in by one pixel.
bool InsideInner(TRect R, TPoint P) {
  R.right -= 1;
  R.bottom -= 1;
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

bool Inside(const TRect& R, TPoint P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

}  // namespace

TGsCustomGrid::TGsCustomGrid(TComponent* AOwner) : TGsCustomGridControl(AOwner) {
  SetParentColor(false);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks, csReplicatable});
  Screen->SetCursors(crHorzSplit, LoadCursorA(HInstance, "HORZSPLIT"));
  Screen->SetCursors(crColumnNoDrag, LoadCursorA(HInstance, "COLUMNNODRAG"));
  Screen->SetCursors(crVertSplit, LoadCursorA(HInstance, "VERTSPLIT"));
  Screen->SetCursors(crIndicatorSelect, LoadCursorA(HInstance, "INDICATORSELECT"));
  dragBox_ = new TColumnDragBox(this);
  dragBox_->SetVisible(false);
  dragBox_->SetParent(this);
  dragBox_->OnMove = TDragBoxEvent(this, &TGsCustomGrid::DoDragBoxMove);
  dragBox_->OnDrop = TDragBoxEvent(this, &TGsCustomGrid::DoDragBoxDrop);
  topArrow_ = new TDragArrow(this);
  topArrow_->SetVisible(false);
  topArrow_->SetParent(this);
  bottomArrow_ = new TDragArrow(this);
  bottomArrow_->SetVisible(false);
  bottomArrow_->SetParent(this);
  searchTimer_ = new TTimer(this);
  searchTimer_->SetInterval(700);
  searchTimer_->SetEnabled(false);
  searchTimer_->SetOnTimer(TNotifyEvent(this, &TGsCustomGrid::DoSearchTimer));
}

TGsCustomGrid::~TGsCustomGrid() {
  // The collection outlives this layer by a moment; it must not call into it any more.
  columns_->OnColumnChange = {};
  columns_->OnChange = {};
  columns_->OnRepaint = {};
  delete dragBox_;
  delete topArrow_;
  delete bottomArrow_;
}

// ---- Hit tests ----

TGridArea TGsCustomGrid::GetGridArea(TPoint P) {
  const bool header = options_.Contains(goHeader) && InsideInner(GetHeaderRect(), P);
  if (gridStyle_ == gsSlides) return header ? gaHeader : gaBody;
  if (header) return gaHeader;
  if (options_.Contains(goInput) && InsideInner(GetInputRect(), P)) return gaInput;
  if (InsideInner(GetBodyRect(), P)) return gaBody;
  if (options_.Contains(goFooter) && InsideInner(GetFooterRect(), P)) return gaFooter;
  if (options_.Contains(goIndicator) && InsideInner(GetIndicatorRect(), P)) return gaIndicator;
  return gaNone;
}

// A point on a border belongs to the column on its left.
TGsCustomColumn* TGsCustomGrid::GetColumnAtPos(TPoint P) {
  for (TGsCustomColumn* column : columns_->PositionItems()) {
    if (!column->Visible()) continue;
    const int scroll = column->Position() < fixedCols_ ? 0 : HorzPos();
    if (P.x >= column->Left() - scroll && P.x <= column->Left() + column->Width() - scroll) return column;
  }
  return nullptr;
}

TPoint TGsCustomGrid::GetCellAtPos(TPoint P) {
  if (gridStyle_ == gsReport) {
    TGsCustomColumn* column = GetColumnAtPos(P);
    return TPoint{column ? column->GetIndex() : -1, GetRowAtPos(P.x, P.y)};
  }
  const int row = GetSlideAtPos(P.x, P.y);
  const TPoint inSlide{P.x, P.y - GetSlideTop(row)};
  for (int i = 0; i < columns_->GetCount(); ++i) {
    TRect bounds;
    columns_->GetItem(i)->GetSlideRect(bounds);
    if (Inside(bounds, inSlide)) return TPoint{i, row};
  }
  return TPoint{-1, row};
}

int TGsCustomGrid::GetRowAtPos(int X, int Y) {
  TRect body = GetBodyRect();
  body.left = 0;
  return Inside(body, TPoint{X, Y}) ? GetRowAtPos(Y) : -1;
}

int TGsCustomGrid::GetRowAtPos(int Y) {
  int bottom = GetBodyRect().top;
  const int count = GetRowCount();
  for (int row = std::max(topRow_, 0); row < count; ++row) {
    if (!GetRowVisible(row)) continue;
    bottom += GetRowHeight(row) + GetGridSpace(lpTop);
    if (bottom >= Y) return row;
    bottom += GetGridSpace(lpBottom);
  }
  return -1;
}

int TGsCustomGrid::GetSlideAtPos(int X, int Y) {
  (void)X;
  const int top = GetBodyRect().top;
  if (Y < top) return topRow_;
  int bottom = top;
  const int count = GetRowCount();
  for (int row = std::max(topRow_, 0); row < count; ++row) {
    if (!GetRowVisible(row)) continue;
    bottom += slideSize_ + GetGridSpace(lpTop);
    if (bottom >= Y) return row;
    bottom += GetGridSpace(lpBottom);
  }
  return count;
}

// Each row adds its top and bottom grid lines, as the painting does, so the grips stay on the drawn borders.
int TGsCustomGrid::GetRowSizeGripAtPos(int X, int Y) {
  const int top = GetBodyRect().top;
  if (X > 12 || Y < top) return -1;
  int bottom = top;
  const int count = GetRowCount();
  for (int row = std::max(topRow_, 0); row < count && bottom - 3 < Y; ++row) {
    if (!GetRowVisible(row)) continue;
    bottom += GetRowHeight(row) + GetGridSpace(lpTopBottom);
    if (bottom - 3 < Y && Y < bottom + 1) return row;
  }
  return -1;
}

TGsCustomColumn* TGsCustomGrid::GetColumnSizeGripAtPos(int X, int Y) {
  (void)Y;
  for (TGsCustomColumn* column : columns_->PositionItems()) {
    if (!column->Visible() || column->Options().Contains(coFixedSize)) continue;
    const bool scrolling = column->Position() >= fixedCols_;
    const int right = column->Left() + column->Width() - (scrolling ? HorzPos() : 0);
    if (X < right - 3 || X > right + 2) continue;
    if (scrolling && X < GetFixedWidth()) continue;
    return column;
  }
  return nullptr;
}

int TGsCustomGrid::GetBodyDownLimit() {
  const TRect body = GetBodyRect();
  int y = body.top;
  const int count = GetRowCount();
  for (int row = std::max(topRow_, 0); y <= body.bottom && row < count; ++row) {
    y += GetRowHeight(row) + GetGridSpace(lpBottom);
  }
  return y;
}

// ---- Column plays and row selection ----

bool TGsCustomGrid::UpdateColumnPlay(int ACol, int ARow, bool CheckBeforeEdit, const TRect& CellRect) {
  if (CheckBeforeEdit) {
    bool accept = true;
    DoBeforeEdit(ACol, ARow, accept);
    if (!accept) return false;
  }
  TGsCustomColumn* column = columns_->GetItem(ACol);
  TColumnPlay* play = column->Play();
  if (play == nullptr) return false;
  play->SetCol(ACol);
  play->SetRow(ARow);
  play->Canvas = Canvas();
  play->Canvas->Font()->Assign(column->Font());
  play->Handle = Handle();
  SetColumnPlayAttributes(play);
  play->Column = column;
  play->ClientRect = CellRect;
  play->OnChange = TNotifyEvent(this, &TGsCustomGrid::DoColumnPlayChange);
  play->OnExpand = TNotifyEvent(this, &TGsCustomGrid::DoColumnPlayExpand);
  return true;
}

void TGsCustomGrid::SetColumnPlayAttributes(TColumnPlay* Play) { (void)Play; }

void TGsCustomGrid::DoColumnPlayChange(TObject* Sender) { (void)Sender; }

void TGsCustomGrid::DoColumnPlayExpand(TObject* Sender) { (void)Sender; }

void TGsCustomGrid::PostRow() {}

// End with no selected row passes -1: the range starts at the first row then, and never leaves the rows.
void TGsCustomGrid::SelectRows(TShiftState Shift, int FromRow, int ToRow) {
  (void)Shift;
  if (FromRow == ToRow || !GetMultiSelect()) return;
  gridState_ << gtMultiSelect;
  const int last = std::min(ToRow, GetRowCount() - 1);
  for (int row = std::max(FromRow, 0); row <= last; ++row) {
    if (GetRowVisible(row)) SetSelected(row, true);
  }
}

void TGsCustomGrid::SelectRowsInRange(const TRect& R) {
  const int top = GetRowAtPos(R.top);
  int bottom = GetRowAtPos(R.bottom);
  if (bottom == -1 && top != -1) bottom = GetRowCount() - 1;
  gridState_ << gtMultiSelect;
  const int count = GetRowCount();
  for (int row = 0; row < count; ++row) {
    const bool wanted = top != -1 && row >= top && row <= bottom && GetRowVisible(row);
    if (GetSelected(row) != wanted) SetSelected(row, wanted);
  }
}

// ---- Press ----

void TGsCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomGridControl::MouseDown(Button, Shift, X, Y);
  // A double click's second press is aimed where the first one was, at the rows as they stood before it scrolled.
  if (!Shift.Contains(ssDouble)) pressScroll_ = TPoint{0, 0};
  mouseDownPoint_ = TPoint{X, Y};
  downCell_ = GetCellAtPos(PressedPoint(X, Y));
  if (Shift.Contains(ssDouble)) {
    DoubleClickDown(X, Y);
    mouseDownPoint_ = kNoPoint;
    return;
  }
  const bool designing = ComponentState().Contains(csDesigning);
  if (!designing && Visible() && Enabled()) TryFocus();
  if (columns_->GetEmpty() || Button == mbMiddle) return;

  if (Button == mbLeft && options_.Contains(goHeader) && Inside(GetHeaderRect(), TPoint{X, Y})) {
    resizingColumn_ = GetColumnSizeGripAtPos(X, Y);
    if (resizingColumn_ != nullptr) {
      StartColumnResize();
      return;
    }
  }
  switch (GetGridArea(TPoint{X, Y})) {
    case gaBody: BodyMouseDown(Button, Shift, X, Y); break;
    case gaHeader: {
      if (designing || Shift.Contains(ssDouble) || Button != mbLeft) break;
      TGsCustomColumn* column = GetColumnAtPos(TPoint{X, Y});
      dragColumn_ = nullptr;
      if (column == nullptr || !column->Options().Contains(coCanClick)) break;
      dragColumn_ = column;
      gridState_ << gtColumnHeaderDown;
      pressedHeaderColumn_ = column;
      RefreshColumn(column, gaHeader);
      break;
    }
    case gaIndicator: {
      if (options_.Contains(goRowResizing)) {
        const int row = GetRowSizeGripAtPos(X, Y);
        if (row != -1) {
          StartRowResize(row, X, Y);
          break;
        }
      }
      SetSelectedRow(GetRowAtPos(X, Y));
      break;
    }
    case gaFooter:
    case gaInput: break;
    case gaNone:
      ApplyEditing();
      EndEditing();
      PostRow();
      break;
  }
}

void TGsCustomGrid::DoubleClickDown(int X, int Y) {
  if (gripColumn_ != nullptr && gripColumn_->GetColumnStyle().Contains(csFitToLargest)) {
    BestFitColumn(gripColumn_->GetIndex(), bfCells, true);
    gripColumn_ = nullptr;
    return;
  }
  switch (GetGridArea(mouseDownPoint_)) {
    case gaBody:
      if (CellBounds(downCell_.x, downCell_.y)) DoCellDblClick(downCell_.x, downCell_.y);
      break;
    case gaHeader:
      if (TGsCustomColumn* column = GetColumnAtPos(mouseDownPoint_)) DoHeaderDblClick(column->GetIndex());
      break;
    case gaIndicator:
      if (options_.Contains(goRowResizing)) {
        const int row = GetRowSizeGripAtPos(X, Y);
        if (RowExist(row)) BestFitRow(row);
      }
      break;
    default: break;
  }
}

void TGsCustomGrid::BodyMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (gridState_.Contains(gtEdit) || gridState_.Contains(gtInput)) {
    const bool input = gridState_.Contains(gtInput);
    ApplyEditing();
    if (input) AddRowFromInput();
    EndEditing();
  }
  if (gridStyle_ == gsReport) SetInputSelected(false);
  secondClick_ = IsSameCell(downCell_, GetSelectedCell());
  const int row = downCell_.y;
  bool clearOthers = Button == mbLeft;
  if (GetMultiSelect() && RowExist(row)) {
    // A press on a selected row may begin a drag of the whole selection; the drag's end decides.
    if (Button == mbLeft && GetSelected(row) && Dragging()) {
      clearOthers = false;
      dragSelectPending_ = true;
    } else if (Button == mbRight && !GetSelected(row)) {
      clearOthers = true;
      dragSelectPending_ = true;
    }
  }
  if (!RowExist(row)) return;
  downRow_ = row;
  const int col = columns_->Exists(downCell_.x) ? downCell_.x : selectedColumn_;
  if (!columns_->Exists(col)) return;
  TGsCustomColumn* column = columns_->GetItem(col);
  const TRect r = CellRect(col, row);
  const bool playable = column->Options().Contains(coEditing) || column->GetColumnStyle().Contains(csClickable);
  if (column->Play() != nullptr && playable && !readOnly_ && UpdateColumnPlay(col, row, true, r)) {
    column->Play()->MouseDown(Button, Shift, X - r.left, Y - r.top);
  }
  SelectCell(col, row, Shift, clearOthers, false);
  if (gridStyle_ == gsReport) {
    if (GetBodyRect().bottom < r.bottom) ScrollToRow(row);
  } else if (GetSlideRect(row).bottom > GetBodyRect().bottom) {
    VertScrollBar()->Next();
  }
  // A row shown in part has just moved under a pointer that stays put: the release belongs to the row that was
  // pressed (its check box toggles), not to the one that came under the pointer.
  const TRect moved = CellRect(col, row);
  pressScroll_ = TPoint{moved.left - r.left, moved.top - r.top};
}

TPoint TGsCustomGrid::PressedPoint(int X, int Y) const { return TPoint{X + pressScroll_.x, Y + pressScroll_.y}; }

// ---- Move ----

void TGsCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCustomGridControl::MouseMove(Shift, X, Y);
  const TPoint previousHover = hoverCell_;
  hoverCell_ = kNoPoint;
  if (columns_->GetEmpty() || ViewState().Contains(Gsscrollcontrol::vsRolling)) return;
  if (resizingColumn_ != nullptr) {
    MoveColumnResize(X);
    return;
  }
  if (options_.Contains(goRowResizing) && sizingRow_ != -1) {
    MoveRowResize(X, Y);
    return;
  }
  const TPoint p{X, Y};
  const TGridArea area = GetGridArea(p);

  if (area == gaHeader) {
    HeaderMouseMove(Shift, X, Y);
  } else {
    if (hintKind_ == hpHeader) HideHint();
    headerHintColumn_ = nullptr;
    gripColumn_ = nullptr;
    if (TGsCustomColumn* hover = hoverHeaderColumn_) {
      hoverHeaderColumn_ = nullptr;
      RefreshColumn(hover, gaHeader);
    }
  }

  if (area == gaFooter) {
    TGsCustomColumn* column = GetColumnAtPos(p);
    if (column != nullptr && !column->Footer()->Hint().empty()) {
      if (column != footerHintColumn_) {
        hintKind_ = hpFooter;
        footerHintColumn_ = column;
        ShowColumnHint(column->GetAbsoluteLeft(), ClientHeight() + 2, column->Footer()->Hint());
      }
    } else {
      HideHint();
      footerHintColumn_ = nullptr;
    }
  } else {
    if (hintKind_ == hpFooter) HideHint();
    footerHintColumn_ = nullptr;
  }

  if (area == gaBody) {
    BodyMouseMove(Shift, X, Y, previousHover);
  } else {
    if (hintKind_ == hpTextFit || hintKind_ == hpCellHint) HideHint();
    MouseLeaveCell();
  }

  if (area == gaIndicator) {
    if (options_.Contains(goRowResizing) && GetRowSizeGripAtPos(X, Y) != -1) {
      SetCursor(crVertSplit);
    } else if (GetBodyRect().top < Y && Y < GetBodyDownLimit()) {
      SetCursor(crIndicatorSelect);
    } else {
      SetCursor(crDefault);
    }
  } else if (area == gaNone) {
    HideHint();
    SetCursor(crDefault);
  }
}

void TGsCustomGrid::HeaderMouseMove(TShiftState Shift, int X, int Y) {
  if (ComponentState().Contains(csDesigning)) return;
  gripColumn_ = GetColumnSizeGripAtPos(X, Y);
  SetCursor(gripColumn_ != nullptr ? crHorzSplit : crDefault);
  if (dragColumn_ != nullptr && Shift.Contains(ssLeft) && !dragColumn_->Options().Contains(coDisableMoving) &&
      !options_.Contains(goDisableColumnMoving)) {
    // A header held with the button waits until the mouse went 3 pixels before it starts to move.
    if (Gssharedcommon::PointOffset(TPoint{X, Y}, mouseDownPoint_, 3)) StartColumnMove(X, Y);
    return;
  }
  TGsCustomColumn* column = GetColumnAtPos(TPoint{X, Y});
  TGsCustomColumn* oldHover = hoverHeaderColumn_;
  hoverHeaderColumn_ = column;
  if (column == nullptr || column->Header()->Hint().empty()) {
    HideHint();
    headerHintColumn_ = nullptr;
  } else if (column != headerHintColumn_) {
    hintKind_ = hpHeader;
    headerHintColumn_ = column;
    ShowColumnHint(column->GetAbsoluteLeft(), headerSize_ + 2, column->Header()->Hint());
  }
  if (styleDisplay_ != nullptr && styleDisplay_->GetStyleDisplayAttributes().Contains(sdaHoverEnabled) &&
      column != oldHover) {
    RefreshColumn(column, gaHeader);
    RefreshColumn(oldHover, gaHeader);
  }
}

void TGsCustomGrid::BodyMouseMove(TShiftState Shift, int X, int Y, TPoint PreviousHover) {
  hoverCell_ = GetCellAtPos(TPoint{X, Y});
  if (!IsSameCell(hoverCell_, lastHoverCell_)) MouseLeaveCell();
  lastHoverCell_ = hoverCell_;
  const int col = hoverCell_.x;
  const int row = hoverCell_.y;
  const bool inCells = CellBounds(col, row);
  TGsCustomColumn* column = inCells ? columns_->GetItem(col) : nullptr;
  if (column != nullptr && column->Play() != nullptr && !readOnly_) {
    const TRect r = CellRect(col, row);
    if (UpdateColumnPlay(col, row, false, r)) column->Play()->MouseMove(Shift, X - r.left, Y - r.top);
  }
  if (options_.Contains(goRowMoving)) MoveRowMove(Shift, X, Y);
  if (column == nullptr) {
    SetCursor(crDefault);
    hintKind_ = hpNone;
    HideHint();
    return;
  }
  const bool newCell = !IsSameCell(hoverCell_, PreviousHover);
  if (IsSameCell(hoverCell_, editingCell_)) {
    HideHint();
  } else {
    SetCursor(column->Cursor());
    if (newCell && column->Options().Contains(coShowTextFitHint) && !IsTextFit(col, row)) {
      ShowCellTextFitHint(col, row);
      return;
    }
  }
  if (!newCell) return;
  String hint;
  GetCellHint(col, row, hint);
  if (hintKind_ != hpTextFit && !hint.empty()) {
    ShowCellHint(col, row, hint);
  } else {
    hintKind_ = hpNone;
    HideHint();
  }
}

void TGsCustomGrid::MouseLeaveCell() {
  if (!CellBounds(lastHoverCell_.x, lastHoverCell_.y)) return;
  if (TColumnPlay* play = columns_->GetItem(lastHoverCell_.x)->Play()) play->MouseLeave();
}

// ---- Release ----

void TGsCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomGridControl::MouseUp(Button, Shift, X, Y);
  TGsCustomColumn* pressed = dragColumn_;
  dragColumn_ = nullptr;
  mouseDownPoint_ = kNoPoint;
  if (gridState_.Contains(gtRowMoving)) {
    EndRowMove(X, Y);
    gridState_ >> gtRowMoving;
    downRow_ = -1;
  }
  gridState_ >> gtColumnHeaderDown;
  gridState_ >> gtIndicatorMouseDown;
  if (resizingColumn_ != nullptr && gridState_.Contains(gtColumnResizing)) {
    EndColumnResize(X, Y);
    return;
  }
  gridState_ >> gtColumnResizing;
  // A grip press that never became a resize leaves nothing behind.
  resizingColumn_ = nullptr;
  if (sizingRow_ != -1) EndRowResize();
  if (TGsCustomColumn* column = pressedHeaderColumn_) {
    DoHeaderClick(column->GetIndex());
    RefreshColumn(column, gaHeader);
    pressedHeaderColumn_ = nullptr;
  }
  if (Button != mbLeft) {
    EndEditing();
    return;
  }
  const bool designing = ComponentState().Contains(csDesigning);
  const TPoint p{X, Y};
  switch (GetGridArea(p)) {
    case gaBody:
      if (!designing) {
        const TPoint pressed = PressedPoint(X, Y);
        BodyMouseUp(Button, Shift, pressed.x, pressed.y);
      }
      break;
    case gaFooter:
      if (TGsCustomColumn* column = GetColumnAtPos(p)) DoFooterClick(column->GetIndex());
      break;
    case gaHeader: {
      if (designing) break;
      TGsCustomColumn* column = GetColumnAtPos(p);
      if (column == nullptr || column != pressed || !column->Options().Contains(coCanSort)) break;
      // The column's notification sorts the rows.
      if (column->Sorted()) {
        column->SetSortKind(column->SortKind() == skAscending ? skDescending : skAscending);
      } else {
        column->SetSorted(true);
      }
      break;
    }
    case gaInput:
      if (designing) break;
      if (TGsCustomColumn* column = GetColumnAtPos(p)) InputColumn(column, "");
      break;
    case gaNone:
    case gaIndicator:
      if (gridState_.Contains(gtMultiSelect)) ClearSelection();
      break;
  }
}

void TGsCustomGrid::BodyMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TPoint cell = GetCellAtPos(TPoint{X, Y});
  const int col = cell.x;
  const int row = cell.y;
  bool same = false;
  if (col >= 0 && RowExist(row)) {
    same = IsSameCell(cell, downCell_);
    if (same) DoCellClick(col, row);
  }
  if (!columns_->Exists(col)) return;
  if (gridState_.Contains(gtMultiSelect)) {
    if (row == -1) ClearSelection();
    return;
  }
  if (!same || !CellBounds(col, row)) return;
  TGsCustomColumn* column = columns_->GetItem(col);
  TRect r = CellRect(col, row);
  const bool playable = column->Options().Contains(coEditing) || column->GetColumnStyle().Contains(csClickable);
  if (column->Play() != nullptr && playable && RowExist(row) && !readOnly_ && UpdateColumnPlay(col, row, true, r)) {
    column->Play()->MouseUp(Button, Shift, X - r.left, Y - r.top);
  }
  r = CellRect(col, row);
  column->AdjustEditRect(GetRowLevel(row), r);
  if (Inside(r, TPoint{X, Y}) && (!options_.Contains(goSecondClickEdit) || secondClick_) && CanSelectCell(col, row)) {
    EditCell(col, row, "");
  }
}

// ---- Keys ----

void TGsCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TGsCustomGridControl::KeyDown(Key, Shift);
  spaceTookBox_ = false;
  ProcessKeyDown(Key, Shift);
}

TGsCustomColumn* TGsCustomGrid::SpaceBoxColumn() {
  if (readOnly_ || inputSelected_ || gridState_.Contains(gtEdit) || gridState_.Contains(gtInput) ||
      !RowExist(selectedRow_))
    return nullptr;
  const auto isBox = [](TGsCustomColumn* column) {
    return column != nullptr && column->Play() != nullptr && dynamic_cast<TGsCheckBoxColumn*>(column) != nullptr;
  };
  if (!SelectsWholeRows()) {
    TGsCustomColumn* selected = columns_->Exists(selectedColumn_) ? columns_->GetItem(selectedColumn_) : nullptr;
    return isBox(selected) ? selected : nullptr;
  }
  // No key reaches a column of a row selected whole: Space is for the row's box, the first one shown.
  for (TGsCustomColumn* column : columns_->PositionItems())
    if (column->Visible() && isBox(column)) return column;
  return nullptr;
}

void TGsCustomGrid::PressSpace() {
  TGsCustomColumn* column = SpaceBoxColumn();
  // The space it types is then no search's.
  spaceTookBox_ = column != nullptr;
  if (column == nullptr || keyRepeated_) return;
  const int col = column->GetIndex();
  char space = ' ';
  if (UpdateColumnPlay(col, selectedRow_, true, CellRect(col, selectedRow_))) column->Play()->KeyPress(space);
}

void TGsCustomGrid::ProcessKeyDown(Word& Key, TShiftState Shift) {
  if (options_.Contains(goDisableKeys)) return;
  if (gridState_.Contains(gtEdit) || gridState_.Contains(gtInput)) {
    // The editor moves its caret with these.
    switch (Key) {
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: return;
      default: break;
    }
  }
  const bool wholeRows = SelectsWholeRows();
  switch (Key) {
    case VK_SPACE: PressSpace(); break;
    case VK_TAB:
      if (Shift.Contains(ssShift))
        MoveToPrevCell(true);
      else
        MoveToNextCell(true);
      break;
    case VK_PRIOR: {
      // Page Down's mirror: a selection below the top row goes to the top row first, also when the view cannot
      // scroll up (every row in view).
      const int count = GetVisibleCount(false);
      if (selectedRow_ > topRow_) {
        SetSelectedRow(topRow_);
      } else if (!VertScrollBar()->IsFirst()) {
        MoveSelectionBy(-count);
        ScrollToRow(selectedRow_);
      }
      break;
    }
    case VK_NEXT: {
      if (VertScrollBar()->IsLast()) break;
      const int count = GetVisibleCount(false);
      if (selectedRow_ < topRow_ + count - 1) {
        SetSelectedRow(GetLastRowInView(count));
      } else if (selectedRow_ + count > GetRowCount()) {
        SelectLastRow(TShiftState{});
      } else {
        MoveSelectionBy(count);
        ScrollToRow(selectedRow_);
      }
      break;
    }
    case VK_END:
      SelectRows(Shift, selectedRow_, GetRowCount() - 1);
      if (homeEndBehaviour_ == hebTopBottom) {
        if (columns_->Exists(selectedColumn_)) SelectLastRow(Shift);
      } else {
        SelectLastColumn();
      }
      break;
    case VK_HOME:
      SelectRows(Shift, 0, selectedRow_);
      if (homeEndBehaviour_ == hebTopBottom) {
        if (columns_->Exists(selectedColumn_)) SelectFirstRow(Shift);
      } else {
        SelectFirstColumn();
      }
      break;
    case VK_LEFT:
      if (wholeRows)
        HorzScrollBar()->Prior();
      else
        MoveSelectionLeft(mkArrows);
      break;
    case VK_RIGHT:
      if (wholeRows)
        HorzScrollBar()->Next();
      else
        MoveSelectionRight(mkArrows);
      break;
    case VK_UP: MoveSelectionUp(Shift); break;
    case VK_DOWN: MoveSelectionDown(Shift, false, false); break;
    default: break;
  }
}

void TGsCustomGrid::KeyPress(char& Key) {
  TGsCustomGridControl::KeyPress(Key);
  if (gridState_.Contains(gtEdit) || gridState_.Contains(gtInput) || options_.Contains(goDisableKeys)) return;
  // Its key-down toggled the box (or was a repeat of that press).
  if (Key == ' ' && spaceTookBox_) {
    spaceTookBox_ = false;
    return;
  }
  if (Key == '\x1b') return;
  if (Key == '\r' && wantReturns_) {
    if (!inputSelected_) {
      switch (selectionMoveDirection_) {
        case mdUp: MoveSelectionUp(TShiftState{}); break;
        case mdDown: MoveSelectionDown(TShiftState{}, false, false); break;
        case mdLeft: MoveSelectionLeft(mkEnter); break;
        case mdRight: MoveSelectionRight(mkEnter); break;
        case mdNone: break;
      }
    } else if (inputEnterMode_ == imAllways) {
      ApplyEditing();
      if (inplaceEdit_ != nullptr) inplaceEdit_->SetText("");
      AddRowFromInput();
      if (inplaceEdit_ != nullptr && columns_->Exists(inputEditColumn_)) {
        inplaceEdit_->SetText(columns_->GetItem(inputEditColumn_)->InputValue());
        inplaceEdit_->SelectAll();
      }
    }
  }
  if (!columns_->Exists(selectedColumn_) || !(inputSelected_ || RowExist(selectedRow_))) return;
  TGsCustomColumn* column = columns_->GetItem(selectedColumn_);
  if (!inputSelected_ && column->Play() != nullptr && !readOnly_ &&
      (column->Options().Contains(coEditing) || column->GetColumnStyle().Contains(csClickable))) {
    const TRect r = CellRect(selectedColumn_, selectedRow_);
    if (UpdateColumnPlay(selectedColumn_, selectedRow_, true, r)) column->Play()->KeyPress(Key);
  }
  if (Key == '\r' || Key == '\t') return;
  if (column->IsKeyValid(Key)) {
    if (inputSelected_)
      StartInput(selectedColumn_, Key);
    else
      StartEdit(selectedColumn_, selectedRow_, Key);
  }
  if (inputSelected_ || column->Options().Contains(coEditing) || GetRowCount() == 0) return;
  TGsCustomColumn* searchColumn = GetSearchColumn();
  if (searchColumn == nullptr) return;
  searchTimer_->SetEnabled(false);
  searchTimer_->SetEnabled(true);
  searchText_ += TypedCharacter(Key);
  SearchNext(searchColumn->GetIndex(), searchText_, false);
}

// ---- Wheel ----

bool TGsCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const bool result = TGsCustomGridControl::DoMouseWheelDown(Shift, MousePos);
  if (!result || gridState_.Contains(gtEdit)) return result;
  Gsscrollcontrol::TGsScrollBar* vert = VertScrollBar();
  Gsscrollcontrol::TGsScrollBar* horz = HorzScrollBar();
  const bool page = Shift.Contains(ssCtrl);
  if (vert->Max() >= 1 && vert->Position() < vert->Max()) {
    if (page)
      vert->PageDown();
    else
      vert->Next();
  } else if (gridStyle_ == gsReport && horz->Max() >= 1 && !vert->IsVisible()) {
    if (page)
      horz->PageDown();
    else
      horz->Next();
  }
  return result;
}

bool TGsCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool result = TGsCustomGridControl::DoMouseWheelUp(Shift, MousePos);
  if (!result || gridState_.Contains(gtEdit)) return result;
  Gsscrollcontrol::TGsScrollBar* vert = VertScrollBar();
  Gsscrollcontrol::TGsScrollBar* horz = HorzScrollBar();
  const bool page = Shift.Contains(ssCtrl);
  if (vert->Max() >= 1) {
    if (page)
      vert->PageUp();
    else
      vert->Prior();
  } else if (gridStyle_ == gsReport && horz->Max() >= 1) {
    if (page)
      horz->PageUp();
    else
      horz->Prior();
  }
  return result;
}

// ---- Drag ----

void TGsCustomGrid::DragCanceled() {
  TGsCustomGridControl::DragCanceled();
  if (!dragSelectPending_) return;
  SelectCell(selectedColumn_, selectedRow_, TShiftState{}, true, false);
  dragSelectPending_ = false;
}
