#include "grid/Gsgrid.h"

TGsGrid::TGsGrid(TComponent* AOwner) : TGsCustomGrid(AOwner) {}

TGsGrid::~TGsGrid() {}

TCell* TGsGrid::GetCell(int ACol, int ARow) { (void)ACol; (void)ARow; return nullptr; }

String TGsGrid::GetCells(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

void TGsGrid::SetCells(int ACol, int ARow, const String& Value) { (void)ACol; (void)ARow; (void)Value;}

TCell* TGsGrid::GetCellByName(const Variant& ACol, const Variant& ARow) { (void)ACol; (void)ARow; return nullptr; }

int TGsGrid::GetCellColumnIndex(const TCell* Cell) const { (void)Cell; return 0; }

int TGsGrid::GetCellRowIndex(const TCell* Cell) const { (void)Cell; return 0; }

void TGsGrid::AddCells(const std::vector<String>& Values) { (void)Values;}

void TGsGrid::AddCells(const std::vector<String>& Values, int ACol) { (void)Values; (void)ACol;}

int TGsGrid::GetRowCount() { return 0; }

int TGsGrid::GetRowLevel(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetRowImageIndex(int ARow) { (void)ARow; return 0; }

bool TGsGrid::GetSelected(int ARow) { (void)ARow; return false; }

bool TGsGrid::GetRowVisible(int ARow) { (void)ARow; return false; }

int TGsGrid::GetRowHeight(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetVisibleRows() { return 0; }

int TGsGrid::GetFirstVisibleRow() { return 0; }

int TGsGrid::GetLastVisibleRow() { return 0; }

int TGsGrid::GetFirstRow() { return 0; }

void TGsGrid::SetRowSize(int Value) { (void)Value;}

void TGsGrid::SetSelected(int ARow, bool Value) { (void)ARow; (void)Value;}

void TGsGrid::SelectRange(int FromRow, int ToRow, bool Value) { (void)FromRow; (void)ToRow; (void)Value;}

int TGsGrid::AddRow(int Count) { (void)Count; return 0; }

void TGsGrid::InsertRow(int ARow) { (void)ARow;}

void TGsGrid::DeleteRow(int ARow) { (void)ARow;}

void TGsGrid::ClearRows() {}

void TGsGrid::ClearRow(int ARow) { (void)ARow;}

void TGsGrid::MoveRow(int FromRow, int ToRow) { (void)FromRow; (void)ToRow;}

void TGsGrid::SwapRows(int ARow1, int ARow2) { (void)ARow1; (void)ARow2;}

void TGsGrid::ReserveRows(int Count) { (void)Count;}

void TGsGrid::SetStartRowCount(int Value) { (void)Value;}

void TGsGrid::SortColumn(TGsCustomColumn* Column, bool Ascending) { (void)Column; (void)Ascending;}

void TGsGrid::CalculateFooter(bool VisibleOnly) { (void)VisibleOnly;}

void TGsGrid::GetCellInfo(int ACol, int ARow, TCellInfo& Info) { (void)ACol; (void)ARow; (void)Info;}

String TGsGrid::GetDrawText(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

String TGsGrid::GetHintText(int ACol, int ARow) { (void)ACol; (void)ARow; return {}; }

void TGsGrid::ApplyCellFormating(int ACol, int ARow, const String& Value, TCellState CellState) { (void)ACol; (void)ARow; (void)Value; (void)CellState;}

TColor TGsGrid::GetCellColor(int ACol, int ARow) { (void)ACol; (void)ARow; return 0; }

void TGsGrid::GetCellHint(int ACol, int ARow, String& Hint) { (void)ACol; (void)ARow; (void)Hint;}

void TGsGrid::SetColumnPlayAttributes(TColumnPlay* Play) { (void)Play;}

void TGsGrid::DoColumnPlayChange(TObject* Sender) { (void)Sender;}

void TGsGrid::DoColumnPlayExpand(TObject* Sender) { (void)Sender;}
