// Selection and keyboard moves of the grid: the events of a selection, the row flags of full-row and multi-row
// selection under Ctrl and Shift, vetoes, moves at the ends of the rows and columns, Tab, the input row, and
// scrolling the selection into view.

#include <algorithm>
#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "tests/support/gui/FormTest.h"

namespace {

// A grid whose CanSelectCell refuses the rows listed in Refused.
class TVetoGrid : public TGsGrid {
 public:
  using TGsGrid::TGsGrid;
  bool CanSelectCell(int ACol, int ARow) override {
    return std::find(Refused.begin(), Refused.end(), ARow) == Refused.end() && TGsGrid::CanSelectCell(ACol, ARow);
  }
  std::vector<int> Refused;
};

class GridSelect : public FormTest {
 protected:
  // A shown 300 x 200 grid of `Columns` text columns 60 wide and `Rows` rows, its events recorded in events_.
  TVetoGrid* MakeGrid(TGridOptions Options, int Rows, int Columns = 3) {
    grid_ = Add<TVetoGrid>(Rect(0, 0, 300, 200));
    grid_->SetOptions(Options);
    for (int c = 0; c < Columns; ++c) {
      grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), "C" + std::to_string(c))->SetWidth(60);
    }
    grid_->AddRow(Rows);
    grid_->OnBeforeSelect = [this](TObject*, int c, int r, bool& accept) {
      events_.push_back("before " + Cell(c, r));
      if (r == vetoRow_) accept = false;
    };
    grid_->OnDeselectCell = [this](TObject*, int c, int r) { events_.push_back("deselect " + Cell(c, r)); };
    grid_->OnSelectCell = [this](TObject*, int c, int r) { events_.push_back("select " + Cell(c, r)); };
    grid_->OnInputSelectCell = [this](TObject*, int c) { events_.push_back("input " + std::to_string(c)); };
    grid_->OnSelectionMove = [this](TObject*, int& c, int r, TMoveSelectionKey key) {
      events_.push_back("move " + Cell(c, r) + (key == mkTab ? " tab" : key == mkArrows ? " arrows" : ""));
      if (redirectColumn_ >= 0) c = redirectColumn_;
    };
    Pump();
    return grid_;
  }
  static std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
  // The rows whose Selected flag is set.
  std::vector<int> Flags() {
    std::vector<int> rows;
    for (int r = 0; r < grid_->GetRowCount(); ++r) {
      if (grid_->GetSelected(r)) rows.push_back(r);
    }
    return rows;
  }
  TPoint Selected() const { return grid_->GetSelectedCell(); }
  void Click(int ARow, TShiftState Shift = {}) { grid_->SelectCell(grid_->SelectedColumn(), ARow, Shift, true, false); }

  TVetoGrid* grid_ = nullptr;
  std::vector<std::string> events_;
  int vetoRow_ = -2;
  int redirectColumn_ = -1;
};

using Rows = std::vector<int>;

TEST_F(GridSelect, AFullRowSelectionMovesTheFlagAndReportsBothCells) {
  MakeGrid({goHeader, goSelectFullRow}, 5);
  grid_->SelectCell(1, 1, {}, true, false);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 1,1", "select 1,1"}));
  EXPECT_EQ(Flags(), Rows{1});

  events_.clear();
  grid_->SelectCell(2, 3, {}, true, false);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 2,3", "deselect 1,1", "select 2,3"}));
  EXPECT_EQ(Flags(), Rows{3});
  EXPECT_EQ(grid_->SelectionAnchor(), 3);

  // The same cell again: selected again, nothing lost.
  events_.clear();
  grid_->SelectCell(2, 3, {}, true, false);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 2,3", "select 2,3"}));

  // SetSelectedRow(RowCount) is out of range; -1 takes the visible selection away through SelectCell.
  events_.clear();
  grid_->SetSelectedRow(5);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(grid_->SelectedRow(), 3);
  grid_->SetSelectedRow(-1);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 2,-1", "deselect 2,3", "select 2,-1"}));
  EXPECT_EQ(grid_->SelectedRow(), -1);
  EXPECT_EQ(Flags(), Rows{});
}

TEST_F(GridSelect, ACellSelectionKeepsTheRowFlagsAndReportsEveryTime) {
  MakeGrid({goHeader}, 4);
  grid_->SelectCell(0, 2, {}, true, false);
  grid_->SelectCell(0, 2, {}, true, false);
  grid_->SetSelectedColumn(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 0,2", "select 0,2", "before 0,2", "select 0,2", "before 2,2",
                                               "deselect 0,2", "select 2,2"}));
  EXPECT_EQ(Flags(), Rows{});
  // Out of range columns are refused before anything is asked.
  events_.clear();
  grid_->SetSelectedColumn(3);
  grid_->SetSelectedColumn(-1);
  EXPECT_TRUE(events_.empty());
  // A disabled column is asked about but not selected.
  (*grid_->Columns())[1]->SetEnabled(false);
  grid_->SetSelectedColumn(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"before 1,2"}));
  EXPECT_EQ(Selected(), Point(2, 2));
}

TEST_F(GridSelect, CtrlAndShiftBuildAMultiSelection) {
  MakeGrid({goHeader, goSelectFullRow, goMultiSelect}, 8);
  const struct Step {
    int row;
    TShiftState shift;
    Rows flags;
    int anchor;
  } steps[] = {
      {2, {}, {2}, 2},
      {7, {ssCtrl}, {2, 7}, 7},
      // Ctrl on a selected row takes its flag away and anchors there.
      {2, {ssCtrl}, {7}, 2},
      // Shift: exactly anchor..target, every other row cleared; the anchor stays.
      {4, {ssShift}, {2, 3, 4}, 2},
      {0, {ssShift}, {0, 1, 2}, 2},
      {6, {ssCtrl}, {0, 1, 2, 6}, 6},
      // Ctrl+Shift adds the range and keeps the rest.
      {4, {ssCtrl, ssShift}, {0, 1, 2, 4, 5, 6}, 6},
      // A plain click clears every flag first.
      {3, {}, {3}, 3},
  };
  for (const Step& s : steps) {
    Click(s.row, s.shift);
    SCOPED_TRACE("row " + std::to_string(s.row));
    EXPECT_EQ(Flags(), s.flags);
    EXPECT_EQ(grid_->SelectionAnchor(), s.anchor);
    EXPECT_EQ(grid_->SelectedRow(), s.row);
  }
  EXPECT_FALSE(grid_->GridState().Contains(gtMultiSelect));
  Click(5, {ssCtrl});
  EXPECT_TRUE(grid_->GridState().Contains(gtMultiSelect));

  grid_->SelectAll();
  EXPECT_EQ(Flags(), (Rows{0, 1, 2, 3, 4, 5, 6, 7}));
  grid_->NoSelection();
  EXPECT_EQ(Flags(), Rows{});
  EXPECT_EQ(Selected(), Point(0, -1));
  EXPECT_FALSE(grid_->GridState().Contains(gtMultiSelect));
}

TEST_F(GridSelect, RowsOutsideTheGridHaveNoFlagToToggleOrExtendFrom) {
  MakeGrid({goHeader, goSelectFullRow, goMultiSelect}, 6);
  // Ctrl on "no row" touches no flag.
  Click(-1, {ssCtrl});
  EXPECT_EQ(Flags(), Rows{});
  EXPECT_EQ(grid_->SelectedRow(), -1);
  // Shift before anything was anchored selects from the first row, as Shift+End does.
  Click(3, {ssShift});
  EXPECT_EQ(Flags(), (Rows{0, 1, 2, 3}));
  // SelectAll needs both full-row and multi-row selection.
  grid_->SetOptions({goHeader, goSelectFullRow});
  grid_->NoSelection();
  grid_->SelectAll();
  EXPECT_EQ(Flags(), Rows{});
}

TEST_F(GridSelect, AVetoLeavesEverythingAsItWas) {
  MakeGrid({goHeader, goSelectFullRow, goMultiSelect}, 6);
  Click(1);
  Click(3, {ssCtrl});
  events_.clear();
  vetoRow_ = 4;
  Click(4);
  Click(4, {ssShift});
  grid_->Refused = {5};
  Click(5, {ssCtrl});
  EXPECT_EQ(events_, (std::vector<std::string>{"before 0,4", "before 0,4", "before 0,5"}));
  EXPECT_EQ(Flags(), (Rows{1, 3}));
  EXPECT_EQ(grid_->SelectedRow(), 3);
  EXPECT_TRUE(grid_->GridState().Contains(gtMultiSelect));

  // Moves pass over rows CanSelectCell refuses.
  grid_->Refused = {2};
  vetoRow_ = -2;
  grid_->MoveSelectionUp({});
  EXPECT_EQ(grid_->SelectedRow(), 1);
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_EQ(grid_->SelectedRow(), 3);
}

TEST_F(GridSelect, RowMovesStopAtTheEndsUnlessAskedToLeaveOrWrap) {
  MakeGrid({goHeader, goSelectFullRow}, 4);
  auto* next = Add<TGsEdit>(Rect(0, 220, 100, 241));
  grid_->SetFocus();
  Pump();
  // Nothing selected: either key starts on the first row.
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_EQ(grid_->SelectedRow(), 0);
  grid_->NoSelection();
  grid_->MoveSelectionUp({});
  EXPECT_EQ(grid_->SelectedRow(), 0);

  grid_->SetSelectedRow(0);
  grid_->MoveSelectionUp({});
  EXPECT_EQ(grid_->SelectedRow(), 0);
  for (int i = 0; i < 5; ++i) grid_->MoveSelectionDown({}, false, false);
  EXPECT_EQ(grid_->SelectedRow(), 3);
  EXPECT_EQ(Flags(), Rows{3});

  grid_->MoveSelectionDown({}, false, true);
  EXPECT_EQ(grid_->SelectedRow(), 0);
  EXPECT_EQ(Flags(), Rows{0});
  EXPECT_EQ(GetFocus(), grid_->Handle());

  grid_->SelectLastRow({});
  grid_->MoveSelectionDown({}, true, false);
  Pump();
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(grid_->SelectedRow(), 3);

  // With the last row hidden, the row above it is the end; Up and Down pass over a hidden row.
  grid_->SetRowVisible(3, false);
  grid_->SetRowVisible(1, false);
  grid_->SetSelectedRow(0);
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_EQ(grid_->SelectedRow(), 2);
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_EQ(grid_->SelectedRow(), 2);
  grid_->MoveSelectionUp({});
  EXPECT_EQ(grid_->SelectedRow(), 0);
  grid_->SelectLastRow({});
  EXPECT_EQ(grid_->SelectedRow(), 2);
}

TEST_F(GridSelect, PageMovesStopAtTheFirstAndLastRows) {
  MakeGrid({goHeader, goSelectFullRow}, 20);
  grid_->SetSelectedRow(2);
  const struct { int delta, row; } steps[] = {{5, 7}, {0, 7}, {-3, 4}, {-10, 0}, {100, 19}, {-4, 15}};
  for (const auto& s : steps) {
    grid_->MoveSelectionBy(s.delta);
    EXPECT_EQ(grid_->SelectedRow(), s.row) << "delta " << s.delta;
  }
  EXPECT_EQ(Flags(), Rows{15});
  grid_->SelectFirstRow({});
  EXPECT_EQ(grid_->SelectedRow(), 0);
  grid_->SelectLastRow({});
  EXPECT_EQ(grid_->SelectedRow(), 19);
}

TEST_F(GridSelect, UpFromTheFirstRowEntersTheInputRowAndDownLeavesItForTheFirstRow) {
  MakeGrid({goHeader, goInput}, 5);
  grid_->SetSelectedRow(0);
  grid_->MoveSelectionUp({});
  EXPECT_TRUE(grid_->InputSelected());
  EXPECT_EQ(grid_->SelectedRow(), 0);
  // Up again stays; a column move inside the input row reports the input cell.
  grid_->MoveSelectionUp({});
  EXPECT_TRUE(grid_->InputSelected());
  events_.clear();
  grid_->MoveSelectionRight(mkArrows);
  EXPECT_EQ(events_, (std::vector<std::string>{"move 1,0 arrows", "before 1,0", "deselect 0,0", "input 1"}));
  EXPECT_EQ(grid_->SelectedColumn(), 1);

  // Down enters the body at its first row, the one right under the input row.
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_FALSE(grid_->InputSelected());
  EXPECT_EQ(Selected(), Point(1, 0));

  // Without goInput, Up on the first row does nothing.
  grid_->SetOptions({goHeader});
  grid_->MoveSelectionUp({});
  EXPECT_FALSE(grid_->InputSelected());
}

TEST_F(GridSelect, TabWalksTheEnabledColumnsAndWrapsAtTheLastCell) {
  MakeGrid({goHeader}, 3, 4);
  auto* next = Add<TGsEdit>(Rect(0, 220, 100, 241));
  (*grid_->Columns())[0]->SetEnabled(false);
  (*grid_->Columns())[2]->SetVisible(false);
  grid_->SetFocus();
  Pump();
  grid_->SelectCell(1, 1, {}, true, false);

  grid_->MoveToNextCell(true);  // 1 -> 3, past the hidden column
  EXPECT_EQ(Selected(), Point(3, 1));
  grid_->MoveToNextCell(true);  // last column: next row, first enabled column
  EXPECT_EQ(Selected(), Point(1, 2));
  grid_->MoveToPrevCell(true);  // first enabled column: the row above, last enabled column
  EXPECT_EQ(Selected(), Point(3, 1));
  grid_->MoveToNextCell(true);
  EXPECT_EQ(GetFocus(), grid_->Handle());

  // The last cell of the last row: the focus leaves and the selection wraps to the first row.
  grid_->SelectCell(3, 2, {}, true, false);
  events_.clear();
  grid_->MoveToNextCell(true);
  Pump();
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(Selected(), Point(1, 0));
  EXPECT_EQ(events_.front(), "before 3,0");
  EXPECT_NE(std::find(events_.begin(), events_.end(), "move 1,0 tab"), events_.end());
}

TEST_F(GridSelect, OnSelectionMoveMayRedirectAColumnMove) {
  MakeGrid({goHeader}, 2, 4);
  grid_->SelectCell(0, 0, {}, true, false);
  redirectColumn_ = 3;
  grid_->MoveSelectionRight(mkArrows);
  EXPECT_EQ(Selected(), Point(3, 0));
  // A target that is no column selects nothing.
  redirectColumn_ = 9;
  grid_->MoveSelectionLeft(mkArrows);
  EXPECT_EQ(Selected(), Point(3, 0));
  redirectColumn_ = -1;
  grid_->SelectFirstColumn();
  EXPECT_EQ(grid_->SelectedColumn(), 0);
  grid_->SelectLastColumn();
  EXPECT_EQ(grid_->SelectedColumn(), 3);
}

TEST_F(GridSelect, SelectingAFarColumnScrollsItIntoView) {
  MakeGrid({goHeader}, 2, 8);  // 8 x 60 = 480 pixels in a 300-pixel window
  grid_->UpdateHorzScrollBar();
  Pump();
  grid_->SelectCell(0, 0, {}, true, false);
  grid_->SelectLastColumn();
  TGsCustomColumn* last = (*grid_->Columns())[7];
  EXPECT_EQ(last->Left() + last->Width() - grid_->HorzPos(), grid_->ClientWidth());
  grid_->SelectFirstColumn();
  EXPECT_EQ(grid_->HorzPos(), 0);
}

TEST_F(GridSelect, ScrollToRowBringsTheWholeRowIntoTheBody) {
  MakeGrid({goHeader, goSelectFullRow}, 60);
  // Row 30 is three rows high, so more rows must leave the top than the row itself is.
  grid_->OnMeasuringRowHeight = [](TObject*, int index, int& height) {
    if (index == 30) height = 48;
  };
  grid_->UpdateVertScrollBar();
  Pump();
  grid_->ScrollToRow(30);
  const TRect body = grid_->GetBodyRect();
  EXPECT_LE(grid_->GetRowTop(30) + grid_->GetRowHeight(30), body.bottom);
  EXPECT_GT(grid_->GetRowTop(30) + grid_->GetRowHeight(30) + grid_->GetRowHeight(grid_->TopRow() - 1), body.bottom);
  const int top = grid_->TopRow();
  grid_->ScrollToRow(top + 1);  // already in view
  EXPECT_EQ(grid_->TopRow(), top);
  grid_->ScrollToRow(4);
  EXPECT_EQ(grid_->TopRow(), 4);
  grid_->ScrollToRow(60);  // no such row
  EXPECT_EQ(grid_->TopRow(), 4);

  // With AutoScroll a selection scrolls by itself; a Down past the last row in view scrolls too.
  grid_->SetAutoScroll(true);
  grid_->SetSelectedRow(50);
  EXPECT_TRUE(grid_->IsRowInView(50));
  grid_->SetAutoScroll(false);
  grid_->ScrollToRow(0);
  grid_->SetSelectedRow(grid_->GetLastRow());
  grid_->MoveSelectionDown({}, false, false);
  EXPECT_TRUE(grid_->IsRowInView(grid_->SelectedRow()));
  EXPECT_GT(grid_->TopRow(), 0);
}

TEST_F(GridSelect, ChangingTheSelectionRepaintsOnlyWhatChanged) {
  MakeGrid({goHeader, goSelectFullRow}, 8);
  grid_->SetSelectedRow(1);
  Pump();
  ValidateRect(grid_->Handle(), nullptr);
  grid_->SetSelectedRow(4);
  HRGN pending = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(grid_->Handle(), pending, FALSE);
  const auto middle = [&](int row) {
    const TRect r = grid_->GetRowRect(row);
    return PtInRegion(pending, 5, (r.top + r.bottom) / 2) != 0;
  };
  EXPECT_TRUE(middle(1));
  EXPECT_TRUE(middle(4));
  EXPECT_FALSE(middle(2));
  EXPECT_FALSE(middle(6));
  DeleteObject(pending);
}

}  // namespace
