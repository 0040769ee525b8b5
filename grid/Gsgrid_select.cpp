// Selection and keyboard moves: the selected cell, the row flags of full-row and multi-row selection, moves by
// row, column, page and Tab, and the scrolling that keeps the selection in view.
#include <algorithm>

#include "grid/Gsgrid.h"

namespace {

bool Plain(TShiftState Shift) { return !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl); }

// A row flag is only read and written for rows that exist: the flags live with the rows, and a key or a call
// naming a row outside the grid must not reach past them.
bool RowFlag(TGsCustomGridControl& Grid, int ARow) { return Grid.RowExist(ARow) && Grid.GetSelected(ARow); }

void SetRowFlag(TGsCustomGridControl& Grid, int ARow, bool Value) {
  if (Grid.RowExist(ARow) && Grid.GetSelected(ARow) != Value) Grid.SetSelected(ARow, Value);
}

void ClearRowFlags(TGsCustomGridControl& Grid, int FromRow, int ToRow) {
  for (int r = std::max(FromRow, 0); r <= ToRow; ++r) SetRowFlag(Grid, r, false);
}

// The first row from FromRow on that is visible and may take the selection; RowCount when there is none.
int NextSelectableRow(TGsCustomGridControl& Grid, int FromRow, int ACol) {
  const int count = Grid.GetRowCount();
  int row = std::max(FromRow, 0);
  while (row < count && !(Grid.GetRowVisible(row) && Grid.CanSelectCell(ACol, row))) ++row;
  return row;
}

bool ColumnAutoEdit(const TGsColumns* Columns, int ACol) {
  return Columns->Exists(ACol) && (*Columns)[ACol]->AutoEdit();
}

}  // namespace

void TGsCustomGridControl::SelectCell(int ACol, int ARow, TShiftState Shift, bool ClearOthers, bool Edit) {
  bool accept = CanSelectCell(ACol, ARow);
  DoBeforeSelect(ACol, ARow, accept);
  if (!accept) return;
  if (gridState_.Contains(gtMultiSelect) && ClearOthers && Plain(Shift)) NoSelection();
  if (!columns_->Exists(ACol) || !(*columns_)[ACol]->Enabled()) return;

  const int oldCol = selectedColumn_;
  const int oldRow = selectedRow_;
  const int oldKeyboardRow = KeyboardRow();
  selectedColumn_ = ACol;
  selectedRow_ = ARow;
  // Before the first row was current the focus mark stood on the row the keys would take; it goes.
  if (oldRow < 0 && oldKeyboardRow != ARow) RefreshKeyboardRow(oldKeyboardRow);
  const bool cellChanged = oldCol != ACol || oldRow != ARow;
  if (cellChanged) {
    if (CellBounds(oldCol, oldRow)) DoDeselectCell(oldCol, oldRow);
    if (GetEditing()) EndEditing();
  }
  if (autoScroll_ && RowExist(ARow)) ScrollToRow(ARow);

  if (inputSelected_) {
    if (ACol == oldCol) return;
    DoInputSelectCell(ACol);
    RefreshColumn((*columns_)[ACol], gaInput);
    if (columns_->Exists(oldCol)) RefreshColumn((*columns_)[oldCol], gaInput);
    return;
  }
  if (GetRowCount() == 0) return;

  const bool slides = gridStyle_ == gsSlides;
  if (GetMultiSelect() && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
    // Ctrl toggles one row and makes it the anchor of the next Shift selection; no edit follows.
    selectionAnchor_ = ARow;
    SetMultiSelected();
    SetRowFlag(*this, ARow, !RowFlag(*this, ARow));
    if (oldRow != ARow) {
      if (slides) RefreshSlide(oldRow, true);
      RefreshRow(oldRow, false);
    }
    DoSelectCell(ACol, ARow);
    return;
  }
  if (GetMultiSelect() && Shift.Contains(ssShift)) {
    // Shift selects anchor..target; without Ctrl every other row loses its flag. A grid with no anchor yet
    // (nothing selected before) takes its range from row 0, as the range keys do.
    SetMultiSelected();
    const int count = GetRowCount();
    const int anchor = std::max(selectionAnchor_, 0);
    const int from = std::min(anchor, ARow);
    const int to = std::max(anchor, ARow);
    if (!Shift.Contains(ssCtrl)) {
      ClearRowFlags(*this, 0, from - 1);
      ClearRowFlags(*this, to + 1, count - 1);
    }
    if (RowExist(to)) SelectRange(std::max(from, 0), to, true);
    if (oldRow != ARow) {
      RefreshRow(ARow, false);
      RefreshRow(oldRow, false);
      if (slides) {
        RefreshSlide(ARow, false);
        RefreshSlide(oldRow, false);
      }
    }
    DoSelectCell(ACol, ARow);
    return;
  }

  if (options_.Contains(goSelectFullRow)) {
    if (oldRow == ARow && appearanceOptions_.Contains(aoIndicateSelectedCell) && oldCol != ACol) {
      RefreshCell(ACol, ARow);
      if (columns_->Exists(oldCol)) RefreshCell(oldCol, oldRow);
    }
    if (oldRow != ARow && !gridState_.Contains(gtMultiSelect)) SetRowFlag(*this, oldRow, false);
    SetRowFlag(*this, ARow, true);
    selectionAnchor_ = ARow;
    if (!IsUpdating()) {
      if (slides) {
        RefreshSlide(ARow, false);
        RefreshSlide(oldRow, false);
      } else {
        RefreshRow(ARow, false);
        RefreshRow(oldRow, false);
      }
    }
    DoSelectCell(ACol, ARow);
  } else {
    if (cellChanged) {
      if (oldRow != ARow) {
        if (slides) {
          RefreshSlide(ARow, true);
          RefreshSlide(oldRow, true);
        } else {
          RefreshIndicator(ARow);
          RefreshIndicator(oldRow);
        }
      }
      RefreshCell(ACol, ARow);
      RefreshCell(oldCol, oldRow);
    }
    DoSelectCell(ACol, ARow);
  }
  if (Edit) EditCell(ACol, ARow, "");
}

void TGsCustomGridControl::SetSelectedColumn(int ACol) {
  if (columns_->Exists(ACol)) SelectCell(ACol, selectedRow_, {}, true, false);
}

void TGsCustomGridControl::SetSelectedCell(int ACol, int ARow) {
  selectedColumn_ = ACol;
  selectedRow_ = ARow;
}

void TGsCustomGridControl::NoSelection() {
  BeginUpdate();
  ClearSelection();
  EndUpdate();
  gridState_ >> gtMultiSelect;
  selectedRow_ = -1;
  selectedColumn_ = 0;
}

void TGsCustomGridControl::SelectAll() {
  if (!GetMultiSelect()) return;
  BeginUpdate();
  const int count = GetRowCount();
  for (int r = 0; r < count; ++r) SetRowFlag(*this, r, true);
  SetMultiSelected();
  EndUpdate();
}

// ---- Row moves ----

void TGsCustomGridControl::RefreshKeyboardRow(int row) {
  if (row < 0) return;
  if (gridStyle_ == gsSlides)
    RefreshSlide(row, false);
  else
    RefreshRow(row, false);
}

int TGsCustomGridControl::KeyboardRow() {
  if (selectedRow_ >= 0) return selectedRow_;
  const int row = NextSelectableRow(*this, firstVisibleRow_, selectedColumn_);
  return row < GetRowCount() ? row : -1;
}

void TGsCustomGridControl::EnterFirstRow(TShiftState Shift) {
  const int row = KeyboardRow();
  if (row < 0) return;
  SelectCell(selectedColumn_, row, Shift, true, false);
  ScrollToRow(row);
}

void TGsCustomGridControl::MoveSelectionUp(TShiftState Shift) {
  // Without a current row either arrow starts where the focus mark shows, on the first row.
  if (selectedRow_ < 0 && !inputSelected_) return EnterFirstRow(Shift);
  if (selectedRow_ < 0) return;
  if (selectedRow_ == firstVisibleRow_ && options_.Contains(goInput) && gridStyle_ == gsReport) {
    SetInputSelected(true);
    return;
  }
  if (inputSelected_ || GetRowCount() == 0) return;
  int row = selectedRow_ - 1;
  while (row >= 0 && !(GetRowVisible(row) && CanSelectCell(selectedColumn_, row))) --row;
  if (row < 0) return;
  SelectCell(selectedColumn_, row, Shift, true, ColumnAutoEdit(columns_, selectedColumn_));
  if (row < topRow_) VertScrollBar()->Prior();
}

void TGsCustomGridControl::MoveSelectionDown(TShiftState Shift, bool LeaveAtEnd, bool WrapAtEnd) {
  if (GetRowCount() == 0) return;
  if (inputSelected_) {
    // The input row lies above the body, so leaving it downward enters the body at its first row (the row that
    // was selected before may lie anywhere below).
    SetInputSelected(false);
    const int row = NextSelectableRow(*this, firstVisibleRow_, selectedColumn_);
    if (row >= GetRowCount()) return;
    SelectCell(selectedColumn_, row, Shift, true, ColumnAutoEdit(columns_, selectedColumn_));
    ScrollToRow(row);
    return;
  }
  if (selectedRow_ < 0) return EnterFirstRow(Shift);
  if (selectedRow_ >= lastVisibleRow_) {
    if (LeaveAtEnd) SelectNextControl();
    if (WrapAtEnd) SelectFirstRow({});
    return;
  }
  MoveByRow(true, Shift);
}

void TGsCustomGridControl::MoveByRow(bool Down, TShiftState Shift) {
  const int count = GetRowCount();
  if (Down) {
    const int row = NextSelectableRow(*this, selectedRow_ + 1, selectedColumn_);
    if (row >= count) return;
    SelectCell(selectedColumn_, row, Shift, true, ColumnAutoEdit(columns_, selectedColumn_));
    if (row >= LastRowInView()) ScrollToRow(row);
    return;
  }
  if (selectedRow_ == firstVisibleRow_ && options_.Contains(goInput)) {
    SetInputSelected(true);
    return;
  }
  int row = std::min(selectedRow_, count) - 1;
  while (row >= 0 && !(GetRowVisible(row) && CanSelectCell(selectedColumn_, row))) --row;
  if (row < 0) return;
  SelectCell(selectedColumn_, row, Shift, true, ColumnAutoEdit(columns_, selectedColumn_));
  if (row < topRow_) VertScrollBar()->MoveBy(-1);
}

void TGsCustomGridControl::MoveSelectionBy(int Delta) {
  if (Delta == 0) return;
  int index = selectedRow_;
  int passed = 0;
  if (Delta > 0) {
    while (passed < Delta && index < lastVisibleRow_) {
      ++index;
      if (GetRowVisible(index)) ++passed;
    }
  } else {
    while (passed < -Delta && index > firstVisibleRow_) {
      --index;
      if (GetRowVisible(index)) ++passed;
    }
  }
  SetSelectedRow(index);
}

void TGsCustomGridControl::SelectFirstRow(TShiftState Shift) {
  SetInputSelected(false);
  SelectCell(selectedColumn_, firstVisibleRow_, Shift, true, false);
  VertScrollBar()->First();
}

void TGsCustomGridControl::SelectLastRow(TShiftState Shift) {
  SetInputSelected(false);
  SelectCell(selectedColumn_, lastVisibleRow_, Shift, true, false);
  VertScrollBar()->Last();
}

// ---- Column moves ----

void TGsCustomGridControl::MoveToColumn(TGsCustomColumn* Target, TMoveSelectionKey Key) {
  int target = Target->GetIndex();
  DoSelectionMove(target, selectedRow_, Key);
  SelectCell(target, selectedRow_, {}, true, ColumnAutoEdit(columns_, target));
  if (gridStyle_ == gsReport && columns_->Exists(target)) ScrollToColumn((*columns_)[target]);
}

void TGsCustomGridControl::MoveSelectionLeft(TMoveSelectionKey Key) {
  if (!columns_->Exists(selectedColumn_)) return;
  MoveToColumn(columns_->GetPrevColumn((*columns_)[selectedColumn_]), Key);
}

void TGsCustomGridControl::MoveSelectionRight(TMoveSelectionKey Key) {
  if (!columns_->Exists(selectedColumn_)) return;
  MoveToColumn(columns_->GetNextColumn((*columns_)[selectedColumn_]), Key);
}

void TGsCustomGridControl::WrapToColumn(TGsCustomColumn* Target, TMoveSelectionKey Key) {
  int target = Target != nullptr ? Target->GetIndex() : selectedColumn_;
  DoSelectionMove(target, selectedRow_, Key);
  SetSelectedColumn(target);
}

void TGsCustomGridControl::MoveToNextCell(bool ByTab) {
  const TMoveSelectionKey key = ByTab ? mkTab : mkUndefined;
  if (!columns_->Exists(selectedColumn_)) return;
  if (!(*columns_)[selectedColumn_]->GetLast()) {
    MoveSelectionRight(key);
    return;
  }
  if (inputSelected_) {
    if (tabLeaveControl_) SelectNextControl();
    return;
  }
  MoveSelectionDown({}, ByTab && tabLeaveControl_, ByTab);
  WrapToColumn(columns_->GetFirstEnabled(), key);
}

void TGsCustomGridControl::MoveToPrevCell(bool ByTab) {
  const TMoveSelectionKey key = ByTab ? mkTab : mkUndefined;
  if (!columns_->Exists(selectedColumn_)) return;
  if (!(*columns_)[selectedColumn_]->GetFirst()) {
    MoveSelectionLeft(key);
    return;
  }
  if (!inputSelected_ && firstVisibleRow_ < selectedRow_) {
    MoveSelectionUp({});
    WrapToColumn(columns_->GetLastEnabled(), key);
  } else if (tabLeaveControl_) {
    SelectPrevControl();
  }
}

void TGsCustomGridControl::SelectFirstColumn() {
  if (TGsCustomColumn* column = columns_->GetFirstEnabled()) {
    SetSelectedColumn(column->GetIndex());
    ScrollToColumn(column);
  }
}

void TGsCustomGridControl::SelectLastColumn() {
  if (TGsCustomColumn* column = columns_->GetLast()) {
    SetSelectedColumn(column->GetIndex());
    ScrollToColumn(column);
  }
}

// ---- Scrolling into view ----

void TGsCustomGridControl::ScrollToRow(int ARow) {
  if (ARow < 0 || ARow >= GetRowCount()) return;
  if (ARow > GetLastRow()) {
    // Scroll by as many rows as must leave the top before the row's bottom edge is inside the body; the
    // rows that leave are those from TopRow on, so their heights are what the content moves by.
    const int bottom = GetBodyRect().bottom;
    int b = GetRowTop(ARow) + GetRowHeight(ARow);
    int n = 0;
    for (int r = topRow_; r < ARow && b > bottom; ++r) {
      if (!GetRowVisible(r)) continue;
      b -= GetRowHeight(r) + gridSpace_[lpTopBottom];
      ++n;
    }
    if (n > 0) VertScrollBar()->MoveBy(n);
  } else if (ARow < topRow_) {
    VertScrollBar()->MoveBy(-GetRowsInRange(ARow, topRow_));
  }
}

void TGsCustomGridControl::ScrollToColumn(TGsCustomColumn* Column) {
  if (Column == nullptr || Column->Position() < fixedCols_) return;
  const int x = Column->Left() - HorzPos();
  const TRect scroll = GetScrollRect();
  int delta;
  if (x < scroll.left)
    delta = x - scroll.left;
  else if (x + Column->Width() > scroll.right)
    delta = x + Column->Width() - scroll.right;
  else
    return;
  HorzScrollBar()->MoveBy(delta);
  RefreshCellEditor();
}

void TGsCustomGridControl::ScrollRows(int OldTop, int NewTop) {
  if (!HandleAllocated()) return;
  int dy = 0;
  for (int r = NewTop; r < OldTop; ++r) dy += GetRowHeight(r) + gridSpace_[lpBottom];
  for (int r = OldTop; r < NewTop; ++r) dy -= GetRowHeight(r) + gridSpace_[lpBottom];
  if (dy == 0) return;
  TRect area = GetBodyRect();
  area.left = 0;
  const RECT r = area;
  ScrollWindowEx(Handle(), 0, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}
