// The concrete grid's data: the cell store behind the cells, row attributes and operations with their
// visible-row bookkeeping, sorting, footer formulas, the painting hooks and the bridge from in-cell plays to cells.

#include <set>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"

// ---- Creation ------------------------------------------------------------------------------------------------

TGsGrid::TGsGrid(TComponent* AOwner) : TGsCustomGrid(AOwner) {
  cellStore_ = std::make_unique<TCells>(this, columns_);
  cellStore_->SetRowSize(rowSize_);
  cellStore_->OnChange = TCellChangeEvent(this, &TGsGrid::DoCellChange);
  cellStore_->OnCompare = TCompareEvent(this, &TGsGrid::DoCellsCompare);
  startRowCount_ = 0;
}

TGsGrid::~TGsGrid() {
  // The store goes before the columns it reads, which the base destroys.
  cellStore_.reset();
}

bool TGsGrid::RowInStore(int ARow) const { return ARow >= 0 && ARow < cellStore_->RowCount(); }

// ---- Cell access ---------------------------------------------------------------------------------------------

TCell* TGsGrid::GetCell(int ACol, int ARow) { return cellStore_->GetCell(ACol, ARow); }

bool TGsGrid::CellInStore(int ACol, int ARow) const {
  return RowInStore(ARow) && ACol >= 0 && ACol < cellStore_->ColumnCount();
}

String TGsGrid::GetCells(int ACol, int ARow) {
  // Outside the grid the text is empty: callers probe neighbouring cells without checking first.
  if (!CellInStore(ACol, ARow)) return {};
  return GetCell(ACol, ARow)->GetAsString();
}

void TGsGrid::SetCells(int ACol, int ARow, const String& Value) {
  if (!CellInStore(ACol, ARow)) return;
  GetCell(ACol, ARow)->SetAsString(Value);
}

TCell* TGsGrid::GetCellByName(const Variant& ACol, const Variant& ARow) {
  const TPoint cell = GetCellByVariant(ACol, ARow);
  return GetCell(cell.x, cell.y);
}

int TGsGrid::GetCellColumnIndex(const TCell* Cell) const { return cellStore_->GetCellColumnIndex(Cell); }

int TGsGrid::GetCellRowIndex(const TCell* Cell) const { return cellStore_->GetCellRowIndex(Cell); }

void TGsGrid::AddCells(const std::vector<String>& Values) {
  AddRow(1);
  const int columns = columns_->GetCount();
  if (columns == 0) return;
  int col = 0;
  for (const String& value : Values) {
    if (col == columns) {
      AddRow(1);
      col = 0;
    }
    SetCells(col++, GetRowCount() - 1, value);
  }
}

void TGsGrid::AddCells(const std::vector<String>& Values, int ACol) {
  const int count = static_cast<int>(Values.size());
  if (GetRowCount() < count) SetRowCount(count);
  for (int i = 0; i < count; ++i) GetCell(ACol, i)->SetAsString(Values[i]);
}

// ---- Row attributes ------------------------------------------------------------------------------------------

int TGsGrid::GetRowCount() { return cellStore_->RowCount(); }

int TGsGrid::GetRowLevel(int ARow) { return cellStore_->GetRow(ARow)->Level; }

int TGsGrid::GetRowImageIndex(int ARow) { return cellStore_->GetRow(ARow)->ImageIndex; }

// A row that is not there is neither selected nor visible: key handling asks for -1 and for rows past the end.
bool TGsGrid::GetSelected(int ARow) { return RowInStore(ARow) && cellStore_->GetRow(ARow)->Selected; }

bool TGsGrid::GetRowVisible(int ARow) {
  if (!RowInStore(ARow)) return false;
  const TRow* row = cellStore_->GetRow(ARow);
  return row->Visible && row->Shown;
}

int TGsGrid::GetRowHeight(int ARow) {
  int height = cellStore_->GetRow(ARow)->Height;
  DoMeasuringRowHeight(ARow, height);
  return height;
}

// A handler of OnMeasuringRowHeight may answer differently at any time: then nothing is summed ahead.
bool TGsGrid::GetRowSpan(int FromRow, int ToRow, int& Pixels, int& Rows) {
  if (OnMeasuringRowHeight) return false;
  const int steps = cellStore_->SpanSteps();
  const TCells::TRowSpan from = cellStore_->SpanBefore(FromRow);
  const TCells::TRowSpan to = cellStore_->SpanBefore(ToRow);
  rowSteps_ += cellStore_->SpanSteps() - steps;
  Pixels = to.Pixels - from.Pixels;
  Rows = to.Rows - from.Rows;
  return true;
}

int TGsGrid::GetVisibleRows() { return cellStore_->VisibleRowCount(); }

int TGsGrid::GetFirstVisibleRow() { return firstVisibleRow_; }

int TGsGrid::GetLastVisibleRow() { return lastVisibleRow_; }

int TGsGrid::GetFirstRow() {
  // The vertical position counts the visible rows scrolled past.
  const int position = VertScrollBar()->Position();
  int passed = 0;
  int row = 0;
  while (passed < position && row < GetRowCount()) {
    if (GetRowVisible(row)) ++passed;
    ++row;
  }
  return row;
}

void TGsGrid::SetRowSize(int Value) {
  if (Value <= 0) return;
  TGsCustomGridControl::SetRowSize(Value);
  // Rows already there keep their own height.
  cellStore_->SetRowSize(Value);
}

void TGsGrid::SetSelected(int ARow, bool Value) {
  if (!RowInStore(ARow)) return;
  TRow* row = cellStore_->GetRow(ARow);
  if (row->Selected == Value) return;
  row->Selected = Value;
  if (gridStyle_ == gsReport)
    RefreshRow(ARow);
  else
    RefreshSlide(ARow, slidesOptions_.Contains(soHideSelection));
}

void TGsGrid::SelectRange(int FromRow, int ToRow, bool Value) {
  if (!RowInStore(FromRow) || !RowInStore(ToRow)) return;
  for (int r = FromRow; r <= ToRow; ++r) cellStore_->GetRow(r)->Selected = Value;
  RefreshRange(FromRow, ToRow);
}

// ---- Row operations ------------------------------------------------------------------------------------------

int TGsGrid::AddRow(int Count) {
  if (Count < 1) return lastAddedRow_;
  const int oldCount = GetRowCount();
  cellStore_->AddRow(Count);
  if (options_.Contains(goUseDefaultValues)) ApplyDefaultValues(oldCount, GetRowCount() - 1);
  if (!IsUpdating()) {
    // A framed grid draws the closing line under the last row; it moves down to the new last row.
    if (gridLinesStyle_ == lsFramed && options_.Contains(goGrid) && GetRowCount() > 1 && oldCount > 0)
      RefreshRowGrid(oldCount - 1);
    RefreshRowGrid(GetRowCount() - 1);
    RefreshVisibleRows(GetRowCount() - Count, GetRowCount() - 1);
  }
  lastAddedRow_ = GetRowCount() - 1;
  lastVisibleRow_ = GetRowCount() - 1;
  if (!IsUpdating()) UpdateVertScrollBar();
  DoDataChange(dcRowAdded, lastAddedRow_);
  return lastAddedRow_;
}

void TGsGrid::ApplyDefaultValues(int FromRow, int ToRow) {
  for (int c = 0; c < columns_->GetCount(); ++c) {
    const String& value = columns_->GetItem(c)->DefaultValue();
    if (value.empty()) continue;
    for (int r = FromRow; r <= ToRow; ++r) SetCells(c, r, value);
  }
}

void TGsGrid::FollowInsertedRow(int ARow, bool Shown) {
  // The rows from ARow on moved down by one, the first and last visible ones among them.
  const bool others = GetVisibleRows() > (Shown ? 1 : 0);
  if (!others) {
    if (Shown) firstVisibleRow_ = lastVisibleRow_ = ARow;
    return;
  }
  if (firstVisibleRow_ >= ARow) firstVisibleRow_ = Shown ? ARow : firstVisibleRow_ + 1;
  if (lastVisibleRow_ >= ARow)
    ++lastVisibleRow_;
  else if (Shown)
    lastVisibleRow_ = ARow;
}

int TGsGrid::RowExtent() const { return gridStyle_ == gsSlides ? slideSize_ : rowSize_; }

void TGsGrid::InsertRow(int ARow) {
  TGsCustomGridControl::InsertRow(ARow);
  lastAddedRow_ = ARow;
  cellStore_->InsertRow(ARow);
  // A row above the view pushes the top row's record down; the view stays on it.
  if (ARow < topRow_) ++topRow_;
  ShowRow(ARow, RowExtent(), true);
  // The selection stays on its record; a selection above the new row, or none, does not move.
  if (selectedRow_ >= ARow) SetSelectedRow(selectedRow_ + 1);
  FollowInsertedRow(ARow, true);
  UpdateVertScrollBar();
  DoDataChange(dcRowInserted, ARow);
}

void TGsGrid::DeleteRow(int ARow) {
  TGsCustomGridControl::DeleteRow(ARow);
  TRow* row = cellStore_->GetRow(ARow);
  if (row->ChildCount > 0) ClearChildRows(ARow);
  if (row->Parent) row->Parent->DeleteChild();
  const int size = gridStyle_ == gsSlides ? slideSize_ : GetRowHeight(ARow);
  const bool wasVisible = GetRowVisible(ARow);
  cellStore_->DeleteRow(ARow);
  if (wasVisible) {
    if (ARow < firstVisibleRow_) firstVisibleRow_ = GetFirstVisible(0);
    if (ARow < lastVisibleRow_)
      --lastVisibleRow_;
    else
      lastVisibleRow_ = GetLastVisible(GetRowCount() - 1);
    if (ARow < topRow_ && topRow_ > 0) --topRow_;
    ShowRow(ARow, size, false);
  } else {
    // A hidden row took no pixels and counted in no position, but the rows after it still move up by one.
    if (ARow < firstVisibleRow_) --firstVisibleRow_;
    if (ARow < lastVisibleRow_) --lastVisibleRow_;
    if (ARow < topRow_) --topRow_;
  }
  // The selection stays on its record when a row above it goes.
  if (ARow < selectedRow_) SetSelectedCell(selectedColumn_, selectedRow_ - 1);
  if (selectedRow_ >= 0 && selectedRow_ >= lastVisibleRow_) {
    DoDeselectCell(selectedColumn_, selectedRow_);
    SetSelectedCell(selectedColumn_, lastVisibleRow_);
  }
  RefreshSelectedCells();
  UpdateVertScrollBar();
  DoDataChange(dcRowDeleted, ARow);
  if (lastAddedRow_ > GetRowCount() - 1) lastAddedRow_ = GetRowCount() - 1;
}

void TGsGrid::ClearRows() {
  TGsCustomGridControl::ClearRows();
  cellStore_->ClearRows();
  topRow_ = 0;
  firstVisibleRow_ = 0;
  lastVisibleRow_ = 0;
  RefreshArea(gaBody);
  RefreshArea(gaFooter);
  RefreshArea(gaIndicator);
  UpdateHorzScrollBar();
  UpdateVertScrollBar();
  DoDataChange(dcRowsCleared, -1);
}

void TGsGrid::ClearRow(int ARow) {
  if (!RowInStore(ARow)) return;
  for (int c = 0; c < cellStore_->ColumnCount(); ++c) GetCell(c, ARow)->Clear();
}

void TGsGrid::MoveRow(int FromRow, int ToRow) {
  TGsCustomGridControl::MoveRow(FromRow, ToRow);
  if (FromRow == ToRow) return;
  const bool fromVisible = GetRowVisible(FromRow);
  const bool toVisible = GetRowVisible(ToRow);
  cellStore_->MoveRow(FromRow, ToRow);
  if (fromVisible) {
    if (ToRow < FromRow) {
      if (ToRow < firstVisibleRow_) firstVisibleRow_ = ToRow;
      if (FromRow == lastVisibleRow_) lastVisibleRow_ = GetLastVisible(FromRow);
    } else {
      if (FromRow == firstVisibleRow_) firstVisibleRow_ = GetFirstVisible(FromRow);
      if (ToRow > lastVisibleRow_) lastVisibleRow_ = ToRow;
    }
  }
  if (!toVisible) ShowRow(ToRow, GetRowHeight(ToRow), true);
}

void TGsGrid::SwapRows(int ARow1, int ARow2) {
  cellStore_->SwapRows(ARow1, ARow2);
  if (IsUpdating()) return;
  RefreshRow(ARow1);
  RefreshRow(ARow2);
}

void TGsGrid::ReserveRows(int Count) {
  // Room for rows that are filled later: no default values, no report.
  cellStore_->AddRow(Count);
  lastAddedRow_ = GetRowCount() - 1;
  lastVisibleRow_ = GetRowCount() - 1;
  Invalidate();
  RefreshCellEditor();
}

void TGsGrid::ExpectRowCount(int Count) { cellStore_->ReserveRowRoom(Count); }

void TGsGrid::SetStartRowCount(int Value) {
  if (Value == startRowCount_ || Value < 0) return;
  if (Value > startRowCount_) {
    AddRow(Value - startRowCount_);
  } else {
    const int count = startRowCount_ >= GetRowCount() ? GetRowCount() - Value : startRowCount_ - Value;
    for (int i = 0; i < count; ++i) DeleteRow(0);
  }
  startRowCount_ = Value;
  Invalidate();
}

// ---- Sorting and footers -------------------------------------------------------------------------------------

void TGsGrid::SortColumn(TGsCustomColumn* Column, bool Ascending) {
  TGsCustomGridControl::SortColumn(Column, Ascending);
  if (!Column->Options().Contains(coCanSort)) return;
  // The selection follows its record to wherever the sort puts it.
  const TRow* selected = RowInStore(selectedRow_) ? cellStore_->GetRow(selectedRow_) : nullptr;
  cellStore_->SortColumn(Column->GetIndex(), Column->SortType(), Column->Options().Contains(coFullResort),
                         Ascending ? skAscending : skDescending);
  if (selected) SetSelectedRow(cellStore_->GetRowIndex(selected));
  if (selectedRow_ >= 0) ScrollToRow(selectedRow_);
  topRow_ = GetFirstRow();
  firstVisibleRow_ = GetFirstVisible(0);
  lastVisibleRow_ = GetLastVisible(GetRowCount() - 1);
  RefreshArea(gaBody);
  if (options_.Contains(goIndicator)) RefreshArea(gaIndicator);
  DoAfterSort(Column->GetIndex());
}

void TGsGrid::CalculateFooter(bool VisibleOnly) {
  const int rows = GetRowCount();
  for (int c = 0; c < columns_->GetCount(); ++c) {
    TColumnFooter* footer = columns_->GetItem(c)->Footer();
    const TFormulaKind kind = footer->FormulaKind();
    if (kind == fkNone) continue;
    if (rows == 0) {
      footer->SetCaption("0");
      continue;
    }
    // Averages and counts are over the rows that count, so hidden rows neither add nor divide.
    std::vector<int> counting;
    for (int r = 0; r < rows; ++r)
      if (!VisibleOnly || GetRowVisible(r)) counting.push_back(r);
    double value = 0;
    switch (kind) {
      case fkSum:
      case fkAverage:
        for (int r : counting) value += GetCell(c, r)->GetAsFloat();
        if (kind == fkAverage && !counting.empty()) value /= static_cast<double>(counting.size());
        break;
      case fkCount: value = static_cast<double>(counting.size()); break;
      case fkDistinct: {
        std::set<String> texts;
        for (int r : counting) texts.insert(AnsiLowerCase(GetCells(c, r)));
        value = static_cast<double>(texts.size());
        break;
      }
      case fkMaximum:
      case fkMinimum:
        // From the first row that counts: a hidden row 0 must not seed the extreme.
        for (std::size_t i = 0; i < counting.size(); ++i) {
          const double cell = GetCell(c, counting[i])->GetAsFloat();
          if (i == 0 || (kind == fkMaximum ? cell > value : cell < value)) value = cell;
        }
        break;
      case fkCustom: DoColumnFooterValue(c, value); break;
      case fkNone: break;
    }
    DoFooterCalculate(c, value);
    footer->SetCaption(FloatToStr(value));
    footer->SetFormulaValue(value);
  }
}

// ---- Painting hooks ------------------------------------------------------------------------------------------

void TGsGrid::GetCellInfo(int ACol, int ARow, TCellInfo& Info) {
  switch (columns_->GetItem(ACol)->ColumnType()) {
    case ctAutoInc: Info.AsInteger = ARow; break;
    case ctBoolean: Info.AsBoolean = GetCell(ACol, ARow)->GetAsBoolean(); break;
    case ctDate: Info.AsDateTime = GetCell(ACol, ARow)->GetAsDateTime(); break;
    case ctFloat: Info.AsFloat = GetCell(ACol, ARow)->GetAsFloat(); break;
    case ctGraphic: Info.AsGraphic = static_cast<TObject*>(GetCell(ACol, ARow)->CellObject()); break;
    case ctGuid:
    case ctString:
    case ctVirtual: Info.AsString = GetCell(ACol, ARow)->GetAsString(); break;
    case ctInteger: Info.AsInteger = GetCell(ACol, ARow)->GetAsInteger(); break;
    case ctNone:
    case ctLookup:
    case ctMemo: break;
  }
}

String TGsGrid::GetDrawText(int ACol, int ARow) {
  TCellInfo info;
  GetCellInfo(ACol, ARow, info);
  String text;
  columns_->GetItem(ACol)->GetDrawText(info, text);
  return text;
}

String TGsGrid::GetHintText(int ACol, int ARow) {
  TCellInfo info;
  GetCellInfo(ACol, ARow, info);
  String text;
  columns_->GetItem(ACol)->GetHintText(info.AsString, text);
  return text;
}

bool TGsGrid::DrawCellData(int ACol, int ARow, TCellState CellState) {
  TGsCustomGridControl::DrawCellData(ACol, ARow, CellState);
  TCellInfo info;
  GetCellInfo(ACol, ARow, info);
  TGsCustomColumn* column = columns_->GetItem(ACol);
  TColumnDisplay* display = column->Display();
  switch (column->ColumnType()) {
    case ctAutoInc: display->AsInteger = ARow; break;
    case ctBoolean: display->AsBoolean = info.AsBoolean; break;
    case ctDate: display->AsDateTime = info.AsDateTime; break;
    case ctFloat: display->AsFloat = info.AsFloat; break;
    case ctGraphic: display->AsGraphic = dynamic_cast<TGraphic*>(info.AsGraphic); break;
    case ctGuid:
    case ctString:
    case ctVirtual: display->AsString = info.AsString; break;
    case ctInteger: display->AsInteger = info.AsInteger; break;
    case ctNone:
    case ctLookup:
    case ctMemo: break;
  }
  ApplyCellFormating(ACol, ARow, info.AsString, CellState);
  return true;
}

bool TGsGrid::IsCellEmpty(int ACol, int ARow) {
  if (CellInStore(ACol, ARow) && GetCell(ACol, ARow)->GetEmpty()) return true;
  return TGsCustomGridControl::IsCellEmpty(ACol, ARow);
}

void TGsGrid::ApplyCellFormating(int ACol, int ARow, const String& Value, TCellState CellState) {
  (void)Value;
  TCell* cell = GetCell(ACol, ARow);
  TFont* font = Canvas()->Font();
  TFontStyles fontStyle = cell->FontStyle();
  TColor textColor = CellState.Contains(csSelected) ? font->Color() : cell->TextColor();
  if (CellState.Contains(csBoldTextSelection)) fontStyle << fsBold;
  DoCellFormating(ACol, ARow, textColor, fontStyle, CellState);
  font->SetColor(textColor);
  font->SetStyle(fontStyle);
}

TColor TGsGrid::GetCellColor(int ACol, int ARow) {
  if (columns_->GetItem(ACol)->ParentCellColor()) return TGsCustomGridControl::GetCellColor(ACol, ARow);
  return GetCell(ACol, ARow)->Color();
}

void TGsGrid::GetCellHint(int ACol, int ARow, String& Hint) {
  Hint = GetCell(ACol, ARow)->Hint();
  DoCellHint(ACol, ARow, Hint);
}

// ---- Column plays --------------------------------------------------------------------------------------------

void TGsGrid::SetColumnPlayAttributes(TColumnPlay* Play) {
  const int col = Play->Col();
  const int row = Play->Row();
  Play->Level = GetRowLevel(row);
  switch (Play->Column->ColumnType()) {
    case ctBoolean: Play->AsBoolean = GetCell(col, row)->GetAsBoolean(); break;
    case ctInteger: Play->AsInteger = GetCell(col, row)->GetAsInteger(); break;
    case ctString: Play->AsString = GetDrawText(col, row); break;
    default: break;
  }
}

void TGsGrid::DoColumnPlayChange(TObject* Sender) {
  auto* play = dynamic_cast<TColumnPlay*>(Sender);
  if (!play) return;
  const int col = play->Col();
  const int row = play->Row();
  bool accept = true;
  DoEditAccept(col, row, play->AsString, accept);
  if (!accept) return;
  TCell* cell = GetCell(col, row);
  switch (play->Column->ColumnType()) {
    case ctBoolean: cell->SetAsBoolean(play->AsBoolean); break;
    case ctInteger: cell->SetAsInteger(play->AsInteger); break;
    default: break;
  }
  DoAfterEdit(col, row, GetCell(col, row)->GetAsString());
}

void TGsGrid::DoColumnPlayExpand(TObject* Sender) {
  auto* play = dynamic_cast<TColumnPlay*>(Sender);
  if (!play) return;
  SetExpanded(play->Row(), !GetExpanded(play->Row()));
}

// ---- Raisers -------------------------------------------------------------------------------------------------

void TGsGrid::DoCellChange(TObject* Sender, int ACol, int ARow) {
  (void)Sender;
  // A batch between BeginUpdate and EndUpdate repaints once at its end.
  if (IsUpdating()) return;
  RefreshCell(ACol, ARow);
  DoChange(ACol, ARow);
}

void TGsGrid::DoCellFormating(int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle, TCellState CellState) {
  if (OnCellFormating) OnCellFormating(this, ACol, ARow, TextColor, FontStyle, CellState);
}

void TGsGrid::DoCompare(TCell* Cell1, TCell* Cell2, int& Compare) {
  if (OnCompare) OnCompare(this, Cell1, Cell2, Compare);
}

void TGsGrid::DoCellsCompare(TObject* Sender, TCell* Cell1, TCell* Cell2, int& Compare) {
  (void)Sender;
  DoCompare(Cell1, Cell2, Compare);
}

void TGsGrid::ColumnsChange(TColumnsOperation Operation, int Value1, int Value2) {
  TGsCustomGridControl::ColumnsChange(Operation, Value1, Value2);
  if (cellStore_) cellStore_->ColumnsChange(Operation, Value1, Value2);
}
