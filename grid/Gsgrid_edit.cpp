#include "grid/Gsgrid.h"

void TGsCustomGridControl::EditCell(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::StartEdit(int ACol, int ARow, char Key) { (void)ACol; (void)ARow; (void)Key;}

bool TGsCustomGridControl::ApplyEditing() { return false; }

void TGsCustomGridControl::EndEditing() {}

void TGsCustomGridControl::RefreshCellEditor() {}

void TGsCustomGridControl::SetInplaceEdit(TGsCustomEdit* Editor) { (void)Editor;}

void TGsCustomGridControl::SetInplaceEditEvents() {}

void TGsCustomGridControl::StartInput(int ACol, char Key) { (void)ACol; (void)Key;}

void TGsCustomGridControl::InputColumn(TGsCustomColumn* Column, const String& Value) { (void)Column; (void)Value;}

void TGsCustomGridControl::AddRowFromInput() {}

void TGsCustomGridControl::SetInputSelected(bool Value) {
  if (Value == inputSelected_) return;
  inputSelected_ = Value;
  // The input row takes the highlight from the selected row, which stays the selected row.
  if (Value) {
    if (RowExist(selectedRow_)) SetSelected(selectedRow_, false);
  } else {
    EndEditing();
  }
  RefreshArea(gaInput);
  RefreshArea(gaIndicator);
  RefreshSelectedCells();
}

void TGsCustomGridControl::DoEnter() {}

void TGsCustomGridControl::DoExit() {}

void TGsCustomGridControl::DoCellEditorChange(TObject* Sender) { (void)Sender;}

void TGsCustomGridControl::DoCellEditorEnter(TObject* Sender) { (void)Sender;}

void TGsCustomGridControl::DoCellEditorExit(TObject* Sender) { (void)Sender;}

void TGsCustomGridControl::DoCellEditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift) { (void)Sender; (void)Key; (void)Shift;}

void TGsCustomGridControl::DoCellEditorKeyPress(TObject* Sender, char& Key) { (void)Sender; (void)Key;}

void TGsCustomGridControl::DoCellEditorKeyUp(TObject* Sender, Word& Key, TShiftState Shift) { (void)Sender; (void)Key; (void)Shift;}
