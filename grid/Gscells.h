#pragma once
// The grid's cell store: one list of cells per column and one row record per row, kept in step by every row and
// column operation, the count of visible rows, and the column sort.
//
// The store knows nothing about painting. It reads what it needs of each column through TCellColumnsLink (the
// grid's column collection implements it), hands its grid (TCellGridLink) to the cells for their colour
// questions, and reports cell changes and asks for custom comparisons through OnChange and OnCompare.
#include <memory>
#include <vector>

#include "grid/Gscellclasses.h"
#include "grid/columns/ColumnTypes.h"

class TVirtualCellColumn;

// What the store reads of the grid's column collection: for each column by collection index, the cell class it
// asks for and the appearance new cells copy; for a virtual column, the column its cells are bound to.
class TCellColumnsLink {
 public:
  virtual int GetCount() const = 0;
  virtual TColumnType GetColumnType(int Index) const = 0;
  virtual TFontStyles GetColumnFontStyle(int Index) const = 0;
  virtual TColor GetColumnColor(int Index) const = 0;
  virtual TColor GetColumnFontColor(int Index) const = 0;
  virtual TVirtualCellColumn* GetVirtualColumn(int Index) const = 0;

 protected:
  ~TCellColumnsLink() = default;
};

using TCellChangeEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;
using TCompareEvent = TEvent<void(TObject* Sender, TCell* Cell1, TCell* Cell2, int& Compare)>;

class TCells : public TObject {
 public:
  TCells(TCellGridLink* Owner, TCellColumnsLink* Columns);
  ~TCells() override;

  TCell* GetCell(int ACol, int ARow);
  TRow* GetRow(int ARow) const;
  int GetRowIndex(const TRow* Row) const;
  int GetCellColumnIndex(const TCell* Cell) const;
  int GetCellRowIndex(const TCell* Cell) const;
  int GetChildCount(int ARow) const;
  int GetChildsCount(int ARow) const;
  int GetAbsoluteIndex(int A, int B) const;

  void ColumnsChange(TColumnsOperation Operation, int Value1, int Value2);
  void AddColumn();
  void InsertColumn(int Index);
  void DeleteColumn(int Index);
  void ClearColumns();
  void MoveColumn(int From, int To);

  void AddRow(int Count);
  // Room for this many rows in all, made at once: a list that grows by doubling keeps up to half of its room
  // empty, a pointer per cell and row.
  void ReserveRowRoom(int Rows);
  void InsertRow(int Index);
  void AddChildRow(int ParentRow, int Index);
  std::unique_ptr<TCell> CreateCell(int Column);
  void DeleteRow(int Index);
  void ClearRows();
  void MoveRow(int From, int To);
  void SwapRows(int A, int B);
  void ExpandRow(int ARow, bool Value);
  void ShowRow(int ARow, bool Value);
  void MoveChildRow(int ARow, int ParentRow);

  // What the rows before Index that take room (visible, shown and higher than 0) add up to: their heights and
  // their number. Kept as prefix sums that a row change cuts back to the first row it touched and that grow
  // again when asked, so the grid finds a row's top without walking every row above it.
  struct TRowSpan {
    int Pixels = 0;
    int Rows = 0;
  };
  TRowSpan SpanBefore(int Index);
  // A row's height or visibility changed from outside the store (the grid writes TRow::Height itself).
  void RowsChangedFrom(int Index);
  // Rows stepped over while the sums grew; tests count them.
  int SpanSteps() const { return spanSteps_; }

  virtual void Changed();
  virtual void DoCellCompare(TCell* Cell1, TCell* Cell2, int& Compare);
  void SortColumn(int ACol, TSortType SortType, bool Force, TSortKind Kind);

  TCellGridLink* GetOwner() const { return owner_; }
  TCellColumnsLink* GetColumns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columnLists_.size()); }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int CurrentColumn() const { return currentColumn_; }
  int CurrentRow() const { return currentRow_; }
  int RowSize() const { return rowSize_; }
  void SetRowSize(int Value) { rowSize_ = Value; }
  bool SortValid() const { return sortValid_; }
  int LastSortColumn() const { return lastSortColumn_; }
  TSortKind LastSortKind() const { return lastSortKind_; }
  int VisibleRowCount() const { return visibleRowCount_; }

  TCellChangeEvent OnChange;
  TCompareEvent OnCompare;

 private:
  using TCellList = std::vector<std::unique_ptr<TCell>>;
  // The creation paths choose cell classes differently (an inserted row numbers nothing, a child row gets no
  // GUID of its own).
  enum class TCellPath { Add, InsertRow, InsertColumn, ChildRow };

  std::unique_ptr<TCell> NewCell(int Column, TCellPath Path);
  TCellList NewColumnList(int Column, TCellPath Path);
  void InsertCells(int Index, TCellPath Path);
  void CheckRow(int ARow) const;
  void CheckColumn(int ACol) const;
  int GetCellRowIndexIn(int Column, const TCell* Cell) const;
  void AdjustVisible(bool WasVisible, const TRow& Row);
  void ReverseRows();
  template <class Read>
  auto ReadKeys(int ACol, Read read);
  void ApplyOrder(const std::vector<int>& Order);

  // ColumnLists: list c holds column c's cells in row order. The lists grow with the columns; there is no
  // fixed number of slots.
  std::vector<TCellList> columnLists_;
  int currentColumn_ = 0;
  TCellColumnsLink* columns_;
  TCellGridLink* owner_;
  int rowSize_ = 0;
  int currentRow_ = 0;
  std::vector<std::unique_ptr<TRow>> rows_;
  bool sortValid_ = false;
  int lastSortColumn_ = 0;
  TSortKind lastSortKind_ = skAscending;
  int visibleRowCount_ = 0;
  // spans_[i] is the span of the rows before i; the entries present are the ones still right.
  std::vector<TRowSpan> spans_{TRowSpan{}};
  int spanSteps_ = 0;
};
