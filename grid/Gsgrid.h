#pragma once
// The grid control in three layers:
//  - TGsCustomGridControl: state and options, geometry and scroll ranges, painting of the report and slides
//    views, selection and keyboard moves, refresh and update control, best fit, the column notifications and
//    every event raiser. It holds no data: the data questions are virtual and answer "no rows" here.
//  - TGsCustomGrid: mouse and keyboard input, hit tests, cursors and the window messages.
//  - TGsGrid: the cell store, cell access, row operations, sorting, footers and the row tree.
//
// Bodies by concern: Gsgrid.cpp (state, setters, border and theme), Gsgrid_geometry.cpp, Gsgrid_refresh.cpp
// (refresh, update control, best fit, column notifications, raisers), Gsgrid_paint.cpp, Gsgrid_select.cpp,
// Gsgrid_edit.cpp (in-place editing and the input row), Gsgrid_input.cpp (TGsCustomGrid's press, move,
// release, keys, wheel), Gsgrid_messages.cpp, Gsgrid_hints.cpp (hints, incremental search, formulas),
// Gsgrid_drag.cpp (column and row dragging and resizing), Gsgrid_rows.cpp (TGsGrid), Gsgrid_tree.cpp (row tree,
// visibility, heights), Gsgrid_io.cpp (save and load), Gsgrid_export.cpp (HTML and XML).
//
// The data side, in units of their own that the control uses:
//  - the cell store, a list of cells per column and a record per row kept in step, and the count of visible
//    rows: Gscells.h (Gscells.cpp; the column sort in Gscells_sort.cpp); its typed cells and row records:
//    Gscellclasses.h
//  - GUID columns, and virtual columns whose cells hold nothing and ask their column for every value:
//    Gsvirtualcolumn.h
//  - columns/: the collection in index and display order (Gscolumns.h); one column with its header and footer
//    parts (Gscolumn.h; Gscolumn_parts.cpp, Gscolumn_state.cpp); the column kinds (Gscolumnkinds.h;
//    Gscolumnkinds_popup.cpp for the kinds with a button or drop-down editor); the cell painters and in-cell
//    handlers (Gscolumndisplay.h; Gscolumndisplay_graphic.cpp, Gscolumndisplay_links.cpp); the painters of all
//    that is not a cell (Gsstyledisplay.h); the enumerations the store reads (ColumnTypes.h)
//  - what a dragged column header shows: Gsgriddrag.h
#include <array>
#include <memory>

#include "controls/Gsscrollcontrol.h"
#include "grid/Gscellclasses.h"
#include "grid/Gscells.h"
#include "grid/columns/Gscolumns.h"
#include "grid/columns/Gsstyledisplay.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Variants.h"

class TColumnDragBox;
class TDragArrow;
class THintWindow;
class TTimer;

// ---- Enumerations and sets ---------------------------------------------------------------------------------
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
enum THeaderStyle { hsAuto, hsFlatBorders, hsOffice2007, hsOffice2010, hsOldStyle, hsOutlook, hsVista };
enum TSortedStyle { soDefault, soDarker, soWhite };
enum TSelectionMoveDirection { mdNone, mdUp, mdDown, mdLeft, mdRight };
enum TInputEnterMode { imAllways, imEditing };
enum THomeEndBehaviour { hebTopBottom, hebLeftRight };
enum TBestFitMode { bfBoth, bfCells, bfHeader };
enum TMoveSelectionKey { mkUndefined, mkArrows, mkTab, mkEnter };

enum TGridStateItem {
  gtColumnResizing,
  gtColumnHeaderDown,
  gtColumnMoving,
  gtEdit,
  gtEditorMoving,
  gtIndicatorMouseDown,
  gtInput,
  gtMultiSelect,
  gtRolling,
  gtRowMoving,
  gtHorzScrolling,
  gtUpdating
};
using TGridState = Set<TGridStateItem>;

enum TCellStateItem { csBoldTextSelection, csEmpty, csFocused, csSelected };
using TCellState = Set<TCellStateItem>;
enum TSlideStateItem { stFocused, stSelected };
using TSlideState = Set<TSlideStateItem>;

// What OnDataChange reports; the index is the row or column concerned (-1 for cleared rows).
enum TDataChange {
  dcRowAdded,
  dcRowInserted,
  dcRowDeleted,
  dcChildRowAdded,
  dcRowsCleared,
  dcColumnAdded,
  dcColumnInserted,
  dcColumnDeleted
};

// What the grid's hint window shows.
enum THintPosition { hpNone, hpFooter, hpHeader, hpTextFit, hpCellHint };
// How Locate and FindText compare, which rows they look at and where FindText starts.
enum TSearchOption { soCaseInsensitive, soContinueFromTop, soFromSelected, soSearchInvisible, soExactMatch };
using TSearchOptions = Set<TSearchOption>;

enum TChildRowPosition { crFirst, crLast };

// What SaveToHtml writes besides the visible rows.
enum TGsHtmlSaveSetting { hsAllRows, hsCreateStyleSheet, hsSaveHeaders, hsSaveFooter, hsSaveCaption };
using TGsHtmlSaveSettings = Set<TGsHtmlSaveSetting>;
using Gsclasses::TEncodingKind;
using enum Gsclasses::TEncodingKind;
using Gsclasses::TUniEncoding;
using enum Gsclasses::TUniEncoding;

// ---- Events ------------------------------------------------------------------------------------------------
using TGsCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;
using TGsColumnEvent = TEvent<void(TObject* Sender, int ACol)>;
using TGsAcceptEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& Accept)>;
using TGsCellTextEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const String& Value)>;
using TGsCellVarTextEvent = TEvent<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TGsEditAcceptEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const String& Value, bool& Accept)>;
using TGsEndEditingEvent = TEvent<void(TObject* Sender, int ACol, int ARow, String& Value, bool& Accept)>;
using TGsCellColoringEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, TColor& CellColor, TColor& GridColor, TCellState CellState)>;
using TGsCellShowingEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& Showing)>;
using TGsRowHeightEvent = TEvent<void(TObject* Sender, int Index, int Height)>;
using TGsMeasuringRowHeightEvent = TEvent<void(TObject* Sender, int Index, int& RowHeight)>;
using TGsFooterValueEvent = TEvent<void(TObject* Sender, int ACol, double& Value)>;
using TGsColumnMoveEvent = TEvent<void(TObject* Sender, int ACol, int FromPos, int ToPos)>;
using TGsCustomDrawCellEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, const TRect& CellRect, TCellState CellState)>;
using TGsCustomDrawPartEvent = TEvent<void(TObject* Sender, int Index, const TRect& Rect)>;
using TGsDataChangeEvent = TEvent<void(TObject* Sender, TDataChange AChangeType, int AIndex)>;
using TGsDrawCellBackgroundEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const TRect& CellRect,
                                               TCellState CellState, bool& DefaultDrawing)>;
using TGsInputAcceptEvent = TEvent<void(TObject* Sender, bool& Accept)>;
using TGsRowMoveEvent = TEvent<void(TObject* Sender, int FromPos, int ToPos, bool& Accept)>;
using TGsAfterRowMoveEvent = TEvent<void(TObject* Sender, int FromPos, int ToPos)>;
using TGsSelectionMoveEvent = TEvent<void(TObject* Sender, int& ACol, int ARow, TMoveSelectionKey Key)>;
using TGsSlideColoringEvent =
    TEvent<void(TObject* Sender, int Index, TColor& SlideColor, TColor& GridColor, TSlideState SlideState)>;
using TGsSortColumnEvent = TEvent<void(TObject* Sender, int ACol, bool Ascending)>;
using TCellFormatingEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle, TCellState CellState)>;
using TGsRowExpandEvent = TEvent<void(TObject* Sender, int ARow)>;

// ---- TGsCustomGridControl ----------------------------------------------------------------------------------
class TGsCustomGridControl : public Gsscrollcontrol::TGsScrollControl, public TCellGridLink, public TColumnsGridLink {
 public:
  explicit TGsCustomGridControl(TComponent* AOwner);
  ~TGsCustomGridControl() override;

  // ---- State (Gsgrid.cpp) ----
  TGsColumns* Columns() const { return columns_; }
  TAppearanceOptions AppearanceOptions() const { return appearanceOptions_; }
  void SetAppearanceOptions(TAppearanceOptions Value);
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  TStyleDisplay* StyleDisplay() const { return styleDisplay_; }
  TPoint EditingCell() const { return editingCell_; }
  bool EnableVisualStyles() const { return enableVisualStyles_; }
  void SetEnableVisualStyles(bool Value);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int Value);
  int FooterSize() const { return footerSize_; }
  void SetFooterSize(int Value);
  int SelectionAnchor() const { return selectionAnchor_; }
  TColor GridLinesColor() const { return gridLinesColor_; }
  void SetGridLinesColor(TColor Value);
  TGridLinesStyle GridLinesStyle() const { return gridLinesStyle_; }
  void SetGridLinesStyle(TGridLinesStyle Value);
  TGridStyle GridStyle() const { return gridStyle_; }
  void SetGridStyle(TGridStyle Value);
  int HeaderSize() const { return headerSize_; }
  void SetHeaderSize(int Value);
  THeaderStyle HeaderStyle() const { return headerStyle_; }
  void SetHeaderStyle(THeaderStyle Value);
  bool HideScrollBar() const { return hideScrollBar_; }
  void SetHideScrollBar(bool Value);
  TColor HighlightedTextColor() const { return highlightedTextColor_; }
  void SetHighlightedTextColor(TColor Value);
  TColor InactiveSelectionColor() const { return inactiveSelectionColor_; }
  void SetInactiveSelectionColor(TColor Value);
  TGsCustomEdit* InplaceEdit() const { return inplaceEdit_; }
  bool EditorTextUpdating() const { return editorTextUpdating_; }
  int InputEditColumn() const { return inputEditColumn_; }
  bool InputSelected() const { return inputSelected_; }
  int InputSize() const { return inputSize_; }
  void SetInputSize(int Value);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  int RowSize() const { return rowSize_; }
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor Value);
  TSelectionMoveDirection SelectionMoveDirection() const { return selectionMoveDirection_; }
  void SetSelectionMoveDirection(TSelectionMoveDirection Value) { selectionMoveDirection_ = Value; }
  TSlideOptions SlidesOptions() const { return slidesOptions_; }
  void SetSlideOptions(TSlideOptions Value);
  TColor SlideSelectionColor() const { return slideSelectionColor_; }
  void SetSlideSelectionColor(TColor Value);
  int SlideSize() const { return slideSize_; }
  void SetSlideSize(int Value);
  TGsCustomColumn* SortedColumn() const { return sortedColumn_; }
  TSortedStyle SortedStyle() const { return sortedStyle_; }
  void SetSortedStyle(TSortedStyle Value);
  int UpdateCount() const { return updateCount_; }
  const String& Version() const { return version_; }
  void SetVersion(const String& Value);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool Value) { wantReturns_ = Value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool Value) { wantTabs_ = Value; }
  TColor SlideCaptionColor() const { return slideCaptionColor_; }
  void SetSlideCaptionColor(TColor Value);
  TInputEnterMode InputEnterMode() const { return inputEnterMode_; }
  void SetInputEnterMode(TInputEnterMode Value) { inputEnterMode_ = Value; }
  THomeEndBehaviour HomeEndBehaviour() const { return homeEndBehaviour_; }
  void SetHomeEndBehaviour(THomeEndBehaviour Value) { homeEndBehaviour_ = Value; }
  bool TabLeaveControl() const { return tabLeaveControl_; }
  void SetTabLeaveControl(bool Value) { tabLeaveControl_ = Value; }
  int TopRow() const { return topRow_; }
  int FirstVisibleRow() const { return firstVisibleRow_; }
  int LastVisibleRow() const { return lastVisibleRow_; }
  TGridState GridState() const { return gridState_; }
  int LastPaintedRow() const { return lastPaintedRow_; }
  TPoint DownCell() const { return downCell_; }
  HTHEME HeaderTheme() const { return headerTheme_; }
  // The horizontal scroll bar's position: how far the scrolled columns are moved left.
  int HorzPos() const;

  TGsCustomColumn* GetColumnByName(const String& Name) const;
  // Cells addressed by "First", "Last", "Selected", a column's name or a number.
  String GetCellsByName(const Variant& ACol, const Variant& ARow);
  // The CellsByName property: a reference that reads and writes one cell.
  class TCellByName {
   public:
    TCellByName(TGsCustomGridControl* Grid, Variant ACol, Variant ARow) : grid_(Grid), col_(ACol), row_(ARow) {}
    operator String() const { return grid_->GetCellsByName(col_, row_); }
    TCellByName& operator=(const String& Value) {
      grid_->SetCellsByName(col_, row_, Value);
      return *this;
    }

   private:
    TGsCustomGridControl* grid_;
    Variant col_, row_;
  };
  TCellByName CellsByName(const Variant& ACol, const Variant& ARow) { return TCellByName(this, ACol, ARow); }
  void SetCellsByName(const Variant& ACol, const Variant& ARow, const String& Value);
  // The column and row a pair of variant indexes names; raises with the texts of CellsByName.
  TPoint GetCellByVariant(const Variant& ACol, const Variant& ARow);
  bool GetEditing() const { return gridState_.Contains(gtEdit); }
  bool GetMultiSelect() const { return options_.Contains(goMultiSelect) && options_.Contains(goSelectFullRow); }
  // The keys move between rows only: the row is selected whole, and no cell of it is shown as the selected one.
  bool SelectsWholeRows() const {
    return !inputSelected_ && options_.Contains(goSelectFullRow) &&
           !appearanceOptions_.Contains(aoIndicateSelectedCell);
  }
  void SetMultiSelected();
  void SetRowCount(int Value);
  void RedrawBorder();
  void RecreateStyleDisplay();
  int GetFixedWidth() const;
  // The columns are streamed as the grid's children.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  // ---- Data questions (TGsGrid answers them; here: no rows) ----
  virtual void CellsScrolled(int Count);
  virtual void CompleteEdit(int ACol, int ARow, const String& Value);
  virtual bool CanEdit();
  virtual bool CanSelectCell(int ACol, int ARow);
  virtual void GetCellInfo(int ACol, int ARow, TCellInfo& Info);
  virtual String GetCells(int ACol, int ARow);
  virtual String GetDrawText(int ACol, int ARow);
  virtual String GetHintText(int ACol, int ARow);
  virtual int GetFirstVisibleRow();
  virtual int GetLastVisibleRow();
  virtual int GetRowCount();
  virtual int GetRowHeight(int ARow);
  virtual int GetRowImageIndex(int ARow);
  virtual int GetRowLevel(int ARow);
  virtual bool GetRowVisible(int ARow);
  virtual bool GetSelected(int ARow);
  virtual int GetSelectedCount();
  virtual int GetSelectedRow();
  virtual int GetVisibleRows();
  virtual bool IntegralHeight();
  // The heights and number of the rows in [FromRow, ToRow) (all within the data) that take room: visible and
  // higher than 0. False when the grid keeps no sums for them; the geometry then walks the rows.
  virtual bool GetRowSpan(int FromRow, int ToRow, int& Pixels, int& Rows);
  virtual void ApplyCellFormating(int ACol, int ARow, const String& Value, TCellState CellState);
  virtual void GridStyleChanged();
  virtual void SetActiveRow(int ARow);
  virtual void SetCells(int ACol, int ARow, const String& Value);
  virtual void SetRowHeight(int Index, int Height);
  virtual void SetRowSize(int Value);
  virtual void SetRowVisible(int ARow, bool Visible);
  virtual void SetSelected(int ARow, bool Value);
  virtual void SetSelectedRow(int ARow);
  virtual int AddRow(int Count);
  virtual void CalculateFooter(bool VisibleOnly);
  virtual void ClearRows();
  void ClearSelection();
  virtual void DeleteRow(int ARow);
  virtual void InsertRow(int ARow);
  virtual void MoveRow(int FromPos, int ToPos);
  virtual void SelectRange(int FromRow, int ToRow, bool Value);
  virtual void SwapRows(int Row1, int Row2);

  // ---- Save and load (Gsgrid_io.cpp) ----
  // Loaders refuse input of more bytes than this before reading any, and of more rows than this before the rows
  // change (a row takes some hundred bytes of memory, a line end one byte).
  static constexpr Int64 MaxLoadBytes = 64 * 1024 * 1024;
  static constexpr int MaxLoadRows = 1000000;
  virtual String GetTextStr(char Delimiter);
  void SetTextStr(const String& Value, char Delimiter);
  void SaveToStream(TStream* Stream, char Delimiter);
  void LoadFromStream(TStream* Stream);
  void SaveToTextFile(const String& FileName, char16_t Separator, char16_t LineBreakChar, TEncodingKind Encoding);
  void LoadFromTextFile(const String& FileName, char16_t Separator, char16_t LineBreakChar);
  void SaveToIniFile(const String& FileName, TCustomIniFile* IniFile, const String& Section);
  void LoadFromIniFile(const String& FileName, TCustomIniFile* IniFile, const String& Section);
  void SaveToIni(const String& FileName, const String& Section);
  void LoadFromIni(const String& FileName, const String& Section);
  void SaveToRegistry(const String& Key, const String& Section, HKEY RootKey);
  void LoadFromRegistry(const String& Key, const String& Section, HKEY RootKey = HKEY_CURRENT_USER);

  // ---- Export (Gsgrid_export.cpp) ----
  void SaveToHtml(const String& FileName, TGsHtmlSaveSettings Settings);
  void SaveToXMLFile(const String& FileName, TUniEncoding Encoding);

  // ---- Geometry (Gsgrid_geometry.cpp) ----
  TRect GetBodyRect() override;
  TRect GetHeaderRect() override;
  TRect GetFooterRect() override;
  TRect GetInputRect() override;
  TRect GetInputCellRect(int ACol);
  TRect GetIndicatorRect();
  TRect GetScrollRect();
  // Right is left as the caller passed it.
  void GetFixedColumnsRect(TRect& Rect);
  TRect GetCaptionRect();
  TRect GetEditingRect();
  TRect GetRowRect(int ARow);
  int GetRowTop(int ARow);
  bool RowStartsBelowClient(int ARow);
  // Rows the geometry has stepped over one by one, to find tops or to grow its sums: a row far below the view
  // is found without any. For tests and benchmarks.
  int RowSteps() const { return rowSteps_; }
  TRect GetSlideRect(int ARow);
  int GetSlideTop(int ARow);
  virtual void GetCellRect(int ACol, int ARow, TRect& Rect);
  TRect CellRect(int ACol, int ARow) {
    TRect r;
    GetCellRect(ACol, ARow, r);
    return r;
  }
  int GetCellTop(int ACol, int ARow);
  int GetActualRowHeight(int ARow);
  int GetGridSpace(TGridLinePosition Position) const { return gridSpace_[Position]; }
  // Pixels taken by grid lines, by position.
  const std::array<int, 5>& GridSpace() const { return gridSpace_; }
  void RecalculateGridSpace();
  void ExcludeGrid(TRect& Rect) const;
  int GetInnerWidth() override;
  int GetIndicatorWidth() const { return options_.Contains(goIndicator) ? 12 : 0; }
  int GetVisibleCount(bool IncludeAbove);
  int GetLastRow();
  int GetLastRowInView(int Count);
  int LastRowInView() { return GetLastRow(); }
  int GetRowsInRange(int Row1, int Row2);
  bool IsRowInView(int ARow);
  int GetFirstVisible(int FromRow);
  int GetLastVisible(int FromRow);
  bool CellBounds(int ACol, int ARow);
  bool RowExist(int ARow);
  void GetHorzClipRect() {}
  virtual int GetHorzMax();
  virtual int GetVertMax();
  virtual void UpdateHorzScrollBar();
  virtual void UpdateVertScrollBar();

  // ---- Painting (Gsgrid_paint.cpp) ----
  TColor GetActualCellColor(int ACol, int ARow) override;
  TColor GetActualCellFontColor(int ACol, int ARow) override;
  bool IsCellHighlighted(int ACol, int ARow) override;
  virtual TColor GetCellColor(int ACol, int ARow);
  virtual void GetCellHint(int ACol, int ARow, String& Hint);
  TCellState GetCellState(int ACol, int ARow);
  // The window has the focus, or an attached in-place editor has it.
  virtual bool Focused();

  // ---- Selection (Gsgrid_select.cpp) ----
  int SelectedRow() const { return selectedRow_; }
  // Where the keyboard is: the current row, or while there is none the first row the arrow keys would take;
  // -1 without such a row.
  int KeyboardRow();
  // Repaints the row (or slide) that carries the keyboard's focus mark while no row is current.
  void RefreshKeyboardRow(int row);
  int SelectedColumn() override { return selectedColumn_; }
  virtual void SelectCell(int ACol, int ARow, TShiftState Shift, bool ClearOthers, bool Edit);
  void SetSelectedColumn(int ACol);
  void SetSelectedCell(int ACol, int ARow);
  TPoint GetSelectedCell() const { return TPoint{selectedColumn_, selectedRow_}; }
  void NoSelection();
  void SelectAll();
  virtual void MoveSelectionUp(TShiftState Shift);
  virtual void MoveSelectionDown(TShiftState Shift, bool LeaveAtEnd, bool WrapAtEnd);
  void MoveByRow(bool Down, TShiftState Shift);
  // The row the keyboard is on (the first one, while none is current) becomes the current row.
  void EnterFirstRow(TShiftState Shift);
  void MoveSelectionLeft(TMoveSelectionKey Key);
  void MoveSelectionRight(TMoveSelectionKey Key);
  void MoveSelectionBy(int Delta);
  void MoveToNextCell(bool ByTab);
  void MoveToPrevCell(bool ByTab);
  virtual void SelectFirstRow(TShiftState Shift);
  virtual void SelectLastRow(TShiftState Shift);
  void SelectFirstColumn();
  void SelectLastColumn();
  void ScrollToRow(int ARow);
  void ScrollToColumn(TGsCustomColumn* Column);
  void ScrollRows(int OldTop, int NewTop);
  // A column move by key to Target, and the wrap of Tab to Target's column; OnSelectionMove may change both.
  void MoveToColumn(TGsCustomColumn* Target, TMoveSelectionKey Key);
  void WrapToColumn(TGsCustomColumn* Target, TMoveSelectionKey Key);

  // ---- Editing and the input row (Gsgrid_edit.cpp) ----
  virtual void EditCell(int ACol, int ARow, const String& Value);
  void StartEdit(int ACol, int ARow, char Key);
  void SetEditingCell(TPoint Point) { EditCell(Point.x, Point.y, ""); }
  virtual bool ApplyEditing();
  virtual void EndEditing();
  void RefreshCellEditor();
  void SetInplaceEdit(TGsCustomEdit* Editor);
  virtual void SetInplaceEditEvents();
  void StartInput(int ACol, char Key);
  void InputColumn(TGsCustomColumn* Column, const String& Value);
  virtual void AddRowFromInput();
  void SetInputSelected(bool Value);

  // ---- Update control, refresh, sorting, best fit (Gsgrid_refresh.cpp) ----
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }
  void RefreshArea(TGridArea Area);
  virtual void RefreshCell(int ACol, int ARow);
  void RefreshColumn(TGsCustomColumn* Column, TGridArea Area) override;
  virtual void RefreshColumnSlide(TGsCustomColumn* Column);
  void RefreshFromColumn(TGsCustomColumn* Column);
  void RefreshIndicator(int ARow);
  void RefreshRow(int ARow, bool Inner = false);
  void RefreshRowGrid(int ARow);
  void RefreshSlide(int ARow, bool Inner);
  void RefreshRange(int Row1, int Row2);
  void RefreshRect(const TRect& Rect);
  void RefreshSelectedCells();
  void RefreshSelectedSlides();
  void RefreshVisibleRows(int FromRow, int ToRow);
  void ResetView();
  virtual void SortColumn(TGsCustomColumn* Column, bool Ascending);
  void Resort();
  void BestFitColumn(int ACol, TBestFitMode Mode, bool VisibleOnly);
  void BestFitColumns(TBestFitMode Mode);
  void BestFitRow(int ARow);
  void ExpandColumn(TGsCustomColumn* Column, int Delta, bool HeaderOnly);
  bool CanMoveRow(int FromRow, int ToRow);

  // ---- What the columns ask ----
  TGsColumns* GetColumns() override { return columns_; }
  TColor GetGridColor() override { return Color(); }
  TFont* GetGridFont() override { return Font(); }
  TCursor GetGridCursor() override { return Cursor(); }
  bool HasIndicator() override { return options_.Contains(goIndicator); }
  int GetHorzPosition() override { return HorzPos(); }
  int GetGridClientHeight() override { return ClientHeight(); }
  int GetHeaderSize() override { return headerSize_; }
  TGsCustomColumn* PressedHeaderColumn() override { return pressedHeaderColumn_; }
  TGsCustomColumn* HoverHeaderColumn() override { return hoverHeaderColumn_; }
  void SetOnUpdateColumns(const TNotifyEvent& Handler) override { onUpdateColumns_ = Handler; }
  void SetPressedHeaderColumn(TGsCustomColumn* Value) { pressedHeaderColumn_ = Value; }
  void SetHoverHeaderColumn(TGsCustomColumn* Value) { hoverHeaderColumn_ = Value; }

  // ---- Events ----
  TGsCellTextEvent OnAfterEdit;
  TGsAfterRowMoveEvent OnAfterRowMove;
  TGsColumnEvent OnAfterSort;
  TGsCellVarTextEvent OnApplyCell;
  TGsCellVarTextEvent OnApplyEditText;
  TGsAcceptEvent OnBeforeEdit;
  TGsAcceptEvent OnBeforeSelect;
  TGsCellEvent OnCellClick;
  TGsCellEvent OnCellDblClick;
  TGsCellColoringEvent OnCellColoring;
  TGsCellVarTextEvent OnCellHint;
  TGsCellShowingEvent OnCellShowing;
  TGsCellEvent OnChange;
  TGsRowHeightEvent OnChangeRowHeight;
  TGsFooterValueEvent OnColumnFooterValue;
  TGsFooterValueEvent OnFooterCalculate;
  TGsColumnMoveEvent OnColumnMove;
  TGsColumnEvent OnColumnResize;
  TGsCustomDrawCellEvent OnCustomDrawCell;
  TGsCustomDrawPartEvent OnCustomDrawHeader;
  TGsCustomDrawPartEvent OnCustomDrawFooter;
  TGsDataChangeEvent OnDataChange;
  TGsCellEvent OnDeselectCell;
  TGsDrawCellBackgroundEvent OnDrawCellBackground;
  TGsCellTextEvent OnEdit;
  TGsEditAcceptEvent OnEditAccept;
  TNotifyEvent OnEditEnter;
  TNotifyEvent OnEditExit;
  TGsCellVarTextEvent OnEditText;
  TGsEndEditingEvent OnEndEditing;
  TGsColumnEvent OnFooterClick;
  TGsColumnEvent OnHeaderClick;
  TGsColumnEvent OnHeaderDblClick;
  TGsInputAcceptEvent OnInputAccept;
  TNotifyEvent OnInputAdded;
  TGsColumnEvent OnInputSelectCell;
  TGsCellEvent OnLoadProgress;
  TGsMeasuringRowHeightEvent OnMeasuringRowHeight;
  TNotifyEvent OnPostDraw;
  TGsRowMoveEvent OnRowMove;
  TGsCellEvent OnSelectCell;
  TGsSelectionMoveEvent OnSelectionMove;
  TGsColumnEvent OnSlideChange;
  TGsSlideColoringEvent OnSlideColoring;
  TGsSortColumnEvent OnSortColumn;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  // ---- Creation, border, theme (Gsgrid.cpp) ----
  virtual TGsColumns* GetColumnsClass();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WMThemeChanged(TMessage& Message);
  virtual void PrepareEdit();

  // ---- Geometry ----
  int GetHorzOffset(int OldPos, int NewPos) override;
  int GetVertOffset(int OldPos, int NewPos) override;

  // ---- Painting ----
  void Paint() override;
  virtual void PaintReport();
  virtual void PaintReportParts();
  virtual void PaintReportRows();
  virtual void PaintSlides();
  virtual void PaintSlidesParts();
  virtual void PaintSlidesRows();
  virtual void DrawCell(int ACol, int ARow);
  virtual bool DrawCellData(int ACol, int ARow, TCellState CellState);
  virtual void DrawRowIndicator(int ARow, bool Current, bool Selected);
  virtual bool IsCellEmpty(int ACol, int ARow);
  virtual void SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display);
  void DrawEmptyCell(int ACol, int ARow);
  void DrawGrid(int ACol, int ARow, const TRect& Rect, TColor Color);
  void DrawFocusCell();
  void DrawHeaders();
  void DrawSlideCaption(int ACol, int ARow);
  void SetClipCellRect(const TRect& Rect);
  virtual void DoHeaderDraw(TObject* Sender, int Index, const TRect& Rect);
  virtual void DoFooterDraw(TObject* Sender, int Index, const TRect& Rect);
  // The style display gets the grid's canvas, font and theme state before it draws.
  void PrepareStyleDisplay();
  void ResetClip();
  // A cell's clip: a scrolled column never paints into the fixed columns.
  TRect CellClip(TGsCustomColumn* Column, const TRect& Rect);

  // ---- Editing ----
  void DoEnter() override;
  void DoExit() override;
  void DoCellEditorChange(TObject* Sender);
  void DoCellEditorEnter(TObject* Sender);
  void DoCellEditorExit(TObject* Sender);
  void DoCellEditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void DoCellEditorKeyPress(TObject* Sender, char& Key);
  void DoCellEditorKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  // The conditions to open a cell; closing the open edit first (false when it stays open).
  bool CanOpenEditor(int ACol, int ARow);
  bool CloseForNewEdit();
  void AttachEditor(TGsCustomColumn* Column, int ARow, bool Input);
  // An input cell's editor attached (false when it cannot be), then placed and announced.
  bool OpenInput(int ACol);
  void ShowInput(TPoint Editing);
  // An open editor follows the rows and columns the scroll bars moved.
  void AfterScroll(Gsscrollcontrol::TScrollBarKind Kind) override;

  // ---- Column notifications (Gsgrid_refresh.cpp) ----
  virtual void DoColumnChange(TObject* Sender, TGsCustomColumn* Column, TColumnChangeKind ChangeKind, int Value);
  virtual void DoColumnsRepaint(TObject* Sender, TColumnsOperation Operation, int Value1, int Value2);
  void DoColumnsChange(TObject* Sender, TColumnsOperation Operation, int Value1, int Value2);
  virtual void ColumnsChange(TColumnsOperation Operation, int Value1, int Value2);
  // Raises the column-update hook: the collection recomputes its left edges.
  virtual void DoUpdateColumns();

  // ---- Event raisers (Gsgrid_refresh.cpp) ----
  virtual void DoAfterEdit(int ACol, int ARow, const String& Value);
  virtual void DoAfterRowMove(int FromPos, int ToPos);
  virtual void DoAfterSort(int ACol);
  virtual void DoApplyCell(int ACol, int ARow, String& Value);
  virtual void DoApplyEditText(int ACol, int ARow, String& Value);
  virtual void DoBeforeEdit(int ACol, int ARow, bool& Accept);
  virtual void DoBeforeSelect(int ACol, int ARow, bool& Accept);
  virtual void DoCellClick(int ACol, int ARow);
  virtual void DoCellDblClick(int ACol, int ARow);
  virtual void DoCellColoring(int ACol, int ARow, TColor& CellColor, TColor& GridColor, TCellState CellState);
  virtual void DoCellHint(int ACol, int ARow, String& Value);
  virtual void DoCellShowing(int ACol, int ARow, bool& Showing);
  virtual void DoChange(int ACol, int ARow);
  virtual void DoChangeRowHeight(int Index, int Height);
  virtual void DoColumnFooterValue(int ACol, double& Value);
  virtual void DoFooterCalculate(int ACol, double& Value);
  virtual void DoColumnMove(int ACol, int FromPos, int ToPos);
  virtual void DoColumnResize(int ACol);
  virtual void DoCustomDrawCell(int ACol, int ARow, const TRect& CellRect, TCellState CellState);
  virtual void DoCustomDrawHeader(int Index, const TRect& Rect);
  virtual void DoCustomDrawFooter(int Index, const TRect& Rect);
  virtual void DoDataChange(TDataChange AChangeType, int AIndex);
  virtual void DoDeselectCell(int ACol, int ARow);
  virtual void DoDrawCellBackground(int ACol, int ARow, const TRect& CellRect, TCellState CellState,
                                    bool& DefaultDrawing);
  virtual void DoEdit(int ACol, int ARow, const String& Value);
  virtual void DoEditAccept(int ACol, int ARow, const String& Value, bool& Accept);
  virtual void DoEditEnter();
  virtual void DoEditExit();
  virtual void DoEditText(int ACol, int ARow, String& Value);
  virtual void DoEndEditing(int ACol, int ARow, String& Value, bool& Accept);
  virtual void DoFooterClick(int ACol);
  virtual void DoHeaderClick(int ACol);
  virtual void DoHeaderDblClick(int ACol);
  virtual void DoInputAccept(bool& Accept);
  virtual void DoInputAdded();
  virtual void DoInputSelectCell(int ACol);
  virtual void DoLoadProgress(int ACol, int ARow);
  virtual void DoMeasuringRowHeight(int Index, int& RowHeight);
  virtual void DoPostDraw();
  virtual void DoRowMove(int FromPos, int ToPos, bool& Accept);
  virtual void DoSelectCell(int ACol, int ARow);
  virtual void DoSelectionMove(int& ACol, int ARow, TMoveSelectionKey Key);
  virtual void DoSlideChange(int ACol);
  virtual void DoSlideColoring(int Index, TColor& SlideColor, TColor& GridColor, TSlideState SlideState);
  virtual void DoSortColumn(int ACol, bool Ascending);
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();

  // ---- State the layers above work on ----
  TGsColumns* columns_;  // a component owned by the grid
  TAppearanceOptions appearanceOptions_{aoHideSelection, aoHighlightSlideCells};
  bool autoScroll_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  String caption_;
  TStyleDisplay* styleDisplay_ = nullptr;  // one of the seven below
  std::unique_ptr<TDefaultStyleDisplay> defaultStyleDisplay_;
  TPoint editingCell_{-1, -1};
  bool enableVisualStyles_ = true;
  int fixedCols_ = 0;
  std::unique_ptr<TFlatStyleDisplay> flatStyleDisplay_;
  int footerSize_ = 18;
  int selectionAnchor_ = -1;
  TColor gridLinesColor_ = clBtnFace;
  TGridLinesStyle gridLinesStyle_ = lsNormal;
  std::array<int, 5> gridSpace_{};
  TGridStyle gridStyle_ = gsReport;
  int headerSize_ = 18;
  THeaderStyle headerStyle_ = hsAuto;
  bool hideScrollBar_ = true;
  TColor highlightedTextColor_ = clHighlightText;
  TColor inactiveSelectionColor_ = clBtnFace;
  TGsCustomEdit* inplaceEdit_ = nullptr;  // not owned
  bool editorTextUpdating_ = false;
  int inputEditColumn_ = -1;
  bool inputSelected_ = false;
  int inputSize_ = 16;
  std::unique_ptr<TOffice2007StyleDisplay> office2007StyleDisplay_;
  std::unique_ptr<TOffice2010StyleDisplay> office2010StyleDisplay_;
  std::unique_ptr<TOldStyleDisplay> oldStyleDisplay_;
  TGridOptions options_{goHeader};
  std::unique_ptr<TOutlookStyleDisplay> outlookStyleDisplay_;
  bool readOnly_ = false;
  int rowSize_ = 16;
  int selectedColumn_ = 0;
  TColor selectionColor_ = clHighlight;
  TSelectionMoveDirection selectionMoveDirection_ = mdDown;
  TSlideOptions slidesOptions_{soFrame, soHideSelection};
  TColor slideSelectionColor_ = clWindow;
  int slideSize_ = 80;
  TGsCustomColumn* sortedColumn_ = nullptr;
  TSortedStyle sortedStyle_ = soDefault;
  int updateCount_ = 0;
  String version_ = "5.4.4";
  std::unique_ptr<TVistaStyleDisplay> vistaStyleDisplay_;
  bool wantReturns_ = false;
  bool wantTabs_ = false;
  TColor slideCaptionColor_ = clGrayText;
  TInputEnterMode inputEnterMode_ = imEditing;
  THomeEndBehaviour homeEndBehaviour_ = hebTopBottom;
  bool tabLeaveControl_ = true;
  int topRow_ = 0;
  int firstVisibleRow_ = 0;
  TGsCustomColumn* pressedHeaderColumn_ = nullptr;
  TGridState gridState_;
  TGsCustomColumn* hoverHeaderColumn_ = nullptr;
  int lastPaintedRow_ = 0;
  int lastVisibleRow_ = 0;
  int rowSteps_ = 0;
  TPoint downCell_{-1, -1};
  int selectedRow_ = -1;
  HTHEME headerTheme_ = nullptr;
  TNotifyEvent onUpdateColumns_;

 private:
  // Redraw-invalidates Rect when the window exists.
  void RedrawRect(const TRect& Rect);
  // Adds Rect to the update region (no erase) when the window exists; ValidateArea takes it out again.
  void InvalidateArea(const TRect& Rect);
  void ValidateArea(const TRect& Rect);
  // Opens the "header" theme for the window and hands it to the default style display.
  void OpenHeaderTheme();
  // The row's height, RowSize past the data; the summed slides (with grid lines) from TopRow to ARow - 1.
  int DataRowHeight(int ARow);
  int SlidesAbove(int ARow);
  // The pixels the rows in [FromRow, ToRow) take in the report view, grid lines included.
  int RowsExtent(int FromRow, int ToRow);
  // Refresh for each selected row from TopRow to the first row past the view.
  void RefreshSelectedRows(void (TGsCustomGridControl::*Refresh)(int, bool));
  // Loads the column's display with the cell's text and font for measuring.
  void PrepareMeasure(TGsCustomColumn* Column, int ACol, int ARow);
  // The rectangle of an area; the client rectangle for gaNone.
  TRect GetAreaRect(TGridArea Area);
  // Height of the input row and of the footer strip, grid line included.
  int InputStripHeight() const;
  int FooterStripHeight() const;
};

// ---- TGsCustomGrid -----------------------------------------------------------------------------------------
// Cursor numbers of the grid's cursors in the screen's cursor table.
constexpr TCursor crHorzSplit = 3000;
constexpr TCursor crColumnNoDrag = 3001;
constexpr TCursor crVertSplit = 3003;
constexpr TCursor crIndicatorSelect = 3006;

class TGsCustomGrid : public TGsCustomGridControl {
 public:
  explicit TGsCustomGrid(TComponent* AOwner);
  ~TGsCustomGrid() override;

  // ---- Hit tests (Gsgrid_input.cpp) ----
  TGridArea GetGridArea(TPoint P);
  TGsCustomColumn* GetColumnAtPos(TPoint P);
  TPoint GetCellAtPos(TPoint P);
  int GetRowAtPos(int X, int Y);
  int GetRowAtPos(int Y);
  int GetSlideAtPos(int X, int Y);
  int GetRowSizeGripAtPos(int X, int Y);
  TGsCustomColumn* GetColumnSizeGripAtPos(int X, int Y);
  int GetBodyDownLimit();
  static bool IsSameCell(TPoint A, TPoint B) { return A.x == B.x && A.y == B.y; }

  // ---- Column plays and row selection (Gsgrid_input.cpp) ----
  virtual bool UpdateColumnPlay(int ACol, int ARow, bool CheckBeforeEdit, const TRect& CellRect);
  virtual void SetColumnPlayAttributes(TColumnPlay* Play);
  virtual void DoColumnPlayChange(TObject* Sender);
  virtual void DoColumnPlayExpand(TObject* Sender);
  virtual void PostRow();
  virtual void ProcessKeyDown(Word& Key, TShiftState Shift);
  // The check box Space toggles: the selected cell's, or the selected row's first one shown where rows are selected
  // whole; null for none (nothing selected, a read-only grid, an edit open).
  TGsCustomColumn* SpaceBoxColumn();
  // Space toggles that box, as a click on it does (OnBeforeEdit may refuse it), once a press: its repeats do not.
  void PressSpace();
  void SelectRows(TShiftState Shift, int FromRow, int ToRow);
  void SelectRowsInRange(const TRect& R);

  // ---- Hints, incremental search, formulas (Gsgrid_hints.cpp) ----
  virtual void RecreateHintWnd();
  bool SearchNext(int ACol, const String& Text, bool FromTop);
  bool SearchRow(const String& Text);
  bool Locate(int ACol, int FromRow, int ToRow, const String& Text, TSearchOptions Options);
  bool FindText(int ACol, const String& Text, TSearchOptions Options);
  // Raises the conversion error of a cell text that is not a number.
  double GetFormulaValue(TGsCustomColumn* Column, TFormulaKind FormulaKind);
  THintWindow* HintWindow() const { return hintWindow_; }
  TGsCustomColumn* HeaderHintColumn() const { return headerHintColumn_; }
  TGsCustomColumn* FooterHintColumn() const { return footerHintColumn_; }
  TTimer* SearchTimer() const { return searchTimer_; }
  const String& SearchText() const { return searchText_; }

  // The fields of the press, move and release paths.
  TGsCustomColumn* DragColumn() const { return dragColumn_; }
  TGsCustomColumn* GripColumn() const { return gripColumn_; }
  TGsCustomColumn* ResizingColumn() const { return resizingColumn_; }
  TPoint MouseDownPoint() const { return mouseDownPoint_; }
  TPoint HoverCell() const { return hoverCell_; }
  int DownRow() const { return downRow_; }
  int SizingRow() const { return sizingRow_; }
  THintPosition HintKind() const { return hintKind_; }
  bool DragSelectPending() const { return dragSelectPending_; }
  bool SecondClick() const { return secondClick_; }
  TPoint LastHoverCell() const { return lastHoverCell_; }
  int LastClientHeight() const { return lastClientHeight_; }
  int LastClientWidth() const { return lastClientWidth_; }

 protected:
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

  // ---- Input (Gsgrid_input.cpp) ----
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void DragCanceled() override;
  // The old hover cell's column play is told the mouse left it.
  void MouseLeaveCell();
  void HeaderMouseMove(TShiftState Shift, int X, int Y);
  void BodyMouseMove(TShiftState Shift, int X, int Y, TPoint PreviousHover);
  void BodyMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void BodyMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void DoubleClickDown(int X, int Y);
  // A point of the pointer in the rows as they stood at the press, before it scrolled the pressed row into view.
  TPoint PressedPoint(int X, int Y) const;

  // ---- Dragging and resizing (Gsgrid_drag.cpp); input starts, feeds and ends them ----
 public:
  TColumnDragBox* DragBox() const { return dragBox_; }
  TDragArrow* TopArrow() const { return topArrow_; }
  TDragArrow* BottomArrow() const { return bottomArrow_; }
  int ResizeDelta() const { return resizeDelta_; }
  int ResizeStartLine() const { return resizeStartLine_; }
  int ResizeLine() const { return resizeLine_; }
  TPoint RowSizePoint() const { return rowSizePoint_; }
  int RowMoveTarget() const { return rowMoveTarget_; }
  int PreviousRowMoveTarget() const { return previousRowMoveTarget_; }
  // Where a dragged header may be dropped, the position Column would land on at P, the row a moved row would
  // go before (-1 for none).
  TRect GetColumnDropRect();
  int GetNearestPosition(TGsCustomColumn* Column, TPoint P);
  int GetNearestRow(int X, int Y);

 protected:
  void StartColumnResize();
  void MoveColumnResize(int X);
  void EndColumnResize(int X, int Y);
  void StartColumnMove(int X, int Y);
  void StartRowResize(int ARow, int X, int Y);
  void MoveRowResize(int X, int Y);
  void EndRowResize();
  // Takes back the lines and the marker a drag drew when it is cut off (the focus went elsewhere).
  void EraseDragFeedback();
  void UpdateArrows(int FromPosition, int ToPosition, bool Force);
  void ShowPositionIndicator(TPoint P, bool Hide);
  void DrawRowPosition(int Row);
  // An inverting line on what the user sees, over an open editor too: drawn twice it is gone.
  void InvertLine(int X1, int Y1, int X2, int Y2);
  void InvertResizeLines();
  // The fixed-column lock lets a column from FromPosition land on ToPosition.
  bool CanDropAt(int FromPosition, int ToPosition) const;
  // Starts a row move once the mouse went far enough with a row held, or follows one.
  void MoveRowMove(TShiftState Shift, int X, int Y);
  void EndRowMove(int X, int Y);
  void RefreshRowPosition();
  void HideArrows();
  // The drag box's reports, in screen coordinates.
  void DoDragBoxMove(TObject* Sender, int X, int Y);
  void DoDragBoxDrop(TObject* Sender, int X, int Y);

  // ---- Window messages (Gsgrid_messages.cpp) ----
  void WMKillFocus(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMActivateApp(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  // Notes whether the key-down is a held key's repeat for the key handlers (keyRepeated_).
  void WMKeyDown(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void RefreshFocusMarkWithoutCurrentRow();
  void WMHScroll(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMDesignHitTest(TMessage& Message);

  // ---- Hints and search (Gsgrid_hints.cpp) ----
  void HideHint();
  void ShowCellHint(int ACol, int ARow, const String& Text);
  void ShowCellTextFitHint(int ACol, int ARow);
  void ShowColumnHint(int X, int Y, const String& Text);
  bool IsTextFit(int ACol, int ARow);
  TGsCustomColumn* GetSearchColumn();
  void DoSearchTimer(TObject* Sender);
  // The form is active (and, for AppHints, the application shows hints): the hint window is made ready.
  bool PrepareHintWindow(bool AppHints);
  // The row found by a search becomes the selected one and, unless updating, comes into view.
  void SelectFoundRow(int ARow);

  bool dragSelectPending_ = false;
  bool secondClick_ = false;
  TColumnDragBox* dragBox_ = nullptr;  // child of the grid
  TDragArrow* topArrow_ = nullptr;
  TGsCustomColumn* footerHintColumn_ = nullptr;
  TGsCustomColumn* headerHintColumn_ = nullptr;
  THintPosition hintKind_ = hpNone;
  TPoint lastHoverCell_{-1, -1};
  int resizeStartLine_ = 0;
  TGsCustomColumn* dragColumn_ = nullptr;
  TPoint mouseDownPoint_{-1, -1};
  TPoint pressScroll_{0, 0};  // how far the last press moved the pressed cell to bring it into view
  int downRow_ = -1;
  int rowMoveTarget_ = -1;
  int lastClientHeight_ = 0;
  int previousRowMoveTarget_ = -1;
  int lastClientWidth_ = 0;
  int sizingRow_ = -1;
  int resizeLine_ = 0;
  TPoint rowSizePoint_{0, 0};
  String searchText_;
  TTimer* searchTimer_ = nullptr;  // owned by the grid as a component
  int resizeDelta_ = 0;
  TGsCustomColumn* resizingColumn_ = nullptr;
  TGsCustomColumn* gripColumn_ = nullptr;
  TDragArrow* bottomArrow_ = nullptr;
  THintWindow* hintWindow_ = nullptr;
  TPoint hoverCell_{-1, -1};
  // The key-down being handled is a held key's repeat.
  bool keyRepeated_ = false;
  // The last key-down was Space on a check box: the space it types goes no further.
  bool spaceTookBox_ = false;
};

// ---- TGsGrid -----------------------------------------------------------------------------------------------
class TGsGrid : public TGsCustomGrid {
 public:
  explicit TGsGrid(TComponent* AOwner);
  ~TGsGrid() override;

  TCells* CellStore() const { return cellStore_.get(); }
  int LastAddedRow() const { return lastAddedRow_; }

  // ---- Cell access (Gsgrid_rows.cpp) ----
  virtual TCell* GetCell(int ACol, int ARow);
  TCell* Cell(int ACol, int ARow) { return GetCell(ACol, ARow); }
  String GetCells(int ACol, int ARow) override;
  void SetCells(int ACol, int ARow, const String& Value) override;
  TCell* GetCellByName(const Variant& ACol, const Variant& ARow);
  int GetCellColumnIndex(const TCell* Cell) const;
  int GetCellRowIndex(const TCell* Cell) const;
  void AddCells(const std::vector<String>& Values);
  void AddCells(const std::vector<String>& Values, int ACol);

  // ---- Row attributes ----
  int GetRowCount() override;
  int GetRowLevel(int ARow) override;
  int GetRowImageIndex(int ARow) override;
  bool GetSelected(int ARow) override;
  bool GetRowVisible(int ARow) override;
  int GetRowHeight(int ARow) override;
  int GetVisibleRows() override;
  int GetFirstVisibleRow() override;
  int GetLastVisibleRow() override;
  int GetFirstRow();
  void SetRowSize(int Value) override;
  void SetSelected(int ARow, bool Value) override;
  void SelectRange(int FromRow, int ToRow, bool Value) override;

  // ---- Row operations ----
  int AddRow(int Count) override;
  void InsertRow(int ARow) override;
  void DeleteRow(int ARow) override;
  void ClearRows() override;
  void ClearRow(int ARow);
  void MoveRow(int FromRow, int ToRow) override;
  void SwapRows(int ARow1, int ARow2) override;
  virtual void ReserveRows(int Count);
  // The grid is about to hold this many rows in all: its lists make room for them at once. Adds no row.
  void ExpectRowCount(int Count);
  int StartRowCount() const { return startRowCount_; }
  void SetStartRowCount(int Value);

  // ---- Sorting and footers ----
  void SortColumn(TGsCustomColumn* Column, bool Ascending) override;
  void CalculateFooter(bool VisibleOnly) override;

  // ---- Painting hooks ----
  void GetCellInfo(int ACol, int ARow, TCellInfo& Info) override;
  String GetDrawText(int ACol, int ARow) override;
  String GetHintText(int ACol, int ARow) override;
  void ApplyCellFormating(int ACol, int ARow, const String& Value, TCellState CellState) override;
  TColor GetCellColor(int ACol, int ARow) override;
  void GetCellHint(int ACol, int ARow, String& Hint) override;

  // ---- Column plays ----
  void SetColumnPlayAttributes(TColumnPlay* Play) override;
  void DoColumnPlayChange(TObject* Sender) override;
  void DoColumnPlayExpand(TObject* Sender) override;

  // ---- Row tree, visibility, heights (Gsgrid_tree.cpp) ----
  int GetLevel(int ARow);
  bool HasChildren(int ARow);
  int GetChildCount(int ARow, bool Flag);
  int GetFirstChild(int ARow);
  int GetLastChild(int ARow);
  int GetNextSibling(int ARow);
  int GetPrevSibling(int ARow);
  int GetParent(int ARow);
  void GetRowsHeight(int ARow, int& Count, int& Height);
  virtual int AddChildRow(int ARow, TChildRowPosition Position);
  int InsertChildRow(int Offset, int ARow);
  void ClearChildRows(int ARow);
  void DeleteChildRow(int ARow, int Index);
  bool GetExpanded(int ARow);
  void SetExpanded(int ARow, bool Value);
  void ExpandRows(int ARow, int Count, bool Expand);
  void SetRowVisible(int ARow, bool Value) override;
  void SetRowHeight(int ARow, int Value) override;
  // From the store's sums, unless OnMeasuringRowHeight answers the heights.
  bool GetRowSpan(int FromRow, int ToRow, int& Pixels, int& Rows) override;
  // Shifts the painted rows after a row of Size pixels appeared (Show) or disappeared.
  void ShowRow(int ARow, int Size, bool Show);

  TCellFormatingEvent OnCellFormating;
  TCompareEvent OnCompare;
  TGsRowExpandEvent OnExpand;

 protected:
  void ColumnsChange(TColumnsOperation Operation, int Value1, int Value2) override;
  bool DrawCellData(int ACol, int ARow, TCellState CellState) override;
  bool IsCellEmpty(int ACol, int ARow) override;
  void SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display) override;
  virtual void ParentRowProc(int& ARow, int& ANext);
  virtual void DoCellFormating(int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle, TCellState CellState);
  virtual void DoCompare(TCell* Cell1, TCell* Cell2, int& Compare);
  virtual void DoExpand(int ARow);
  void DoCellChange(TObject* Sender, int ACol, int ARow);
  void DoCellsCompare(TObject* Sender, TCell* Cell1, TCell* Cell2, int& Compare);

 private:
  bool RowInStore(int ARow) const;
  bool CellInStore(int ACol, int ARow) const;
  void ApplyDefaultValues(int FromRow, int ToRow);
  // The pixels a row takes in the current style (SlideSize or RowSize).
  int RowExtent() const;
  int AddChildRowAt(int ARow, int Index);
  // Keeps FirstVisibleRow and LastVisibleRow on their rows after a row was inserted at ARow.
  void FollowInsertedRow(int ARow, bool Shown);
  // Moves the body's pixels from Top down by Dy and invalidates what is uncovered.
  void ScrollBody(int Top, int Dy);

  std::unique_ptr<TCells> cellStore_;
  int lastAddedRow_ = -1;
  int startRowCount_ = 0;
};
