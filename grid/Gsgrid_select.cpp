#include "grid/Gsgrid.h"

void TGsCustomGridControl::SelectCell(int ACol, int ARow, TShiftState Shift, bool ClearOthers, bool Edit) { (void)ACol; (void)ARow; (void)Shift; (void)ClearOthers; (void)Edit;}

void TGsCustomGridControl::SetSelectedColumn(int ACol) { selectedColumn_ = ACol; }

void TGsCustomGridControl::SetSelectedCell(int ACol, int ARow) { (void)ACol; (void)ARow;}

void TGsCustomGridControl::NoSelection() {}

void TGsCustomGridControl::SelectAll() {}

void TGsCustomGridControl::MoveSelectionUp(TShiftState Shift) { (void)Shift;}

void TGsCustomGridControl::MoveSelectionDown(TShiftState Shift, bool LeaveAtEnd, bool WrapAtEnd) { (void)Shift; (void)LeaveAtEnd; (void)WrapAtEnd;}

void TGsCustomGridControl::MoveByRow(bool Down, TShiftState Shift) { (void)Down; (void)Shift;}

void TGsCustomGridControl::MoveSelectionLeft(TMoveSelectionKey Key) { (void)Key;}

void TGsCustomGridControl::MoveSelectionRight(TMoveSelectionKey Key) { (void)Key;}

void TGsCustomGridControl::MoveSelectionBy(int Delta) { (void)Delta;}

void TGsCustomGridControl::MoveToNextCell(bool ByTab) { (void)ByTab;}

void TGsCustomGridControl::MoveToPrevCell(bool ByTab) { (void)ByTab;}

void TGsCustomGridControl::SelectFirstRow(TShiftState Shift) { (void)Shift;}

void TGsCustomGridControl::SelectLastRow(TShiftState Shift) { (void)Shift;}

void TGsCustomGridControl::SelectFirstColumn() {}

void TGsCustomGridControl::SelectLastColumn() {}

void TGsCustomGridControl::ScrollToRow(int ARow) { (void)ARow;}

void TGsCustomGridControl::ScrollToColumn(TGsCustomColumn* Column) { (void)Column;}

void TGsCustomGridControl::ScrollRows(int OldTop, int NewTop) { (void)OldTop; (void)NewTop;}
