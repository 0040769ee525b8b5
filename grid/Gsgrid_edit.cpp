// In-place editing and the input row: opening an editor over a cell or an input cell, keeping it in place, the
// keys it hands back to the grid, applying and closing the edit, and turning the input row into a new row.
//
// The editor's window is hidden, moved and shown through the window calls, not through its Visible property:
// hiding a focused control through Visible hands the focus to the form, which would end the edit the grid is
// only moving or hiding for a while.
#include <algorithm>

#include "grid/Gsgrid.h"

namespace {

// A user-assigned editor wins over the column's own.
TGsCustomEdit* ColumnEditor(TGsCustomColumn* Column) {
  return Column->InplaceEdit() != nullptr ? Column->InplaceEdit() : Column->Editor();
}

void HideEditorWindow(TGsCustomEdit* Editor) {
  if (!Editor->HandleAllocated() || !IsWindowVisible(Editor->Handle())) return;
  SetWindowPos(Editor->Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Caret after the last character, or the whole text selected.
void PlaceCaret(TGsCustomEdit* Editor, bool SelectAll) {
  if (SelectAll) {
    Editor->SelectAll();
  } else {
    Editor->SetSelStart(static_cast<int>(Editor->Text().length()));
  }
}

}  // namespace

// ---- Opening an edit ----

bool TGsCustomGridControl::CanOpenEditor(int ACol, int ARow) {
  if (editingCell_.x == ACol && editingCell_.y == ARow) return false;
  if (!CellBounds(ACol, ARow)) return false;
  TGsCustomColumn* column = columns_->GetItem(ACol);
  return column->GetColumnState().Contains(ceEditable) && !readOnly_ && CanEdit() && ColumnEditor(column) != nullptr;
}

bool TGsCustomGridControl::CloseForNewEdit() {
  ApplyEditing();
  EndEditing();
  // An edit OnEndEditing kept open stays the one edit: a second editor would be left over the old cell.
  return !gridState_.Contains(gtEdit) && !gridState_.Contains(gtInput);
}

void TGsCustomGridControl::AttachEditor(TGsCustomColumn* Column, int ARow, bool Input) {
  if (TGsCustomEdit* user = Column->InplaceEdit()) {
    SetInplaceEdit(user);
    if (!options_.Contains(goInplaceEditEvents)) SetInplaceEditEvents();
    return;
  }
  TGsCustomEdit* own = Column->Editor();
  SetInplaceEdit(own);
  SetInplaceEditEvents();
  Column->BeginEditing();
  own->SetEditorUpdating(false);
  if (Input) {
    own->SetColor(Column->Color());
    own->SetAutoSelect(false);
    own->Font()->SetColor(Column->Font()->Color());
  } else {
    own->SetColor(GetCellColor(Column->GetIndex(), ARow));
    own->SetFont(Column->Font());
  }
  own->BeginEditing();
}

void TGsCustomGridControl::EditCell(int ACol, int ARow, const String& Value) {
  if (!CanOpenEditor(ACol, ARow)) return;
  bool accept = true;
  DoBeforeEdit(ACol, ARow, accept);
  if (!accept || !CloseForNewEdit()) return;

  TGsCustomColumn* column = columns_->GetItem(ACol);
  gridState_ << gtEdit;
  editingCell_ = TPoint{ACol, ARow};
  String text = Value.empty() ? GetCells(ACol, ARow) : Value;
  AttachEditor(column, ARow, false);
  // The cell's own text is no change the user made.
  if (Value.empty()) editorTextUpdating_ = true;
  DoApplyEditText(ACol, ARow, text);
  inplaceEdit_->SetText(text);
  PrepareEdit();
  column->UpdateEdit();
  editorTextUpdating_ = false;
  RefreshCellEditor();
  if (inplaceEdit_ == nullptr) return;
  PlaceCaret(inplaceEdit_, column->Options().Contains(coEditorAutoSelect));
  DoEditEnter();
}

void TGsCustomGridControl::StartEdit(int ACol, int ARow, char Key) {
  if (!CanOpenEditor(ACol, ARow)) return;
  bool accept = true;
  DoBeforeEdit(ACol, ARow, accept);
  if (!accept || !CloseForNewEdit()) return;

  gridState_ << gtEdit;
  editingCell_ = TPoint{ACol, ARow};
  AttachEditor(columns_->GetItem(ACol), ARow, false);
  RefreshCellEditor();
  // The typed character reaches the editor as the user's own, with nothing selected for it to replace.
  inplaceEdit_->SetAutoSelect(false);
  inplaceEdit_->PressKey(Key);
  if (inplaceEdit_ == nullptr) return;
  inplaceEdit_->SetAutoSelect(true);
  PrepareEdit();
  editorTextUpdating_ = false;
  PlaceCaret(inplaceEdit_, false);
  DoEditEnter();
}

// ---- Applying and closing ----

bool TGsCustomGridControl::ApplyEditing() {
  if (inplaceEdit_ == nullptr) return false;
  if (gridState_.Contains(gtEdit)) {
    const int col = editingCell_.x, row = editingCell_.y;
    bool accept = true;
    inplaceEdit_->ApplyEditing();
    String value = inplaceEdit_->Text();
    if (columns_->Exists(col)) columns_->GetItem(col)->ApplyEditing(value);
    DoEditAccept(col, row, value, accept);
    // Rows that vanished under the edit take nothing.
    if (GetRowCount() == 0 || !CellBounds(col, row) || !accept) return false;
    DoEditText(col, row, value);
    CompleteEdit(col, row, value);
    DoAfterEdit(col, row, value);
    return true;
  }
  if (gridState_.Contains(gtInput) && columns_->Exists(inputEditColumn_)) {
    TGsCustomColumn* column = columns_->GetItem(inputEditColumn_);
    inplaceEdit_->ApplyEditing();
    String value = inplaceEdit_->Text();
    column->ApplyEditing(value);
    column->SetInputValue(value);
    column->SetInputEditing(false);
    return true;
  }
  return false;
}

void TGsCustomGridControl::EndEditing() {
  bool accept = true;
  if (gridState_.Contains(gtEdit) && inplaceEdit_ != nullptr) {
    String value = inplaceEdit_->AsString();
    DoEndEditing(editingCell_.x, editingCell_.y, value, accept);
    if (inplaceEdit_ != nullptr) inplaceEdit_->SetAsString(value);
  }
  if (!accept) return;

  if (TGsCustomEdit* editor = inplaceEdit_) {
    // A hidden editor must not keep the keyboard: what the user types next belongs to the grid.
    if (editor->Focused() && CanFocus()) SetFocus();
    HideEditorWindow(editor);
    if (gridState_.Contains(gtEdit)) RefreshCell(editingCell_.x, editingCell_.y);
    if (gridState_.Contains(gtInput) && columns_->Exists(inputEditColumn_)) {
      RefreshColumn(columns_->GetItem(inputEditColumn_), gaInput);
    }
    ResetClip();
  }
  if (gridState_.Contains(gtEdit)) DoEditExit();
  gridState_ >> gtEdit;
  gridState_ >> gtInput;
  editingCell_ = TPoint{-1, -1};
  if (inputEditColumn_ != -1) {
    if (columns_->Exists(inputEditColumn_)) columns_->GetItem(inputEditColumn_)->SetInputEditing(false);
    inputEditColumn_ = -1;
  }
  SetInplaceEdit(nullptr);
}

// ---- The editor's place and wiring ----

void TGsCustomGridControl::RefreshCellEditor() {
  if (inplaceEdit_ == nullptr || !HandleAllocated()) return;
  const TRect body = GetBodyRect();
  TRect r;
  if (gridState_.Contains(gtEdit)) {
    if (!CellBounds(editingCell_.x, editingCell_.y)) return;
    r = CellRect(editingCell_.x, editingCell_.y);
    columns_->GetItem(editingCell_.x)->AdjustEditRect(GetRowLevel(editingCell_.y), r);
    ExcludeGrid(r);
    if (!options_.Contains(goGrid)) r.right -= 1;
    // The row went up under the header: the edit stays open, out of sight, until the row comes back. Rows
    // above TopRow are given the top row's place, so their index tells.
    if (editingCell_.y < topRow_ || r.top < body.top) {
      HideEditorWindow(inplaceEdit_);
      return;
    }
    r.left = std::max(r.left, body.left);
  } else if (gridState_.Contains(gtInput) && columns_->Exists(inputEditColumn_)) {
    r = GetInputCellRect(inputEditColumn_);
  } else {
    return;
  }
  InflateRect(&r, -1, -1);
  r.left = std::max<LONG>(r.left, 0);
  r.left = std::max(r.left, body.left);

  const int column = gridState_.Contains(gtEdit) ? editingCell_.x : inputEditColumn_;
  const bool redraw = columns_->GetItem(column)->GetColumnStyle().Contains(csRedrawInplaceEdit);
  HWND editor = inplaceEdit_->Handle();
  HideEditorWindow(inplaceEdit_);
  SetWindowPos(editor, HWND_TOP, r.left, r.top, std::max<LONG>(0, r.right - r.left),
               std::max<LONG>(0, r.bottom - r.top), SWP_SHOWWINDOW | (redraw ? 0 : SWP_NOREDRAW));
  ::SetFocus(editor);
  InvalidateRect(editor, nullptr, FALSE);
}

void TGsCustomGridControl::AfterScroll(Gsscrollcontrol::TScrollBarKind Kind) {
  Gsscrollcontrol::TGsScrollControl::AfterScroll(Kind);
  if (gridState_.Contains(gtEdit) || gridState_.Contains(gtInput)) RefreshCellEditor();
}

void TGsCustomGridControl::SetInplaceEdit(TGsCustomEdit* Editor) {
  inplaceEdit_ = Editor;
  if (Editor == nullptr) return;
  // Emptying the editor is no change of the user's; a user editor left with its own handlers gets its
  // OnChange back.
  const TNotifyEvent change = Editor->OnChange;
  Editor->OnChange = nullptr;
  Editor->SetParent(this);
  Editor->SetText("");
  Editor->OnChange = change;
  Editor->SetWantTabs(wantTabs_);
  Editor->SetBiDiMode(BiDiMode());
}

void TGsCustomGridControl::SetInplaceEditEvents() {
  if (inplaceEdit_ == nullptr) return;
  inplaceEdit_->OnChange = TNotifyEvent(this, &TGsCustomGridControl::DoCellEditorChange);
  inplaceEdit_->OnEnter = TNotifyEvent(this, &TGsCustomGridControl::DoCellEditorEnter);
  inplaceEdit_->OnExit = TNotifyEvent(this, &TGsCustomGridControl::DoCellEditorExit);
  inplaceEdit_->OnKeyDown = TKeyEvent(this, &TGsCustomGridControl::DoCellEditorKeyDown);
  inplaceEdit_->OnKeyPress = TKeyPressEvent(this, &TGsCustomGridControl::DoCellEditorKeyPress);
  inplaceEdit_->OnKeyUp = TKeyEvent(this, &TGsCustomGridControl::DoCellEditorKeyUp);
}

// ---- The input row ----

void TGsCustomGridControl::StartInput(int ACol, char Key) {
  SetInputSelected(true);
  if (!OpenInput(ACol)) return;
  inplaceEdit_->PressKey(Key);
  ShowInput(TPoint{-1, -1});
}

void TGsCustomGridControl::InputColumn(TGsCustomColumn* Column, const String& Value) {
  const int index = Column->GetIndex();
  SetInputSelected(true);
  SetSelectedColumn(index);
  if (!OpenInput(index)) return;
  String text = Value;
  if (text.empty()) Column->GetInputValue(text);
  inplaceEdit_->SetText(text);
  Column->UpdateEdit();
  ShowInput(TPoint{index, -1});
}

bool TGsCustomGridControl::OpenInput(int ACol) {
  if ((gridState_.Contains(gtEdit) || gridState_.Contains(gtInput)) && !CloseForNewEdit()) return false;
  if (!columns_->Exists(ACol)) return false;
  TGsCustomColumn* column = columns_->GetItem(ACol);
  if (ColumnEditor(column) == nullptr || !column->GetColumnState().Contains(ceCanInput) || readOnly_) return false;
  gridState_ << gtInput;
  AttachEditor(column, -1, true);
  inputEditColumn_ = ACol;
  column->SetInputEditing(true);
  // What the grid puts into the input editor is no edit of the user's.
  editorTextUpdating_ = true;
  return true;
}

void TGsCustomGridControl::ShowInput(TPoint Editing) {
  editorTextUpdating_ = false;
  editingCell_ = Editing;
  RefreshCellEditor();
  if (inplaceEdit_ == nullptr) return;
  PlaceCaret(inplaceEdit_, columns_->GetItem(inputEditColumn_)->Options().Contains(coEditorAutoSelect));
  DoInputSelectCell(inputEditColumn_);
}

void TGsCustomGridControl::AddRowFromInput() {
  bool accept = true;
  DoInputAccept(accept);
  if (!accept) return;
  AddRow(1);
  for (int i = 0; i < columns_->GetCount(); ++i) {
    TGsCustomColumn* column = columns_->GetItem(i);
    String text;
    column->GetInputValue(text);
    if (text.empty()) text = column->DefaultValue();
    if (!text.empty()) SetCells(i, GetRowCount() - 1, text);
    column->SetInputValue("");
  }
  DoInputAdded();
}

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

// ---- Focus ----

void TGsCustomGridControl::DoEnter() {
  Gsscrollcontrol::TGsScrollControl::DoEnter();
  RefreshArea(gaIndicator);
}

// The editor taking the focus is no exit (the layer leaves only the controls the focus left); another control
// taking it is, and the edit is kept.
void TGsCustomGridControl::DoExit() {
  const bool open = gridState_.Contains(gtEdit) || gridState_.Contains(gtInput);
  if (open && !ComponentState().Contains(csDestroying)) {
    ApplyEditing();
    EndEditing();
  }
  Gsscrollcontrol::TGsScrollControl::DoExit();
}

// ---- The editor's handlers ----

void TGsCustomGridControl::DoCellEditorChange(TObject* /*Sender*/) {
  if (!editorTextUpdating_ && inplaceEdit_ != nullptr) DoEdit(editingCell_.x, editingCell_.y, inplaceEdit_->Text());
}

// The highlight colours follow the focus.
void TGsCustomGridControl::DoCellEditorEnter(TObject* /*Sender*/) {
  if (!Focused()) Invalidate();
}

void TGsCustomGridControl::DoCellEditorExit(TObject* /*Sender*/) {
  if (!Focused()) Invalidate();
}

void TGsCustomGridControl::DoCellEditorKeyDown(TObject* /*Sender*/, Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_TAB:
      ApplyEditing();
      EndEditing();
      break;
    case VK_RETURN:
      if (Shift.Contains(ssCtrl)) break;
      if (gridState_.Contains(gtEdit)) {
        const int col = editingCell_.x;
        if (columns_->Exists(col) && columns_->GetItem(col)->GetColumnStyle().Contains(csWantReturns)) break;
        ApplyEditing();
        EndEditing();
        if (CanFocus()) SetFocus();
      } else if (gridState_.Contains(gtInput)) {
        // The row is added and the input edit stays open for the next one.
        ApplyEditing();
        AddRowFromInput();
        if (inplaceEdit_ != nullptr && columns_->Exists(inputEditColumn_)) {
          String text;
          columns_->GetItem(inputEditColumn_)->GetInputValue(text);
          inplaceEdit_->SetText(text);
        }
      }
      break;
    case VK_ESCAPE:
      if (options_.Contains(goEscClearEdit)) {
        if (inplaceEdit_ != nullptr) inplaceEdit_->Clear();
      } else {
        EndEditing();
        if (CanFocus()) SetFocus();
      }
      break;
    default: break;
  }
  KeyDown(Key, Shift);
}

void TGsCustomGridControl::DoCellEditorKeyPress(TObject* /*Sender*/, char& Key) { KeyPress(Key); }

void TGsCustomGridControl::DoCellEditorKeyUp(TObject* /*Sender*/, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }
