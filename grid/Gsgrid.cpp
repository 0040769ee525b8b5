// The grid control's state: construction and defaults, the property setters, cells addressed by name, the
// non-client border, the header theme and the base answers of the data questions.

#include "grid/Gsgrid.h"

#include "controls/Gsthemessupport.h"

namespace {

constexpr const char* kVersion = "5.4.4";

}  // namespace

TGsCustomGridControl::TGsCustomGridControl(TComponent* AOwner) : Gsscrollcontrol::TGsScrollControl(AOwner) {
  SetTabStop(true);
  SetWidth(250);
  SetHeight(150);
  // The collection finds this grid on its owner and hooks the column-update event. Called from here,
  // GetColumnsClass is this class's own: a descendant's collection class cannot be reached yet.
  columns_ = GetColumnsClass();
  columns_->OnColumnChange = TColumnChangeEvent(this, &TGsCustomGridControl::DoColumnChange);
  columns_->OnRepaint = TColumnsChangeEvent(this, &TGsCustomGridControl::DoColumnsRepaint);
  columns_->OnChange = TColumnsChangeEvent(this, &TGsCustomGridControl::DoColumnsChange);
  defaultStyleDisplay_ = std::make_unique<TDefaultStyleDisplay>(this);
  flatStyleDisplay_ = std::make_unique<TFlatStyleDisplay>(this);
  office2007StyleDisplay_ = std::make_unique<TOffice2007StyleDisplay>(this);
  office2010StyleDisplay_ = std::make_unique<TOffice2010StyleDisplay>(this);
  oldStyleDisplay_ = std::make_unique<TOldStyleDisplay>(this);
  outlookStyleDisplay_ = std::make_unique<TOutlookStyleDisplay>(this);
  vistaStyleDisplay_ = std::make_unique<TVistaStyleDisplay>(this);
  defaultStyleDisplay_->Canvas = Canvas();
  styleDisplay_ = defaultStyleDisplay_.get();
}

TGsCustomGridControl::~TGsCustomGridControl() {
  // An editor going with its column hands the focus on, and the grid leaving then has no edit to apply.
  Destroying();
  // The columns go while the grid can still answer their questions, but their leaving is no change to react to.
  columns_->OnColumnChange = {};
  columns_->OnRepaint = {};
  columns_->OnChange = {};
  delete columns_;
  columns_ = nullptr;
  inplaceEdit_ = nullptr;
  // An open theme is closed whether or not visual styles are still on: switching them off does not close it.
  if (headerTheme_ != nullptr) {
    if (Gsthemessupport::CloseThemeData != nullptr) Gsthemessupport::CloseThemeData(headerTheme_);
    headerTheme_ = nullptr;
  }
}

TGsColumns* TGsCustomGridControl::GetColumnsClass() { return new TGsColumns(this); }

// ---- Setters ------------------------------------------------------------------------------------------------

void TGsCustomGridControl::SetAppearanceOptions(TAppearanceOptions Value) {
  appearanceOptions_ = Value;
  RecalculateGridSpace();
  Invalidate();
  RedrawBorder();
}

void TGsCustomGridControl::SetAutoScroll(bool Value) { autoScroll_ = Value; }

void TGsCustomGridControl::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  RecreateWnd();
}

void TGsCustomGridControl::SetCaption(const String& Value) {
  caption_ = Value;
  if (!HandleAllocated()) return;
  TRect r = GetBodyRect();
  r.right = ClientWidth();
  const RECT area = r;
  InvalidateRect(Handle(), &area, FALSE);
}

void TGsCustomGridControl::SetEnableVisualStyles(bool Value) {
  enableVisualStyles_ = Value;
  defaultStyleDisplay_->Themed = Value && headerTheme_ != nullptr;
  Invalidate();
  RedrawBorder();
}

void TGsCustomGridControl::SetFixedCols(int Value) {
  fixedCols_ = Value;
  columns_->SetFixedCols(Value);
  Invalidate();
}

void TGsCustomGridControl::SetFooterSize(int Value) {
  footerSize_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetGridLinesColor(TColor Value) {
  gridLinesColor_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetGridLinesStyle(TGridLinesStyle Value) {
  gridLinesStyle_ = Value;
  RecalculateGridSpace();
  Invalidate();
}

void TGsCustomGridControl::SetGridStyle(TGridStyle Value) {
  if (Value == gridStyle_) return;
  gridStyle_ = Value;
  GridStyleChanged();
  if (Value == gsSlides) {
    EndEditing();
    inputSelected_ = false;
  }
  Invalidate();
  RefreshCellEditor();
  UpdateHorzScrollBar();
  UpdateVertScrollBar();
}

void TGsCustomGridControl::SetHeaderSize(int Value) {
  headerSize_ = Value;
  Invalidate();
  RefreshCellEditor();
}

void TGsCustomGridControl::SetHeaderStyle(THeaderStyle Value) {
  if (Value == headerStyle_) return;
  headerStyle_ = Value;
  RecreateStyleDisplay();
}

void TGsCustomGridControl::SetHideScrollBar(bool Value) {
  hideScrollBar_ = Value;
  VertScrollBar()->SetAutoHide(Value);
}

void TGsCustomGridControl::SetHighlightedTextColor(TColor Value) {
  highlightedTextColor_ = Value;
  RefreshSelectedCells();
}

void TGsCustomGridControl::SetInactiveSelectionColor(TColor Value) {
  inactiveSelectionColor_ = Value;
  Invalidate();
}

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
  RefreshCellEditor();
  UpdateHorzScrollBar();
}

void TGsCustomGridControl::SetReadOnly(bool Value) { readOnly_ = Value; }

void TGsCustomGridControl::SetSelectionColor(TColor Value) { selectionColor_ = Value; }

void TGsCustomGridControl::SetSlideOptions(TSlideOptions Value) {
  slidesOptions_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetSlideSelectionColor(TColor Value) {
  slideSelectionColor_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetSlideSize(int Value) {
  slideSize_ = Value;
  UpdateVertScrollBar();
  Invalidate();
}

void TGsCustomGridControl::SetSortedStyle(TSortedStyle Value) {
  sortedStyle_ = Value;
  Invalidate();
}

// The version is the control's own; a stored or assigned value never replaces it.
void TGsCustomGridControl::SetVersion(const String& /*Value*/) { version_ = kVersion; }

void TGsCustomGridControl::SetSlideCaptionColor(TColor Value) {
  slideCaptionColor_ = Value;
  Invalidate();
}

void TGsCustomGridControl::SetRowSize(int Value) {
  if (Value <= 0) return;
  rowSize_ = Value;
  RefreshArea(gaBody);
  RefreshArea(gaInput);
  RefreshArea(gaIndicator);
  RefreshCellEditor();
}

int TGsCustomGridControl::HorzPos() const { return HorzScrollBar()->Position(); }

void TGsCustomGridControl::SetMultiSelected() { gridState_ << gtMultiSelect; }

void TGsCustomGridControl::SetRowCount(int Value) {
  if (Value < 0) return;
  const int count = GetRowCount();
  if (Value > count) {
    AddRow(Value - count);
    return;
  }
  for (int i = 0; i < count - Value; ++i) DeleteRow(GetRowCount() - 1);
}

int TGsCustomGridControl::GetFixedWidth() const { return columns_->FixedWidth(); }

void TGsCustomGridControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* /*Root*/) {
  for (TGsCustomColumn* column : columns_->Items()) Proc(column);
}

// ---- Cells by name ------------------------------------------------------------------------------------------

TGsCustomColumn* TGsCustomGridControl::GetColumnByName(const String& Name) const { return columns_->GetColumn(Name); }

TPoint TGsCustomGridControl::GetCellByVariant(const Variant& ACol, const Variant& ARow) {
  // Both indexes fail with the grid's class and component name, so a message names the grid at fault.
  auto toInteger = [this](const Variant& Value, const char* Message) {
    try {
      return Value.AsInteger();
    } catch (const EConvertError&) {
      throw Exception(Format(Message, VarToStr(Value), ClassName(), Name()));
    }
  };
  static const char* const kRowError = "Invalid Rowname '%s' for '%s:%s'.";
  static const char* const kColumnError = "Invalid Columnname '%s' for '%s:%s'.";

  int row;
  const String rowText = VarToStr(ARow);
  if (ARow.IsText() && SameText(rowText, "First")) {
    row = 0;
  } else if (ARow.IsText() && SameText(rowText, "Last")) {
    row = GetRowCount() - 1;
  } else if (ARow.IsText() && SameText(rowText, "Selected")) {
    row = GetSelectedRow();
  } else {
    row = toInteger(ARow, kRowError);
  }

  int col;
  const String colText = VarToStr(ACol);
  if (ACol.IsText() && SameText(colText, "First")) {
    col = 0;
  } else if (ACol.IsText() && SameText(colText, "Last")) {
    col = columns_->GetCount() - 1;
  } else if (ACol.IsText() && SameText(colText, "Selected")) {
    col = SelectedColumn();
  } else if (TGsCustomColumn* column = ACol.IsText() ? GetColumnByName(colText) : nullptr) {
    col = columns_->IndexOf(column);
  } else {
    col = toInteger(ACol, kColumnError);
  }
  return TPoint{col, row};
}

String TGsCustomGridControl::GetCellsByName(const Variant& ACol, const Variant& ARow) {
  const TPoint cell = GetCellByVariant(ACol, ARow);
  return GetCells(cell.x, cell.y);
}

void TGsCustomGridControl::SetCellsByName(const Variant& ACol, const Variant& ARow, const String& Value) {
  const TPoint cell = GetCellByVariant(ACol, ARow);
  SetCells(cell.x, cell.y, Value);
}

// ---- Border, theme and style display ---------------------------------------------------------------------------

void TGsCustomGridControl::CreateParams(TCreateParams& Params) {
  Gsscrollcontrol::TGsScrollControl::CreateParams(Params);
  if (borderStyle_ == bsSingle) {
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  }
  // The grid repaints what a resize uncovers itself (the new strips only).
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TGsCustomGridControl::CreateWnd() {
  Gsscrollcontrol::TGsScrollControl::CreateWnd();
  if (Gsthemessupport::IsThemed() && headerTheme_ == nullptr) OpenHeaderTheme();
}

void TGsCustomGridControl::WMThemeChanged(TMessage& Message) {
  Gsscrollcontrol::TGsScrollControl::Dispatch(Message);
  if (!Gsthemessupport::IsThemed()) return;
  if (headerTheme_ != nullptr && Gsthemessupport::CloseThemeData != nullptr) {
    Gsthemessupport::CloseThemeData(headerTheme_);
  }
  headerTheme_ = nullptr;
  OpenHeaderTheme();
}

void TGsCustomGridControl::OpenHeaderTheme() {
  if (Gsthemessupport::OpenThemeData != nullptr) headerTheme_ = Gsthemessupport::OpenThemeData(Handle(), "header");
  defaultStyleDisplay_->Theme = headerTheme_;
  defaultStyleDisplay_->Themed = enableVisualStyles_ && headerTheme_ != nullptr;
}

void TGsCustomGridControl::RecreateStyleDisplay() {
  switch (headerStyle_) {
    case hsAuto: styleDisplay_ = defaultStyleDisplay_.get(); break;
    case hsFlatBorders: styleDisplay_ = flatStyleDisplay_.get(); break;
    case hsOffice2007: styleDisplay_ = office2007StyleDisplay_.get(); break;
    case hsOffice2010: styleDisplay_ = office2010StyleDisplay_.get(); break;
    case hsOldStyle: styleDisplay_ = oldStyleDisplay_.get(); break;
    case hsOutlook: styleDisplay_ = outlookStyleDisplay_.get(); break;
    case hsVista: styleDisplay_ = vistaStyleDisplay_.get(); break;
  }
  styleDisplay_->Canvas = Canvas();
  Invalidate();
  RedrawBorder();
}

void TGsCustomGridControl::RedrawBorder() {
  const bool bordered = borderStyle_ == bsSingle;
  if (bordered && HandleAllocated() && (headerStyle_ == hsOffice2007 || headerStyle_ == hsOffice2010)) {
    HDC dc = GetWindowDC(Handle());
    RECT window;
    GetWindowRect(Handle(), &window);
    const RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    HBRUSH brush =
        CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Gsthemessupport::SchemeColor(Gsthemessupport::seBorder))));
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(Handle(), dc);
    return;
  }
  SetBorderWidth(0);
  if (!bordered || !HandleAllocated() || !enableVisualStyles_ || !Gsthemessupport::IsThemed()) return;
  HTHEME theme = Gsthemessupport::OpenThemeData(Handle(), "listview");
  if (theme == nullptr) return;
  HDC dc = GetWindowDC(Handle());
  RECT window;
  GetWindowRect(Handle(), &window);
  const RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  const int inset = BorderWidth() + 1;
  ExcludeClipRect(dc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
  Gsthemessupport::DrawThemeBackground(theme, dc, 1, 0, &r, nullptr);
  ReleaseDC(Handle(), dc);
  Gsthemessupport::CloseThemeData(theme);
}

// ---- Base answers of the data questions ------------------------------------------------------------------------

void TGsCustomGridControl::CellsScrolled(int /*Count*/) {}

void TGsCustomGridControl::CompleteEdit(int /*ACol*/, int /*ARow*/, const String& Value) {
  SetCells(editingCell_.x, editingCell_.y, Value);
}

bool TGsCustomGridControl::CanEdit() { return true; }

bool TGsCustomGridControl::CanSelectCell(int /*ACol*/, int /*ARow*/) { return true; }

void TGsCustomGridControl::GetCellInfo(int /*ACol*/, int /*ARow*/, TCellInfo& /*Info*/) {}

String TGsCustomGridControl::GetCells(int /*ACol*/, int /*ARow*/) { return {}; }

String TGsCustomGridControl::GetDrawText(int /*ACol*/, int /*ARow*/) { return {}; }

String TGsCustomGridControl::GetHintText(int /*ACol*/, int /*ARow*/) { return {}; }

int TGsCustomGridControl::GetFirstVisibleRow() { return firstVisibleRow_; }

int TGsCustomGridControl::GetLastVisibleRow() { return lastVisibleRow_; }

int TGsCustomGridControl::GetRowCount() { return 0; }

int TGsCustomGridControl::GetRowHeight(int /*ARow*/) { return rowSize_; }

int TGsCustomGridControl::GetRowImageIndex(int /*ARow*/) { return -1; }

int TGsCustomGridControl::GetRowLevel(int /*ARow*/) { return 0; }

bool TGsCustomGridControl::GetRowVisible(int /*ARow*/) { return true; }

bool TGsCustomGridControl::GetSelected(int /*ARow*/) { return false; }

int TGsCustomGridControl::GetSelectedCount() {
  int count = 0;
  for (int r = 0, n = GetRowCount(); r < n; ++r) {
    if (GetSelected(r)) ++count;
  }
  return count;
}

int TGsCustomGridControl::GetSelectedRow() { return selectedRow_; }

int TGsCustomGridControl::GetVisibleRows() { return 0; }

bool TGsCustomGridControl::IntegralHeight() { return false; }

void TGsCustomGridControl::ApplyCellFormating(int /*ACol*/, int /*ARow*/, const String& /*Value*/,
                                              TCellState /*CellState*/) {}

void TGsCustomGridControl::GridStyleChanged() {}

void TGsCustomGridControl::SetActiveRow(int /*ARow*/) {}

void TGsCustomGridControl::SetCells(int /*ACol*/, int /*ARow*/, const String& /*Value*/) {}

// Nothing is stored here: the rows that hold heights belong to the grid with data.
void TGsCustomGridControl::SetRowHeight(int Index, int Height) { DoChangeRowHeight(Index, Height); }

// The row's own flag is stored by the grid with data; this keeps the first and last visible rows.
void TGsCustomGridControl::SetRowVisible(int ARow, bool Visible) {
  if (Visible) {
    firstVisibleRow_ = std::min(firstVisibleRow_, ARow);
    lastVisibleRow_ = std::max(lastVisibleRow_, ARow);
    return;
  }
  if (ARow == firstVisibleRow_) firstVisibleRow_ = GetFirstVisible(firstVisibleRow_);
  lastVisibleRow_ = GetLastVisible(lastVisibleRow_);
}

void TGsCustomGridControl::SetSelected(int /*ARow*/, bool /*Value*/) {}

void TGsCustomGridControl::SetSelectedRow(int ARow) {
  if (GetRowCount() == 0 || ARow < -1 || ARow > GetRowCount() - 1) return;
  SetInputSelected(false);
  SelectCell(selectedColumn_, ARow, {}, true, false);
}

int TGsCustomGridControl::AddRow(int /*Count*/) { return -1; }

void TGsCustomGridControl::CalculateFooter(bool /*VisibleOnly*/) {}

void TGsCustomGridControl::ClearRows() {
  topRow_ = 0;
  selectedColumn_ = 0;
  selectedRow_ = -1;
  EndEditing();
}

void TGsCustomGridControl::ClearSelection() {
  for (int r = 0, n = GetRowCount(); r < n; ++r) {
    if (GetSelected(r)) SetSelected(r, false);
  }
}

void TGsCustomGridControl::DeleteRow(int /*ARow*/) { EndEditing(); }

void TGsCustomGridControl::InsertRow(int ARow) {
  EndEditing();
  if (ARow < firstVisibleRow_) firstVisibleRow_ = ARow;
  if (VertScrollBar()->Position() == 0) topRow_ = firstVisibleRow_;
}

void TGsCustomGridControl::MoveRow(int /*FromPos*/, int /*ToPos*/) {
  Invalidate();
  EndEditing();
}

void TGsCustomGridControl::SelectRange(int /*FromRow*/, int /*ToRow*/, bool /*Value*/) {}

void TGsCustomGridControl::SwapRows(int /*Row1*/, int /*Row2*/) {}

void TGsCustomGridControl::PrepareEdit() {}

// ---- Helpers --------------------------------------------------------------------------------------------------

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
    case gaIndicator: return GetIndicatorRect();
    case gaInput: return GetInputRect();
    case gaNone: break;
  }
  return ClientRect();
}
