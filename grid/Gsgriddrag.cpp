// The column drag box that follows the mouse and the arrows that mark where the column would land.
#include "grid/Gsgriddrag.h"

#include "grid/columns/Gscolumns.h"
#include "platform/win/Gdi.h"

// ---- TColumnDragBox ------------------------------------------------------------------------------------------

TColumnDragBox::TColumnDragBox(TComponent* AOwner)
    : TGsFlyoutControl(AOwner), display_(std::make_unique<TDefaultStyleDisplay>(this)) {
  display_->Canvas = Canvas();
}

TColumnDragBox::~TColumnDragBox() = default;

void TColumnDragBox::Show(int /*X*/, int /*Y*/, bool Hidden, TGsCustomColumn* Column) {
  // The dragged header is shown plain: no sort arrow, not pressed.
  display_->DrawStates = false;
  if (auto* grid = dynamic_cast<TColumnsGridLink*>(Owner())) display_->Canvas->Font()->Assign(grid->GetGridFont());
  if (!Hidden) SetVisible(true);
  column_ = Column;
  // A press of our own takes the mouse from the grid, which holds it since the user's press: the rest of the
  // drag, its release included, comes here.
  SendMessageA(Handle(), WM_LBUTTONDOWN, 0, 0);
}

void TColumnDragBox::DoDragBoxMove(int X, int Y) {
  if (OnMove) OnMove(this, X, Y);
}

void TColumnDragBox::DoDragBoxDrop(int X, int Y) {
  if (OnDrop) OnDrop(this, X, Y);
}

void TColumnDragBox::MouseMove(TShiftState Shift, int X, int Y) {
  TGsFlyoutControl::MouseMove(Shift, X, Y);
  const TPoint p = ClientToScreen(TPoint{X, Y});
  const int left = p.x - ClientWidth() / 2;
  const int top = p.y - ClientHeight() + 4;
  DoDragBoxMove(p.x, p.y);
  SetBounds(left, top, Width(), Height());
}

void TColumnDragBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsFlyoutControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  Hide();
  const TPoint p = ClientToScreen(TPoint{X, Y});
  DoDragBoxDrop(p.x, p.y);
}

void TColumnDragBox::Paint() {
  TGsFlyoutControl::Paint();
  const TRect client = ClientRect();
  // Painted before the first Show, the box has no header to show.
  if (column_ != nullptr) display_->DrawHeader(column_, client);
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clBlack);
  const TPoint edge[] = {{0, client.bottom - 1}, {client.right - 1, client.bottom - 1}, {client.right - 1, -1}};
  canvas->Polyline(edge, 3);
}

// ---- TDragArrow ----------------------------------------------------------------------------------------------

TDragArrow::TDragArrow(TComponent* AOwner) : TGsFlyoutControl(AOwner) {
  SetWidth(9);
  SetHeight(9);
}

void TDragArrow::SetArrowKind(TArrowKind Kind) {
  arrowKind_ = Kind;
  SetWindowShape();
}

void TDragArrow::SetWindowShape() {
  // A head 9 pixels wide and a 3-pixel shaft.
  static const POINT up[8] = {{-1, 5}, {4, -1}, {9, 5}, {6, 5}, {6, 9}, {3, 9}, {3, 4}, {0, 5}};
  static const POINT down[8] = {{5, 0}, {3, 0}, {3, 4}, {0, 4}, {4, 9}, {9, 4}, {6, 4}, {6, 0}};
  HRGN shape = nullptr;
  switch (arrowKind_) {
    case akUp: shape = CreatePolygonRgn(up, 8, WINDING); break;
    case akDown: shape = CreatePolygonRgn(down, 8, WINDING); break;
    default: shape = CreateRectRgn(0, 0, 0, 0); break;
  }
  // The window keeps the region.
  SetWindowRgn(Handle(), shape, TRUE);
}

void TDragArrow::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(clRed);
  Canvas()->FillRect(ClientRect());
}
