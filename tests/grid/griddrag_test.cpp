// The grid's drags through the real message path: resizing a column with its live lines, moving a column with
// the drag box and the arrows (where it lands, the fixed-column lock, hiding it off the header band), resizing
// a row and moving a row with its marker, and what focus loss and deactivation leave behind.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/Gsgriddrag.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/qt/WindowCapture.h"
#include "tests/support/gui/FormTest.h"

namespace {

using platform_detail::platform_qt::ShownPixel;

constexpr int kRow = 16;  // the default row height

// Records the row moves it is asked for.
class TMoveGrid : public TGsGrid {
 public:
  using TGsGrid::TGsGrid;
  void MoveRow(int FromRow, int ToRow) override {
    Moves.emplace_back(FromRow, ToRow);
    TGsGrid::MoveRow(FromRow, ToRow);
  }
  std::vector<std::pair<int, int>> Moves;
};

using Picture = std::vector<COLORREF>;

class GridDrag : public FormTest {
 protected:
  // A shown, focused grid with text columns of the given widths (captions "A", "B", ...) and rows whose first
  // column reads "r0", "r1", ...
  TMoveGrid* MakeGrid(std::vector<int> Widths, int Rows, TGridOptions Options = {goHeader, goGrid},
                      TRect Bounds = Rect(0, 0, 300, 200)) {
    grid_ = Add<TMoveGrid>(Bounds);
    grid_->SetBorderStyle(bsNone);
    grid_->SetOptions(Options);
    char name = 'A';
    for (int w : Widths) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), String(1, name));
      column->Header()->SetCaption(String(1, name++));
      column->SetWidth(w);
    }
    for (int r = 0; r < Rows; ++r) {
      grid_->AddRow(1);
      grid_->SetCells(0, r, "r" + std::to_string(r));
    }
    grid_->SetFocus();
    Pump();
    return grid_;
  }
  HWND H() { return grid_->Handle(); }
  TGsCustomColumn* Column(int Index) { return grid_->Columns()->GetItem(Index); }
  void Down(int X, int Y) {
    input::MouseDown(H(), POINT{X, Y}, VK_LBUTTON);
    Pump();
  }
  void MoveTo(int X, int Y) {
    input::MouseMove(H(), POINT{X, Y});
    Pump();
  }
  void Up(int X, int Y) {
    input::MouseUp(H(), POINT{X, Y}, VK_LBUTTON);
    Pump();
  }
  // The middle of a row in the body.
  int RowY(int ARow) { return grid_->GetRowTop(ARow) + kRow / 2; }
  std::vector<String> FirstColumn() {
    std::vector<String> texts;
    for (int r = 0; r < grid_->GetRowCount(); ++r) texts.push_back(grid_->GetCells(0, r));
    return texts;
  }
  std::vector<String> Order() {
    std::vector<String> names;
    for (TGsCustomColumn* column : grid_->Columns()->PositionItems()) names.push_back(column->Header()->Caption());
    return names;
  }
  // Every pixel of the client area as it is now, row by row.
  Picture Shown() {
    Picture pixels;
    HDC dc = GetDC(H());
    for (int y = 0; y < grid_->ClientHeight(); ++y) {
      for (int x = 0; x < grid_->ClientWidth(); ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(H(), dc);
    return pixels;
  }
  // The client area painted afresh from the grid's state.
  Picture Repainted() {
    grid_->Invalidate();
    Pump();
    return Shown();
  }
  COLORREF At(int X, int Y) { return PixelAt(H(), X, Y); }
  static COLORREF Inverted(COLORREF C) { return ~C & 0xFFFFFF; }

  TMoveGrid* grid_ = nullptr;
};

// ---- Where a dragged column lands ----

TEST_F(GridDrag, TheNearestPositionTakesHalvesOfTheOtherColumnsAndKeepsOutOfTheFixedOnes) {
  struct Case {
    const char* name;
    int fixedCols, scroll;
    int dragged;  // collection index (= position at the start)
    int x;
    int position;
  };
  // A 0..80, B 80..160, C 160..240, D 240..320 (the client is 300 wide).
  const Case cases[] = {
      {"the right half of the next column: one to the right", 0, 0, 0, 130, 1},
      {"the left half of the next column: where it is", 0, 0, 0, 100, 0},
      {"its own header: where it is", 0, 0, 1, 100, 1},
      {"its own header's right edge: where it is", 0, 0, 1, 160, 1},
      {"the right half of a column two on: that column's place", 0, 0, 0, 230, 2},
      {"the left half of a column two on: the place before it", 0, 0, 0, 170, 1},
      {"the left half of a column to the left: its place", 0, 0, 2, 20, 0},
      {"the right half of a column to the left: after it", 0, 0, 2, 60, 1},
      {"the right half of the previous column: where it is", 0, 0, 2, 150, 2},
      {"the right half of the last column: the last place", 0, 0, 0, 299, 3},
      {"left of every column: where it is", 0, 0, 2, -5, 2},
      {"a scrolling column onto the left half of a fixed one", 1, 0, 2, 20, 0},
      {"a scrolling column onto the right half of a fixed one: no drop under them", 1, 0, 2, 60, 2},
      {"a scrolling column onto one scrolled under the fixed ones: where it is", 1, 40, 3, 60 + 40, 3},
      {"onto the right half of a scrolling column clear of the fixed ones", 1, 40, 1, 250, 3},
  };
  MakeGrid({80, 80, 80, 80}, 3);
  for (const Case& c : cases) {
    grid_->SetFixedCols(c.fixedCols);
    grid_->HorzScrollBar()->SetPosition(c.scroll);
    Pump();
    ASSERT_EQ(grid_->HorzPos(), c.scroll) << c.name;
    EXPECT_EQ(grid_->GetNearestPosition(Column(c.dragged), TPoint{c.x, 9}), c.position) << c.name;
  }
}

// A header dragged by the mouse: the box follows, the arrows mark the drop place, the drop moves the column.
TEST_F(GridDrag, AHeaderDroppedOnTheRightHalfOfTheNextColumnMovesOnePlaceRight) {
  MakeGrid({80, 80, 80}, 3);
  std::vector<std::string> moves;
  grid_->OnColumnMove = [&](TObject*, int ACol, int FromPos, int ToPos) {
    moves.push_back(std::to_string(ACol) + ":" + std::to_string(FromPos) + ">" + std::to_string(ToPos));
  };
  std::vector<int> clicks;
  grid_->OnHeaderClick = [&](TObject*, int ACol) { clicks.push_back(ACol); };
  Down(40, 9);
  MoveTo(43, 9);
  EXPECT_EQ(grid_->DragBox()->Visible(), false) << "not three pixels yet";
  MoveTo(44, 9);
  EXPECT_TRUE(IsWindowVisible(grid_->DragBox()->Handle()));
  EXPECT_EQ(GetCapture(), grid_->DragBox()->Handle());
  EXPECT_TRUE(grid_->GridState().Contains(gtColumnMoving));
  EXPECT_EQ(grid_->DragBox()->Width(), 80);
  EXPECT_EQ(grid_->DragBox()->Height(), grid_->HeaderSize());

  MoveTo(130, 9);
  // The drop place is B's right edge: the arrows hang over and under the header line there.
  const TPoint edge = grid_->ClientToScreen(TPoint{160, 0});
  ASSERT_TRUE(grid_->TopArrow()->Visible());
  ASSERT_TRUE(grid_->BottomArrow()->Visible());
  RECT top, bottom;
  GetWindowRect(grid_->TopArrow()->Handle(), &top);
  GetWindowRect(grid_->BottomArrow()->Handle(), &bottom);
  EXPECT_EQ(top, Rect(edge.x - 4, edge.y - 12, edge.x + 5, edge.y - 3));
  EXPECT_EQ(bottom, Rect(edge.x - 4, edge.y + grid_->HeaderSize() - 1, edge.x + 5, edge.y + grid_->HeaderSize() + 8));
  EXPECT_EQ(Screen->Cursor(), crDefault);

  MoveTo(40, 9);
  EXPECT_FALSE(grid_->TopArrow()->Visible()) << "over its own header there is nothing to mark";

  MoveTo(130, 9);
  Up(130, 9);
  EXPECT_EQ(Order(), (std::vector<String>{"B", "A", "C"}));
  EXPECT_EQ(moves, std::vector<std::string>{"0:0>1"});
  EXPECT_TRUE(clicks.empty()) << "a dragged header is not clicked";
  EXPECT_FALSE(Column(0)->Sorted());
  EXPECT_FALSE(grid_->DragBox()->Visible());
  EXPECT_FALSE(grid_->TopArrow()->Visible());
  EXPECT_FALSE(grid_->BottomArrow()->Visible());
  EXPECT_FALSE(grid_->GridState().Contains(gtColumnMoving));
  EXPECT_EQ(grid_->DragColumn(), nullptr);
  EXPECT_EQ(grid_->PressedHeaderColumn(), nullptr);
  EXPECT_EQ(grid_->MouseDownPoint(), (TPoint{-1, -1}));
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(GridDrag, WithTheFixedColumnsLockedNoColumnCrossesTheirEdgeAndTheCursorSaysSo) {
  struct Case {
    const char* name;
    int from, to;  // x of the press and of the drop
    TCursor cursor;
    std::vector<String> order;
  };
  // A is fixed: A 0..80, B 80..160, C 160..240.
  const Case cases[] = {
      {"a scrolling column onto a fixed one", 200, 20, crColumnNoDrag, {"A", "B", "C"}},
      {"a fixed column out among the scrolling ones", 40, 200, crColumnNoDrag, {"A", "B", "C"}},
      {"a scrolling column among the scrolling ones", 200, 100, crDefault, {"A", "C", "B"}},
  };
  for (const Case& c : cases) {
    MakeGrid({80, 80, 80}, 3, {goHeader, goLockFixedCols});
    grid_->SetFixedCols(1);
    Pump();
    Down(c.from, 9);
    MoveTo(c.from + 5, 9);
    MoveTo(c.to, 9);
    EXPECT_EQ(Screen->Cursor(), c.cursor) << c.name;
    EXPECT_EQ(grid_->TopArrow()->Visible(), c.cursor == crDefault) << c.name;
    Up(c.to, 9);
    EXPECT_EQ(Order(), c.order) << c.name;
    EXPECT_EQ(Screen->Cursor(), crDefault) << c.name;
    delete grid_;
  }
}

TEST_F(GridDrag, AHeaderDroppedBelowTheHeaderBandHidesItsColumnOnlyWhenAllowed) {
  for (bool canHide : {false, true}) {
    TGridOptions options{goHeader};
    if (canHide) options << goCanHideColumn;
    MakeGrid({80, 80, 80}, 3, options);
    Down(120, 9);
    MoveTo(125, 9);
    MoveTo(120, 100);
    EXPECT_EQ(Screen->Cursor(), crColumnNoDrag) << canHide;
    EXPECT_FALSE(grid_->TopArrow()->Visible()) << canHide;
    Up(120, 100);
    EXPECT_EQ(Column(1)->Visible(), !canHide) << canHide;
    EXPECT_EQ(Order(), (std::vector<String>{"A", "B", "C"})) << canHide;
    EXPECT_EQ(Column(2)->Left(), canHide ? 80 : 160) << canHide;
    delete grid_;
  }
}

// ---- Column resize ----

TEST_F(GridDrag, AResizeFollowsWithInvertedLinesStopsAtMinWidthAndLeavesNoLineBehind) {
  MakeGrid({80, 80, 80}, 6);
  TGsCustomColumn* b = Column(1);
  b->SetMinWidth(25);
  MoveTo(160, 9);
  const Picture before = Shown();
  const int height = grid_->ClientHeight();
  auto at = [&](const Picture& P, int X, int Y) { return P[static_cast<std::size_t>(Y * grid_->ClientWidth() + X)]; };

  Down(160, 9);
  ASSERT_EQ(grid_->ResizingColumn(), b);
  EXPECT_EQ(grid_->ResizeStartLine(), 79);
  EXPECT_EQ(grid_->ResizeLine(), 159);
  for (int y : {0, 9, 50, height - 1}) {
    EXPECT_EQ(At(79, y), Inverted(at(before, 79, y))) << y;
    EXPECT_EQ(At(159, y), Inverted(at(before, 159, y))) << y;
    EXPECT_EQ(At(120, y), at(before, 120, y)) << y;
  }
  MoveTo(200, 9);
  EXPECT_EQ(grid_->ResizeLine(), 199);
  EXPECT_EQ(At(159, 50), at(before, 159, 50)) << "the old line is gone";
  EXPECT_EQ(At(199, 50), Inverted(at(before, 199, 50)));
  EXPECT_EQ(b->Width(), 80) << "the column waits for the release";

  // Back to where it began and let go: nothing changed, and the pixels are as they were.
  MoveTo(160, 9);
  Up(160, 9);
  EXPECT_EQ(b->Width(), 80);
  EXPECT_EQ(Shown(), before);

  // Far left: exactly MinWidth.
  std::vector<int> resized;
  grid_->OnColumnResize = [&](TObject*, int ACol) { resized.push_back(ACol); };
  Down(160, 9);
  MoveTo(100, 9);
  MoveTo(-50, 9);
  EXPECT_EQ(grid_->ResizeDelta(), 25 - 80);
  EXPECT_EQ(grid_->ResizeLine(), 80 + 25 - 1);
  Up(-50, 9);
  EXPECT_EQ(b->Width(), 25);
  EXPECT_EQ(Column(2)->Left(), 105);
  EXPECT_EQ(grid_->ResizingColumn(), nullptr);
  EXPECT_EQ(grid_->GripColumn(), nullptr);
  EXPECT_FALSE(grid_->GridState().Contains(gtColumnResizing));
  EXPECT_EQ(resized, std::vector<int>{1});
  // What the drag leaves is what the same width change leaves without a drag.
  const Picture after = Shown();
  b->SetWidth(80);
  Repainted();
  b->SetWidth(25);
  Pump();
  EXPECT_EQ(after, Shown()) << "no line left on the new picture";
}

// The lines are drawn on what the user sees, over an open in-place editor too, and taken back from it.
TEST_F(GridDrag, TheResizeLineCrossesAnOpenEditor) {
  MakeGrid({80, 80, 80}, 6);
  Column(1)->SetEditing(true);
  grid_->EditCell(1, 2, "");
  Pump();
  ASSERT_TRUE(grid_->GetEditing());
  HWND editor = grid_->InplaceEdit()->Handle();
  const TRect cell = grid_->CellRect(1, 2);
  const POINT inEditor{cell.left + 40, (cell.top + cell.bottom) / 2};
  const POINT onLine = MapPoint(H(), editor, inEditor);
  const COLORREF before = ShownPixel(H(), inEditor);
  ASSERT_EQ(ShownPixel(editor, onLine), before) << "the probe shows the editor";
  Down(160, 9);
  MoveTo(cell.left + 41, 9);  // B's line at x = cell.left + 40
  ASSERT_TRUE(grid_->GetEditing());
  EXPECT_EQ(ShownPixel(H(), inEditor), Inverted(before));
  MoveTo(160, 9);
  EXPECT_EQ(ShownPixel(H(), inEditor), before);
  Up(160, 9);
  EXPECT_EQ(ShownPixel(H(), inEditor), before);
  EXPECT_EQ(Column(1)->Width(), 80);
}

// A drag cut off by the focus going elsewhere leaves no state, changes nothing on its release, and takes back
// the lines or the marker it drew.
TEST_F(GridDrag, FocusLossInTheMiddleOfADragLeavesNoStateAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<TPoint(TMoveGrid*)> press;  // where the drag starts
    TPoint by;                                // how far the mouse goes before the focus leaves
  };
  const Case cases[] = {
      {"column resize",
       [](TMoveGrid*) {
         return TPoint{92, 9};
       },
       {60, 0}},
      {"row resize",
       [](TMoveGrid* G) {
         return TPoint{5, G->GetRowTop(2) - 1};
       },
       {0, 10}},
      {"row move",
       [](TMoveGrid* G) {
         return TPoint{40, G->GetRowTop(2) + 8};
       },
       {0, 3 * kRow}},
  };
  for (const Case& c : cases) {
    MakeGrid({80, 80, 80}, 6, {goHeader, goGrid, goIndicator, goRowResizing, goRowMoving});
    auto* other = Add<TGsGrid>(Rect(0, 210, 100, 260));
    Pump();
    const TPoint p = c.press(grid_);
    Down(p.x, p.y);
    MoveTo(p.x + c.by.x / 2, p.y + c.by.y / 2);
    MoveTo(p.x + c.by.x, p.y + c.by.y);
    ASSERT_TRUE(grid_->ResizingColumn() != nullptr || grid_->SizingRow() != -1 ||
                grid_->GridState().Contains(gtRowMoving))
        << c.name;
    other->SetFocus();
    Pump();
    EXPECT_EQ(grid_->ResizingColumn(), nullptr) << c.name;
    EXPECT_EQ(grid_->SizingRow(), -1) << c.name;
    EXPECT_EQ(grid_->DownRow(), -1) << c.name;
    EXPECT_FALSE(grid_->GridState().Contains(gtColumnResizing)) << c.name;
    EXPECT_FALSE(grid_->GridState().Contains(gtRowMoving)) << c.name;
    const Picture cut = Shown();
    EXPECT_EQ(cut, Repainted()) << c.name << ": lines and marker taken back";
    MoveTo(p.x + c.by.x + 10, p.y + c.by.y + 10);
    Up(p.x + c.by.x + 10, p.y + c.by.y + 10);
    EXPECT_EQ(Column(0)->Width(), 80) << c.name;
    EXPECT_EQ(grid_->GetRowHeight(1), kRow) << c.name;
    EXPECT_TRUE(grid_->Moves.empty()) << c.name;
    EXPECT_EQ(FirstColumn(), (std::vector<String>{"r0", "r1", "r2", "r3", "r4", "r5"})) << c.name;
    delete other;
    delete grid_;
  }
}

// ---- Deactivation ----

TEST_F(GridDrag, DeactivationHidesTheBoxAndTheArrows) {
  MakeGrid({80, 80, 80}, 3);
  Down(40, 9);
  MoveTo(45, 9);
  MoveTo(130, 9);
  ASSERT_TRUE(IsWindowVisible(grid_->DragBox()->Handle()));
  ASSERT_TRUE(IsWindowVisible(grid_->TopArrow()->Handle()));
  ASSERT_TRUE(IsWindowVisible(grid_->BottomArrow()->Handle()));
  SetActiveWindow(nullptr);
  Pump();
  EXPECT_FALSE(IsWindowVisible(grid_->DragBox()->Handle()));
  EXPECT_FALSE(IsWindowVisible(grid_->TopArrow()->Handle()));
  EXPECT_FALSE(IsWindowVisible(grid_->BottomArrow()->Handle()));
  EXPECT_EQ(grid_->DragColumn(), nullptr);
  EXPECT_EQ(grid_->PressedHeaderColumn(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Whatever release follows moves nothing.
  Up(130, 9);
  EXPECT_EQ(Order(), (std::vector<String>{"A", "B", "C"}));
  EXPECT_FALSE(grid_->GridState().Contains(gtColumnMoving));
  EXPECT_EQ(GetCapture(), nullptr);
  SetActiveWindow(form->Handle());
  Pump();
}

// ---- Row resize ----

TEST_F(GridDrag, ARowIsResizedByItsGripButNeverBelowEightPixels) {
  MakeGrid({80, 80}, 6, {goHeader, goIndicator, goRowResizing, goGrid});
  struct Case {
    const char* name;
    int dy;      // from the grip
    int height;  // -1: the height the line's place gives
  };
  const Case cases[] = {
      {"ten pixels down", 10, -1},
      {"far up", -200, 8},
  };
  for (const Case& c : cases) {
    const int grip = grid_->GetRowTop(2) - 1;
    ASSERT_EQ(grid_->GetRowSizeGripAtPos(5, grip), 1) << c.name;
    MoveTo(5, grip);
    const int expected = c.height == -1 ? grip + c.dy - grid_->GetRowTop(1) : c.height;
    const int line = grid_->GetRowTop(1) + expected;
    const COLORREF onGrip = At(150, grip), onLine = At(150, line);
    Down(5, grip);
    EXPECT_EQ(grid_->SizingRow(), 1) << c.name;
    EXPECT_EQ(At(150, grip), Inverted(onGrip)) << c.name;
    MoveTo(5, grip + c.dy);
    EXPECT_EQ(grid_->RowSizePoint().y, line) << c.name;
    EXPECT_EQ(At(150, grip), onGrip) << c.name;
    EXPECT_EQ(At(150, line), Inverted(onLine)) << c.name;
    Up(5, grip + c.dy);
    EXPECT_EQ(grid_->SizingRow(), -1) << c.name;
    EXPECT_EQ(grid_->GetRowHeight(1), expected) << c.name;
    const Picture after = Shown();
    EXPECT_EQ(after, Repainted()) << c.name << ": no line left";
  }
}

// ---- Row move ----

TEST_F(GridDrag, ARowDroppedOnItsMarkerMovesThereUnlessRefused) {
  struct Case {
    const char* name;
    int dropRow;
    bool lowerHalf;  // the drop's y in the lower half of dropRow: the marker goes under it
    bool refuse;
    std::vector<std::pair<int, int>> moves;
    std::vector<String> rows;
    int selected;
  };
  const std::vector<String> unchanged{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
  const Case cases[] = {
      {"under row 5", 5, true, false, {{2, 5}}, {"r0", "r1", "r3", "r4", "r5", "r2", "r6", "r7"}, 5},
      {"above row 0", 0, false, false, {{2, 0}}, {"r2", "r0", "r1", "r3", "r4", "r5", "r6", "r7"}, 0},
      {"above row 6, the same place", 6, false, false, {{2, 5}}, {"r0", "r1", "r3", "r4", "r5", "r2", "r6", "r7"}, 5},
      {"refused", 5, true, true, {}, unchanged, 2},
  };
  for (const Case& c : cases) {
    MakeGrid({80, 80}, 8, {goHeader, goRowMoving, goSelectFullRow});
    std::vector<std::string> events;
    grid_->OnRowMove = [&](TObject*, int FromPos, int ToPos, bool& Accept) {
      events.push_back("ask " + std::to_string(FromPos) + ">" + std::to_string(ToPos));
      Accept = !c.refuse;
    };
    grid_->OnAfterRowMove = [&](TObject*, int FromPos, int ToPos) {
      events.push_back("after " + std::to_string(FromPos) + ">" + std::to_string(ToPos));
    };
    const int y = grid_->GetRowTop(c.dropRow) + (c.lowerHalf ? kRow - 3 : 3);
    Down(40, RowY(2));
    MoveTo(40, RowY(2) + 6);
    EXPECT_TRUE(grid_->GridState().Contains(gtRowMoving)) << c.name;
    MoveTo(40, y);
    const int target = c.dropRow + (c.lowerHalf ? 1 : 0);
    EXPECT_EQ(grid_->RowMoveTarget(), target) << c.name;
    // The red marker on the line above the target row.
    const int markY = grid_->GetRowTop(target) - (target == grid_->TopRow() ? 0 : 1);
    EXPECT_EQ(At(3, markY), RGB(255, 0, 0)) << c.name;
    EXPECT_EQ(At(100, markY), RGB(255, 0, 0)) << c.name;
    Up(40, y);
    EXPECT_EQ(grid_->Moves, c.moves) << c.name;
    EXPECT_EQ(FirstColumn(), c.rows) << c.name;
    EXPECT_EQ(grid_->SelectedRow(), c.selected) << c.name;
    EXPECT_FALSE(grid_->GridState().Contains(gtRowMoving)) << c.name;
    EXPECT_EQ(grid_->DownRow(), -1) << c.name;
    if (c.refuse) {
      EXPECT_EQ(events, std::vector<std::string>{"ask 2>5"}) << c.name;
    } else {
      const std::string move = std::to_string(c.moves[0].first) + ">" + std::to_string(c.moves[0].second);
      EXPECT_EQ(events, (std::vector<std::string>{"ask " + move, "after " + move})) << c.name;
    }
    const Picture after = Shown();
    EXPECT_EQ(after, Repainted()) << c.name << ": no marker left";
    delete grid_;
  }
}

TEST_F(GridDrag, TheRowMarkerScrollsTheBodyAtTheEdgesOfTheView) {
  MakeGrid({80}, 40, {goHeader, goRowMoving});
  const int last = grid_->GetLastRowInView(grid_->GetVisibleCount(false));
  Down(40, RowY(1));
  MoveTo(40, RowY(1) + 8);
  ASSERT_TRUE(grid_->GridState().Contains(gtRowMoving));
  // Past the middle of the last row in view: the target is the row after it.
  MoveTo(40, grid_->GetRowTop(last) + kRow - 2);
  EXPECT_EQ(grid_->RowMoveTarget(), last + 1);
  EXPECT_EQ(grid_->TopRow(), 1);
  // At the top row: one step back.
  MoveTo(40, grid_->GetRowTop(grid_->TopRow()) + 2);
  EXPECT_EQ(grid_->TopRow(), 0);
  Up(40, 0);
  EXPECT_TRUE(grid_->Moves.empty()) << "a release above the body moves nothing";
  const Picture after = Shown();
  EXPECT_EQ(after, Repainted()) << "no marker left after the scrolls";
}

}  // namespace

namespace {

// A width change scrolls the strip right of the column instead of repainting it; what it leaves must be what a
// full repaint shows, the header filler's end at the client edge included.
TEST_F(GridDrag, AWidthChangeLeavesWhatAFullRepaintShows) {
  for (const auto& [column, width] : {std::pair{2, 100}, std::pair{2, 60}, std::pair{0, 120}, std::pair{1, 30}}) {
    SCOPED_TRACE(column * 1000 + width);
    MakeGrid({80, 80, 80}, 3);
    Repainted();
    Column(column)->SetWidth(width);
    Pump();
    const Picture incremental = Shown();
    EXPECT_TRUE(incremental == Repainted()) << "a pixel differs from the full repaint";
  }
}

}  // namespace
