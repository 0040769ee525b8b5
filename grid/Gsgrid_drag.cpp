#include "grid/Gsgrid.h"

void TGsCustomGrid::StartColumnResize() {}

void TGsCustomGrid::MoveColumnResize(int X) { (void)X; }

void TGsCustomGrid::EndColumnResize() {}

void TGsCustomGrid::StartColumnMove(int X, int Y) {
  (void)X;
  (void)Y;
}

void TGsCustomGrid::StartRowResize(int ARow, int Y) {
  (void)ARow;
  (void)Y;
}

void TGsCustomGrid::MoveRowResize(int Y) { (void)Y; }

void TGsCustomGrid::EndRowResize() {}

void TGsCustomGrid::MoveRowMove(TShiftState Shift, int X, int Y) {
  (void)Shift;
  (void)X;
  (void)Y;
}

void TGsCustomGrid::EndRowMove(int X, int Y) {
  (void)X;
  (void)Y;
}

void TGsCustomGrid::RefreshRowPosition() {}

void TGsCustomGrid::HideArrows() {}

void TGsCustomGrid::DoDragBoxMove(TObject* Sender, int X, int Y) {
  (void)Sender;
  (void)X;
  (void)Y;
}

void TGsCustomGrid::DoDragBoxDrop(TObject* Sender, int X, int Y) {
  (void)Sender;
  (void)X;
  (void)Y;
}
