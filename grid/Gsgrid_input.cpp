#include "grid/Gsgrid.h"

TGsCustomGrid::TGsCustomGrid(TComponent* AOwner) : TGsCustomGridControl(AOwner) {}

TGsCustomGrid::~TGsCustomGrid() {}

TGridArea TGsCustomGrid::GetGridArea(TPoint P) { (void)P; return {}; }

TGsCustomColumn* TGsCustomGrid::GetColumnAtPos(TPoint P) { (void)P; return nullptr; }

TPoint TGsCustomGrid::GetCellAtPos(TPoint P) { (void)P; return {}; }

int TGsCustomGrid::GetRowAtPos(int X, int Y) { (void)X; (void)Y; return 0; }

int TGsCustomGrid::GetRowAtPos(int Y) { (void)Y; return 0; }

int TGsCustomGrid::GetSlideAtPos(int X, int Y) { (void)X; (void)Y; return 0; }

int TGsCustomGrid::GetRowSizeGripAtPos(int X, int Y) { (void)X; (void)Y; return 0; }

TGsCustomColumn* TGsCustomGrid::GetColumnSizeGripAtPos(int X, int Y) { (void)X; (void)Y; return nullptr; }

int TGsCustomGrid::GetBodyDownLimit() { return 0; }

bool TGsCustomGrid::UpdateColumnPlay(int ACol, int ARow, bool CheckBeforeEdit, const TRect& CellRect) { (void)ACol; (void)ARow; (void)CheckBeforeEdit; (void)CellRect; return false; }

void TGsCustomGrid::SetColumnPlayAttributes(TColumnPlay* Play) { (void)Play;}

void TGsCustomGrid::DoColumnPlayChange(TObject* Sender) { (void)Sender;}

void TGsCustomGrid::DoColumnPlayExpand(TObject* Sender) { (void)Sender;}

void TGsCustomGrid::PostRow() {}

void TGsCustomGrid::ProcessKeyDown(Word& Key, TShiftState Shift) { (void)Key; (void)Shift;}

void TGsCustomGrid::SelectRows(TShiftState Shift, int FromRow, int ToRow) { (void)Shift; (void)FromRow; (void)ToRow;}

void TGsCustomGrid::SelectRowsInRange(const TRect& R) { (void)R;}

void TGsCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { (void)Button; (void)Shift; (void)X; (void)Y;}

void TGsCustomGrid::MouseMove(TShiftState Shift, int X, int Y) { (void)Shift; (void)X; (void)Y;}

void TGsCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { (void)Button; (void)Shift; (void)X; (void)Y;}

void TGsCustomGrid::KeyDown(Word& Key, TShiftState Shift) { (void)Key; (void)Shift;}

void TGsCustomGrid::KeyPress(char& Key) { (void)Key;}

bool TGsCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) { (void)Shift; (void)MousePos; return false; }

bool TGsCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) { (void)Shift; (void)MousePos; return false; }

void TGsCustomGrid::DragCanceled() {}

void TGsCustomGrid::MouseLeaveCell() {}
