#include "grid/Gsgrid.h"

void TGsCustomGrid::RecreateHintWnd() {}

void TGsCustomGrid::HideHint() {}

void TGsCustomGrid::ShowCellHint(int ACol, int ARow, const String& Text) { (void)ACol; (void)ARow; (void)Text; }

void TGsCustomGrid::ShowCellTextFitHint(int ACol, int ARow) { (void)ACol; (void)ARow; }

void TGsCustomGrid::ShowColumnHint(int X, int Y, const String& Text) { (void)X; (void)Y; (void)Text; }

bool TGsCustomGrid::IsTextFit(int ACol, int ARow) { (void)ACol; (void)ARow; return true; }

TGsCustomColumn* TGsCustomGrid::GetSearchColumn() { return nullptr; }

bool TGsCustomGrid::SearchNext(int ACol, const String& Text, bool FromTop) { (void)ACol; (void)Text; (void)FromTop; return false; }

void TGsCustomGrid::DoSearchTimer(TObject* Sender) {
  (void)Sender;
  searchText_.clear();
}
