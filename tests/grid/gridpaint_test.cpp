// The grid's painting read back from the window: the colour of selected, unselected, sorted and empty cells
// focused and not, the framed grid lines, the caption of an empty grid, the cells a small repaint prepares, the
// part of a cell an open editor covers, the header and footer custom-draw events, and the slides view.

#include <vector>

#include "controls/Gssharedcommon.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/grid/columns_support.h"
#include "tests/support/gui/FormTest.h"

using grid_test::TPlainColumn;

namespace {

constexpr TColor kSelection = static_cast<TColor>(0x00C000);
constexpr TColor kInactive = static_cast<TColor>(0x0000C0);
constexpr TColor kWhite = static_cast<TColor>(0xFFFFFF);

class GridPaint : public FormTest {
 protected:
  // A shown 300 x 200 grid of three 80-pixel columns and `Rows` rows.
  TGsGrid* MakeGrid(int Rows, TGridOptions Options = {goHeader}) {
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
    grid_->SetOptions(Options);
    grid_->SetSelectionColor(kSelection);
    grid_->SetInactiveSelectionColor(kInactive);
    for (int i = 0; i < 3; ++i) grid_->Columns()->Add(TGsColumnClass::Of<TPlainColumn>(), "")->SetWidth(80);
    if (Rows > 0) grid_->AddRow(Rows);
    other_ = Add<TEdit>(Rect(0, 250, 100, 270));
    Pump();
    return grid_;
  }
  void Focus(bool OnGrid) {
    if (OnGrid) {
      grid_->SetFocus();
    } else {
      other_->SetFocus();
    }
    Pump();
    ASSERT_EQ(grid_->Focused(), OnGrid);
  }
  // The cells of a column in a colour of their own.
  void ColorColumn(int ACol, TColor Color) {
    for (int row = 0; row < grid_->GetRowCount(); ++row) grid_->Cell(ACol, row)->SetColor(Color);
  }
  void Select(int ACol, int ARow) { grid_->SelectCell(ACol, ARow, {}, true, false); }
  void Repaint() {
    grid_->Invalidate();
    Pump();
  }
  // The colour in the middle of a cell (the cells hold no text).
  COLORREF CellPixel(int ACol, int ARow) {
    const TRect r = grid_->CellRect(ACol, ARow);
    return PixelAt(grid_->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static COLORREF Rgb(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)); }

  TGsGrid* grid_ = nullptr;
  TEdit* other_ = nullptr;
};

TEST_F(GridPaint, HighlightColoursFollowFocusAndOptions) {
  const COLORREF blended = Rgb(Gssharedcommon::TGraphicsProvider::BlendColor(kWhite, clHighlight, 0.25));
  struct Case {
    const char* name;
    bool fullRow;
    TAppearanceOptions appearance;
    bool focused;
    COLORREF selectedCell, sameRow, otherRow;
  };
  const COLORREF white = Rgb(kWhite), selection = Rgb(kSelection), inactive = Rgb(kInactive);
  const Case cases[] = {
      {"cell, focused", false, {aoHideSelection}, true, selection, white, white},
      {"cell, unfocused, hidden", false, {aoHideSelection}, false, white, white, white},
      {"cell, unfocused, shown", false, {}, false, inactive, white, white},
      {"full row, focused", true, {aoHideSelection}, true, selection, selection, white},
      {"full row, unfocused, hidden", true, {aoHideSelection}, false, white, white, white},
      {"full row, unfocused, shown", true, {}, false, inactive, inactive, white},
      {"full row, selected cell indicated", true, {aoIndicateSelectedCell}, true, white, selection, white},
      {"full row, alpha-blended", true, {aoAlphaBlendedSelection}, true, blended, blended, white},
      {"full row, alpha-blended, unfocused", true, {aoAlphaBlendedSelection}, false, inactive, inactive, white},
  };
  MakeGrid(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->SetOptions(c.fullRow ? TGridOptions{goHeader, goSelectFullRow} : TGridOptions{goHeader});
    grid_->SetAppearanceOptions(c.appearance + TAppearanceOptions{aoHideFocus});
    Select(1, 2);
    Focus(c.focused);
    Repaint();
    EXPECT_EQ(CellPixel(1, 2), c.selectedCell);
    EXPECT_EQ(CellPixel(2, 2), c.sameRow);
    EXPECT_EQ(CellPixel(1, 3), c.otherRow);
    // Highlighted text takes the highlight's text colour only while the grid has the focus.
    const bool highlighted = grid_->IsCellHighlighted(2, 2);
    EXPECT_EQ(grid_->GetActualCellFontColor(2, 2),
              highlighted && c.focused ? grid_->HighlightedTextColor() : grid_->Columns()->GetItem(2)->Font()->Color());
  }
}

TEST_F(GridPaint, SortedColumnShadesOnlyUnselectedCells) {
  MakeGrid(5, {goHeader, goSelectFullRow});
  ColorColumn(0, static_cast<TColor>(0x00FFFF));
  grid_->Columns()->GetItem(1)->SetSorted(true);
  Select(0, 2);
  Focus(true);
  grid_->SetSortedStyle(soDarker);
  Repaint();
  EXPECT_EQ(CellPixel(1, 0), RGB(0xF4, 0xF4, 0xF4));
  EXPECT_EQ(CellPixel(1, 2), Rgb(kSelection));
  EXPECT_EQ(CellPixel(2, 0), Rgb(kWhite));
  // Shading follows the column: a column that is not sorted keeps its own colour.
  EXPECT_EQ(CellPixel(0, 0), RGB(0xFF, 0xFF, 0x00));

  ColorColumn(1, static_cast<TColor>(0x00FFFF));
  grid_->SetSortedStyle(soWhite);
  Repaint();
  EXPECT_EQ(CellPixel(1, 0), Rgb(kWhite));
  EXPECT_EQ(CellPixel(1, 2), Rgb(kSelection));
}

TEST_F(GridPaint, FramedLinesAreBlackAtTheLastRowAndTheRightmostColumn) {
  MakeGrid(3, {goHeader, goGrid});
  grid_->SetGridLinesStyle(lsFramed);
  Repaint();
  const COLORREF lines = Rgb(grid_->GridLinesColor()), black = RGB(0, 0, 0);
  const TRect first = grid_->CellRect(0, 0), last = grid_->CellRect(2, 2), below = grid_->CellRect(2, 3);
  EXPECT_EQ(PixelAt(grid_->Handle(), first.left + 5, first.bottom), lines);
  EXPECT_EQ(PixelAt(grid_->Handle(), first.left + 5, last.bottom), black);
  EXPECT_EQ(PixelAt(grid_->Handle(), first.right - 1, first.top + 5), lines);
  EXPECT_EQ(PixelAt(grid_->Handle(), last.right - 1, first.top + 5), black);
  EXPECT_EQ(PixelAt(grid_->Handle(), last.right - 1, last.top + 5), black);
  // Past the data the frame is over: the empty cells have ordinary lines.
  EXPECT_EQ(PixelAt(grid_->Handle(), below.right - 1, below.top + 5), lines);
  EXPECT_EQ(PixelAt(grid_->Handle(), below.left + 5, below.bottom), lines);
}

TEST_F(GridPaint, EmptyGridShowsItsCaptionAndEmptyCells) {
  MakeGrid(0, {goHeader, goGrid, goIndicator});
  grid_->SetCaption("No packages");
  Repaint();
  HWND h = grid_->Handle();
  const TRect body = grid_->GetBodyRect();
  const COLORREF lines = Rgb(grid_->GridLinesColor()), white = Rgb(kWhite);
  // Empty cells of RowSize with their lines, right of the caption.
  EXPECT_EQ(PixelAt(h, 240, body.top + 16), lines);
  EXPECT_EQ(PixelAt(h, 240, body.top + 33), lines);
  EXPECT_EQ(PixelAt(h, 240, body.top + 20), white);
  // The caption: nothing in the four rows under the body top, ink below them, centred on the client width.
  grid_->Canvas()->Font()->Assign(grid_->Font());
  const int textHeight = grid_->Canvas()->TextHeight("No packages");
  int firstInkRow = -1, left = grid_->ClientWidth(), right = -1;
  for (int y = body.top; y < body.top + 4 + textHeight; ++y) {
    for (int x = body.left; x < grid_->ClientWidth(); ++x) {
      const COLORREF c = PixelAt(h, x, y);
      if (c == white || c == lines) continue;
      if (firstInkRow < 0) firstInkRow = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(firstInkRow, body.top + 4);
  EXPECT_LE(firstInkRow, body.top + 7);
  const int centre = (body.left + grid_->ClientWidth()) / 2;
  EXPECT_NEAR((left + right) / 2, centre, 3);
  // The indicator cells show no marker: nothing as dark as the marker triangle in the indicator column.
  for (int y = body.top; y < grid_->ClientHeight(); ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_NE(PixelAt(h, x, y), Rgb(clWindowText)) << x << "," << y;
  }

  // With lines only for the active rows, the empty body has none.
  grid_->SetCaption("");
  grid_->SetGridLinesStyle(lsActiveRows);
  Repaint();
  for (int y = body.top; y < grid_->ClientHeight(); y += 3) {
    for (int x = body.left; x < body.right; x += 3) ASSERT_EQ(PixelAt(h, x, y), white) << x << "," << y;
  }
}

TEST_F(GridPaint, RepaintingOneCellPreparesOnlyThatCell) {
  MakeGrid(5, {goHeader, goGrid});
  std::vector<TPoint> colored;
  grid_->OnCellColoring = [&](TObject*, int ACol, int ARow, TColor&, TColor&, TCellState) {
    colored.push_back(TPoint{ACol, ARow});
  };
  Repaint();
  EXPECT_GT(colored.size(), 3u * 8u);  // the data cells and the empty ones below them
  colored.clear();
  const RECT r = grid_->CellRect(1, 3);
  InvalidateRect(grid_->Handle(), &r, FALSE);
  Pump();
  ASSERT_EQ(colored.size(), 1u);
  EXPECT_EQ(colored[0].x, 1);
  EXPECT_EQ(colored[0].y, 3);
}

TEST_F(GridPaint, CellUnderAnOpenEditorIsPaintedAroundIt) {
  grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
  for (int i = 0; i < 3; ++i) {
    TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), "");
    column->SetWidth(80);
    column->SetEditing(true);
  }
  grid_->AddRow(5);
  TColor color = static_cast<TColor>(0x0000FF);
  grid_->OnCellColoring = [&](TObject*, int, int, TColor& CellColor, TColor&, TCellState) { CellColor = color; };
  Pump();
  grid_->SetFocus();
  Repaint();
  const TRect cell = grid_->CellRect(1, 2);
  HWND h = grid_->Handle();
  ASSERT_EQ(PixelAt(h, cell.left + 10, cell.top + 8), RGB(0xFF, 0, 0));
  grid_->EditCell(1, 2, "");
  ASSERT_TRUE(grid_->GetEditing());
  color = static_cast<TColor>(0xFF0000);
  Repaint();
  // The editor's rectangle less a pixel on every side (two on the right) is never painted in the cell's colour.
  EXPECT_NE(PixelAt(h, cell.left + 1, cell.top + 1), RGB(0, 0, 0xFF));
  EXPECT_NE(PixelAt(h, cell.left + 40, cell.top + 8), RGB(0, 0, 0xFF));
  EXPECT_NE(PixelAt(h, cell.right - 3, cell.bottom - 2), RGB(0, 0, 0xFF));
  // Its border and the cells around are painted.
  EXPECT_EQ(PixelAt(h, cell.left, cell.top + 8), RGB(0, 0, 0xFF));
  EXPECT_EQ(PixelAt(h, cell.right - 2, cell.top + 8), RGB(0, 0, 0xFF));
  EXPECT_EQ(PixelAt(h, cell.left + 10, cell.top), RGB(0, 0, 0xFF));
  EXPECT_EQ(PixelAt(h, cell.left + 10, cell.bottom - 1), RGB(0, 0, 0xFF));
  EXPECT_EQ(CellPixel(0, 2), RGB(0, 0, 0xFF));
}

TEST_F(GridPaint, HeadersAndFootersRaiseTheirCustomDrawEvents) {
  MakeGrid(2, {goHeader, goFooter, goIndicator});
  grid_->Columns()->GetItem(1)->SetVisible(false);
  std::vector<std::pair<int, TRect>> headers, footers;
  grid_->OnCustomDrawHeader = [&](TObject*, int Index, const TRect& R) { headers.push_back({Index, R}); };
  grid_->OnCustomDrawFooter = [&](TObject*, int Index, const TRect& R) { footers.push_back({Index, R}); };
  Repaint();
  ASSERT_EQ(headers.size(), 2u);
  ASSERT_EQ(footers.size(), 2u);
  EXPECT_EQ(headers[0].first, 0);
  EXPECT_EQ(headers[1].first, 2);
  EXPECT_EQ(footers[1].first, 2);
  TRect header, footer;
  grid_->Columns()->GetItem(2)->GetMemberRect(ckHeader, header);
  grid_->Columns()->GetItem(2)->GetMemberRect(ckFooter, footer);
  EXPECT_EQ(headers[1].second, header);
  EXPECT_EQ(footers[1].second, footer);
  // The corner boxes: a button over the header's corner, the footer's raised cell in the button face.
  EXPECT_NE(PixelAt(grid_->Handle(), 6, 9), Rgb(clWindow));
  EXPECT_EQ(PixelAt(grid_->Handle(), 6, grid_->GetFooterRect().top + 10), Rgb(clBtnFace));
}

TEST_F(GridPaint, SlidesShowTheirFrameCaptionsAndTheBodyBelow) {
  MakeGrid(3);
  TGsCustomColumn* column = grid_->Columns()->GetItem(0);
  column->SlideBounds()->SetLeft(8);
  column->SlideBounds()->SetTop(20);
  column->SlideBounds()->SetWidth(100);
  column->SlideBounds()->SetHeight(16);
  column->SetSlideCaption("Name");
  grid_->Columns()->GetItem(1)->SetVisible(false);
  grid_->Columns()->GetItem(2)->SetVisible(false);
  grid_->SetSlideSize(40);
  grid_->SetGridStyle(gsSlides);
  Select(0, 1);
  HWND h = grid_->Handle();
  const int top = grid_->GetBodyRect().top;
  const COLORREF white = Rgb(kWhite);
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    Focus(focused);
    Repaint();
    // The selected slide's two frames, in the selection colour of the focus state.
    const COLORREF frame = Rgb(focused ? kSelection : kInactive);
    EXPECT_EQ(PixelAt(h, 1, top + 40 + 1), frame);
    EXPECT_EQ(PixelAt(h, 2, top + 40 + 2), frame);
    EXPECT_EQ(PixelAt(h, 250, top + 80 - 3), frame);
    EXPECT_EQ(PixelAt(h, 3, top + 40 + 3), white);
    // The other slides and the body below the last one are in the grid's colour.
    EXPECT_EQ(PixelAt(h, 1, top + 1), white);
    EXPECT_EQ(PixelAt(h, 150, top + 3 * 40 + 5), white);
  }
  // The caption sits over the cell, left-aligned two pixels in, and ends two pixels above it.
  int ink = 0;
  for (int y = top + 2; y < top + 20; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (PixelAt(h, x, y) == white) continue;
      ++ink;
      EXPECT_GE(x, 8 + 2);
      EXPECT_LT(y, top + 20 - 2);
    }
  }
  EXPECT_GT(ink, 10);
}

}  // namespace
