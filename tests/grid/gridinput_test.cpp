// The grid's input and window messages, driven through the real message path: where a point lies, header
// clicks and sorting, cursors, the wheel, the keys, the resize that keeps rows and strips right, dialog codes,
// fonts, and what the program's deactivation ends.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"

namespace {

constexpr int kRow = 16;  // the default row height

// The input row's selection, set as the input row's own code sets it.
class TInputGrid : public TGsGrid {
 public:
  using TGsGrid::TGsGrid;
  void SelectInput(bool Value) { inputSelected_ = Value; }
  // What an open in-place edit leaves in the grid's state.
  void MarkEditing() { gridState_ << gtEdit; }
};

class GridInput : public FormTest {
 protected:
  // A shown grid with text columns of the given widths (captions "A", "B", ...), rows whose first column reads
  // "r0", "r1", ..., and the window's pending paint done.
  TGsGrid* MakeGrid(std::vector<int> Widths, int Rows, TGridOptions Options = {goHeader},
                    TRect Bounds = Rect(0, 0, 300, 200)) {
    grid_ = Add<TInputGrid>(Bounds);
    grid_->SetBorderStyle(bsNone);
    grid_->SetOptions(Options);
    char name = 'A';
    for (int w : Widths) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), String(1, name++));
      column->SetWidth(w);
    }
    for (int r = 0; r < Rows; ++r) {
      grid_->AddRow(1);
      grid_->SetCells(0, r, "r" + std::to_string(r));
    }
    Pump();
    return grid_;
  }
  HWND H() { return grid_->Handle(); }
  void Click(int X, int Y) {
    input::Click(H(), POINT{X, Y});
    Pump();
  }
  void MoveTo(int X, int Y) {
    input::MouseMove(H(), POINT{X, Y});
    Pump();
  }
  void Key(int VirtualKey, const char* Text = nullptr) {
    input::Key(VirtualKey, Text);
    Pump();
  }
  int BodyTop() { return grid_->GetBodyRect().top; }
  // The middle of a row in the body.
  int RowY(int ARow) { return grid_->GetRowTop(ARow) + kRow / 2; }
  std::vector<String> FirstColumn() {
    std::vector<String> texts;
    for (int r = 0; r < grid_->GetRowCount(); ++r) texts.push_back(grid_->GetCells(0, r));
    return texts;
  }
  TRect Pending() {
    RECT r{};
    if (!GetUpdateRect(H(), &r, FALSE)) return TRect{0, 0, 0, 0};
    return r;
  }

  TGsGrid* grid_ = nullptr;
};

TEST_F(GridInput, TheAreaOfAPointTakesEachStripWithoutItsLastColumnAndRow) {
  struct Case {
    TGridStyle style;
    TGridOptions options;
    TPoint p;
    TGridArea area;
  };
  // Columns 100 + 150 in a 300 x 200 client area. With every strip and the indicator: header (12, 0, 262, 20),
  // input (12, 20, 262, 36), body (12, 36, 262, 184), footer (12, 184, 262, 200).
  const TGridOptions all{goHeader, goIndicator, goInput, goFooter};
  const Case cases[] = {
      {gsReport, all, {50, 5}, gaHeader},        {gsReport, all, {50, 25}, gaInput},
      {gsReport, all, {50, 100}, gaBody},        {gsReport, all, {50, 190}, gaFooter},
      {gsReport, all, {5, 100}, gaIndicator},    {gsReport, all, {280, 100}, gaNone},
      {gsReport, all, {50, 19}, gaNone},         {gsReport, all, {261, 100}, gaNone},
      {gsReport, all, {260, 183}, gaNone},       {gsReport, all, {260, 182}, gaBody},
      {gsReport, {goHeader}, {50, 5}, gaHeader}, {gsReport, {goInput}, {50, 5}, gaInput},
      {gsReport, {}, {50, 5}, gaBody},           {gsReport, {goHeader}, {5, 100}, gaBody},
      {gsSlides, all, {50, 5}, gaHeader},        {gsSlides, all, {50, 190}, gaBody},
      {gsSlides, all, {290, 100}, gaBody},
  };
  MakeGrid({100, 150}, 3);
  grid_->SetHeaderSize(20);
  grid_->SetInputSize(10);
  grid_->SetFooterSize(12);
  for (const Case& c : cases) {
    grid_->SetGridStyle(c.style);
    grid_->SetOptions(c.options);
    EXPECT_EQ(grid_->GetGridArea(c.p), c.area) << c.p.x << "," << c.p.y << " style " << c.style;
  }
}

TEST_F(GridInput, AHeaderClickSortsBySortableColumnsOnly) {
  struct Step {
    const char* name;
    int pressX, releaseX;
    std::vector<int> headerClicks;
    int sorted;  // the sorted column, -1 for none
    TSortKind kind;
    std::vector<String> rows;
  };
  // A 0..80, B 80..160, C 160..240 (C cannot be clicked); rows r0..r2 with B holding z, x, y.
  const std::vector<String> byA{"r0", "r1", "r2"}, byADesc{"r2", "r1", "r0"}, byBDesc{"r0", "r2", "r1"};
  const Step steps[] = {
      {"unsorted A sorts ascending", 40, 40, {0}, 0, skAscending, byA},
      {"sorted A turns descending", 40, 40, {0}, 0, skDescending, byADesc},
      {"and ascending again", 40, 40, {0}, 0, skAscending, byA},
      {"B sorts in its own direction, A is unsorted", 120, 120, {1}, 1, skDescending, byBDesc},
      {"a release over another column only clicks", 40, 120, {0}, 1, skDescending, byBDesc},
      {"a column that cannot be clicked neither clicks nor sorts", 200, 200, {}, 1, skDescending, byBDesc},
      {"right of the last column nothing is pressed", 280, 280, {}, 1, skDescending, byBDesc},
  };
  MakeGrid({80, 80, 80}, 3);
  grid_->SetCells(1, 0, "z");
  grid_->SetCells(1, 1, "x");
  grid_->SetCells(1, 2, "y");
  TGsCustomColumn* b = grid_->Columns()->GetItem(1);
  b->SetSortKind(skDescending);
  TGsCustomColumn* c = grid_->Columns()->GetItem(2);
  c->SetOptions(c->Options() - TColumnOptions{coCanClick});
  std::vector<int> clicks;
  grid_->OnHeaderClick = [&](TObject*, int ACol) { clicks.push_back(ACol); };
  for (const Step& s : steps) {
    clicks.clear();
    input::MouseDown(H(), POINT{s.pressX, 9}, VK_LBUTTON);
    Pump();
    if (s.headerClicks.empty()) {
      EXPECT_EQ(grid_->DragColumn(), nullptr) << s.name;
    }
    input::MouseUp(H(), POINT{s.releaseX, 9}, VK_LBUTTON);
    Pump();
    EXPECT_EQ(clicks, s.headerClicks) << s.name;
    std::vector<int> sorted;
    for (int i = 0; i < grid_->Columns()->GetCount(); ++i) {
      if (grid_->Columns()->GetItem(i)->Sorted()) sorted.push_back(i);
    }
    EXPECT_EQ(sorted, std::vector<int>{s.sorted}) << s.name;
    EXPECT_EQ(grid_->Columns()->GetItem(s.sorted)->SortKind(), s.kind) << s.name;
    EXPECT_EQ(FirstColumn(), s.rows) << s.name;
    EXPECT_EQ(grid_->DragColumn(), nullptr) << s.name;
    EXPECT_EQ(grid_->PressedHeaderColumn(), nullptr) << s.name;
  }
}

TEST_F(GridInput, TheCursorShowsTheGripsAndTheIndicator) {
  for (TCursor cursor : {crHorzSplit, crColumnNoDrag, crVertSplit, crIndicatorSelect}) {
    EXPECT_NE(Screen->Cursors(cursor), Screen->Cursors(crDefault)) << cursor;
  }
  MakeGrid({80, 80}, 3, {goHeader, goIndicator, goRowResizing});
  // With the indicator the columns start at 12: A 12..92, B 92..172.
  struct Case {
    const char* name;
    int x, y;
    TCursor cursor;
  };
  const int top = BodyTop();
  const Case cases[] = {
      {"A's right border", 92, 9, crHorzSplit},
      {"two pixels into B", 94, 9, crHorzSplit},
      {"three pixels into B", 95, 9, crDefault},
      {"the middle of A's header", 50, 9, crDefault},
      {"B's right border, the header's last pixel left out", 170, 9, crHorzSplit},
      {"the indicator beside row 1", 5, top + kRow + 8, crIndicatorSelect},
      {"the indicator on row 0's lower border", 5, top + kRow - 1, crVertSplit},
      {"the indicator below the rows", 5, top + 3 * kRow + 20, crDefault},
  };
  for (const Case& c : cases) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(grid_->Cursor(), c.cursor) << c.name;
  }
}

// Every row walk adds the rows' top and bottom grid lines, so the row grips stay on the drawn borders even
// when the vertical lines are off.
TEST_F(GridInput, RowGripsLieOnTheDrawnRowBorders) {
  MakeGrid({80}, 8, {goHeader, goIndicator, goRowResizing, goGrid});
  for (TGridLinesStyle style : {lsNormal, lsHorizontalOnly}) {
    grid_->SetGridLinesStyle(style);
    for (int r = 0; r < 7; ++r) {
      const int border = grid_->GetRowTop(r + 1) - 1;
      EXPECT_EQ(grid_->GetRowSizeGripAtPos(5, border), r) << "style " << style << " row " << r;
      EXPECT_EQ(grid_->GetRowSizeGripAtPos(5, border - 5), -1) << "style " << style << " row " << r;
    }
    EXPECT_EQ(grid_->GetRowSizeGripAtPos(20, grid_->GetRowTop(1) - 1), -1) << "only beside the rows";
  }
}

TEST_F(GridInput, TheWheelScrollsSidewaysOnlyInTheReportAndDownOnlyWithoutAVerticalBar) {
  struct Case {
    const char* name;
    TGridStyle style;
    int rows;
    int delta;
    bool atEnd;     // the vertical bar starts at its last position
    int horzStart;  // and the horizontal one here
    int vertMove, horzMove;
  };
  // Five 100-pixel columns in a 300-pixel grid: a horizontal range; 40 rows give a vertical one. The
  // horizontal step is 5 pixels, the vertical one a row.
  const Case cases[] = {
      {"down a row", gsReport, 40, -120, false, 0, 1, 0},
      {"down at the end: not sideways while the vertical bar shows", gsReport, 40, -120, true, 0, 0, 0},
      {"down without a vertical range scrolls sideways", gsReport, 2, -120, false, 0, 0, 5},
      {"down in slides never sideways", gsSlides, 0, -120, false, 0, 0, 0},
      {"up a row", gsReport, 40, 120, true, 20, -1, 0},
      {"up without a vertical range scrolls sideways", gsReport, 2, 120, false, 20, 0, -5},
      {"up in slides never sideways", gsSlides, 0, 120, false, 20, 0, 0},
  };
  for (const Case& c : cases) {
    MakeGrid({100, 100, 100, 100, 100}, c.rows);
    grid_->SetGridStyle(c.style);
    Pump();
    Gsscrollcontrol::TGsScrollBar* vert = grid_->VertScrollBar();
    Gsscrollcontrol::TGsScrollBar* horz = grid_->HorzScrollBar();
    if (c.atEnd) vert->SetPosition(vert->Max() - vert->PageSize() + 1);
    horz->SetPosition(c.horzStart);
    Pump();
    const int vertBefore = vert->Position();
    const int horzBefore = horz->Position();
    input::Wheel(H(), POINT{50, 60}, c.delta);
    Pump();
    EXPECT_EQ(vert->Position() - vertBefore, c.vertMove) << c.name;
    EXPECT_EQ(horz->Position() - horzBefore, c.horzMove) << c.name;
    delete grid_;
    grid_ = nullptr;
  }
}

TEST_F(GridInput, GrowingAGridScrolledToTheEndBringsEarlierRowsBack) {
  MakeGrid({100}, 30);
  Gsscrollcontrol::TGsScrollBar* vert = grid_->VertScrollBar();
  vert->SetPosition(vert->Max() - vert->PageSize() + 1);
  Pump();
  const int topBefore = grid_->TopRow();
  ASSERT_GT(topBefore, 10);
  grid_->SetHeight(300);
  Pump();
  const int body = grid_->GetBodyRect().bottom - BodyTop();
  const int shown = 30 - grid_->TopRow();
  EXPECT_LT(grid_->TopRow(), topBefore);
  EXPECT_LE(shown * kRow, body) << "the last row still ends inside the body";
  EXPECT_GT((shown + 1) * kRow, body) << "no earlier row would still fit";
  EXPECT_EQ(grid_->TopRow(), vert->Position());
}

TEST_F(GridInput, WideningAnUnscrolledGridRepaintsOnlyTheNewStrip) {
  MakeGrid({100}, 3);
  ValidateRect(H(), nullptr);
  const int oldWidth = grid_->ClientWidth();
  grid_->SetWidth(grid_->Width() + 40);
  EXPECT_EQ(Pending(), TRect(oldWidth, 0, grid_->ClientWidth(), grid_->ClientHeight()));
}

TEST_F(GridInput, TheGridWantsArrowsAndCharactersAndTabOnlyWhereItCanGo) {
  struct Case {
    const char* name;
    bool wantTabs;
    int rows;
    bool columnVisible;
    bool inputSelected;
    LRESULT code;
  };
  const LRESULT base = DLGC_WANTARROWS | DLGC_WANTCHARS;
  const Case cases[] = {
      {"no WantTabs", false, 3, true, false, base},
      {"WantTabs with rows", true, 3, true, false, base | DLGC_WANTTAB},
      {"WantTabs without rows", true, 0, true, false, base},
      {"WantTabs without rows, the input row selected", true, 0, true, true, base | DLGC_WANTTAB},
      {"WantTabs with no visible column", true, 3, false, false, base},
  };
  for (const Case& c : cases) {
    MakeGrid({100}, c.rows, {goHeader, goInput});
    grid_->SetWantTabs(c.wantTabs);
    grid_->Columns()->GetItem(0)->SetVisible(c.columnVisible);
    static_cast<TInputGrid*>(grid_)->SelectInput(c.inputSelected);
    EXPECT_EQ(SendMessage(H(), WM_GETDLGCODE, 0, 0), c.code) << c.name;
    delete grid_;
    grid_ = nullptr;
  }
}

TEST_F(GridInput, TabLeavesAGridWithoutRowsEvenWithWantTabs) {
  MakeGrid({100}, 0);
  grid_->SetWantTabs(true);
  auto* other = Add<TGsGrid>(Rect(0, 210, 100, 260));
  Pump();
  grid_->SetFocus();
  Pump();
  Key(VK_TAB, "\t");
  EXPECT_TRUE(other->Focused());
}

TEST_F(GridInput, FontChangesReachTheColumnsThatFollowTheGridsFont) {
  MakeGrid({100, 100}, 1);
  TGsCustomColumn* follows = grid_->Columns()->GetItem(0);
  TGsCustomColumn* own = grid_->Columns()->GetItem(1);
  follows->SetParentFont(true);
  own->SetParentFont(false);
  own->Font()->SetSize(20);

  grid_->Font()->SetSize(14);
  EXPECT_EQ(follows->Font()->Size(), 14);
  EXPECT_EQ(own->Font()->Size(), 20);

  // Each change of the form's font reaches the column, not the first one only.
  grid_->SetParentFont(true);
  form->Font()->SetSize(11);
  form->Font()->SetName("Liberation Serif");
  Pump();
  EXPECT_TRUE(follows->ParentFont());
  EXPECT_EQ(grid_->Font()->Size(), 11);
  EXPECT_EQ(follows->Font()->Size(), 11);
  EXPECT_EQ(grid_->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(follows->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(own->Font()->Size(), 20);
}

TEST_F(GridInput, FocusOnAGridWithoutRowsSelectsTheInputRow) {
  for (TGridStyle style : {gsReport, gsSlides}) {
    MakeGrid({100}, 0, {goHeader, goInput});
    grid_->SetGridStyle(style);
    auto* other = Add<TGsGrid>(Rect(0, 210, 100, 260));
    grid_->SetFocus();
    Pump();
    EXPECT_TRUE(grid_->InputSelected()) << style;
    other->SetFocus();
    Pump();
    EXPECT_FALSE(grid_->Focused()) << style;
    delete other;
    delete grid_;
    grid_ = nullptr;
  }
}

// A header press whose release may never come ends when the program loses the user or the grid the focus.
TEST_F(GridInput, DeactivationAndFocusLossEndAHeaderPress) {
  MakeGrid({80, 80}, 3);
  auto* other = Add<TGsGrid>(Rect(0, 210, 100, 260));
  Pump();
  std::vector<int> clicks;
  grid_->OnHeaderClick = [&](TObject*, int ACol) { clicks.push_back(ACol); };
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"deactivation", [&] { SetActiveWindow(nullptr); }},
      {"focus loss", [&] { other->SetFocus(); }},
  };
  for (const auto& [name, interrupt] : cases) {
    grid_->SetFocus();
    Pump();
    input::MouseDown(H(), POINT{40, 9}, VK_LBUTTON);
    Pump();
    ASSERT_EQ(grid_->PressedHeaderColumn(), grid_->Columns()->GetItem(0)) << name;
    ASSERT_EQ(grid_->DragColumn(), grid_->Columns()->GetItem(0)) << name;
    interrupt();
    Pump();
    EXPECT_EQ(grid_->PressedHeaderColumn(), nullptr) << name;
    EXPECT_EQ(grid_->DragColumn(), nullptr) << name;
    EXPECT_FALSE(grid_->GridState().Contains(gtColumnHeaderDown)) << name;
    input::MouseUp(H(), POINT{40, 9}, VK_LBUTTON);
    Pump();
    EXPECT_TRUE(clicks.empty()) << name;
    EXPECT_FALSE(grid_->Columns()->GetItem(0)->Sorted()) << name;
    SetActiveWindow(form->Handle());
    Pump();
  }
}

// End in a multi-select grid without a selected row asks for the rows from -1 on.
TEST_F(GridInput, SelectRowsStartsAtTheFirstRowAndStaysInsideTheRows) {
  MakeGrid({100}, 4, {goHeader, goMultiSelect, goSelectFullRow});
  int errors = 0;
  Application->OnException = [&](TObject*, Exception*) { ++errors; };
  grid_->SetFocus();
  Pump();
  ASSERT_EQ(grid_->SelectedRow(), -1);
  Key(VK_END);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(grid_->SelectedRow(), 3);

  grid_->ClearSelection();
  grid_->SelectRows({}, -1, 3);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(grid_->GetSelected(r)) << r;
  EXPECT_TRUE(grid_->GridState().Contains(gtMultiSelect));
  grid_->SelectRows({}, 2, 9);
  EXPECT_EQ(errors, 0);
}

}  // namespace

namespace {

std::string Cell(int ACol, int ARow) { return std::to_string(ACol) + ":" + std::to_string(ARow); }

// A text column A (12..92 with the indicator off: 0..80) and a check-box column B (80..160) over three rows,
// with every event of a click written down in the log.
class GridClicks : public GridInput {
 protected:
  void SetUp() override {
    GridInput::SetUp();
    MakeGrid({80}, 3);
    check_ = static_cast<TGsCheckBoxColumn*>(grid_->Columns()->Add(TGsColumnClass::Of<TGsCheckBoxColumn>(), "B"));
    check_->SetWidth(80);
    Pump();
    grid_->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.Add("down"); };
    grid_->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.Add("up"); };
    grid_->OnBeforeEdit = [&](TObject*, int ACol, int ARow, bool& Accept) {
      log.Add("beforeedit " + Cell(ACol, ARow));
      Accept = beforeEdit_;
    };
    grid_->OnBeforeSelect = [&](TObject*, int ACol, int ARow, bool&) { log.Add("beforeselect " + Cell(ACol, ARow)); };
    grid_->OnDeselectCell = [&](TObject*, int ACol, int ARow) { log.Add("deselect " + Cell(ACol, ARow)); };
    grid_->OnSelectCell = [&](TObject*, int ACol, int ARow) { log.Add("select " + Cell(ACol, ARow)); };
    grid_->OnCellClick = [&](TObject*, int ACol, int ARow) { log.Add("click " + Cell(ACol, ARow)); };
    grid_->OnEditAccept = [&](TObject*, int ACol, int ARow, const String& Value, bool& Accept) {
      log.Add("accept " + Cell(ACol, ARow) + " " + Value);
      Accept = editAccept_;
    };
    grid_->OnChange = [&](TObject*, int ACol, int ARow) { log.Add("change " + Cell(ACol, ARow)); };
    grid_->OnAfterEdit = [&](TObject*, int ACol, int ARow, const String& Value) {
      log.Add("after " + Cell(ACol, ARow) + " " + Value);
    };
  }
  // The check box sits at the cell's left, vertically centred.
  TPoint BoxOf(int ARow) { return TPoint{80 + 6, RowY(ARow)}; }

  TGsCheckBoxColumn* check_ = nullptr;
  bool beforeEdit_ = true;
  bool editAccept_ = true;
};

TEST_F(GridClicks, ABodyClickRaisesPressPlaySelectionReleaseClickThenThePlaysRelease) {
  const TPoint box = BoxOf(1);
  Click(box.x, box.y);
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"down", "beforeedit 1:1", "beforeselect 1:1", "select 1:1", "up", "click 1:1",
                                      "beforeedit 1:1", "accept 1:1 True", "change 1:1", "after 1:1 True"}));
  log.Clear();
  Click(40, RowY(2));
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"down", "beforeselect 0:2", "deselect 1:1", "select 0:2", "up", "click 0:2"}))
      << "a column without a play asks no edit";
}

TEST_F(GridClicks, TheCheckBoxTogglesByClickAndSpaceUnlessRefused) {
  struct Case {
    const char* name;
    bool readOnly, beforeEdit, editAccept;
    bool space;       // Space on the selected cell instead of a click on the box
    int clickOffset;  // from the box; 40 lies beside it
    bool toggled;
    std::vector<std::string> edits;
  };
  const std::vector<std::string> all{"accept 1:1 True", "change 1:1", "after 1:1 True"};
  const Case cases[] = {
      {"a click on the box", false, true, true, false, 0, true, all},
      {"Space", false, true, true, true, 0, true, all},
      {"a click beside the box", false, true, true, false, 40, false, {}},
      {"a vetoed click", false, true, false, false, 0, false, {"accept 1:1 True"}},
      {"a vetoed Space", false, true, false, true, 0, false, {"accept 1:1 True"}},
      {"OnBeforeEdit refuses", false, false, true, false, 0, false, {}},
      {"OnBeforeEdit refuses Space", false, false, true, true, 0, false, {}},
      {"a read-only grid", true, true, true, false, 0, false, {}},
      {"Space on a read-only grid", true, true, true, true, 0, false, {}},
  };
  for (const Case& c : cases) {
    grid_->SetCells(1, 1, "False");
    grid_->SetReadOnly(c.readOnly);
    beforeEdit_ = true;
    editAccept_ = c.editAccept;
    const TPoint box = BoxOf(1);
    if (c.space) {
      Click(40, RowY(1));  // the row's text cell: no play, the selection moves
      grid_->SetSelectedCell(1, 1);
      Pump();
    }
    beforeEdit_ = c.beforeEdit;
    log.Clear();
    if (c.space) {
      Key(VK_SPACE, " ");
    } else {
      Click(box.x + c.clickOffset, box.y);
    }
    EXPECT_EQ(grid_->GetCell(1, 1)->GetAsBoolean(), c.toggled) << c.name;
    EXPECT_EQ(log.Only({"accept", "change", "after"}), c.edits) << c.name;
    if (c.readOnly) {
      EXPECT_TRUE(log.Only({"beforeedit"}).empty()) << c.name << ": no play on a read-only grid";
    }
  }
}

// Where rows are selected whole (the package list), no key reaches a column: Space ticks the selected row's box, as a
// click on it does, however the row was selected, with the same edits; its typed space starts no search. A box not
// shown, or a read-only grid, takes no Space.
TEST_F(GridClicks, SpaceTicksTheBoxOfARowSelectedWhole) {
  struct Case {
    const char* name;
    bool byKeys;  // the row reached with the arrows, else by a click on its text
    bool readOnly, boxHidden;
    bool toggles;
  };
  const Case cases[] = {
      {"a click on the row's text", false, false, false, true},
      {"keys alone", true, false, false, true},
      {"a read-only grid", false, true, false, false},
      {"the box column hidden", true, false, true, false},
  };
  const std::vector<std::string> on{"accept 1:1 True", "change 1:1", "after 1:1 True"},
      off{"accept 1:1 False", "change 1:1", "after 1:1 False"};
  grid_->SetOptions({goHeader, goSelectFullRow});
  // A search for what is typed would find the last row.
  TGsCustomColumn* text = grid_->Columns()->GetItem(0);
  text->SetOptions(text->Options() << coSearchColumn);
  grid_->SetCells(0, 2, " r2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < 3; ++r) grid_->SetCells(1, r, "False");
    grid_->SetReadOnly(c.readOnly);
    check_->SetVisible(!c.boxHidden);
    Pump();
    if (c.byKeys) {
      grid_->SetFocus();
      Key(VK_HOME);
      Key(VK_DOWN);
    } else {
      Click(40, RowY(1));
    }
    ASSERT_EQ(grid_->GetSelectedRow(), 1);
    for (const bool ticked : {true, false}) {
      log.Clear();
      Key(VK_SPACE, " ");
      const bool now = c.toggles && ticked;
      EXPECT_EQ(grid_->GetCell(1, 1)->GetAsBoolean(), now);
      EXPECT_EQ(log.Only({"accept", "change", "after"}), c.toggles ? (ticked ? on : off) : std::vector<std::string>{});
      EXPECT_FALSE(grid_->GetCell(1, 0)->GetAsBoolean() || grid_->GetCell(1, 2)->GetAsBoolean());
      // Where no box takes it, the space is typed text, which the search column looks for.
      if (c.toggles) {
        EXPECT_EQ(grid_->GetSelectedRow(), 1) << "a space typed searches nothing";
      }
    }
  }
  check_->SetVisible(true);
}

// A held Space ticks its box once: the desktop's repeats of the key (marked as repeats, or plain presses while it is
// down, as the X server sends them) toggle nothing, and the next press toggles again. Alike where a cell is selected
// and where the row is.
TEST_F(GridClicks, AHeldSpaceTogglesTheBoxOncePerPress) {
  for (const bool wholeRows : {false, true}) {
    for (const bool marked : {true, false}) {
      SCOPED_TRACE(std::string(wholeRows ? "rows selected whole" : "the box's cell selected") +
                   (marked ? ", repeats marked" : ", repeats as plain presses"));
      grid_->SetOptions(wholeRows ? TGridOptions{goHeader, goSelectFullRow} : TGridOptions{goHeader});
      grid_->SetCells(1, 1, "False");
      Click(40, RowY(1));
      grid_->SetSelectedCell(wholeRows ? 0 : 1, 1);
      Pump();
      DWORD time = 5000;
      for (int press = 1; press <= 2; ++press) {
        log.Clear();
        input::KeyDown(VK_SPACE, " ", marked ? 0 : time);
        for (int repeat = 0; repeat < 12; ++repeat) {
          input::KeyRepeat(VK_SPACE, " ", marked);
          Pump();
        }
        time += 700;
        input::KeyUp(VK_SPACE, marked ? 0 : time);
        time += 200;
        Pump();
        EXPECT_EQ(grid_->GetCell(1, 1)->GetAsBoolean(), press == 1) << "press " << press;
        EXPECT_EQ(log.Only({"after"}).size(), 1u) << "press " << press;
      }
    }
  }
}

// A row that the grid's bottom edge cuts (the rows scroll whole, so none is ever cut at the top): the press
// scrolls it into view, under a pointer that stays where it was. The click is on that row all the same: its box
// toggles, and the row that scrolled under the pointer is left alone.
TEST_F(GridClicks, AClickOnTheBoxOfARowShownInPartTogglesThatRowAndBringsItIntoView) {
  for (int r = 3; r < 30; ++r) grid_->AddRow(1);
  Pump();
  // The body ends 12 pixels into a row: its box, 8 pixels down, shows; its bottom does not.
  const int cut = grid_->GetLastRow() + 1;
  grid_->SetHeight(grid_->Height() + grid_->GetRowTop(cut) + 12 - grid_->GetBodyRect().bottom);
  Pump();
  ASSERT_EQ(grid_->GetLastRow() + 1, cut);
  ASSERT_EQ(grid_->GetBodyRect().bottom, grid_->GetRowTop(cut) + 12);
  const TPoint box = BoxOf(cut);

  struct Case {
    const char* name;
    std::function<void()> gesture;
    int changes;  // of the cut row's box; every one of them toggles it
  };
  const Case cases[] = {
      {"a click on the box", [&] { Click(box.x, box.y); }, 1},
      {"a press on the box released in the row's other cell",
       [&] {
         input::MouseDown(H(), POINT{box.x, box.y}, VK_LBUTTON);
         Pump();
         MoveTo(40, box.y);
         input::MouseUp(H(), POINT{40, box.y}, VK_LBUTTON);
         Pump();
       },
       0},
      {"a double click on the box",
       [&] {
         input::Click(H(), POINT{box.x, box.y});
         input::MouseDown(H(), POINT{box.x, box.y}, VK_LBUTTON, true);
         input::MouseUp(H(), POINT{box.x, box.y}, VK_LBUTTON);
         Pump();
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->VertScrollBar()->SetPosition(0);
    for (int r = 0; r < grid_->GetRowCount(); ++r) grid_->SetCells(1, r, "False");
    Pump();
    ASSERT_EQ(grid_->TopRow(), 0);
    log.Clear();
    c.gesture();
    const std::vector<std::string> change(c.changes, "change " + Cell(1, cut));
    EXPECT_EQ(log.Only({"change"}), change);
    for (int r = 0; r < grid_->GetRowCount(); ++r)
      EXPECT_EQ(grid_->GetCell(1, r)->GetAsBoolean(), r == cut && c.changes % 2 == 1) << "row " << r;
    EXPECT_EQ(grid_->SelectedRow(), cut);
    EXPECT_GT(grid_->TopRow(), 0) << "the row came into view";
    EXPECT_LE(grid_->GetRowTop(cut) + kRow, grid_->GetBodyRect().bottom) << "the whole row shows";
  }
}

TEST_F(GridClicks, ADoubleClickOnAFitToLargestGripSizesTheColumnWithoutAHeaderDoubleClick) {
  std::vector<std::string> doubles;
  grid_->OnHeaderDblClick = [&](TObject*, int ACol) { doubles.push_back("header " + std::to_string(ACol)); };
  grid_->OnCellDblClick = [&](TObject*, int ACol, int ARow) { doubles.push_back("cell " + Cell(ACol, ARow)); };
  auto doubleClick = [&](int X, int Y) {
    MoveTo(X, Y);
    input::Click(H(), POINT{X, Y});
    input::MouseDown(H(), POINT{X, Y}, VK_LBUTTON, true);
    input::MouseUp(H(), POINT{X, Y}, VK_LBUTTON);
    Pump();
  };
  doubleClick(40, 9);
  doubleClick(40, RowY(2));
  EXPECT_EQ(doubles, (std::vector<std::string>{"header 0", "cell 0:2"}));
  doubles.clear();
  doubleClick(158, 9);  // on B's grip, inside the header
  EXPECT_TRUE(doubles.empty());
  EXPECT_LT(check_->Width(), 40) << "the widest check box and its margins";
  EXPECT_EQ(grid_->GripColumn(), nullptr);
}

// 30 rows, more than the body shows. Five 100-pixel columns give a horizontal range.
class GridKeys : public GridInput {
 protected:
  void SetUp() override {
    GridInput::SetUp();
    MakeGrid({100, 100, 100, 100, 100}, 30, {goHeader, goSelectFullRow});
    grid_->SetFocus();
    grid_->SetSelectedCell(1, 0);
    Pump();
  }
};

TEST_F(GridKeys, PageKeysHomeAndEndMoveTheSelectedRow) {
  struct Step {
    const char* name;
    int key;
    int row;
  };
  const int n = grid_->GetVisibleCount(false);
  ASSERT_GT(n, 5);
  const Step steps[] = {
      {"Page Down from the top row selects the last row in view", VK_NEXT, n - 1},
      {"Page Down from the last row in view moves a page", VK_NEXT, 2 * n - 1},
      {"Page Down near the end selects the last row", VK_NEXT, 29},
      {"Page Down at the end does nothing", VK_NEXT, 29},
      {"Page Up below the top row selects the top row", VK_PRIOR, 29 - n + 1},
      {"Page Up from the top row moves a page", VK_PRIOR, 29 - 2 * n + 1},
      {"Home", VK_HOME, 0},
      {"Page Up at the first position does nothing", VK_PRIOR, 0},
      {"End", VK_END, 29},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(grid_->SelectedRow(), s.row) << s.name;
    EXPECT_TRUE(grid_->IsRowInView(grid_->SelectedRow())) << s.name;
    EXPECT_EQ(grid_->SelectedColumn(), 1) << s.name;
  }
}

TEST_F(GridKeys, LeftAndRightScrollWholeRowsAndMoveBetweenCellsOtherwise) {
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(grid_->HorzScrollBar()->Position(), 10);
  EXPECT_EQ(grid_->SelectedColumn(), 1);
  Key(VK_LEFT);
  EXPECT_EQ(grid_->HorzScrollBar()->Position(), 5);

  grid_->SetAppearanceOptions(grid_->AppearanceOptions() + TAppearanceOptions{aoIndicateSelectedCell});
  Key(VK_RIGHT);
  EXPECT_EQ(grid_->SelectedColumn(), 2);
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(grid_->SelectedColumn(), 0);

  grid_->SetAppearanceOptions(grid_->AppearanceOptions() - TAppearanceOptions{aoIndicateSelectedCell});
  grid_->SetOptions({goHeader});
  Key(VK_RIGHT);
  EXPECT_EQ(grid_->SelectedColumn(), 1) << "cells without the whole row";
}

TEST_F(GridKeys, WhileAnEditIsOpenTheEditorKeepsArrowsHomeAndEndButPagesStillMove) {
  grid_->SetSelectedCell(1, 3);
  Pump();
  static_cast<TInputGrid*>(grid_)->MarkEditing();
  for (int key : {VK_DOWN, VK_UP, VK_HOME, VK_END, VK_LEFT, VK_RIGHT}) {
    Key(key);
    EXPECT_EQ(grid_->SelectedRow(), 3) << key;
    EXPECT_EQ(grid_->SelectedColumn(), 1) << key;
    EXPECT_EQ(grid_->HorzScrollBar()->Position(), 0) << key;
  }
  input::Wheel(H(), POINT{50, 60}, -120);
  Pump();
  EXPECT_EQ(grid_->VertScrollBar()->Position(), 0) << "nor does the wheel scroll";
  Key(VK_NEXT);
  EXPECT_NE(grid_->SelectedRow(), 3);
}

// A grid with rows but no current row, reached with Tab: its first row shows the focus mark (and nothing else
// changes), the arrows start there, and Page Up comes back from where Page Down went.
TEST_F(GridInput, TheKeyboardFindsItsPlaceInAGridWithoutACurrentRow) {
  auto* before = Add<TEdit>(Rect(10, 220, 150, 244));
  MakeGrid({100, 100}, 3, {goHeader, goSelectFullRow});
  ASSERT_EQ(grid_->SelectedRow(), -1);
  const int width = grid_->ClientWidth(), height = grid_->ClientHeight();
  auto picture = [this] { return Capture(H()); };
  before->SetFocus();
  Pump();
  const auto unfocused = picture();

  Key(VK_TAB, "\t");
  ASSERT_TRUE(grid_->Focused());
  const auto focused = picture();
  const TRect first = grid_->GetRowRect(0);
  int inside = 0, outside = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (focused->at(x, y) != unfocused->at(x, y)) ++(y >= first.top && y < first.bottom ? inside : outside);
  EXPECT_GT(inside, 20) << "the first row shows the focus";
  EXPECT_EQ(outside, 0) << "nothing else changes";

  input::KeyDown(VK_SHIFT);
  Key(VK_TAB, "\t");
  input::KeyUp(VK_SHIFT);
  ASSERT_TRUE(before->Focused());
  EXPECT_EQ(picture()->Snapshot(), unfocused->Snapshot()) << "the mark goes with the focus";

  Key(VK_TAB, "\t");
  Key(VK_DOWN);
  EXPECT_EQ(grid_->SelectedRow(), 0) << "Down starts on the first row";
  Key(VK_NEXT);
  EXPECT_EQ(grid_->SelectedRow(), 2);
  Key(VK_PRIOR);
  EXPECT_EQ(grid_->SelectedRow(), 0) << "Page Up mirrors Page Down";
}

// Shift+F10 and the menu key bring up the popup menu of the control with the focus, inside that control: the
// grid's on its current row, an edit's own, and the form's for a control that has none of its own; each opens as a
// menu opened with a key, its first item selected.
TEST_F(GridInput, TheKeyboardsContextMenuComesUpInsideTheControl) {
  MakeGrid({100, 100}, 30, {goHeader, goSelectFullRow});
  TPopupMenu gridMenu(nullptr), editMenu(nullptr), formMenu(nullptr);
  grid_->SetPopupMenu(&gridMenu);
  auto* edit = Add<TEdit>(Rect(10, 220, 150, 244));
  edit->SetPopupMenu(&editMenu);
  auto* plain = Add<TCheckBox>(Rect(200, 220, 300, 244));
  plain->SetCaption("Plain");
  form->SetPopupMenu(&formMenu);
  grid_->SetSelectedRow(7);
  Pump();
  std::vector<std::pair<TMenuItem*, POINT>> shown;
  std::vector<bool> withAKey;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    if (r.Kind != TModalDialogKind::PopupMenu) return;
    shown.emplace_back(r.Menu, r.Position);
    withAKey.push_back(r.FromKeyboard);
  });

  struct Case {
    const char* name;
    TWinControl* focus;
    TPopupMenu* menu;
    TWinControl* inside;
  };
  const Case cases[] = {
      {"grid", grid_, &gridMenu, grid_},
      {"edit with a menu", edit, &editMenu, edit},
      {"control without one, on the form", plain, &formMenu, form},
  };
  const std::pair<const char*, std::function<void()>> keys[] = {
      {"Shift+F10",
       [] {
         input::KeyDown(VK_SHIFT);
         input::Key(VK_F10);
         input::KeyUp(VK_SHIFT);
       }},
      {"menu key", [] { input::Key(VK_APPS); }},
  };
  for (const Case& c : cases) {
    for (const auto& [keyName, press] : keys) {
      SCOPED_TRACE(std::string(c.name) + ", " + keyName);
      c.focus->SetFocus();
      Pump();
      shown.clear();
      withAKey.clear();
      press();
      Pump();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].first, c.menu->Items());
      EXPECT_EQ(withAKey, std::vector<bool>{true});
      RECT inside;
      GetWindowRect(c.inside->Handle(), &inside);
      EXPECT_TRUE(PtInRect(&inside, shown[0].second))
          << shown[0].second.x << "," << shown[0].second.y << " outside " << inside.left << "," << inside.top << "-"
          << inside.right << "," << inside.bottom;
      if (c.focus == grid_) {
        const TRect row = grid_->GetRowRect(7);
        const POINT top = MapPoint(H(), nullptr, POINT{0, row.top}),
                    bottom = MapPoint(H(), nullptr, POINT{0, row.bottom});
        EXPECT_GE(shown[0].second.y, top.y) << "on the current row";
        EXPECT_LT(shown[0].second.y, bottom.y) << "on the current row";
      }
    }
  }
}

TEST_F(GridInput, ARectangleSelectsTheVisibleRowsItSpansAndOnlyThose) {
  MakeGrid({100}, 6, {goHeader, goMultiSelect, goSelectFullRow});
  grid_->SetSelected(0, true);
  grid_->SetRowVisible(3, false);
  // From inside row 1 to below the last row: rows 1 to 5, the hidden one left out.
  grid_->SelectRowsInRange(TRect(0, RowY(1), 50, 190));
  std::vector<bool> selected;
  for (int r = 0; r < 6; ++r) selected.push_back(grid_->GetSelected(r));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false, true, true}));
  EXPECT_TRUE(grid_->GridState().Contains(gtMultiSelect));
}

TEST_F(GridInput, SlidesAreFoundByTheirHeightAndCellsByTheColumnsSlideBounds) {
  MakeGrid({100}, 3);
  grid_->SetGridStyle(gsSlides);
  grid_->SetSlideSize(80);
  const int top = BodyTop();
  struct Case {
    int y, slide;
  };
  for (const Case& c :
       {Case{5, 0}, Case{top, 0}, Case{top + 80, 0}, Case{top + 81, 1}, Case{top + 161, 2}, Case{top + 250, 3}}) {
    EXPECT_EQ(grid_->GetSlideAtPos(10, c.y), c.slide) << c.y;
  }
  TRect bounds;
  grid_->Columns()->GetItem(0)->GetSlideRect(bounds);
  EXPECT_EQ(grid_->GetCellAtPos(TPoint(bounds.left + 1, top + 80 + bounds.top + 1)), TPoint(0, 1));
  EXPECT_EQ(grid_->GetCellAtPos(TPoint(bounds.right + 5, top + 80 + bounds.top + 1)), TPoint(-1, 1));
}

}  // namespace
