// The concrete grid's data side: cells through the grid, row operations and their visibility bookkeeping,
// footers, sorting, the row tree, and the bridge from a column's in-cell play to its cell.

#include <functional>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"
#include "tests/support/gui/FormTest.h"

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

const TColor kColours[] = {clRed,    clLime,  clBlue, clYellow, clAqua,  clFuchsia,
                           clMaroon, clGreen, clNavy, clOlive,  clPurple};
const char kLetters[] = "RLBYAFMGNOP";

// The painting code's hooks, called here as the painting code calls them.
class TExposedGrid : public TGsGrid {
 public:
  using TGsGrid::DrawCellData;
  using TGsGrid::IsCellEmpty;
  using TGsGrid::SetDisplayParams;
  using TGsGrid::TGsGrid;
};

class GridData : public FormTest {
 protected:
  // A shown 300 x 200 grid with a header and no columns.
  TGsGrid* MakeGrid() {
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
    Pump();
    return grid_;
  }
  template <class T>
  T* AddColumn() {
    return static_cast<T*>(grid_->Columns()->Add(TGsColumnClass::Of<T>(), ""));
  }
  // A grid with one text column holding one row per text.
  TGsGrid* MakeTextGrid(std::initializer_list<const char*> Texts) {
    MakeGrid();
    AddColumn<TGsTextColumn>();
    for (const char* text : Texts) grid_->SetCells(0, grid_->AddRow(1), text);
    return grid_;
  }
  // Column 0 of every row, in row order.
  std::vector<String> Texts() {
    std::vector<String> texts;
    for (int r = 0; r < grid_->GetRowCount(); ++r) texts.push_back(grid_->GetCells(0, r));
    return texts;
  }
  std::vector<int> VisibleRows() {
    std::vector<int> rows;
    for (int r = 0; r < grid_->GetRowCount(); ++r)
      if (grid_->GetRowVisible(r)) rows.push_back(r);
    return rows;
  }
  // Row r of column 0 in the r-th colour of kColours, which Slots reads back as the r-th letter of kLetters.
  void ColourRows() {
    for (int r = 0; r < grid_->GetRowCount(); ++r) grid_->GetCell(0, r)->SetColor(kColours[r]);
  }
  // The colour painted in each 16-pixel row slot of the body, one letter per slot ("-" for anything else), once
  // the pending paints are done.
  String Slots(int Count) {
    Pump();
    const TRect body = grid_->GetBodyRect();
    String seen;
    for (int k = 0; k < Count; ++k) {
      const COLORREF c = PixelAt(grid_->Handle(), 5, body.top + k * 16 + 8);
      char letter = '-';
      for (std::size_t r = 0; r < std::size(kColours); ++r)
        if (c == Rgb(kColours[r])) letter = kLetters[r];
      seen += letter;
    }
    return seen;
  }
  static bool IsRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
  // The window's pending update rectangle, empty when nothing waits.
  TRect Pending() {
    RECT r{};
    if (!GetUpdateRect(grid_->Handle(), &r, FALSE)) return TRect{0, 0, 0, 0};
    return r;
  }
  void ClearPending() { ValidateRect(grid_->Handle(), nullptr); }

  TGsGrid* grid_ = nullptr;
  std::vector<String> events_;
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

TEST_F(GridData, AddRowReportsOnlyWhatItAdded) {
  MakeGrid();
  AddColumn<TGsTextColumn>();
  grid_->OnDataChange = [&](TObject* Sender, TDataChange Change, int Index) {
    EXPECT_EQ(Sender, grid_);
    events_.push_back(IntToStr(Change) + ":" + IntToStr(Index));
  };
  EXPECT_EQ(grid_->AddRow(0), -1);
  EXPECT_TRUE(events_.empty()) << "AddRow(0) raises nothing";
  EXPECT_EQ(grid_->AddRow(3), 2);
  grid_->InsertRow(1);
  grid_->DeleteRow(0);
  grid_->ClearRows();
  EXPECT_EQ(events_, (std::vector<String>{IntToStr(dcRowAdded) + ":2", IntToStr(dcRowInserted) + ":1",
                                          IntToStr(dcRowDeleted) + ":0", IntToStr(dcRowsCleared) + ":-1"}));
}

TEST_F(GridData, DefaultValuesFillAddedRowsButNotReservedOnes) {
  MakeGrid();
  AddColumn<TGsTextColumn>()->SetDefaultValue("7");
  AddColumn<TGsTextColumn>();
  grid_->SetOptions({goHeader, goUseDefaultValues});
  grid_->AddRow(2);
  grid_->ReserveRows(1);
  grid_->AddCells({"a", "b"});
  EXPECT_EQ(Texts(), (std::vector<String>{"7", "7", "", "a"}));
  EXPECT_EQ(grid_->GetCells(1, 0), "");
  grid_->SetOptions({goHeader});
  grid_->AddRow(1);
  EXPECT_EQ(grid_->GetCells(0, 4), "") << "without the option no default";
}

TEST_F(GridData, CellsOutsideTheGridAreIgnored) {
  MakeGrid();
  for (int i = 0; i < 3; ++i) AddColumn<TGsTextColumn>();
  grid_->AddRow(2);
  grid_->SetCells(2, 1, "corner");
  int changes = 0;
  grid_->OnChange = [&](TObject*, int, int) { ++changes; };
  struct Case {
    int Col, Row;
  };
  for (Case c : {Case{5, 0}, Case{3, 0}, Case{-1, 0}, Case{0, 2}, Case{0, -1}, Case{9, 9}}) {
    SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row);
    EXPECT_NO_THROW(grid_->SetCells(c.Col, c.Row, "x"));
    EXPECT_EQ(grid_->GetCells(c.Col, c.Row), "");
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(grid_->GetCells(2, 1), "corner");
  EXPECT_THROW(grid_->GetCell(0, 2), EListError) << "the cell itself fails with the list error";
}

TEST_F(GridData, AddCellsFillsRowsInColumnOrder) {
  MakeGrid();
  AddColumn<TGsTextColumn>();
  AddColumn<TGsTextColumn>();
  grid_->AddCells({"a", "b", "c"});
  ASSERT_EQ(grid_->GetRowCount(), 2);
  EXPECT_EQ(grid_->GetCells(0, 0) + grid_->GetCells(1, 0) + grid_->GetCells(0, 1) + grid_->GetCells(1, 1), "abc");
  grid_->AddCells({"x", "y", "z"}, 1);
  ASSERT_EQ(grid_->GetRowCount(), 3) << "the row count grows to the number of values";
  EXPECT_EQ(grid_->GetCells(1, 0) + grid_->GetCells(1, 1) + grid_->GetCells(1, 2), "xyz");
  EXPECT_EQ(grid_->GetCells(0, 1), "c");
  grid_->ClearRow(1);
  grid_->ClearRow(9);  // no such row: nothing
  EXPECT_EQ(grid_->GetCells(0, 1) + grid_->GetCells(1, 1), "");
  EXPECT_EQ(grid_->GetCells(1, 2), "z");
}

TEST_F(GridData, MovedAndSwappedRowsTakeTheirRecordsAlong) {
  MakeTextGrid({"a", "b", "c", "d", "e"});
  grid_->SetRowVisible(0, false);
  EXPECT_EQ(grid_->FirstVisibleRow(), 1);
  grid_->MoveRow(1, 3);  // the first visible row moves down
  EXPECT_EQ(Texts(), (std::vector<String>{"a", "c", "d", "b", "e"}));
  EXPECT_EQ(grid_->FirstVisibleRow(), 1);
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
  grid_->MoveRow(4, 2);  // the last visible row moves up
  EXPECT_EQ(Texts(), (std::vector<String>{"a", "c", "e", "d", "b"}));
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
  EXPECT_FALSE(grid_->GetRowVisible(0)) << "the hidden record stays hidden where it is";
  grid_->SetSelected(1, true);
  grid_->SwapRows(1, 4);
  EXPECT_EQ(Texts(), (std::vector<String>{"a", "b", "e", "d", "c"}));
  EXPECT_TRUE(grid_->GetSelected(4));
  EXPECT_FALSE(grid_->GetSelected(1));
}

TEST_F(GridData, ACellChangeRepaintsItsCellAndReportsUnlessUpdating) {
  MakeTextGrid({"a", "b", "c"});
  grid_->OnChange = [&](TObject* Sender, int ACol, int ARow) {
    EXPECT_EQ(Sender, grid_);
    events_.push_back(IntToStr(ACol) + ":" + IntToStr(ARow));
  };
  Pump();
  ClearPending();
  grid_->BeginUpdate();
  grid_->GetCell(0, 1)->SetAsString("B");
  grid_->SetCells(0, 2, "C");
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(IsRectEmpty(Pending())) << "nothing repaints while updating";
  grid_->EndUpdate();
  EXPECT_TRUE(events_.empty()) << "the batch is not reported afterwards";
  ClearPending();
  grid_->SetCells(0, 1, "bb");
  EXPECT_EQ(events_, (std::vector<String>{"0:1"}));
  EXPECT_EQ(Pending(), grid_->CellRect(0, 1)) << "only the changed cell repaints";
}

TEST_F(GridData, FooterFormulasOverAllAndVisibleRows) {
  MakeGrid();
  auto* numbers = AddColumn<TGsNumberColumn>();
  auto* texts = AddColumn<TGsTextColumn>();
  const std::vector<std::pair<String, String>> rows{{"10", "x"}, {"2", "X"}, {"7", "y"}, {"4", "z"}};
  for (const auto& [number, text] : rows) {
    const int r = grid_->AddRow(1);
    grid_->SetCells(0, r, number);
    grid_->SetCells(1, r, text);
  }
  // Rows 0 and 2 hidden: the visible values are 2 and 4, the visible texts "X" and "z".
  grid_->SetRowVisible(0, false);
  grid_->SetRowVisible(2, false);
  grid_->OnColumnFooterValue = [](TObject*, int, double& Value) { Value = 42; };
  struct Case {
    TFormulaKind Kind;
    double All, Visible;
  };
  for (Case c : {Case{fkSum, 23, 6}, Case{fkAverage, 5.75, 3}, Case{fkCount, 4, 2}, Case{fkMaximum, 10, 4},
                 Case{fkMinimum, 2, 2}, Case{fkCustom, 42, 42}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.Kind);
    numbers->Footer()->SetFormulaKind(c.Kind);
    grid_->CalculateFooter(false);
    EXPECT_DOUBLE_EQ(numbers->Footer()->FormulaValue(), c.All);
    grid_->CalculateFooter(true);
    EXPECT_DOUBLE_EQ(numbers->Footer()->FormulaValue(), c.Visible);
  }
  texts->Footer()->SetFormulaKind(fkDistinct);
  grid_->CalculateFooter(false);
  EXPECT_DOUBLE_EQ(texts->Footer()->FormulaValue(), 3) << "case does not make a text distinct";
  grid_->CalculateFooter(true);
  EXPECT_DOUBLE_EQ(texts->Footer()->FormulaValue(), 2);

  // The hidden row 0 neither seeds the maximum nor the minimum.
  grid_->SetCells(0, 0, "-5");
  numbers->Footer()->SetFormulaKind(fkMinimum);
  grid_->CalculateFooter(true);
  EXPECT_DOUBLE_EQ(numbers->Footer()->FormulaValue(), 2);
  grid_->SetCells(0, 0, "50");
  numbers->Footer()->SetFormulaKind(fkMaximum);
  grid_->CalculateFooter(true);
  EXPECT_DOUBLE_EQ(numbers->Footer()->FormulaValue(), 4);

  // Every kind passes its value through OnFooterCalculate, and the caption shows the result.
  numbers->Footer()->SetFormulaKind(fkCount);
  grid_->OnFooterCalculate = [&](TObject*, int ACol, double& Value) {
    if (ACol == 0) Value *= 10;
  };
  grid_->CalculateFooter(false);
  EXPECT_DOUBLE_EQ(numbers->Footer()->FormulaValue(), 40);
  EXPECT_EQ(numbers->Footer()->Caption(), "40");

  grid_->ClearRows();
  grid_->CalculateFooter(false);
  EXPECT_EQ(numbers->Footer()->Caption(), "0");
  EXPECT_EQ(texts->Footer()->Caption(), "0");
}

TEST_F(GridData, CellValuesReachTheTextAndTheDisplayByColumnType) {
  auto* grid = Add<TExposedGrid>(Rect(0, 0, 300, 200));
  grid_ = grid;
  AddColumn<TGsTextColumn>();
  auto* number = AddColumn<TGsNumberColumn>();
  auto* check = AddColumn<TGsCheckBoxColumn>();
  auto* counter = AddColumn<TGsIncrementColumn>();
  grid->AddRow(3);
  grid->SetCells(0, 2, "abc");
  grid->SetCells(1, 2, "2.5");
  grid->SetCells(2, 2, "True");
  TCellInfo text, value, flag, index;
  grid->GetCellInfo(0, 2, text);
  grid->GetCellInfo(1, 2, value);
  grid->GetCellInfo(2, 2, flag);
  grid->GetCellInfo(3, 2, index);
  EXPECT_EQ(text.AsString, "abc");
  EXPECT_DOUBLE_EQ(value.AsFloat, 2.5);
  EXPECT_EQ(value.AsString, "") << "only the column type's member is filled";
  EXPECT_TRUE(flag.AsBoolean);
  EXPECT_EQ(index.AsInteger, 2) << "the increment column gets the row index itself";
  EXPECT_EQ(grid->GetDrawText(3, 2), "3");
  EXPECT_EQ(grid->GetDrawText(1, 2), FloatToStr(2.5));

  EXPECT_TRUE(grid->DrawCellData(1, 2, {}));
  EXPECT_DOUBLE_EQ(number->Display()->AsFloat, 2.5);
  EXPECT_TRUE(grid->DrawCellData(2, 2, {}));
  EXPECT_TRUE(check->Display()->AsBoolean);
  EXPECT_TRUE(grid->DrawCellData(3, 1, {}));
  EXPECT_EQ(counter->Display()->AsInteger, 1);
}

TEST_F(GridData, CellFormattingColourHintAndEmptiness) {
  auto* grid = Add<TExposedGrid>(Rect(0, 0, 300, 200));
  grid_ = grid;
  TGsCustomColumn* column = AddColumn<TGsTextColumn>();
  column->SetColor(clYellow);
  grid->AddRow(1);
  TCell* cell = grid->GetCell(0, 0);
  cell->SetTextColor(clRed);
  cell->SetFontStyle(TFontStyles{fsItalic});
  cell->SetColor(clLime);
  cell->SetHint("h");
  TFont* font = grid->Canvas()->Font();

  font->SetColor(clWhite);
  grid->ApplyCellFormating(0, 0, "", {});
  EXPECT_EQ(font->Color(), clRed) << "an unselected cell has its own text colour";
  EXPECT_EQ(font->Style(), TFontStyles{fsItalic});
  font->SetColor(clWhite);
  grid->ApplyCellFormating(0, 0, "", {csSelected, csBoldTextSelection});
  EXPECT_EQ(font->Color(), clWhite) << "a selected cell keeps the highlight text colour";
  EXPECT_EQ(font->Style(), (TFontStyles{fsItalic, fsBold}));
  grid->OnCellFormating = [&](TObject*, int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle,
                              TCellState CellState) {
    EXPECT_EQ(ACol + ARow, 0);
    EXPECT_TRUE(CellState.Contains(csSelected));
    TextColor = clBlue;
    FontStyle = {};
  };
  grid->ApplyCellFormating(0, 0, "", {csSelected});
  EXPECT_EQ(font->Color(), clBlue);
  EXPECT_EQ(font->Style(), TFontStyles{});

  EXPECT_EQ(grid->GetCellColor(0, 0), clLime);
  column->SetParentCellColor(true);
  EXPECT_EQ(grid->GetCellColor(0, 0), clYellow) << "the column's colour";

  String hint;
  grid->OnCellHint = [](TObject*, int, int, String& Value) { Value += "!"; };
  grid->GetCellHint(0, 0, hint);
  EXPECT_EQ(hint, "h!");

  EXPECT_FALSE(grid->IsCellEmpty(0, 0));
  cell->SetEmpty(true);
  EXPECT_TRUE(grid->IsCellEmpty(0, 0));
}

TEST_F(GridData, ALowerStartRowCountDeletesFromTheTop) {
  MakeTextGrid({});
  grid_->SetStartRowCount(5);
  ASSERT_EQ(grid_->GetRowCount(), 5);
  for (int r = 0; r < 5; ++r) grid_->SetCells(0, r, IntToStr(r));
  grid_->SetStartRowCount(-1);  // ignored
  grid_->SetStartRowCount(2);
  EXPECT_EQ(grid_->StartRowCount(), 2);
  EXPECT_EQ(Texts(), (std::vector<String>{"3", "4"}));
  grid_->AddRow(1);
  grid_->SetStartRowCount(1);
  EXPECT_EQ(grid_->GetRowCount(), 2) << "only the start rows' difference goes";
}

TEST_F(GridData, SortingKeepsTheSelectedRowRecord) {
  MakeTextGrid({"d", "b", "a", "c"});
  grid_->SetOptions({goHeader, goSelectFullRow});
  TGsCustomColumn* column = grid_->Columns()->GetItem(0);
  grid_->OnAfterSort = [&](TObject*, int ACol) { events_.push_back("sorted:" + IntToStr(ACol)); };
  grid_->SetSelectedRow(0);  // "d"
  ASSERT_EQ(grid_->SelectedRow(), 0);
  grid_->SortColumn(column, true);
  EXPECT_EQ(Texts(), (std::vector<String>{"a", "b", "c", "d"}));
  EXPECT_EQ(grid_->SelectedRow(), 3);
  grid_->SortColumn(column, false);
  EXPECT_EQ(Texts(), (std::vector<String>{"d", "c", "b", "a"}));
  EXPECT_EQ(grid_->SelectedRow(), 0);
  EXPECT_EQ(events_, (std::vector<String>{"sorted:0", "sorted:0"}));
  EXPECT_EQ(grid_->SortedColumn(), column);
}

TEST_F(GridData, InsertingAndDeletingAboveTheSelectionKeepsItOnItsRecord) {
  MakeTextGrid({"a", "b", "c", "d"});
  grid_->SetSelectedRow(2);  // "c"
  grid_->InsertRow(3);       // below: the selection stays
  EXPECT_EQ(grid_->SelectedRow(), 2);
  grid_->InsertRow(0);
  EXPECT_EQ(grid_->SelectedRow(), 3);
  EXPECT_EQ(grid_->GetCells(0, grid_->SelectedRow()), "c");
  grid_->DeleteRow(1);
  EXPECT_EQ(grid_->GetCells(0, grid_->SelectedRow()), "c");
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
  grid_->ClearRows();
  grid_->AddRow(2);
  grid_->InsertRow(0);
  EXPECT_EQ(grid_->SelectedRow(), -1) << "no selection comes from inserting";
}

// ---- Row tree ------------------------------------------------------------------------------------------------

class GridTree : public GridData {
 protected:
  // Rows A (level 0), A1 (1), A1a (2), A1b (2), A2 (1), B (0). A2 is added last under A: after A's whole subtree.
  void MakeTree() {
    MakeGrid();
    AddColumn<TGsTextColumn>();
    const int a = grid_->AddRow(1);
    const int a1 = grid_->AddChildRow(a, crLast);
    grid_->AddChildRow(a1, crLast);
    grid_->AddChildRow(a1, crLast);
    const int b = grid_->AddRow(1);
    grid_->AddChildRow(a, crLast);
    ASSERT_EQ(b, 4);
    for (int r = 0; r < 6; ++r) grid_->SetCells(0, r, std::vector<String>{"A", "A1", "A1a", "A1b", "A2", "B"}[r]);
  }
  std::vector<int> Levels() {
    std::vector<int> levels;
    for (int r = 0; r < grid_->GetRowCount(); ++r) levels.push_back(grid_->GetLevel(r));
    return levels;
  }
};

TEST_F(GridTree, AChildAddedLastGoesAfterTheWholeSubtree) {
  MakeTree();
  EXPECT_EQ(Levels(), (std::vector<int>{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(grid_->LastAddedRow(), 4);
  EXPECT_EQ(grid_->LastVisibleRow(), 5) << "B moved down under the new child";
  EXPECT_EQ(grid_->GetVisibleRows(), 6);
  grid_->AddChildRow(1, crFirst);
  EXPECT_EQ(grid_->GetCells(0, 2), "");
  EXPECT_EQ(grid_->GetParent(2), 1);
  EXPECT_EQ(grid_->GetChildCount(1, false), 3);
}

TEST_F(GridTree, NavigationAnswers) {
  MakeTree();
  struct Case {
    int Parent, FirstChild, LastChild, Next, Prev, Direct, All;
  };
  const Case cases[] = {
      {-1, 1, 4, 5, -1, 2, 4},    // A
      {0, 2, 3, 4, -1, 2, 2},     // A1
      {1, -1, -1, 3, -1, 0, 0},   // A1a
      {1, -1, -1, -1, 2, 0, 0},   // A1b
      {0, -1, -1, -1, 1, 0, 0},   // A2
      {-1, -1, -1, -1, 0, 0, 0},  // B, the last row
  };
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const Case& c = cases[r];
    EXPECT_EQ(grid_->GetParent(r), c.Parent);
    EXPECT_EQ(grid_->GetFirstChild(r), c.FirstChild);
    EXPECT_EQ(grid_->GetLastChild(r), c.LastChild);
    EXPECT_EQ(grid_->GetNextSibling(r), c.Next);
    EXPECT_EQ(grid_->GetPrevSibling(r), c.Prev);
    EXPECT_EQ(grid_->GetChildCount(r, false), c.Direct);
    EXPECT_EQ(grid_->GetChildCount(r, true), c.All);
    EXPECT_EQ(grid_->HasChildren(r), c.Direct > 0);
  }
  int count = 0;
  int height = 0;
  grid_->SetExpanded(1, false);
  grid_->GetRowsHeight(0, count, height);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(height, 3 * 16) << "A, A1 and A2: A1's children are folded";
}

TEST_F(GridTree, CollapseAndExpandWithHiddenRows) {
  MakeTree();
  grid_->OnExpand = [&](TObject*, int ARow) { events_.push_back("expand:" + IntToStr(ARow)); };
  grid_->SetRowVisible(3, false);  // A1b hidden on its own
  grid_->SetExpanded(1, false);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 4, 5}));
  grid_->SetExpanded(0, false);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 5}));
  EXPECT_EQ(grid_->GetVisibleRows(), 2);
  EXPECT_EQ(grid_->LastVisibleRow(), 5);
  grid_->SetExpanded(0, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 4, 5})) << "A1 stays folded";
  grid_->SetExpanded(1, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 2, 4, 5})) << "A1b stays hidden";
  grid_->SetExpanded(2, false);  // no children: still reported
  EXPECT_EQ(events_, (std::vector<String>{"expand:1", "expand:0", "expand:0", "expand:1", "expand:2"}));
}

TEST_F(GridTree, UnfoldingARowUnderAFoldedParentShowsNothing) {
  MakeTree();
  grid_->SetExpanded(0, false);
  grid_->SetExpanded(1, false);
  grid_->SetExpanded(1, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 5}));
  EXPECT_EQ(grid_->GetVisibleRows(), 2);
  grid_->SetExpanded(0, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A row hidden inside a folded group was never counted among the shown rows, so deleting it leaves their count
// alone; unfolding afterwards shows the rest of the group and counts it right.
TEST_F(GridTree, DeletingARowHiddenInAFoldLeavesTheShownCount) {
  const struct {
    const char* what;
    std::function<void(TGsGrid*)> fold;
    int deleted;
    std::vector<int> shownAfterUnfolding;  // rows 0..4 after the deletion: A, A1, A1a or A1b, A2, B
  } cases[] = {
      {"under a folded grandparent", [](TGsGrid* g) { g->SetExpanded(0, false); }, 2, {0, 1, 2, 3, 4}},
      {"under a folded parent", [](TGsGrid* g) { g->SetExpanded(1, false); }, 3, {0, 1, 2, 3, 4}},
      {"a folded row with its children", [](TGsGrid* g) { g->SetExpanded(0, false); }, 1, {0, 1, 2}},
      {"also hidden on its own",
       [](TGsGrid* g) {
         g->SetRowVisible(2, false);
         g->SetExpanded(1, false);
       },
       2,
       {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTree();
    c.fold(grid_);
    const std::vector<int> shown = VisibleRows();
    ASSERT_EQ(grid_->GetVisibleRows(), static_cast<int>(shown.size()));
    ASSERT_FALSE(grid_->GetRowVisible(c.deleted));
    grid_->DeleteRow(c.deleted);
    EXPECT_EQ(grid_->GetVisibleRows(), static_cast<int>(shown.size()));
    grid_->SetExpanded(0, true);
    grid_->SetExpanded(1, true);
    EXPECT_EQ(VisibleRows(), c.shownAfterUnfolding);
    EXPECT_EQ(grid_->GetVisibleRows(), static_cast<int>(c.shownAfterUnfolding.size()));
  }
}

TEST_F(GridTree, CollapsingKeepsTheLastVisibleRowExact) {
  MakeTree();
  grid_->SetRowVisible(5, false);
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
  grid_->SetExpanded(1, false);
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
  grid_->SetExpanded(0, false);
  EXPECT_EQ(grid_->LastVisibleRow(), 0);
  grid_->SetExpanded(0, true);
  EXPECT_EQ(grid_->LastVisibleRow(), 4);
}

TEST_F(GridTree, RowVisibilityChangesOnlyWhenTheRowReallyShowsOrHides) {
  MakeTree();
  grid_->SetRowVisible(3, false);  // A1b hidden on its own
  grid_->SetExpanded(1, false);
  Pump();
  ClearPending();
  const int last = grid_->LastVisibleRow();
  // Under a folded parent: hiding A1a is no change at all, showing A1b keeps its flag for later; nothing moves.
  grid_->SetRowVisible(2, false);
  grid_->SetRowVisible(3, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 4, 5}));
  EXPECT_EQ(grid_->GetVisibleRows(), 4);
  EXPECT_EQ(grid_->LastVisibleRow(), last);
  EXPECT_TRUE(IsRectEmpty(Pending())) << "no pixels shift for rows that stay hidden";
  grid_->SetExpanded(1, true);
  EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // A visible row that hides shifts the rows below it.
  Pump();
  ClearPending();
  grid_->SetRowVisible(4, false);
  EXPECT_FALSE(IsRectEmpty(Pending()));
  EXPECT_EQ(grid_->GetVisibleRows(), 5);
}

// Folding, unfolding, hiding and resizing move the painted rows instead of repainting the body: each row slot
// below must show the right row's colour once the uncovered strips are painted.
TEST_F(GridTree, TheRowsBelowMoveWithEveryChangeOfHeight) {
  MakeTree();
  ColourRows();
  EXPECT_EQ(Slots(7), "RLBYAF-");
  grid_->SetRowVisible(3, false);
  EXPECT_EQ(Slots(7), "RLBAF--");
  grid_->SetExpanded(1, false);
  EXPECT_EQ(Slots(7), "RLAF---");
  grid_->SetExpanded(0, false);
  EXPECT_EQ(Slots(7), "RF-----");
  grid_->SetExpanded(0, true);
  EXPECT_EQ(Slots(7), "RLAF---");
  grid_->SetExpanded(1, true);
  EXPECT_EQ(Slots(7), "RLBAF--");
  grid_->SetRowHeight(1, 32);
  EXPECT_EQ(Slots(7), "RLLBAF-");
  grid_->SetRowHeight(1, 16);
  grid_->DeleteRow(2);
  EXPECT_EQ(Slots(7), "RLAF---");
  grid_->InsertRow(1);
  grid_->GetCell(0, 1)->SetColor(clYellow);
  EXPECT_EQ(Slots(7), "RYLAF--");
}

// The same in a grid scrolled three rows down: rows above the view change only the scroll position.
TEST_F(GridData, RowsAboveAScrolledViewMoveOnlyThePosition) {
  grid_ = Add<TGsGrid>(Rect(0, 0, 300, 100));  // five rows in view
  AddColumn<TGsTextColumn>();
  grid_->AddRow(10);
  ColourRows();
  Pump();
  grid_->VertScrollBar()->SetPosition(3);
  ASSERT_EQ(grid_->TopRow(), 3);
  EXPECT_EQ(Slots(5), "YAFMG");
  grid_->SetRowVisible(5, false);
  EXPECT_EQ(Slots(5), "YAMGN");
  grid_->SetRowVisible(1, false);
  EXPECT_EQ(Slots(5), "YAMGN");
  EXPECT_EQ(grid_->TopRow(), 3);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 2) << "two visible rows above the view";
  grid_->SetRowVisible(1, true);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 3);
  grid_->SetRowVisible(3, false);
  EXPECT_EQ(Slots(5), "AMGNO");
  EXPECT_EQ(grid_->TopRow(), 4);
  grid_->DeleteRow(0);
  EXPECT_EQ(Slots(5), "AMGNO");
  EXPECT_EQ(grid_->TopRow(), 3);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 2);
  grid_->DeleteRow(4);  // hidden: takes no pixels
  EXPECT_EQ(Slots(5), "AMGNO");
  EXPECT_EQ(grid_->LastVisibleRow(), 7);
  grid_->DeleteRow(2);  // hidden, above the view: the view keeps its rows
  EXPECT_EQ(Slots(5), "AMGNO");
  EXPECT_EQ(grid_->TopRow(), 2);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 2);
  EXPECT_EQ(grid_->LastVisibleRow(), 6);
  grid_->InsertRow(0);  // above the view: the view keeps its rows
  EXPECT_EQ(Slots(5), "AMGNO");
  EXPECT_EQ(grid_->TopRow(), 3);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 3);
}

TEST_F(GridTree, FoldingAboveAndInsideAScrolledView) {
  grid_ = Add<TGsGrid>(Rect(0, 0, 300, 100));  // five rows in view
  AddColumn<TGsTextColumn>();
  // P with two children, two plain rows, Q with two children, three plain rows.
  const int p = grid_->AddRow(1);
  grid_->AddChildRow(p, crLast);
  grid_->AddChildRow(p, crLast);
  grid_->AddRow(2);
  const int q = grid_->AddRow(1);
  grid_->AddChildRow(q, crLast);
  grid_->AddChildRow(q, crLast);
  grid_->AddRow(3);
  ASSERT_EQ(grid_->GetRowCount(), 11);
  ColourRows();
  Pump();
  grid_->VertScrollBar()->SetPosition(4);
  ASSERT_EQ(grid_->TopRow(), 4);
  EXPECT_EQ(Slots(5), "AFMGN");
  grid_->SetExpanded(p, false);  // wholly above the view
  EXPECT_EQ(Slots(5), "AFMGN");
  EXPECT_EQ(grid_->TopRow(), 4);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 2);
  grid_->SetExpanded(p, true);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 4);
  grid_->SetExpanded(q, false);  // inside the view
  EXPECT_EQ(Slots(5), "AFNOP");
  EXPECT_EQ(grid_->TopRow(), 4);
  grid_->SetExpanded(q, true);
  EXPECT_EQ(Slots(5), "AFMGN");
  EXPECT_EQ(grid_->TopRow(), 4);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 4);
  grid_->ClearChildRows(p);  // above the view: the view keeps its rows
  EXPECT_EQ(Slots(5), "AFMGN");
  EXPECT_EQ(grid_->TopRow(), 2);
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 2);
}

TEST_F(GridTree, SetRowHeightReportsRealChangesAndMovesTheRowsBelow) {
  MakeTree();
  grid_->OnChangeRowHeight = [&](TObject*, int Index, int Height) {
    events_.push_back(IntToStr(Index) + ":" + IntToStr(Height));
  };
  const int below = grid_->GetRowTop(2);
  grid_->SetRowHeight(1, 16);  // unchanged: nothing
  EXPECT_TRUE(events_.empty());
  grid_->SetRowHeight(1, 30);
  EXPECT_EQ(events_, (std::vector<String>{"1:30"}));
  EXPECT_EQ(grid_->GetRowHeight(1), 30);
  EXPECT_EQ(grid_->GetRowTop(2), below + 14);
}

// Every row's top, summed afresh from the rows' own flags and heights: from the top row down, each row that shows
// and is higher than 0 adds its height and its grid lines; rows past the data count as rows of RowSize. Rows at
// or above the top row share its top. Three rows past the data are included.
std::vector<int> TopsSummedAfresh(TGsGrid* Grid) {
  const int base = Grid->GetBodyRect().top + Grid->GetGridSpace(lpTop);
  const int lines = Grid->GetGridSpace(lpTopBottom);
  const int count = Grid->GetRowCount();
  std::vector<int> tops;
  int top = base;
  for (int r = 0; r < count + 3; ++r) {
    tops.push_back(r <= Grid->TopRow() ? base : top);
    if (r < Grid->TopRow()) continue;
    const int h = r < count ? (Grid->GetRowVisible(r) ? Grid->GetRowHeight(r) : 0) : Grid->RowSize();
    if (h > 0) top += h + lines;
  }
  return tops;
}

std::vector<int> TopsOf(TGsGrid* Grid) {
  std::vector<int> tops;
  for (int r = 0; r < Grid->GetRowCount() + 3; ++r) tops.push_back(Grid->GetRowTop(r));
  return tops;
}

// The grid remembers its row tops between questions; whatever changes rows must leave every top as a fresh sum
// gives it. Each case asks for all tops first, so a remembered top that a change forgot to drop shows.
TEST_F(GridTree, EveryRowOperationKeepsTheRowTopsOfAFreshSum) {
  const struct {
    const char* what;
    std::function<void(TGsGrid*)> change;
  } cases[] = {
      {"add rows", [](TGsGrid* g) { g->AddRow(3); }},
      {"insert a row", [](TGsGrid* g) { g->InsertRow(2); }},
      {"delete a row with children", [](TGsGrid* g) { g->DeleteRow(1); }},
      {"delete a plain row", [](TGsGrid* g) { g->DeleteRow(5); }},
      {"hide a row", [](TGsGrid* g) { g->SetRowVisible(2, false); }},
      {"show a hidden row", [](TGsGrid* g) { g->SetRowVisible(8, true); }},
      {"fold", [](TGsGrid* g) { g->SetExpanded(0, false); }},
      {"unfold", [](TGsGrid* g) { g->SetExpanded(6, true); }},
      {"add a child under a fold", [](TGsGrid* g) { g->AddChildRow(6, crFirst); }},
      {"clear child rows", [](TGsGrid* g) { g->ClearChildRows(0); }},
      {"resize", [](TGsGrid* g) { g->SetRowHeight(4, 40); }},
      {"resize to nothing", [](TGsGrid* g) { g->SetRowHeight(2, 0); }},
      {"move a row up", [](TGsGrid* g) { g->MoveRow(9, 1); }},
      {"swap rows", [](TGsGrid* g) { g->SwapRows(2, 10); }},
      {"sort", [](TGsGrid* g) { g->SortColumn((*g->Columns())[0], false); }},
      {"clear and refill",
       [](TGsGrid* g) {
         g->ClearRows();
         g->AddRow(4);
       }},
      {"scroll", [](TGsGrid* g) { g->VertScrollBar()->SetPosition(3); }},
      {"change the row size", [](TGsGrid* g) { g->SetRowSize(25); }},
      {"turn the grid lines off", [](TGsGrid* g) { g->SetOptions({goHeader}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows A (with A1, which has A1a and A1b, and A2), B, C (folded, with C1 and C2), D (hidden), E, F; A1a is
    // 30 pixels high, and every row takes two pixels of grid lines.
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 120));
    grid_->SetOptions({goHeader, goGrid});
    grid_->SetAppearanceOptions({ao3DGridLines});
    auto* column = AddColumn<TGsTextColumn>();
    column->SetOptions(column->Options() << coCanSort);
    const int a = grid_->AddRow(1);
    const int a1 = grid_->AddChildRow(a, crLast);
    grid_->AddChildRow(a1, crLast);
    grid_->AddChildRow(a1, crLast);
    grid_->AddChildRow(a, crLast);
    grid_->AddRow(1);
    const int cRow = grid_->AddRow(1);
    grid_->AddChildRow(cRow, crLast);
    grid_->AddChildRow(cRow, crLast);
    grid_->SetExpanded(cRow, false);
    grid_->AddRow(3);
    ASSERT_EQ(cRow, 6);
    ASSERT_EQ(grid_->GetRowCount(), 12);
    grid_->SetRowVisible(9, false);
    grid_->SetRowHeight(2, 30);
    for (int r = 0; r < grid_->GetRowCount(); ++r) grid_->SetCells(0, r, IntToStr(100 - 7 * r % 11));
    Pump();
    ASSERT_EQ(TopsOf(grid_), TopsSummedAfresh(grid_));
    c.change(grid_);
    EXPECT_EQ(TopsOf(grid_), TopsSummedAfresh(grid_));
    Pump();
    EXPECT_EQ(TopsOf(grid_), TopsSummedAfresh(grid_));
  }
}

// A check updates every row's cells: a row out of view must cost no walk over the rows above it.
TEST_F(GridData, ACellFarBelowTheViewRefreshesWithoutWalkingRows) {
  MakeGrid();
  AddColumn<TGsTextColumn>();
  grid_->AddRow(10000);
  Pump();
  ClearPending();
  int steps = grid_->RowSteps();
  grid_->SetCells(0, 9000, "far");
  grid_->RefreshRow(9500);
  grid_->RefreshCell(0, 9999);
  EXPECT_EQ(grid_->RowSteps(), steps) << "no row walked";
  EXPECT_TRUE(IsRectEmpty(Pending())) << "nothing out of view repaints";
  grid_->SetCells(0, 3, "near");
  EXPECT_EQ(Pending(), grid_->CellRect(0, 3)) << "a row in view still repaints";

  // A row in view that hides moves every row below: the first look far down sums the rows once, the rest none.
  grid_->SetRowVisible(2, false);
  Pump();
  ClearPending();
  steps = grid_->RowSteps();
  for (int r = 100; r < 10000; ++r) grid_->SetCells(0, r, "again");
  EXPECT_LE(grid_->RowSteps() - steps, 10000);
  EXPECT_TRUE(IsRectEmpty(Pending()));

  // A handler that measures rows may answer differently each time, so nothing is summed ahead; a row far down
  // is still given up once the walk passes the bottom of the client area.
  grid_->OnMeasuringRowHeight = [](TObject*, int, int& Height) { Height = 16; };
  const int inView = grid_->GetVisibleCount(false) + 2;
  steps = grid_->RowSteps();
  for (int r = 100; r < 200; ++r) grid_->SetCells(0, r, "measured");
  EXPECT_LE(grid_->RowSteps() - steps, 100 * inView);
  EXPECT_TRUE(IsRectEmpty(Pending()));
}

TEST_F(GridTree, ClearingChildRowsLeavesNoPositionPastTheRows) {
  MakeTree();
  grid_->SetSelectedRow(3);  // A1b
  grid_->ClearChildRows(0);
  EXPECT_EQ(Texts(), (std::vector<String>{"A", "B"}));
  EXPECT_FALSE(grid_->HasChildren(0));
  EXPECT_EQ(grid_->GetVisibleRows(), 2);
  EXPECT_EQ(grid_->FirstVisibleRow(), 0);
  EXPECT_EQ(grid_->LastVisibleRow(), 1);
  EXPECT_EQ(grid_->SelectedRow(), 0) << "the selection falls back on the parent";
  EXPECT_LE(grid_->TopRow(), 1);
}

TEST_F(GridTree, DeletingARowWithChildrenTakesTheSubtree) {
  MakeTree();
  grid_->SetSelectedRow(5);  // B
  grid_->DeleteRow(0);
  EXPECT_EQ(Texts(), (std::vector<String>{"B"}));
  EXPECT_EQ(grid_->FirstVisibleRow(), 0);
  EXPECT_EQ(grid_->LastVisibleRow(), 0);
  EXPECT_EQ(grid_->TopRow(), 0);
  EXPECT_EQ(grid_->SelectedRow(), 0);
  EXPECT_EQ(grid_->LastAddedRow(), 0);
  // A child's deletion lowers its parent's count.
  MakeTree();
  grid_->DeleteRow(4);
  EXPECT_EQ(grid_->GetChildCount(0, false), 1);
  EXPECT_EQ(grid_->GetNextSibling(1), -1);
}

TEST_F(GridTree, DeleteChildRowTakesTheIndexedDirectChild) {
  MakeTree();
  grid_->DeleteChildRow(0, 2);  // A has two direct children
  grid_->DeleteChildRow(0, -1);
  grid_->DeleteChildRow(5, 0);  // B has none
  EXPECT_EQ(grid_->GetRowCount(), 6);
  grid_->DeleteChildRow(0, 1);
  EXPECT_EQ(Texts(), (std::vector<String>{"A", "A1", "A1a", "A1b", "B"}));
  grid_->DeleteChildRow(1, 1);
  EXPECT_EQ(Texts(), (std::vector<String>{"A", "A1", "A1a", "B"}));
  grid_->DeleteChildRow(0, 0);
  EXPECT_EQ(Texts(), (std::vector<String>{"A", "B"}));
  EXPECT_FALSE(grid_->HasChildren(0));
}

TEST_F(GridTree, TheTreeDisplayGetsTheRowsPlaceInTheTree) {
  auto* grid = Add<TExposedGrid>(Rect(0, 0, 300, 200));
  grid_ = grid;
  auto* tree = AddColumn<TGsTreeColumn>();
  grid_->AddRow(1);
  grid_->AddChildRow(0, crLast);
  grid_->AddChildRow(0, crLast);
  TColumnDisplay* display = tree->Display();
  grid_->SetExpanded(0, false);
  struct Case {
    int Row, Level, ChildCount;
    bool Expanded, FirstRow, LastChild;
  };
  for (Case c :
       {Case{0, 0, 2, false, true, true}, Case{1, 1, 0, true, false, false}, Case{2, 1, 0, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row);
    grid->SetDisplayParams(0, c.Row, display);
    EXPECT_EQ(display->Row, c.Row);
    EXPECT_EQ(display->Level, c.Level);
    EXPECT_EQ(display->ChildCount, c.ChildCount);
    EXPECT_EQ(display->Expanded, c.Expanded);
    EXPECT_EQ(display->FirstRow, c.FirstRow);
    EXPECT_EQ(display->LastChild, c.LastChild);
  }
  int row = 2;
  int next = 0;
  display->ParentRowProc(row, next);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(next, -1);
}

TEST_F(GridTree, TheTreePlayTogglesItsRow) {
  MakeGrid();
  auto* tree = AddColumn<TGsTreeColumn>();
  grid_->AddRow(1);
  grid_->AddChildRow(0, crLast);
  TColumnPlay* play = tree->Play();
  play->SetCol(0);
  play->SetRow(0);
  play->OnExpand = TNotifyEvent(grid_, &TGsGrid::DoColumnPlayExpand);
  char key = '-';
  play->KeyPress(key);
  EXPECT_FALSE(grid_->GetExpanded(0));
  EXPECT_FALSE(grid_->GetRowVisible(1));
  play->KeyPress(key);
  EXPECT_TRUE(grid_->GetRowVisible(1));
}

// ---- The play bridge -----------------------------------------------------------------------------------------

class GridCheckBox : public GridData {
 protected:
  void SetUp() override {
    GridData::SetUp();
    MakeGrid();
    AddColumn<TGsTextColumn>();
    column_ = AddColumn<TGsCheckBoxColumn>();
    grid_->AddRow(2);
    grid_->OnEditAccept = [&](TObject*, int ACol, int ARow, const String& Value, bool& Accept) {
      events_.push_back("accept:" + IntToStr(ACol) + ":" + IntToStr(ARow) + ":" + Value);
      Accept = accept_;
    };
    grid_->OnChange = [&](TObject*, int ACol, int ARow) {
      events_.push_back("change:" + IntToStr(ACol) + ":" + IntToStr(ARow));
    };
    grid_->OnAfterEdit = [&](TObject*, int ACol, int ARow, const String& Value) {
      events_.push_back("after:" + IntToStr(ACol) + ":" + IntToStr(ARow) + ":" + Value);
    };
  }
  // Space on the check box of row 1, with the play loaded as the grid loads it.
  void Toggle() {
    TColumnPlay* play = column_->Play();
    play->SetCol(1);
    play->SetRow(1);
    play->OnChange = TNotifyEvent(grid_, &TGsGrid::DoColumnPlayChange);
    grid_->SetColumnPlayAttributes(play);
    char key = ' ';
    play->KeyPress(key);
  }

  TGsCheckBoxColumn* column_ = nullptr;
  bool accept_ = true;
};

TEST_F(GridCheckBox, ATogglePassesAcceptChangeAndAfterEdit) {
  Toggle();
  EXPECT_TRUE(grid_->GetCell(1, 1)->GetAsBoolean());
  Toggle();
  EXPECT_FALSE(grid_->GetCell(1, 1)->GetAsBoolean());
  EXPECT_EQ(events_, (std::vector<String>{"accept:1:1:True", "change:1:1", "after:1:1:True", "accept:1:1:False",
                                          "change:1:1", "after:1:1:False"}));
}

TEST_F(GridCheckBox, AVetoLeavesTheCellAndEndsTheToggle) {
  accept_ = false;
  Toggle();
  EXPECT_FALSE(grid_->GetCell(1, 1)->GetAsBoolean());
  EXPECT_EQ(events_, (std::vector<String>{"accept:1:1:True"}));
}

TEST_F(GridCheckBox, WhileUpdatingTheToggleIsStoredWithoutChange) {
  grid_->BeginUpdate();
  Toggle();
  grid_->EndUpdate();
  EXPECT_TRUE(grid_->GetCell(1, 1)->GetAsBoolean());
  EXPECT_EQ(events_, (std::vector<String>{"accept:1:1:True", "after:1:1:True"}));
}

}  // namespace
