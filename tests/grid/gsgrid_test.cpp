// The grid control's core as its cells, store and columns see it: where the header, input row, body and footer
// lie for each option and size, the width the columns may fill, the repaint of one column's strip, and the
// answers a store and a column collection owned by a real grid get.

#include "grid/Gsgrid.h"
#include "tests/grid/columns_support.h"
#include "tests/support/gui/FormTest.h"

using grid_test::TPlainColumn;

namespace {

class GridControl : public FormTest {
 protected:
  // A shown 300 x 200 grid without a border (so the client area is the whole window) with columns of the given
  // widths, the window's pending paint done.
  TGsCustomGridControl* MakeGrid(std::initializer_list<int> Widths, TGridOptions Options = {goHeader}) {
    grid_ = Add<TGsCustomGridControl>(Rect(0, 0, 300, 200));
    grid_->SetBorderStyle(bsNone);
    grid_->SetOptions(Options);
    for (int w : Widths) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TPlainColumn>(), "");
      column->SetWidth(w);
    }
    Pump();
    return grid_;
  }
  void ScrollTo(int Position) {
    Gsscrollcontrol::TGsScrollBar* bar = grid_->HorzScrollBar();
    bar->SetMax(grid_->Columns()->GetClientWidth());
    bar->SetPageSize(grid_->ClientWidth() + 1);
    bar->SetPosition(Position);
  }
  // The window's pending update rectangle, empty when nothing waits.
  TRect Pending() {
    RECT r{};
    if (!GetUpdateRect(grid_->Handle(), &r, FALSE)) return TRect{0, 0, 0, 0};
    return r;
  }
  void ClearPending() { ValidateRect(grid_->Handle(), nullptr); }

  TGsCustomGridControl* grid_ = nullptr;
};

TEST_F(GridControl, TheStripsFollowTheOptionsAndSizes) {
  struct Case {
    const char* name;
    TGridOptions options;
    int header, input, footer;
    TRect body, headerRect, inputRect, footerRect;
    int innerWidth;
  };
  // Columns 100 + 150 in a 300 x 200 client area.
  const Case cases[] = {
      {"defaults",
       {goHeader},
       18,
       16,
       18,
       {0, 18, 250, 200},
       {0, 0, 250, 18},
       {0, 18, 250, 40},
       {0, 178, 250, 200},
       300},
      {"all strips and the indicator",
       {goHeader, goIndicator, goInput, goFooter},
       20,
       10,
       12,
       {12, 36, 262, 184},
       {12, 0, 262, 20},
       {12, 20, 262, 36},
       {12, 184, 262, 200},
       288},
      {"no header; grid lines take a pixel under input and footer",
       {goInput, goFooter, goGrid},
       18,
       16,
       18,
       {0, 23, 250, 177},
       {0, 0, 250, 18},
       {0, 0, 250, 23},
       {0, 177, 250, 200},
       300},
      {"nothing but the body",
       {},
       18,
       16,
       18,
       {0, 0, 250, 200},
       {0, 0, 250, 18},
       {0, 0, 250, 22},
       {0, 178, 250, 200},
       300},
  };
  MakeGrid({100, 150});
  ASSERT_EQ(grid_->ClientRect(), Rect(0, 0, 300, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->SetOptions(c.options);
    grid_->SetHeaderSize(c.header);
    grid_->SetInputSize(c.input);
    grid_->SetFooterSize(c.footer);
    EXPECT_EQ(grid_->GetBodyRect(), c.body);
    EXPECT_EQ(grid_->GetHeaderRect(), c.headerRect);
    EXPECT_EQ(grid_->GetInputRect(), c.inputRect);
    EXPECT_EQ(grid_->GetFooterRect(), c.footerRect);
    EXPECT_EQ(grid_->GetInnerWidth(), c.innerWidth);
  }
}

TEST_F(GridControl, ScrollingMovesTheStripsButNotTheInnerWidth) {
  MakeGrid({200, 250}, {goHeader, goIndicator, goFooter});
  grid_->SetFixedCols(1);
  EXPECT_EQ(grid_->Columns()->FixedCols(), 1);
  // The columns are wider than the client area: the horizontal bar shows and takes its height off it.
  const int h = grid_->ClientHeight();
  ASSERT_LT(h, 200);
  EXPECT_TRUE(grid_->HorzScrollBar()->Visible());
  EXPECT_EQ(grid_->GetBodyRect(), Rect(12, 18, 300, h - 22)) << "the body stops at the client edge";
  EXPECT_EQ(grid_->GetHeaderRect(), Rect(12, 0, 462, 18)) << "the header runs on with the columns";
  ScrollTo(50);
  ASSERT_EQ(grid_->HorzPos(), 50);
  EXPECT_EQ(grid_->GetHorzPosition(), 50);
  EXPECT_EQ(grid_->GetHeaderRect(), Rect(12, 0, 412, 18));
  EXPECT_EQ(grid_->GetFooterRect(), Rect(12, h - 22, 412, h));
  EXPECT_EQ(grid_->GetBodyRect(), Rect(12, 18, 300, h - 22));
  EXPECT_EQ(grid_->GetInnerWidth(), 288);
  grid_->SetGridStyle(gsSlides);
  EXPECT_FALSE(grid_->HorzScrollBar()->Visible()) << "slides scroll no columns";
  EXPECT_EQ(grid_->GetInnerWidth(), 300) << "slides have no indicator column";
  EXPECT_EQ(grid_->GetBodyRect(), Rect(0, 18, 300, 200)) << "slides ignore the footer";
  EXPECT_EQ(grid_->GetFooterRect(), Rect(0, 0, 0, 0));
}

TEST_F(GridControl, GridLinesTakePixelsByStyle) {
  struct Case {
    TGridOptions options;
    TAppearanceOptions appearance;
    TGridLinesStyle style;
    int left, top, right, bottom, topBottom;
  };
  const Case cases[] = {
      {{goGrid}, {}, lsVerticalOnly, 0, 0, 1, 0, 0},
      {{goGrid}, {ao3DGridLines}, lsHorizontalOnly, 0, 1, 0, 1, 2},
      {{goGrid}, {ao3DGridLines}, lsNormal, 1, 1, 1, 1, 2},
      {{}, {ao3DGridLines}, lsNormal, 0, 0, 0, 0, 0},
  };
  MakeGrid({100});
  for (const Case& c : cases) {
    grid_->SetOptions(c.options);
    grid_->SetAppearanceOptions(c.appearance);
    grid_->SetGridLinesStyle(c.style);
    EXPECT_EQ(grid_->GetGridSpace(lpLeft), c.left);
    EXPECT_EQ(grid_->GetGridSpace(lpTop), c.top);
    EXPECT_EQ(grid_->GetGridSpace(lpRight), c.right);
    EXPECT_EQ(grid_->GetGridSpace(lpBottom), c.bottom);
    EXPECT_EQ(grid_->GetGridSpace(lpTopBottom), c.topBottom);
  }
}

TEST_F(GridControl, RefreshColumnInvalidatesOnlyTheColumnsStripOfTheArea) {
  struct Case {
    int column;
    TGridArea area;
    TRect expected;
  };
  // Columns 60, 80, 70 after the indicator; the first is fixed; the strip is scrolled by 30.
  // Header 0..18, input 18..40, body 40..178, footer 178..200.
  const Case cases[] = {
      {0, gaHeader, {12, 0, 72, 18}},                                         // a fixed column does not scroll
      {1, gaHeader, {42, 0, 122, 18}},                                        // Left 72 - 30
      {1, gaInput, {42, 18, 122, 40}},     {2, gaBody, {122, 40, 192, 178}},  // Left 152 - 30
      {2, gaFooter, {122, 178, 192, 200}}, {1, gaNone, {42, 0, 122, 200}},    // the whole client height
  };
  MakeGrid({60, 80, 70}, {goHeader, goIndicator, goInput, goFooter});
  grid_->SetFixedCols(1);
  ScrollTo(30);
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column * 10 + c.area);
    ClearPending();
    grid_->RefreshColumn(grid_->Columns()->GetItem(c.column), c.area);
    EXPECT_EQ(Pending(), c.expected);
  }
  // Through the column itself, as its parts ask.
  ClearPending();
  grid_->Columns()->GetItem(1)->Refresh(gaFooter);
  EXPECT_EQ(Pending(), Rect(42, 178, 122, 200));
  // Nothing while updating and nothing for no column; the end of the update repaints body, header, indicator.
  ClearPending();
  grid_->RefreshColumn(nullptr, gaBody);
  grid_->BeginUpdate();
  grid_->RefreshColumn(grid_->Columns()->GetItem(1), gaBody);
  EXPECT_EQ(Pending(), Rect(0, 0, 0, 0));
  grid_->EndUpdate();
  EXPECT_EQ(Pending(), Rect(0, 0, 192, 200)) << "the indicator runs the full height";
}

TEST_F(GridControl, TheIndicatorMovesTheColumnsThroughTheUpdateHook) {
  MakeGrid({60, 80});
  TGsColumns* columns = grid_->Columns();
  EXPECT_EQ(columns->GetItem(0)->Left(), 0);
  EXPECT_EQ(columns->GetItem(1)->Left(), 60);
  grid_->SetOptions({goHeader, goIndicator});
  EXPECT_EQ(columns->GetItem(0)->Left(), 12);
  EXPECT_EQ(columns->GetItem(1)->Left(), 72);
  // Only a change of the indicator raises the hook.
  int raised = 0;
  grid_->SetOnUpdateColumns([&](TObject* Sender) {
    EXPECT_EQ(Sender, grid_);
    ++raised;
  });
  grid_->SetOptions({goHeader, goIndicator, goFooter, goGrid});
  EXPECT_EQ(raised, 0);
  grid_->SetOptions({goHeader});
  EXPECT_EQ(raised, 1);
}

TEST_F(GridControl, AStoreAndColumnsOwnedByTheGridGetItsAnswers) {
  MakeGrid({});
  TGsColumns* columns = grid_->Columns();
  grid_->SetColor(clAqua);
  grid_->Font()->SetColor(clMaroon);
  TCells cells(grid_, columns);
  for (int i = 0; i < 2; ++i) {
    columns->Add(TGsColumnClass::Of<TPlainColumn>(), "");
    cells.AddColumn();
  }
  EXPECT_EQ(columns->GetItem(0)->Color(), clAqua) << "a new column takes the grid's colour";
  EXPECT_EQ(columns->Grid(), static_cast<TColumnsGridLink*>(grid_));
  EXPECT_EQ(columns->Owner(), grid_);
  grid_->SetCursor(crHandPoint);
  EXPECT_EQ(grid_->GetGridColor(), clAqua);
  EXPECT_EQ(grid_->GetGridFont(), grid_->Font());
  EXPECT_EQ(grid_->GetGridCursor(), crHandPoint);
  EXPECT_EQ(grid_->GetGridClientHeight(), 200);
  EXPECT_EQ(grid_->GetHeaderSize(), 18);
  EXPECT_FALSE(grid_->HasIndicator());
  EXPECT_EQ(grid_->SelectedColumn(), 0);
  EXPECT_EQ(grid_->PressedHeaderColumn(), nullptr);
  EXPECT_EQ(grid_->HoverHeaderColumn(), nullptr);
  grid_->SetSelectedColumn(1);
  grid_->SetPressedHeaderColumn(columns->GetItem(0));
  grid_->SetHoverHeaderColumn(columns->GetItem(1));
  EXPECT_EQ(grid_->SelectedColumn(), 1);
  EXPECT_EQ(grid_->PressedHeaderColumn(), columns->GetItem(0));
  EXPECT_EQ(grid_->HoverHeaderColumn(), columns->GetItem(1));

  columns->GetItem(0)->SetColor(clYellow);
  columns->GetItem(1)->SetColor(clLime);
  columns->GetItem(1)->SetParentFont(false);
  columns->GetItem(1)->Font()->SetColor(clRed);
  cells.AddRow(2);
  // A cell answers for the position of the store's last lookup.
  TCell* first = cells.GetCell(0, 1);
  first->SetColor(clBlue);  // the cell's own colour is not what the grid paints
  EXPECT_EQ(first->GetActualColor(), clYellow);
  EXPECT_EQ(first->GetActualFontColor(), clMaroon) << "a column with the parent font takes the grid's";
  TCell* second = cells.GetCell(1, 1);
  EXPECT_EQ(second->GetActualColor(), clLime);
  EXPECT_EQ(second->GetActualFontColor(), clRed);
  EXPECT_FALSE(second->GetHighlighted());
}

}  // namespace
