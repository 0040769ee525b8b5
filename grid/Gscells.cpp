// The cell store: rows, columns, cells, child rows and visibility; the column sort is in Gscells_sort.cpp.
#include "grid/Gscells.h"

#include <algorithm>

#include "grid/Gsvirtualcolumn.h"
#include "platform/rtl/Classes.h"

namespace {

template <class C>
std::unique_ptr<TCell> Make(TCells* Cells) {
  return std::make_unique<C>(Cells);
}

// Entry From goes to position To; the entries between shift by one toward From.
template <class List>
void MoveEntry(List& list, int From, int To) {
  auto first = list.begin();
  if (From < To)
    std::rotate(first + From, first + From + 1, first + To + 1);
  else
    std::rotate(first + To, first + From, first + From + 1);
}

}  // namespace

TCells::TCells(TCellGridLink* Owner, TCellColumnsLink* Columns) : columns_(Columns), owner_(Owner) {}

TCells::~TCells() {
  ClearRows();
  ClearColumns();
}

// ---- Lookups -------------------------------------------------------------------------------------------------

void TCells::CheckRow(int ARow) const {
  if (ARow < 0 || ARow >= RowCount()) ListError(rtlmsg::ListIndexError, ARow);
}

void TCells::CheckColumn(int ACol) const {
  if (ACol < 0 || ACol >= ColumnCount()) ListError(rtlmsg::ListIndexError, ACol);
}

TCell* TCells::GetCell(int ACol, int ARow) {
  currentColumn_ = ACol;
  currentRow_ = ARow;
  CheckColumn(ACol);
  CheckRow(ARow);
  return columnLists_[ACol][ARow].get();
}

TRow* TCells::GetRow(int ARow) const {
  CheckRow(ARow);
  return rows_[ARow].get();
}

int TCells::GetRowIndex(const TRow* Row) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[i].get() == Row) return i;
  return -1;
}

int TCells::GetCellColumnIndex(const TCell* Cell) const {
  for (int c = 0; c < ColumnCount(); ++c)
    if (GetCellRowIndexIn(c, Cell) >= 0) return c;
  return -1;
}

int TCells::GetCellRowIndex(const TCell* Cell) const {
  for (int c = 0; c < ColumnCount(); ++c) {
    const int r = GetCellRowIndexIn(c, Cell);
    if (r >= 0) return r;
  }
  return -1;
}

int TCells::GetCellRowIndexIn(int Column, const TCell* Cell) const {
  const TCellList& list = columnLists_[Column];
  for (int r = 0; r < static_cast<int>(list.size()); ++r)
    if (list[r].get() == Cell) return r;
  return -1;
}

int TCells::GetChildCount(int ARow) const {
  const int level = GetRow(ARow)->Level;
  int count = 0;
  for (int r = ARow + 1; r < RowCount() && rows_[r]->Level > level; ++r) ++count;
  return count;
}

int TCells::GetChildsCount(int ARow) const {
  const int level = GetRow(ARow)->Level;
  int count = 0;
  for (int r = ARow + 1; r < RowCount() && rows_[r]->Level > level; ++r)
    if (rows_[r]->Level == level + 1) ++count;
  return count;
}

int TCells::GetAbsoluteIndex(int A, int B) const {
  const int level = GetRow(B)->Level;
  return A + static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                            [level](const std::unique_ptr<TRow>& r) { return r->Level == level; }));
}

// ---- Cells of a column ---------------------------------------------------------------------------------------

std::unique_ptr<TCell> TCells::NewCell(int Column, TCellPath Path) {
  using TCellClass = std::unique_ptr<TCell> (*)(TCells*);
  const TColumnType type = columns_ ? columns_->GetColumnType(Column) : ctString;
  TCellClass make = Make<TStringCell>;
  switch (type) {
    case ctAutoInc:
      make =
          Path == TCellPath::InsertRow || Path == TCellPath::InsertColumn ? Make<TIntegerCell> : Make<TIncrementCell>;
      break;
    case ctBoolean: make = Make<TBooleanCell>; break;
    case ctDate: make = Make<TDateTimeCell>; break;
    case ctFloat: make = Make<TFloatCell>; break;
    case ctGuid:
      make = Path == TCellPath::Add || Path == TCellPath::InsertColumn ? Make<TGuidCell> : Make<TStringCell>;
      break;
    case ctInteger: make = Make<TIntegerCell>; break;
    case ctVirtual: make = Make<TVirtualCell>; break;
    default: break;
  }
  std::unique_ptr<TCell> cell = make(this);
  if (columns_) {
    if (type == ctVirtual) static_cast<TVirtualCell*>(cell.get())->SetColumn(columns_->GetVirtualColumn(Column));
    // Still locked: none of this is a change.
    cell->SetFontStyle(columns_->GetColumnFontStyle(Column));
    cell->SetColor(columns_->GetColumnColor(Column));
    if (Path != TCellPath::ChildRow) cell->SetTextColor(columns_->GetColumnFontColor(Column));
  }
  cell->SetLocked(false);
  return cell;
}

std::unique_ptr<TCell> TCells::CreateCell(int Column) { return NewCell(Column, TCellPath::ChildRow); }

TCells::TCellList TCells::NewColumnList(int Column, TCellPath Path) {
  TCellList list;
  list.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) list.push_back(NewCell(Column, Path));
  return list;
}

// ---- Columns -------------------------------------------------------------------------------------------------

void TCells::ColumnsChange(TColumnsOperation Operation, int Value1, int Value2) {
  switch (Operation) {
    case TColumnsOperation::opAdd: AddColumn(); break;
    case TColumnsOperation::opDelete: DeleteColumn(Value1); break;
    case TColumnsOperation::opClear: ClearColumns(); break;
    case TColumnsOperation::opInsert: InsertColumn(Value1); break;
    case TColumnsOperation::opMove: MoveColumn(Value1, Value2); break;
  }
}

void TCells::AddColumn() {
  // The collection has already appended the column this list is for.
  const int column = columns_ ? columns_->GetCount() - 1 : ColumnCount();
  columnLists_.push_back(NewColumnList(column, TCellPath::Add));
}

void TCells::InsertColumn(int Index) {
  if (Index < 0 || Index > ColumnCount()) ListError(rtlmsg::ListIndexError, Index);
  columnLists_.insert(columnLists_.begin() + Index, NewColumnList(Index, TCellPath::InsertColumn));
  sortValid_ = false;
}

void TCells::DeleteColumn(int Index) {
  CheckColumn(Index);
  columnLists_.erase(columnLists_.begin() + Index);
  // Rows without any column hold nothing: the store starts again from nothing.
  if (columnLists_.empty()) {
    rows_.clear();
    visibleRowCount_ = 0;
    RowsChangedFrom(0);
  }
}

void TCells::ClearColumns() {
  columnLists_.clear();
  rows_.clear();
  visibleRowCount_ = 0;
  RowsChangedFrom(0);
}

void TCells::MoveColumn(int From, int To) {
  CheckColumn(From);
  CheckColumn(To);
  MoveEntry(columnLists_, From, To);
}

// ---- Rows ----------------------------------------------------------------------------------------------------

void TCells::InsertCells(int Index, TCellPath Path) {
  for (int c = 0; c < ColumnCount(); ++c) {
    TCellList& list = columnLists_[c];
    list.insert(list.begin() + Index, NewCell(c, Path));
  }
}

void TCells::AddRow(int Count) {
  for (int i = 0; i < Count; ++i) {
    auto row = std::make_unique<TRow>();
    row->Height = rowSize_;
    rows_.push_back(std::move(row));
    ++visibleRowCount_;
    for (int c = 0; c < ColumnCount(); ++c) columnLists_[c].push_back(NewCell(c, TCellPath::Add));
  }
  sortValid_ = false;
}

void TCells::ReserveRowRoom(int Rows) {
  if (Rows <= RowCount()) return;
  const auto room = static_cast<std::size_t>(Rows);
  rows_.reserve(room);
  for (TCellList& list : columnLists_) list.reserve(room);
  spans_.reserve(room + 1);
}

void TCells::InsertRow(int Index) {
  if (Index < 0 || Index > RowCount()) ListError(rtlmsg::ListIndexError, Index);
  InsertCells(Index, TCellPath::InsertRow);
  auto row = std::make_unique<TRow>();
  row->Height = rowSize_;
  rows_.insert(rows_.begin() + Index, std::move(row));
  ++visibleRowCount_;
  RowsChangedFrom(Index);
  sortValid_ = false;
}

void TCells::AddChildRow(int ParentRow, int Index) {
  TRow* parent = GetRow(ParentRow);
  if (Index < 0 || Index > RowCount()) ListError(rtlmsg::ListIndexError, Index);
  auto row = std::make_unique<TRow>();
  row->Parent = parent;
  row->Shown = parent->Expanded && parent->Shown;
  row->Height = rowSize_;
  row->Level = parent->Level + 1;
  parent->AddChild();
  const bool shown = row->Visible && row->Shown;
  rows_.insert(rows_.begin() + Index, std::move(row));
  if (shown) ++visibleRowCount_;
  RowsChangedFrom(Index);
  InsertCells(Index, TCellPath::ChildRow);
  sortValid_ = false;
}

void TCells::DeleteRow(int Index) {
  CheckRow(Index);
  for (TCellList& list : columnLists_) list.erase(list.begin() + Index);
  const TRow* row = rows_[Index].get();
  if (row->Visible && row->Shown) --visibleRowCount_;
  // Children outlive their parent's record here; they must not point at freed memory.
  for (const std::unique_ptr<TRow>& other : rows_)
    if (other->Parent == row) other->Parent = nullptr;
  rows_.erase(rows_.begin() + Index);
  RowsChangedFrom(Index);
}

void TCells::ClearRows() {
  for (TCellList& list : columnLists_) list.clear();
  rows_.clear();
  visibleRowCount_ = 0;
  RowsChangedFrom(0);
  sortValid_ = false;
}

void TCells::MoveRow(int From, int To) {
  CheckRow(From);
  CheckRow(To);
  MoveEntry(rows_, From, To);
  for (TCellList& list : columnLists_) MoveEntry(list, From, To);
  RowsChangedFrom(std::min(From, To));
  sortValid_ = false;
}

void TCells::SwapRows(int A, int B) {
  CheckRow(A);
  CheckRow(B);
  std::swap(rows_[A], rows_[B]);
  for (TCellList& list : columnLists_) std::swap(list[A], list[B]);
  RowsChangedFrom(std::min(A, B));
  sortValid_ = false;
}

void TCells::AdjustVisible(bool WasVisible, const TRow& Row) {
  const bool visible = Row.Visible && Row.Shown;
  if (visible && !WasVisible) ++visibleRowCount_;
  if (!visible && WasVisible) --visibleRowCount_;
}

void TCells::ExpandRow(int ARow, bool Value) {
  TRow& row = *GetRow(ARow);
  const bool was = row.Visible && row.Shown;
  row.Shown = Value;
  AdjustVisible(was, row);
  RowsChangedFrom(ARow);
}

void TCells::ShowRow(int ARow, bool Value) {
  TRow& row = *GetRow(ARow);
  const bool was = row.Visible && row.Shown;
  row.Visible = Value;
  AdjustVisible(was, row);
  RowsChangedFrom(ARow);
}

void TCells::MoveChildRow(int ARow, int ParentRow) {
  TRow& row = *GetRow(ARow);
  row.Shown = GetRow(ParentRow)->Expanded;
  row.Height = rowSize_;
  RowsChangedFrom(ARow);
}

// ---- Row spans -----------------------------------------------------------------------------------------------

TCells::TRowSpan TCells::SpanBefore(int Index) {
  Index = std::clamp(Index, 0, RowCount());
  while (static_cast<int>(spans_.size()) <= Index) {
    const int i = static_cast<int>(spans_.size()) - 1;
    TRowSpan next = spans_.back();
    const TRow& row = *rows_[i];
    if (row.Visible && row.Shown && row.Height > 0) {
      next.Pixels += row.Height;
      ++next.Rows;
    }
    spans_.push_back(next);
    ++spanSteps_;
  }
  return spans_[Index];
}

// Rows added at the end change no sum before them; every other change cuts the sums back to the row it touched.
void TCells::RowsChangedFrom(int Index) {
  const std::size_t keep = static_cast<std::size_t>(std::max(Index, 0)) + 1;
  if (spans_.size() > keep) spans_.resize(keep);
}

// ---- Reports -------------------------------------------------------------------------------------------------

void TCells::Changed() {
  if (OnChange) OnChange(this, currentColumn_, currentRow_);
  sortValid_ = false;
}

void TCells::DoCellCompare(TCell* Cell1, TCell* Cell2, int& Compare) {
  if (OnCompare) OnCompare(this, Cell1, Cell2, Compare);
}
