#include "grid/Gsgrid.h"

int TGsGrid::GetLevel(int ARow) { (void)ARow; return 0; }

bool TGsGrid::HasChildren(int ARow) { (void)ARow; return false; }

int TGsGrid::GetChildCount(int ARow, bool Flag) { (void)ARow; (void)Flag; return 0; }

int TGsGrid::GetFirstChild(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetLastChild(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetNextSibling(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetPrevSibling(int ARow) { (void)ARow; return 0; }

int TGsGrid::GetParent(int ARow) { (void)ARow; return 0; }

void TGsGrid::GetRowsHeight(int ARow, int& Count, int& Height) { (void)ARow; (void)Count; (void)Height;}

int TGsGrid::AddChildRow(int ARow, TChildRowPosition Position) { (void)ARow; (void)Position; return 0; }

int TGsGrid::InsertChildRow(int Offset, int ARow) { (void)Offset; (void)ARow; return 0; }

void TGsGrid::ClearChildRows(int ARow) { (void)ARow;}

void TGsGrid::DeleteChildRow(int ARow, int Index) { (void)ARow; (void)Index;}

bool TGsGrid::GetExpanded(int ARow) { (void)ARow; return false; }

void TGsGrid::SetExpanded(int ARow, bool Value) { (void)ARow; (void)Value;}

void TGsGrid::ExpandRows(int ARow, int Count, bool Expand) { (void)ARow; (void)Count; (void)Expand;}

void TGsGrid::SetRowVisible(int ARow, bool Value) { (void)ARow; (void)Value;}

void TGsGrid::SetRowHeight(int ARow, int Value) { (void)ARow; (void)Value;}

void TGsGrid::ShowRow(int ARow, int Size, bool Show) { (void)ARow; (void)Size; (void)Show;}

void TGsGrid::ColumnsChange(TColumnsOperation Operation, int Value1, int Value2) { (void)Operation; (void)Value1; (void)Value2;}

bool TGsGrid::DrawCellData(int ACol, int ARow, TCellState CellState) { (void)ACol; (void)ARow; (void)CellState; return false; }

bool TGsGrid::IsCellEmpty(int ACol, int ARow) { (void)ACol; (void)ARow; return false; }

void TGsGrid::SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display) { (void)ACol; (void)ARow; (void)Display;}

void TGsGrid::ParentRowProc(int& ARow, int& ANext) { (void)ARow; (void)ANext;}

void TGsGrid::DoCellFormating(int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle, TCellState CellState) { (void)ACol; (void)ARow; (void)TextColor; (void)FontStyle; (void)CellState;}

void TGsGrid::DoCompare(TCell* Cell1, TCell* Cell2, int& Compare) { (void)Cell1; (void)Cell2; (void)Compare;}

void TGsGrid::DoExpand(int ARow) { (void)ARow;}

void TGsGrid::DoCellChange(TObject* Sender, int ACol, int ARow) { (void)Sender; (void)ACol; (void)ARow;}

void TGsGrid::DoCellsCompare(TObject* Sender, TCell* Cell1, TCell* Cell2, int& Compare) { (void)Sender; (void)Cell1; (void)Cell2; (void)Compare;}
