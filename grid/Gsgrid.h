#pragma once
// The grid control's core as far as its cells, store and columns lean on it: the options and sizes that place
// the header, input row, body and footer, the owned column collection, the rectangles the columns lay
// themselves out in, the repaint of one column's strip, and the colours a cell asks for.
#include <array>

#include "controls/Gsscrollcontrol.h"
#include "grid/Gscellclasses.h"
#include "grid/columns/Gscolumns.h"

enum TGridOption {
  goCanHideColumn,
  goDisableColumnMoving,
  goDisableKeys,
  goEscClearEdit,
  goFooter,
  goGrid,
  goHeader,
  goIndicator,
  goInput,
  goLockFixedCols,
  goMultiSelect,
  goRowResizing,
  goRowMoving,
  goSecondClickEdit,
  goSelectFullRow,
  goUseDefaultValues,
  goInplaceEditEvents
};
using TGridOptions = Set<TGridOption>;

enum TAppearanceOption {
  ao3DGridLines,
  aoAlphaBlendedSelection,
  aoBoldTextSelection,
  aoDontFillCells,
  aoHideFocus,
  aoHideSelection,
  aoHighlightSlideCells,
  aoHintMarks,
  aoIndicateSelectedCell,
  aoIndicateSortedColumn
};
using TAppearanceOptions = Set<TAppearanceOption>;

enum TGridStyle { gsReport, gsSlides };
enum TGridLinesStyle { lsNormal, lsActiveHorzOnly, lsActiveRows, lsFramed, lsHorizontalOnly, lsVerticalOnly };
enum TGridLinePosition { lpLeft, lpTop, lpRight, lpBottom, lpTopBottom };

class TGsCustomGridControl : public Gsscrollcontrol::TGsScrollControl, public TCellGridLink, public TColumnsGridLink {
 public:
  explicit TGsCustomGridControl(TComponent* AOwner);
  ~TGsCustomGridControl() override;

  // ---- State ----
  TGsColumns* Columns() const { return columns_; }
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions Value);
  TAppearanceOptions AppearanceOptions() const { return appearanceOptions_; }
  void SetAppearanceOptions(TAppearanceOptions Value);
  TGridStyle GridStyle() const { return gridStyle_; }
  void SetGridStyle(TGridStyle Value);
  TGridLinesStyle GridLinesStyle() const { return gridLinesStyle_; }
  void SetGridLinesStyle(TGridLinesStyle Value);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int Value);
  int HeaderSize() const { return headerSize_; }
  void SetHeaderSize(int Value);
  int FooterSize() const { return footerSize_; }
  void SetFooterSize(int Value);
  int InputSize() const { return inputSize_; }
  void SetInputSize(int Value);
  void SetSelectedColumn(int Value) { selectedColumn_ = Value; }
  void SetPressedHeaderColumn(TGsCustomColumn* Value) { pressedHeaderColumn_ = Value; }
  void SetHoverHeaderColumn(TGsCustomColumn* Value) { hoverHeaderColumn_ = Value; }
  int GetGridSpace(TGridLinePosition Position) const { return gridSpace_[Position]; }
  void RecalculateGridSpace();
  // The horizontal scroll bar's position: how far the scrolled columns are moved left.
  int HorzPos() const;

  // ---- Update control ----
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }

  // ---- Geometry ----
  TRect GetBodyRect() override;
  TRect GetHeaderRect() override;
  TRect GetFooterRect() override;
  TRect GetInputRect() override;
  int GetInnerWidth() override;
  int GetIndicatorWidth() const { return options_.Contains(goIndicator) ? 12 : 0; }

  // ---- Refresh ----
  void RefreshArea(TGridArea Area);
  void RefreshColumn(TGsCustomColumn* Column, TGridArea Area) override;

  // ---- What a cell asks ----
  TColor GetActualCellColor(int ACol, int ARow) override;
  TColor GetActualCellFontColor(int ACol, int ARow) override;
  bool IsCellHighlighted(int ACol, int ARow) override;
  virtual TColor GetCellColor(int ACol, int ARow);

  // ---- What the columns ask ----
  TGsColumns* GetColumns() override { return columns_; }
  TColor GetGridColor() override { return Color(); }
  TFont* GetGridFont() override { return Font(); }
  TCursor GetGridCursor() override { return Cursor(); }
  bool HasIndicator() override { return options_.Contains(goIndicator); }
  int GetHorzPosition() override { return HorzPos(); }
  int GetGridClientHeight() override { return ClientHeight(); }
  int GetHeaderSize() override { return headerSize_; }
  int SelectedColumn() override { return selectedColumn_; }
  TGsCustomColumn* PressedHeaderColumn() override { return pressedHeaderColumn_; }
  TGsCustomColumn* HoverHeaderColumn() override { return hoverHeaderColumn_; }
  void SetOnUpdateColumns(const TNotifyEvent& Handler) override { onUpdateColumns_ = Handler; }

 protected:
  // Raises the column-update hook: the collection recomputes its left edges.
  virtual void DoUpdateColumns();

 private:
  // The rectangle of an area; the client rectangle for gaNone.
  TRect GetAreaRect(TGridArea Area);
  // Redraw-invalidates Rect when the window exists.
  void RedrawRect(const TRect& Rect);
  // Height of the input row and of the footer strip, grid line included.
  int InputStripHeight() const;
  int FooterStripHeight() const;

  TGsColumns* columns_;  // a component owned by the grid
  TAppearanceOptions appearanceOptions_{aoHideSelection, aoHighlightSlideCells};
  TGridOptions options_{goHeader};
  TGridStyle gridStyle_ = gsReport;
  TGridLinesStyle gridLinesStyle_ = lsNormal;
  std::array<int, 5> gridSpace_{};
  int fixedCols_ = 0;
  int footerSize_ = 18;
  int headerSize_ = 18;
  int inputSize_ = 16;
  int selectedColumn_ = 0;
  TGsCustomColumn* pressedHeaderColumn_ = nullptr;
  TGsCustomColumn* hoverHeaderColumn_ = nullptr;
  int updateCount_ = 0;
  TNotifyEvent onUpdateColumns_;
};
