#include "grid/Gsgrid.h"

TGsCustomGridControl::~TGsCustomGridControl() {
  // The columns go while the grid can still answer their questions.
  delete columns_;
  columns_ = nullptr;
}

TGsCustomGridControl::TGsCustomGridControl(TComponent* AOwner) : Gsscrollcontrol::TGsScrollControl(AOwner) {
  SetTabStop(true);
  SetWidth(250);
  SetHeight(150);
  // The collection finds this grid on its owner and hooks the column-update event.
  columns_ = new TGsColumns(this);
}

void TGsCustomGridControl::SetAppearanceOptions(TAppearanceOptions Value) {
  appearanceOptions_ = Value;
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetAutoScroll(bool Value) { (void)Value;}

void TGsCustomGridControl::SetBorderStyle(TBorderStyle Value) { (void)Value;}

void TGsCustomGridControl::SetCaption(const String& Value) { (void)Value;}

void TGsCustomGridControl::SetEnableVisualStyles(bool Value) { (void)Value;}

void TGsCustomGridControl::SetFixedCols(int Value) {
  fixedCols_ = Value;
  columns_->SetFixedCols(Value);
  Invalidate();
}

void TGsCustomGridControl::SetFooterSize(int Value) {
  footerSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetGridLinesColor(TColor Value) { (void)Value;}

void TGsCustomGridControl::SetGridLinesStyle(TGridLinesStyle Value) {
  gridLinesStyle_ = Value;
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetGridStyle(TGridStyle Value) {
  if (Value == gridStyle_) return;
  gridStyle_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetHeaderSize(int Value) {
  headerSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetHeaderStyle(THeaderStyle Value) { (void)Value;}

void TGsCustomGridControl::SetHideScrollBar(bool Value) { (void)Value;}

void TGsCustomGridControl::SetHighlightedTextColor(TColor Value) { (void)Value;}

void TGsCustomGridControl::SetInactiveSelectionColor(TColor Value) { (void)Value;}

void TGsCustomGridControl::SetInputSize(int Value) {
  inputSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetOptions(TGridOptions Value) {
  const bool indicatorChanged = Value.Contains(goIndicator) != options_.Contains(goIndicator);
  options_ = Value;
  if (indicatorChanged) DoUpdateColumns();
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetReadOnly(bool Value) { (void)Value;}

void TGsCustomGridControl::SetSelectionColor(TColor Value) { (void)Value;}

void TGsCustomGridControl::SetSlideOptions(TSlideOptions Value) { (void)Value;}

void TGsCustomGridControl::SetSlideSelectionColor(TColor Value) { (void)Value;}

void TGsCustomGridControl::SetSlideSize(int Value) { (void)Value;}

void TGsCustomGridControl::SetSortedStyle(TSortedStyle Value) { (void)Value;}

void TGsCustomGridControl::SetVersion(const String& Value) { (void)Value;}

void TGsCustomGridControl::SetSlideCaptionColor(TColor Value) { (void)Value;}

int TGsCustomGridControl::HorzPos() const { return HorzScrollBar()->Position(); }

TGsCustomColumn* TGsCustomGridControl::GetColumnByName(const String& Name) const { (void)Name; return nullptr; }

String TGsCustomGridControl::GetCellsByName(const Variant& ACol, const Variant& ARow) { (void)ACol; (void)ARow; return {}; }

void TGsCustomGridControl::SetCellsByName(const Variant& ACol, const Variant& ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

TPoint TGsCustomGridControl::GetCellByVariant(const Variant& ACol, const Variant& ARow) { (void)ACol; (void)ARow; return {}; }

void TGsCustomGridControl::SetMultiSelected() {}

void TGsCustomGridControl::SetRowCount(int Value) { (void)Value;}

void TGsCustomGridControl::RedrawBorder() {}

void TGsCustomGridControl::RecreateStyleDisplay() {}

int TGsCustomGridControl::GetFixedWidth() const { return 0; }

void TGsCustomGridControl::CellsScrolled(int Count) { (void)Count;}

void TGsCustomGridControl::CompleteEdit(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

bool TGsCustomGridControl::CanEdit() { return false; }

bool TGsCustomGridControl::CanSelectCell(int ACol, int ARow) { (void)ACol; (void)ARow; return false; }

void TGsCustomGridControl::GetCellInfo(int ACol, int ARow, TCellInfo& Info) { (void)ACol; (void)ARow; (void)Info;}

String TGsCustomGridControl::GetCells(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

String TGsCustomGridControl::GetDrawText(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

String TGsCustomGridControl::GetHintText(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

int TGsCustomGridControl::GetFirstVisibleRow() { return 0; }

int TGsCustomGridControl::GetLastVisibleRow() { return 0; }

int TGsCustomGridControl::GetRowCount() { return 0; }

int TGsCustomGridControl::GetRowHeight(int ARow) { (void)ARow; return 0; }

int TGsCustomGridControl::GetRowImageIndex(int ARow) { (void)ARow; return 0; }

int TGsCustomGridControl::GetRowLevel(int ARow) { (void)ARow; return 0; }

bool TGsCustomGridControl::GetRowVisible(int ARow) { (void)ARow; return false; }

bool TGsCustomGridControl::GetSelected(int ARow) { (void)ARow; return false; }

int TGsCustomGridControl::GetSelectedCount() { return 0; }

int TGsCustomGridControl::GetSelectedRow() { return 0; }

int TGsCustomGridControl::GetVisibleRows() { return 0; }

bool TGsCustomGridControl::IntegralHeight() { return false; }

void TGsCustomGridControl::ApplyCellFormating(int ACol, int ARow, const String& Value, TCellState CellState) { (void)ACol; (void)ARow; (void)Value; (void)CellState;}

void TGsCustomGridControl::GridStyleChanged() {}

void TGsCustomGridControl::SetActiveRow(int ARow) { (void)ARow;}

void TGsCustomGridControl::SetCells(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

void TGsCustomGridControl::SetRowHeight(int Index, int Height) { (void)Index; (void)Height;}

void TGsCustomGridControl::SetRowSize(int Value) { (void)Value;}

void TGsCustomGridControl::SetRowVisible(int ARow, bool Visible) { (void)ARow; (void)Visible;}

void TGsCustomGridControl::SetSelected(int ARow, bool Value) { (void)ARow; (void)Value;}

void TGsCustomGridControl::SetSelectedRow(int ARow) { (void)ARow;}

int TGsCustomGridControl::AddRow(int Count) { (void)Count; return 0; }

void TGsCustomGridControl::CalculateFooter(bool VisibleOnly) { (void)VisibleOnly;}

void TGsCustomGridControl::ClearRows() {}

void TGsCustomGridControl::ClearSelection() {}

void TGsCustomGridControl::DeleteRow(int ARow) { (void)ARow;}

void TGsCustomGridControl::InsertRow(int ARow) { (void)ARow;}

void TGsCustomGridControl::MoveRow(int FromPos, int ToPos) { (void)FromPos; (void)ToPos;}

void TGsCustomGridControl::SelectRange(int FromRow, int ToRow, bool Value) { (void)FromRow; (void)ToRow; (void)Value;}

void TGsCustomGridControl::SwapRows(int Row1, int Row2) { (void)Row1; (void)Row2;}

String TGsCustomGridControl::GetTextStr(const String& Delimiter) { (void)Delimiter; return {}; }

TGsColumns* TGsCustomGridControl::GetColumnsClass() { return nullptr; }

void TGsCustomGridControl::CreateParams(TCreateParams& Params) { (void)Params;}

void TGsCustomGridControl::CreateWnd() {}

void TGsCustomGridControl::WMThemeChanged(TMessage& Message) { (void)Message;}

void TGsCustomGridControl::PrepareEdit() {}

void TGsCustomGridControl::RedrawRect(const TRect& Rect) {
  if (!HandleAllocated()) return;
  const RECT r = Rect;
  RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE);
}

TRect TGsCustomGridControl::GetAreaRect(TGridArea Area) {
  switch (Area) {
    case gaBody: return GetBodyRect();
    case gaFooter: return GetFooterRect();
    case gaHeader: return GetHeaderRect();
    case gaIndicator: return TRect{0, 0, 12, ClientHeight()};
    case gaInput: return GetInputRect();
    case gaNone: break;
  }
  return ClientRect();
}
