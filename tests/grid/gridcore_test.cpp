// The grid control's core on a real window: its defaults and setters, cells addressed by name, where rows,
// cells and slides lie, the row-based vertical scroll, the scroll ranges, update control and row refreshes, best
// fit, the reactions to column changes, and the header theme's end.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls/Gsthemessupport.h"
#include "grid/Gsgrid.h"
#include "platform/win/Themes.h"
#include "tests/grid/columns_support.h"
#include "tests/support/gui/FormTest.h"

using grid_test::TPlainColumn;

namespace {

// A grid control that answers the data questions from plain rows, and logs the editing and range steps that
// the edit and scroll code would take.
class TRowsGrid : public TGsCustomGridControl {
 public:
  struct Row {
    int height;
    bool visible = true;
    bool selected = false;
  };
  using TGsCustomGridControl::GetVertOffset;
  using TGsCustomGridControl::TGsCustomGridControl;

  int GetRowCount() override { return static_cast<int>(rows.size()); }
  int GetRowHeight(int ARow) override { return rows[ARow].height; }
  bool GetRowVisible(int ARow) override { return rows[ARow].visible; }
  int GetVisibleRows() override {
    int n = 0;
    for (const Row& r : rows) n += r.visible ? 1 : 0;
    return n;
  }
  bool GetSelected(int ARow) override { return rows[ARow].selected; }
  void SetSelected(int ARow, bool Value) override { rows[ARow].selected = Value; }
  int AddRow(int Count) override {
    for (int i = 0; i < Count; ++i) {
      rows.push_back(Row{RowSize()});
      SetRowVisible(GetRowCount() - 1, true);
    }
    return GetRowCount() - 1;
  }
  void DeleteRow(int ARow) override {
    rows.erase(rows.begin() + ARow);
    TGsCustomGridControl::DeleteRow(ARow);
  }
  String GetCells(int ACol, int ARow) override { return cells[{ACol, ARow}]; }
  void SetCells(int ACol, int ARow, const String& Value) override { cells[{ACol, ARow}] = Value; }
  String GetDrawText(int ACol, int ARow) override { return GetCells(ACol, ARow); }
  void EndEditing() override { steps.push_back("EndEditing"); }
  void UpdateHorzScrollBar() override {
    steps.push_back("UpdateHorzScrollBar");
    TGsCustomGridControl::UpdateHorzScrollBar();
  }

  void Hide(int ARow) {
    rows[ARow].visible = false;
    SetRowVisible(ARow, false);
  }
  void Select(int ACol, int ARow) {
    selectedColumn_ = ACol;
    selectedRow_ = ARow;
  }
  void SetTop(int ARow) { topRow_ = ARow; }
  void SetLastPainted(int ARow) { lastPaintedRow_ = ARow; }
  void SetEditing() { gridState_ << gtEdit; }
  void SetInputSelectedForTest() { inputSelected_ = true; }
  void OpenThemeAtCreation() { CreateWnd(); }

  std::vector<Row> rows;
  std::map<std::pair<int, int>, String> cells;
  std::vector<std::string> steps;
};

class GridCore : public FormTest {
 protected:
  // A shown 300 x 200 grid without a border, with columns of the given widths and Rows rows of RowSize.
  TRowsGrid* MakeGrid(std::initializer_list<int> Widths, int Rows = 0, TGridOptions Options = {goHeader}) {
    grid_ = Add<TRowsGrid>(Rect(0, 0, 300, 200));
    grid_->SetBorderStyle(bsNone);
    grid_->SetOptions(Options);
    for (int w : Widths) grid_->Columns()->Add(TGsColumnClass::Of<TPlainColumn>(), "")->SetWidth(w);
    grid_->AddRow(Rows);
    Pump();
    grid_->steps.clear();
    return grid_;
  }
  TRect Pending() {
    RECT r{};
    if (!GetUpdateRect(grid_->Handle(), &r, FALSE)) return TRect{0, 0, 0, 0};
    return r;
  }
  bool PendingAt(int X, int Y) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(grid_->Handle(), region, FALSE);
    const bool in = PtInRegion(region, X, Y) != FALSE;
    DeleteObject(region);
    return in;
  }
  void ClearPending() { ValidateRect(grid_->Handle(), nullptr); }

  TRowsGrid* grid_ = nullptr;
};

// ---- State ------------------------------------------------------------------------------------------------------

TEST_F(GridCore, ANewGridHasItsDefaults) {
  auto* grid = new TGsCustomGridControl(form);
  EXPECT_EQ(grid->Options(), TGridOptions{goHeader});
  EXPECT_EQ(grid->AppearanceOptions(), (TAppearanceOptions{aoHideSelection, aoHighlightSlideCells}));
  EXPECT_EQ(grid->HeaderSize(), 18);
  EXPECT_EQ(grid->FooterSize(), 18);
  EXPECT_EQ(grid->RowSize(), 16);
  EXPECT_EQ(grid->InputSize(), 16);
  EXPECT_EQ(grid->SlideSize(), 80);
  EXPECT_EQ(grid->Width(), 250);
  EXPECT_EQ(grid->Height(), 150);
  EXPECT_TRUE(grid->TabStop());
  EXPECT_EQ(grid->SelectedRow(), -1);
  EXPECT_EQ(grid->SelectedColumn(), 0);
  EXPECT_EQ(grid->EditingCell(), (TPoint{-1, -1}));
  EXPECT_EQ(grid->BorderStyle(), bsSingle);
  EXPECT_EQ(grid->GridStyle(), gsReport);
  EXPECT_EQ(grid->SlidesOptions(), (TSlideOptions{soFrame, soHideSelection}));
  EXPECT_EQ(grid->SelectionColor(), clHighlight);
  EXPECT_EQ(grid->InactiveSelectionColor(), clBtnFace);
  EXPECT_EQ(grid->Version(), "5.4.4");
  EXPECT_TRUE(grid->EnableVisualStyles());
  EXPECT_TRUE(grid->HideScrollBar());
  EXPECT_TRUE(grid->TabLeaveControl());
  EXPECT_EQ(grid->InputEditColumn(), -1);
  EXPECT_EQ(grid->SelectionAnchor(), -1);
  EXPECT_EQ(grid->UpdateCount(), 0);
  EXPECT_EQ(grid->SortedColumn(), nullptr);
  EXPECT_EQ(grid->Columns()->Owner(), grid);
  ASSERT_NE(dynamic_cast<TDefaultStyleDisplay*>(grid->StyleDisplay()), nullptr);
  EXPECT_EQ(grid->StyleDisplay()->Canvas, grid->Canvas());
  for (int p = lpLeft; p <= lpTopBottom; ++p) EXPECT_EQ(grid->GetGridSpace(static_cast<TGridLinePosition>(p)), 0);
}

TEST_F(GridCore, SettersKeepTheirRules) {
  MakeGrid({100}, 3);
  grid_->SetVersion("9.9");
  EXPECT_EQ(grid_->Version(), "5.4.4") << "the version is fixed";
  for (int size : {0, -4}) {
    grid_->SetRowSize(size);
    EXPECT_EQ(grid_->RowSize(), 16) << size;
  }
  grid_->SetRowSize(21);
  EXPECT_EQ(grid_->RowSize(), 21);

  struct Case {
    int count;
    int expected;
  };
  // Grow adds the difference, shrink deletes from the end, a negative count changes nothing.
  const Case counts[] = {{7, 7}, {2, 2}, {-1, 2}, {0, 0}};
  grid_->rows[0].height = 30;
  for (const Case& c : counts) {
    grid_->SetRowCount(c.count);
    EXPECT_EQ(grid_->GetRowCount(), c.expected) << c.count;
  }
  grid_->SetRowCount(2);
  grid_->SetRowCount(1);
  EXPECT_EQ(grid_->rows[0].height, 21) << "the first row stays; the last went";

  // Slides close an open edit and take the selection out of the input row.
  grid_->SetInputSelectedForTest();
  grid_->steps.clear();
  grid_->SetGridStyle(gsSlides);
  EXPECT_EQ(grid_->steps.front(), "EndEditing");
  EXPECT_FALSE(grid_->InputSelected());
  grid_->steps.clear();
  grid_->SetGridStyle(gsSlides);
  EXPECT_TRUE(grid_->steps.empty()) << "the same style changes nothing";
  grid_->SetGridStyle(gsReport);

  // The caption's repaint covers the body out to the client edge.
  Pump();
  ClearPending();
  grid_->SetCaption("No packages");
  EXPECT_EQ(Pending(), Rect(0, 18, 300, 200));

  grid_->SetHideScrollBar(false);
  EXPECT_FALSE(grid_->VertScrollBar()->AutoHide());
  EXPECT_TRUE(grid_->HorzScrollBar()->AutoHide()) << "the horizontal bar is not affected";

  struct Style {
    THeaderStyle style;
    const std::type_info& type;
  };
  const Style styles[] = {
      {hsFlatBorders, typeid(TFlatStyleDisplay)},      {hsOffice2007, typeid(TOffice2007StyleDisplay)},
      {hsOffice2010, typeid(TOffice2010StyleDisplay)}, {hsOldStyle, typeid(TOldStyleDisplay)},
      {hsOutlook, typeid(TOutlookStyleDisplay)},       {hsVista, typeid(TVistaStyleDisplay)},
      {hsAuto, typeid(TDefaultStyleDisplay)}};
  for (const Style& s : styles) {
    grid_->SetHeaderStyle(s.style);
    EXPECT_TRUE(typeid(*grid_->StyleDisplay()) == s.type) << s.style;
    EXPECT_EQ(grid_->StyleDisplay()->Canvas, grid_->Canvas());
  }
}

TEST_F(GridCore, CellsByNameResolvesNamesAndNumbers) {
  MakeGrid({50, 50, 50}, 4);
  grid_->SetName("Packages");
  grid_->Columns()->GetItem(1)->SetName("Size");
  grid_->Select(2, 1);
  struct Case {
    Variant col, row;
    TPoint cell;
  };
  const Case cases[] = {
      {"First", "First", {0, 0}}, {"last", "SELECTED", {2, 1}}, {"Selected", "Last", {2, 3}},
      {"size", 2, {1, 2}},        {"0", "3", {0, 3}},           {1, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VarToStr(c.col) + "," + VarToStr(c.row));
    EXPECT_EQ(grid_->GetCellByVariant(c.col, c.row), c.cell);
    grid_->SetCellsByName(c.col, c.row, "v" + VarToStr(c.col));
    EXPECT_EQ(grid_->GetCells(c.cell.x, c.cell.y), "v" + VarToStr(c.col));
    EXPECT_EQ(grid_->GetCellsByName(c.col, c.row), "v" + VarToStr(c.col));
  }
  // The property form.
  grid_->CellsByName("Last", "Selected") = "w";
  EXPECT_EQ(grid_->GetCells(2, 1), "w");
  EXPECT_EQ(String(grid_->CellsByName(2, "selected")), "w");

  struct Bad {
    Variant col, row;
    const char* message;
  };
  // The row is resolved first, so a bad pair names the row.
  const Bad bad[] = {
      {"Nope", 0, "Invalid Columnname 'Nope' for 'TRowsGrid:Packages'."},
      {0, "Top", "Invalid Rowname 'Top' for 'TRowsGrid:Packages'."},
      {"Nope", "Top", "Invalid Rowname 'Top' for 'TRowsGrid:Packages'."},
  };
  for (const Bad& b : bad) {
    try {
      grid_->GetCellsByName(b.col, b.row);
      ADD_FAILURE() << "no exception for " << b.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
    EXPECT_THROW(grid_->SetCellsByName(b.col, b.row, "x"), Exception);
  }
}

TEST_F(GridCore, TheCollectionGivesTheFixedWidthAndTheStreamedChildren) {
  MakeGrid({60, 80, 70}, 0, {goHeader, goIndicator, goInput, goFooter});
  EXPECT_EQ(grid_->GetFixedWidth(), 0);
  grid_->SetFixedCols(2);
  EXPECT_EQ(grid_->GetFixedWidth(), grid_->Columns()->FixedWidth());
  EXPECT_EQ(grid_->GetFixedWidth(), 140);
  std::vector<TComponent*> children;
  grid_->GetChildren([&](TComponent* Child) { children.push_back(Child); }, form);
  EXPECT_EQ(children, (std::vector<TComponent*>{grid_->Columns()->GetItem(0), grid_->Columns()->GetItem(1),
                                                grid_->Columns()->GetItem(2)}))
      << "the columns are streamed as the grid's children";
  EXPECT_EQ(grid_->GetScrollRect(), Rect(152, 0, 300, 200));
  TRect fixed{0, 0, 77, 0};
  grid_->GetFixedColumnsRect(fixed);
  EXPECT_EQ(fixed, Rect(152, 40, 77, 178)) << "the right edge is the caller's";
  EXPECT_EQ(grid_->GetIndicatorRect(), Rect(0, 0, 12, 200));
}

// ---- Geometry ---------------------------------------------------------------------------------------------------

TEST_F(GridCore, RowsCellsAndSlidesLieWhereTheOptionsPutThem) {
  struct Case {
    const char* name;
    TGridStyle style;
    TGridOptions options;
    TAppearanceOptions appearance;
    TRect cell;   // column 1, row 2
    TRect row;    // row 2
    TRect slide;  // row 1
    TRect input;  // input cell of column 1
  };
  // Columns 60 and 80; column 1's slide bounds (10, 5, 40 x 20); rows of 16; slides of 30.
  const Case cases[] = {
      {"report, header",
       gsReport,
       {goHeader},
       {},
       {60, 50, 140, 66},
       {0, 50, 140, 66},
       {0, 48, 300, 78},
       {60, 18, 140, 34}},
      {"report, indicator, input, 3-D grid",
       gsReport,
       {goHeader, goIndicator, goInput, goGrid},
       {ao3DGridLines},
       {72, 78, 152, 94},
       {0, 78, 152, 95},
       {0, 74, 300, 104},
       {72, 18, 152, 34}},
      {"report, nothing", gsReport, {}, {}, {60, 32, 140, 48}, {0, 32, 140, 48}, {0, 30, 300, 60}, {60, 0, 140, 16}},
      {"slides, header, input and footer ignored",
       gsSlides,
       {goHeader, goInput, goFooter},
       {},
       {10, 83, 50, 103},
       {0, 50, 300, 66},
       {0, 48, 300, 78},
       {60, 18, 140, 34}},
      {"slides, 3-D grid",
       gsSlides,
       {goHeader, goGrid},
       {ao3DGridLines},
       {10, 87, 50, 107},
       {0, 55, 300, 72},
       {0, 51, 300, 81},
       {60, 18, 140, 34}},
  };
  MakeGrid({60, 80}, 5);
  grid_->SetSlideSize(30);
  TGsSlideBounds* bounds = grid_->Columns()->GetItem(1)->SlideBounds();
  bounds->SetLeft(10);
  bounds->SetTop(5);
  bounds->SetWidth(40);
  bounds->SetHeight(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->SetGridStyle(c.style);
    grid_->SetOptions(c.options);
    grid_->SetAppearanceOptions(c.appearance);
    EXPECT_EQ(grid_->CellRect(1, 2), c.cell);
    EXPECT_EQ(grid_->GetCellTop(1, 2), c.cell.top);
    EXPECT_EQ(grid_->GetRowRect(2), c.row);
    EXPECT_EQ(grid_->GetSlideRect(1), c.slide);
    EXPECT_EQ(grid_->GetInputCellRect(1), c.input);
    EXPECT_EQ(grid_->GetActualRowHeight(2), c.style == gsSlides ? 30 : 16);
  }
}

TEST_F(GridCore, RowsPastTheDataAndHiddenRowsHaveTops) {
  MakeGrid({100}, 0, {goHeader, goGrid});
  grid_->SetAppearanceOptions({ao3DGridLines});
  // No rows: tops as if filled with RowSize rows.
  EXPECT_EQ(grid_->GetRowTop(5), 18 + 1 + 5 * (16 + 2));
  EXPECT_EQ(grid_->GetRowRect(5).bottom, grid_->GetRowTop(5) + 16 + 1);
  grid_->AddRow(4);
  grid_->rows[1].height = 30;
  grid_->Hide(2);
  EXPECT_EQ(grid_->GetRowTop(0), 19);
  EXPECT_EQ(grid_->GetRowTop(2), 19 + 18 + 32);
  EXPECT_EQ(grid_->GetRowTop(3), grid_->GetRowTop(2)) << "a hidden row takes no room";
  EXPECT_EQ(grid_->GetRowTop(6), grid_->GetRowTop(3) + 3 * 18);
  grid_->SetTop(2);
  EXPECT_EQ(grid_->GetRowTop(1), 19) << "rows above the view get the first row's top";
}

TEST_F(GridCore, ScrollingDownOverAHiddenRowSkipsItWithoutCost) {
  MakeGrid({100}, 20, {goHeader, goGrid});
  grid_->SetAppearanceOptions({ao3DGridLines});
  grid_->Hide(1);
  EXPECT_EQ(grid_->FirstVisibleRow(), 0);
  EXPECT_EQ(grid_->GetVertOffset(0, 3), -3 * (16 + 2));
  EXPECT_EQ(grid_->TopRow(), 4) << "three visible rows and the hidden one passed";
  EXPECT_EQ(grid_->GetVertOffset(3, 0), 3 * (16 + 2));
  EXPECT_EQ(grid_->TopRow(), 0);
  EXPECT_EQ(grid_->GetVertOffset(2, 2), 0);
  // The scroll bar asks the same when its position moves.
  grid_->UpdateVertScrollBar();
  grid_->VertScrollBar()->SetPosition(3);
  EXPECT_EQ(grid_->TopRow(), 4);
  EXPECT_EQ(grid_->GetRowsInRange(0, grid_->TopRow()), 3);
  EXPECT_TRUE(grid_->IsRowInView(5));
  EXPECT_FALSE(grid_->IsRowInView(3));
}

TEST_F(GridCore, RowsInViewCountWhatFitsInTheBody) {
  // Body 18..200: 182 pixels, eleven rows of 16 fit wholly.
  MakeGrid({100}, 20);
  EXPECT_EQ(grid_->GetVisibleCount(false), 11);
  EXPECT_EQ(grid_->GetLastRow(), 10);
  EXPECT_EQ(grid_->GetLastRowInView(3), 2);
  EXPECT_EQ(grid_->GetLastRowInView(0), 0);
  grid_->SetTop(15);
  EXPECT_EQ(grid_->GetVisibleCount(false), 5) << "the rows run out";
  EXPECT_EQ(grid_->GetVisibleCount(true), 11) << "and are made up from above";
  EXPECT_EQ(grid_->GetLastRow(), 19);
  grid_->Hide(19);
  grid_->Hide(0);
  EXPECT_EQ(grid_->FirstVisibleRow(), 1);
  EXPECT_EQ(grid_->LastVisibleRow(), 18);
  EXPECT_EQ(grid_->GetFirstVisible(0), 1);
  EXPECT_EQ(grid_->GetLastVisible(19), 18);
  EXPECT_TRUE(grid_->CellBounds(0, 19));
  EXPECT_FALSE(grid_->CellBounds(1, 0));
  EXPECT_FALSE(grid_->RowExist(20));
}

TEST_F(GridCore, ScrollRangesFollowRowsAndColumns) {
  MakeGrid({100}, 20);
  grid_->UpdateVertScrollBar();
  Gsscrollcontrol::TGsScrollBar* vert = grid_->VertScrollBar();
  EXPECT_EQ(vert->Max(), 20);
  EXPECT_EQ(vert->PageSize(), 12);
  EXPECT_EQ(vert->PageChange(), 12);
  EXPECT_EQ(grid_->GetVertMax(), 20);
  grid_->Hide(3);
  grid_->Hide(4);
  grid_->UpdateVertScrollBar();
  EXPECT_EQ(vert->Max(), 18) << "hidden rows do not count";
  grid_->SetRowCount(11);
  grid_->UpdateVertScrollBar();
  EXPECT_EQ(vert->Max(), 0) << "everything fits";
  // A single row never scrolls, however small the grid.
  grid_->SetRowCount(1);
  grid_->SetBounds(0, 0, 300, 25);
  grid_->UpdateVertScrollBar();
  EXPECT_EQ(vert->Max(), 0);

  Gsscrollcontrol::TGsScrollBar* horz = grid_->HorzScrollBar();
  EXPECT_EQ(grid_->GetHorzMax(), 0);
  grid_->SetOptions({goHeader, goIndicator});
  EXPECT_EQ(horz->Max(), 112);
  EXPECT_EQ(horz->PageSize(), 301);
  EXPECT_EQ(horz->PageChange(), 291);
  EXPECT_FALSE(horz->Visible());
  grid_->Columns()->Add(TGsColumnClass::Of<TPlainColumn>(), "")->SetWidth(250);
  EXPECT_EQ(horz->Max(), 362);
  EXPECT_TRUE(horz->Visible());
  EXPECT_EQ(grid_->GetHorzMax(), 62);
  grid_->Columns()->GetItem(1)->SetVisible(false);
  EXPECT_EQ(horz->Max(), 112) << "a hidden column takes no range";
}

// ---- Update control and refresh ---------------------------------------------------------------------------------

TEST_F(GridCore, OnlyTheOutermostOrAnUnmatchedEndUpdateRepaints) {
  MakeGrid({100, 100}, 3, {goHeader, goIndicator, goFooter});
  ClearPending();
  grid_->BeginUpdate();
  grid_->BeginUpdate();
  grid_->AddRow(30);
  grid_->EndUpdate();
  EXPECT_EQ(grid_->UpdateCount(), 1);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0));
  EXPECT_EQ(grid_->VertScrollBar()->Max(), 0);
  grid_->EndUpdate();
  EXPECT_FALSE(grid_->IsUpdating());
  EXPECT_TRUE(PendingAt(5, 100)) << "indicator";
  EXPECT_TRUE(PendingAt(100, 5)) << "header";
  EXPECT_TRUE(PendingAt(100, 100)) << "body";
  EXPECT_FALSE(PendingAt(100, grid_->ClientHeight() - 3)) << "the footer is not repainted";
  EXPECT_EQ(grid_->VertScrollBar()->Max(), 33) << "the vertical range is recomputed";
  ClearPending();
  grid_->EndUpdate();
  EXPECT_EQ(grid_->UpdateCount(), 0);
  EXPECT_TRUE(PendingAt(100, 100)) << "an unmatched EndUpdate repaints too";
}

TEST_F(GridCore, RowRefreshesStayBetweenTopRowAndTheLastPaintedRow) {
  MakeGrid({100, 100}, 10, {goHeader, goGrid});
  grid_->SetLastPainted(5);
  ClearPending();
  grid_->RefreshRow(6);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0)) << "past the last painted row";
  grid_->RefreshRow(3);
  EXPECT_EQ(Pending(), Rect(0, 69, 200, 86));
  ClearPending();
  grid_->RefreshRow(3, true);
  EXPECT_TRUE(PendingAt(0, 69));
  EXPECT_TRUE(PendingAt(199, 85));
  EXPECT_FALSE(PendingAt(100, 77)) << "an inner refresh repaints the frame only";
  ClearPending();
  grid_->SetTop(4);
  grid_->RefreshRow(3);
  grid_->RefreshRow(12);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0)) << "above the view and outside the data";

  grid_->SetTop(0);
  grid_->RefreshCell(1, 2);
  EXPECT_EQ(Pending(), Rect(100, 52, 201, 69)) << "grown by the grid line";
  ClearPending();
  grid_->RefreshCell(2, 2);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0));
  grid_->RefreshIndicator(1);
  EXPECT_EQ(Pending(), Rect(0, 35, 12, 53));
  ClearPending();
  grid_->RefreshRange(4, 2);
  EXPECT_EQ(Pending(), Rect(0, 52, 200, 102));
}

TEST_F(GridCore, SelectedRowsRefreshInFullRowSelection) {
  MakeGrid({100, 100}, 30, {goHeader, goSelectFullRow});
  grid_->SetLastPainted(12);
  grid_->rows[2].selected = true;
  grid_->rows[20].selected = true;
  ClearPending();
  grid_->SetHighlightedTextColor(clYellow);
  EXPECT_EQ(Pending(), Rect(0, 50, 200, 66)) << "only the selected row in view";
  grid_->SetOptions({goHeader});
  grid_->Select(1, 4);
  ClearPending();
  grid_->RefreshSelectedCells();
  EXPECT_EQ(Pending(), Rect(100, 82, 200, 98)) << "without full rows the selected cell";
}

// ---- Best fit ---------------------------------------------------------------------------------------------------

TEST_F(GridCore, BestFitMeasuresHeaderAndCellsByMode) {
  MakeGrid({40, 40});
  TGsCustomColumn* column = grid_->Columns()->GetItem(0);
  column->Header()->SetCaption("Caption");
  const int padding = column->Padding();
  grid_->BestFitColumn(0, bfCells, true);
  EXPECT_EQ(column->Width(), 2 * padding + 13) << "no rows: the least width";
  grid_->BestFitColumn(0, bfHeader, true);
  const int headerWidth = column->Width();
  EXPECT_GT(headerWidth, 2 * padding + 13);

  grid_->AddRow(2);
  grid_->SetCells(0, 1, "A much longer cell text than the caption");
  grid_->BestFitColumn(0, bfHeader, true);
  EXPECT_EQ(column->Width(), headerWidth) << "the header alone ignores the cells";
  int applied = 0;
  grid_->OnApplyCell = [&](TObject*, int, int, String&) { ++applied; };
  grid_->BestFitColumn(0, bfBoth, true);
  EXPECT_GT(column->Width(), headerWidth);
  EXPECT_EQ(applied, 2);
  const int both = column->Width();
  grid_->Hide(1);
  grid_->BestFitColumn(0, bfCells, true);
  EXPECT_EQ(column->Width(), 2 * padding + 13) << "the long text is in a hidden row";
  grid_->BestFitColumns(bfBoth);
  EXPECT_EQ(column->Width(), headerWidth) << "BestFitColumns takes visible rows only";
  grid_->BestFitColumn(0, bfBoth, false);
  EXPECT_EQ(column->Width(), both);

  int measured = -1;
  grid_->OnChangeRowHeight = [&](TObject*, int Index, int Height) { measured = Index * 1000 + Height; };
  grid_->BestFitRow(0);
  EXPECT_EQ(measured, 16) << "one line of text keeps RowSize";
}

// ---- Column notifications ---------------------------------------------------------------------------------------

TEST_F(GridCore, AWidenedColumnPushesItsRightNeighboursUnlessUpdating) {
  MakeGrid({60, 80, 70}, 3);
  std::vector<int> resized;
  grid_->OnColumnResize = [&](TObject*, int ACol) { resized.push_back(ACol); };
  TGsCustomColumn* first = grid_->Columns()->GetItem(0);
  ClearPending();
  first->SetWidth(90);
  // The column and the strip its edge uncovered, and the header filler right of the columns (240 .. 300); the
  // rest of the body was moved, not repainted.
  EXPECT_TRUE(PendingAt(0, 100) && PendingAt(119, 199));
  EXPECT_TRUE(PendingAt(250, 5) && PendingAt(299, 17));
  EXPECT_FALSE(PendingAt(120, 100) || PendingAt(200, 100) || PendingAt(250, 18) || PendingAt(299, 199));
  EXPECT_EQ(grid_->HorzScrollBar()->Max(), 240);

  grid_->BeginUpdate();
  ClearPending();
  first->SetWidth(100);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0)) << "nothing scrolls or repaints while updating";
  EXPECT_EQ(resized, (std::vector<int>{0, 0}));
  EXPECT_EQ(grid_->HorzScrollBar()->Max(), 250) << "the range follows all the same";
  grid_->EndUpdate();
}

TEST_F(GridCore, ColumnMovesAndCollectionChangesReachTheEvents) {
  MakeGrid({60, 80, 70});
  std::vector<std::string> events;
  grid_->OnColumnMove = [&](TObject* Sender, int ACol, int From, int To) {
    EXPECT_EQ(Sender, grid_);
    events.push_back("move " + std::to_string(ACol) + " " + std::to_string(From) + "->" + std::to_string(To));
  };
  grid_->OnDataChange = [&](TObject*, TDataChange Kind, int Index) {
    events.push_back("data " + std::to_string(Kind) + " " + std::to_string(Index));
  };
  grid_->Columns()->ChangePosition(0, 2);
  grid_->Columns()->Insert(TGsColumnClass::Of<TPlainColumn>(), 1);
  grid_->Columns()->Delete(3);
  EXPECT_EQ(events, (std::vector<std::string>{"move 0 0->2", "data " + std::to_string(dcColumnInserted) + " 1",
                                              "data " + std::to_string(dcColumnDeleted) + " 3"}));
}

TEST_F(GridCore, DeletingAColumnClosesTheEditBeforeTheRangeShrinks) {
  MakeGrid({60, 80, 70}, 2);
  grid_->SetEditing();
  grid_->Columns()->Delete(2);
  ASSERT_GE(grid_->steps.size(), 2u);
  EXPECT_EQ(grid_->steps[0], "EndEditing");
  EXPECT_EQ(grid_->steps[1], "UpdateHorzScrollBar");
  grid_->steps.clear();
  grid_->Columns()->Add(TGsColumnClass::Of<TPlainColumn>(), "");
  EXPECT_EQ(std::count(grid_->steps.begin(), grid_->steps.end(), "EndEditing"), 0) << "adding closes nothing";
}

TEST_F(GridCore, SortingRemembersTheColumnAndRaisesOnSortColumn) {
  MakeGrid({60, 80});
  std::vector<std::pair<int, bool>> sorted;
  grid_->OnSortColumn = [&](TObject*, int ACol, bool Ascending) { sorted.emplace_back(ACol, Ascending); };
  TGsCustomColumn* second = grid_->Columns()->GetItem(1);
  second->SetSortKind(skDescending);
  grid_->SortColumn(second, false);
  EXPECT_EQ(grid_->SortedColumn(), second);
  grid_->Resort();
  EXPECT_EQ(sorted, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}}));
  EXPECT_EQ(grid_->steps, (std::vector<std::string>{"EndEditing", "EndEditing"}));
  TGsCustomColumn* first = grid_->Columns()->GetItem(0);
  first->SetOptions(first->Options() - TColumnOptions{coCanSort});
  grid_->SortColumn(first, true);
  EXPECT_EQ(grid_->SortedColumn(), second) << "a column that cannot sort is not sorted";
  // Marking a column sorted sorts it; the sorted column unmarked is forgotten.
  sorted.clear();
  first->SetOptions(first->Options() + TColumnOptions{coCanSort});
  first->SetSorted(true);
  EXPECT_EQ(grid_->SortedColumn(), first);
  second->SetSorted(true);
  EXPECT_EQ(grid_->SortedColumn(), second);
  EXPECT_EQ(sorted, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
  second->SetSorted(false);
  EXPECT_EQ(grid_->SortedColumn(), nullptr);
  grid_->Resort();
  EXPECT_EQ(sorted.size(), 2u) << "nothing to resort";

  EXPECT_TRUE(grid_->CanMoveRow(0, 1));
  grid_->OnRowMove = [](TObject*, int, int, bool& Accept) { Accept = false; };
  EXPECT_FALSE(grid_->CanMoveRow(0, 1));
}

TEST_F(GridCore, OfficeHeaderStylesFrameTheBorderInTheSchemesColour) {
  MakeGrid({60});
  grid_->SetBorderStyle(bsSingle);
  Pump();
  const COLORREF scheme = static_cast<COLORREF>(ColorToRGB(Gsthemessupport::SchemeColor(Gsthemessupport::seBorder)));
  auto edge = [&] {
    HDC dc = GetWindowDC(grid_->Handle());
    const COLORREF c = GetPixel(dc, 0, 40);
    ReleaseDC(grid_->Handle(), dc);
    return c;
  };
  ASSERT_NE(edge(), scheme);
  for (THeaderStyle style : {hsOffice2007, hsOffice2010}) {
    grid_->SetHeaderStyle(hsAuto);
    Pump();
    grid_->SetHeaderStyle(style);
    EXPECT_EQ(edge(), scheme) << style;
  }
}

// ---- Theme ------------------------------------------------------------------------------------------------------

HTHEME closedTheme = nullptr;
HRESULT RecordClose(HTHEME Theme) {
  closedTheme = Theme;
  return ::CloseThemeData(Theme);
}

TEST_F(GridCore, TheHeaderThemeIsClosedEvenWhenStylesWentOff) {
  const DWORD saved = GetThemeAppProperties();
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  Gsthemessupport::InitThemes();
  if (!Gsthemessupport::IsThemed()) GTEST_SKIP() << "no visual styles on this desktop";
  MakeGrid({60});
  const HTHEME theme = grid_->HeaderTheme();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(grid_->StyleDisplay()->Theme, theme);
  SetThemeAppProperties(0);
  auto* const close = Gsthemessupport::CloseThemeData;
  Gsthemessupport::CloseThemeData = RecordClose;
  closedTheme = nullptr;
  delete grid_;
  grid_ = nullptr;
  Gsthemessupport::CloseThemeData = close;
  SetThemeAppProperties(saved);
  EXPECT_EQ(closedTheme, theme);
}

}  // namespace
