// The cell store: cell classes per creation path, row and column operations, the visible-row count and the
// sort-valid flag.
#include <map>

#include "tests/grid/grid_support.h"

namespace grid_test {
namespace {

TEST_F(StoreTest, CellClassPerCreationPathAndColumnType) {
  struct Case {
    TColumnType Type;
    String Add, InsertRow, InsertColumn, ChildRow;
  };
  const Case kCases[] = {
      {ctAutoInc, "TIncrementCell", "TIntegerCell", "TIntegerCell", "TIncrementCell"},
      {ctBoolean, "TBooleanCell", "TBooleanCell", "TBooleanCell", "TBooleanCell"},
      {ctDate, "TDateTimeCell", "TDateTimeCell", "TDateTimeCell", "TDateTimeCell"},
      {ctFloat, "TFloatCell", "TFloatCell", "TFloatCell", "TFloatCell"},
      {ctGuid, "TGuidCell", "TStringCell", "TGuidCell", "TStringCell"},
      {ctInteger, "TIntegerCell", "TIntegerCell", "TIntegerCell", "TIntegerCell"},
      {ctVirtual, "TVirtualCell", "TVirtualCell", "TVirtualCell", "TVirtualCell"},
      {ctMemo, "TStringCell", "TStringCell", "TStringCell", "TStringCell"},
      {ctNone, "TStringCell", "TStringCell", "TStringCell", "TStringCell"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Type);
    const TTestColumn column{c.Type, {fsItalic}, clYellow, clMaroon};
    columns_.Items = {column};
    cells_.ClearColumns();
    cells_.AddColumn();
    cells_.AddRow(1);          // row 0 by AddRow
    cells_.InsertRow(0);       // row 0 inserted, the added row is now 1
    cells_.AddChildRow(1, 2);  // row 2 a child of row 1
    columns_.Items.insert(columns_.Items.begin(), column);
    cells_.InsertColumn(0);  // column 0 inserted
    changes_.clear();
    EXPECT_EQ(ClassOf(cells_.GetCell(1, 1)), c.Add);
    EXPECT_EQ(ClassOf(cells_.GetCell(1, 0)), c.InsertRow);
    EXPECT_EQ(ClassOf(cells_.GetCell(0, 1)), c.InsertColumn);
    EXPECT_EQ(ClassOf(cells_.GetCell(1, 2)), c.ChildRow);
    for (int col = 0; col < 2; ++col)
      for (int row = 0; row < 3; ++row) {
        TCell* cell = cells_.GetCell(col, row);
        EXPECT_FALSE(cell->GetLocked());
        EXPECT_TRUE(cell->FontStyle().Contains(fsItalic));
        EXPECT_EQ(cell->Color(), clYellow);
        // A child row's cells keep the default text colour.
        EXPECT_EQ(cell->TextColor(), row == 2 && col == 1 ? 0 : clMaroon) << col << "," << row;
      }
    EXPECT_TRUE(changes_.empty()) << "creating cells is no change";
  }
  columns_.Items = {TTestColumn{ctAutoInc}};
  cells_.ClearColumns();
  cells_.AddColumn();
  cells_.AddRow(2);
  cells_.InsertRow(0);
  EXPECT_EQ(cells_.GetCell(0, 0)->GetAsInteger(), 0) << "an inserted row holds a plain 0";
  EXPECT_EQ(cells_.GetCell(0, 2)->GetAsInteger(), 3);
}

TEST_F(StoreTest, RowAndColumnOperationsKeepTheListsInStep) {
  AddColumn(ctInteger);
  AddColumn(ctString);
  cells_.SetRowSize(21);
  cells_.AddRow(4);
  for (int r = 0; r < 4; ++r) {
    cells_.GetCell(0, r)->SetAsInteger(r);
    cells_.GetCell(1, r)->SetAsString("r" + std::to_string(r));
    cells_.GetRow(r)->ImageIndex = r;
  }
  EXPECT_EQ(cells_.GetRow(3)->Height, 21);
  cells_.MoveRow(0, 2);
  EXPECT_EQ(ColumnTexts(0), (std::vector<String>{"1", "2", "0", "3"}));
  EXPECT_EQ(ColumnTexts(1), (std::vector<String>{"r1", "r2", "r0", "r3"}));
  EXPECT_EQ(cells_.GetRow(2)->ImageIndex, 0);
  cells_.SwapRows(0, 3);
  EXPECT_EQ(ColumnTexts(0), (std::vector<String>{"3", "2", "0", "1"}));
  EXPECT_EQ(cells_.GetRow(0)->ImageIndex, 3);
  cells_.DeleteRow(1);
  EXPECT_EQ(ColumnTexts(1), (std::vector<String>{"r3", "r0", "r1"}));
  EXPECT_EQ(cells_.RowCount(), 3);
  TCell* r0 = cells_.GetCell(1, 1);
  EXPECT_EQ(cells_.GetCellColumnIndex(r0), 1);
  EXPECT_EQ(cells_.GetCellRowIndex(r0), 1);
  EXPECT_EQ(cells_.GetRowIndex(cells_.GetRow(2)), 2);
  EXPECT_EQ(cells_.GetRowIndex(nullptr), -1);

  cells_.MoveColumn(1, 0);
  EXPECT_EQ(ColumnTexts(0), (std::vector<String>{"r3", "r0", "r1"}));
  EXPECT_EQ(cells_.GetCellColumnIndex(r0), 0);
  cells_.ColumnsChange(TColumnsOperation::opMove, 0, 1);
  EXPECT_EQ(ColumnTexts(1), (std::vector<String>{"r3", "r0", "r1"}));
  cells_.ColumnsChange(TColumnsOperation::opDelete, 0, 0);
  EXPECT_EQ(cells_.ColumnCount(), 1);
  EXPECT_EQ(cells_.GetCellColumnIndex(r0), 0);
}

TEST_F(StoreTest, SortValidFollowsEveryOperation) {
  AddColumn(ctInteger);
  cells_.AddRow(3);
  struct Case {
    const char* What;
    std::function<void(TCells&)> Do;
    bool StillValid;
  };
  const Case kCases[] = {
      {"AddRow", [](TCells& c) { c.AddRow(1); }, false},
      {"AddRow(0)", [](TCells& c) { c.AddRow(0); }, false},
      {"InsertRow", [](TCells& c) { c.InsertRow(1); }, false},
      {"AddChildRow", [](TCells& c) { c.AddChildRow(0, 1); }, false},
      {"MoveRow", [](TCells& c) { c.MoveRow(0, 1); }, false},
      {"SwapRows", [](TCells& c) { c.SwapRows(0, 1); }, false},
      {"cell value", [](TCells& c) { c.GetCell(0, 0)->SetAsInteger(7); }, false},
      {"DeleteRow", [](TCells& c) { c.DeleteRow(0); }, true},
      {"ExpandRow", [](TCells& c) { c.ExpandRow(0, false); }, true},
      {"ShowRow", [](TCells& c) { c.ShowRow(0, false); }, true},
      {"AddColumn", [](TCells& c) { c.AddColumn(); }, true},
      {"MoveColumn", [](TCells& c) { c.MoveColumn(0, c.ColumnCount() - 1); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    columns_.Items.push_back(TTestColumn{ctInteger});
    cells_.SortColumn(0, stNumeric, false, skAscending);
    ASSERT_TRUE(cells_.SortValid());
    c.Do(cells_);
    EXPECT_EQ(cells_.SortValid(), c.StillValid);
  }
  cells_.SortColumn(0, stNumeric, false, skAscending);
  columns_.Items.insert(columns_.Items.begin(), TTestColumn{ctString});
  cells_.InsertColumn(0);
  EXPECT_FALSE(cells_.SortValid());
  cells_.SortColumn(0, stAlphabetic, false, skAscending);
  cells_.ClearRows();
  EXPECT_FALSE(cells_.SortValid());
}

TEST_F(StoreTest, HiddenRowUnderCollapsedParentIsCountedOnce) {
  AddColumn(ctString);
  cells_.AddRow(2);
  cells_.AddChildRow(0, 1);  // child of row 0 at row 1
  EXPECT_EQ(cells_.VisibleRowCount(), 3);
  EXPECT_EQ(cells_.GetRow(1)->Level, 1);
  EXPECT_EQ(cells_.GetRow(1)->Parent, cells_.GetRow(0));
  EXPECT_EQ(cells_.GetRow(0)->ChildCount, 1);

  cells_.ShowRow(1, false);
  EXPECT_EQ(cells_.VisibleRowCount(), 2);
  cells_.ShowRow(1, false);
  EXPECT_EQ(cells_.VisibleRowCount(), 2) << "hiding a hidden row again changes nothing";
  // Collapsing the parent hides the child's row as well: it was hidden already.
  cells_.GetRow(0)->Expanded = false;
  cells_.ExpandRow(1, false);
  EXPECT_EQ(cells_.VisibleRowCount(), 2);
  cells_.ExpandRow(1, true);
  EXPECT_EQ(cells_.VisibleRowCount(), 2);
  cells_.ExpandRow(1, false);
  cells_.ShowRow(1, true);
  EXPECT_EQ(cells_.VisibleRowCount(), 2) << "still under a collapsed parent";
  cells_.ShowRow(1, false);
  cells_.DeleteRow(1);
  EXPECT_EQ(cells_.VisibleRowCount(), 2);
  EXPECT_EQ(cells_.RowCount(), 2);

  // A child added under a collapsed parent starts hidden.
  cells_.AddChildRow(0, 1);
  EXPECT_FALSE(cells_.GetRow(1)->Shown);
  EXPECT_EQ(cells_.VisibleRowCount(), 2);
  cells_.DeleteRow(0);
  EXPECT_EQ(cells_.GetRow(0)->Parent, nullptr) << "no child keeps pointing at a freed parent";
}

TEST_F(StoreTest, ChildCountsAndAbsoluteIndex) {
  AddColumn(ctString);
  cells_.AddRow(2);          // rows 0 and 1 at level 0
  cells_.AddChildRow(0, 1);  // 1: level 1
  cells_.AddChildRow(1, 2);  // 2: level 2
  cells_.AddChildRow(0, 3);  // 3: level 1; the old row 1 is now 4
  EXPECT_EQ(cells_.GetChildCount(0), 3);
  EXPECT_EQ(cells_.GetChildsCount(0), 2);
  EXPECT_EQ(cells_.GetChildCount(4), 0);
  EXPECT_EQ(cells_.GetAbsoluteIndex(10, 1), 12);
}

TEST_F(StoreTest, DeletingTheLastColumnLeavesNoRows) {
  AddColumn(ctString);
  AddColumn(ctInteger);
  cells_.AddRow(5);
  cells_.DeleteColumn(0);
  EXPECT_EQ(cells_.RowCount(), 5);
  cells_.DeleteColumn(0);
  EXPECT_EQ(cells_.ColumnCount(), 0);
  EXPECT_EQ(cells_.RowCount(), 0);
  EXPECT_EQ(cells_.VisibleRowCount(), 0);
  EXPECT_THROW(cells_.GetRow(0), EListError);

  columns_.Items.clear();
  AddColumn(ctString);
  cells_.AddRow(2);
  cells_.ColumnsChange(TColumnsOperation::opClear, 0, 0);
  EXPECT_EQ(cells_.RowCount(), 0);
  EXPECT_EQ(cells_.VisibleRowCount(), 0);
}

TEST_F(StoreTest, BadPositionsRaiseTheListError) {
  AddColumn(ctString);
  cells_.AddRow(2);
  struct Case {
    int Col, Row;
    const char* Message;
  };
  for (const Case& c : {Case{0, 2, "List index out of bounds (2)"}, Case{0, -1, "List index out of bounds (-1)"},
                        Case{1, 0, "List index out of bounds (1)"}, Case{1025, 0, "List index out of bounds (1025)"}}) {
    try {
      cells_.GetCell(c.Col, c.Row);
      ADD_FAILURE() << c.Col << "," << c.Row;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST_F(StoreTest, ColumnsAreNotLimitedToAFixedNumber) {
  for (int i = 0; i < 1030; ++i) AddColumn(ctInteger);
  cells_.AddRow(2);
  cells_.GetCell(1029, 1)->SetAsInteger(42);
  EXPECT_EQ(cells_.GetCell(1029, 1)->GetAsInteger(), 42);
  columns_.Items.insert(columns_.Items.begin(), TTestColumn{ctString});
  cells_.InsertColumn(0);
  EXPECT_EQ(cells_.ColumnCount(), 1031);
  EXPECT_EQ(cells_.GetCell(1030, 1)->GetAsInteger(), 42);
}

}  // namespace
}  // namespace grid_test
