// The concrete grid's data side: cells through the grid, row operations and their visibility bookkeeping,
// footers, sorting, the row tree, and the bridge from a column's in-cell play to its cell.

#include "grid/Gsgrid.h"
#include "tests/support/gui/FormTest.h"

namespace {

class GridData : public FormTest {
 protected:
  // A shown 300 x 200 grid with a header and no columns.
  TGsGrid* MakeGrid() {
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
    Pump();
    return grid_;
  }

  TGsGrid* grid_ = nullptr;
};

TEST_F(GridData, TheStoreIsTheGridsAndFollowsItsRowSize) {
  MakeGrid();
  TCells* store = grid_->CellStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetOwner(), static_cast<TCellGridLink*>(grid_));
  EXPECT_EQ(store->GetColumns(), static_cast<TCellColumnsLink*>(grid_->Columns()));
  EXPECT_EQ(store->RowSize(), 16);
  EXPECT_EQ(grid_->StartRowCount(), 0);
  EXPECT_EQ(grid_->LastAddedRow(), -1);

  grid_->AddRow(1);
  grid_->SetRowSize(24);
  grid_->SetRowSize(0);  // ignored
  grid_->SetRowSize(-3);
  grid_->AddRow(1);
  EXPECT_EQ(grid_->GetRowHeight(0), 16) << "a row keeps the height it was made with";
  EXPECT_EQ(grid_->GetRowHeight(1), 24);
}

TEST_F(GridData, AddRowReturnsTheLastAddedRow) {
  MakeGrid();
  EXPECT_EQ(grid_->AddRow(0), -1) << "nothing added, nothing changed";
  EXPECT_EQ(grid_->GetRowCount(), 0);
  EXPECT_EQ(grid_->AddRow(3), 2);
  EXPECT_EQ(grid_->GetRowCount(), 3);
  EXPECT_EQ(grid_->AddRow(-1), 2);
  EXPECT_EQ(grid_->LastVisibleRow(), 2);
  EXPECT_EQ(grid_->GetVisibleRows(), 3);
  grid_->ReserveRows(2);
  EXPECT_EQ(grid_->GetRowCount(), 5);
  EXPECT_EQ(grid_->LastAddedRow(), 4);
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
}

TEST_F(GridData, RowFlagsOfRowsOutsideTheGridReadAsFalse) {
  MakeGrid();
  grid_->AddRow(2);
  grid_->SelectRange(0, 1, true);
  for (int row : {-1, 2, 100}) {
    EXPECT_FALSE(grid_->GetSelected(row)) << row;
    EXPECT_FALSE(grid_->GetRowVisible(row)) << row;
  }
  EXPECT_TRUE(grid_->GetSelected(1));
  EXPECT_TRUE(grid_->GetRowVisible(1));
}

TEST_F(GridData, SelectionFlagsByRowAndRange) {
  MakeGrid();
  grid_->AddRow(5);
  grid_->SetSelected(1, true);
  grid_->SetSelected(7, true);  // no such row: nothing
  grid_->SelectRange(2, 4, true);
  grid_->SelectRange(3, 9, false);  // one end outside: nothing
  grid_->SelectRange(4, 3, false);  // reversed: no rows
  std::vector<bool> selected;
  for (int r = 0; r < 5; ++r) selected.push_back(grid_->GetSelected(r));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true, true}));
  grid_->SelectRange(1, 2, false);
  EXPECT_FALSE(grid_->GetSelected(1));
  EXPECT_FALSE(grid_->GetSelected(2));
  EXPECT_TRUE(grid_->GetSelected(3));
}

TEST_F(GridData, InsertDeleteAndClearKeepTheRowRecordsInStep) {
  MakeGrid();
  grid_->AddRow(3);
  TCells* store = grid_->CellStore();
  TRow* first = store->GetRow(0);
  TRow* last = store->GetRow(2);
  grid_->InsertRow(1);
  EXPECT_EQ(grid_->GetRowCount(), 4);
  EXPECT_EQ(grid_->LastAddedRow(), 1);
  EXPECT_EQ(store->GetRowIndex(first), 0);
  EXPECT_EQ(store->GetRowIndex(last), 3);

  grid_->DeleteRow(0);
  EXPECT_EQ(grid_->GetRowCount(), 3);
  EXPECT_EQ(store->GetRowIndex(last), 2);
  EXPECT_EQ(grid_->LastVisibleRow(), 2);
  EXPECT_EQ(grid_->GetVisibleRows(), 3);
  grid_->DeleteRow(2);
  EXPECT_EQ(grid_->LastAddedRow(), 1) << "pulled back inside the rows";
  EXPECT_EQ(grid_->LastVisibleRow(), 1);

  grid_->ClearRows();
  EXPECT_EQ(grid_->GetRowCount(), 0);
  EXPECT_EQ(grid_->GetVisibleRows(), 0);
  EXPECT_EQ(grid_->TopRow(), 0);
  EXPECT_EQ(grid_->FirstVisibleRow(), 0);
  EXPECT_EQ(grid_->LastVisibleRow(), 0);
  EXPECT_EQ(grid_->LastAddedRow(), 1) << "clearing keeps the last added row";
}

TEST_F(GridData, CellsWithoutColumnsAreOutOfBounds) {
  MakeGrid();
  grid_->AddRow(1);
  EXPECT_EQ(grid_->GetCells(0, 0), "");
  grid_->SetCells(0, 0, "x");  // nothing to write: no exception either
  EXPECT_THROW(grid_->GetCell(0, 0), EListError);
}

}  // namespace
