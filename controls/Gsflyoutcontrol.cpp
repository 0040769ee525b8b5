// The flyout window's creation and messages, and the roll mark's shape and painting.
#include "controls/Gsflyoutcontrol.h"

#include "platform/win/Gdi.h"

namespace Gsflyoutcontrol {

// ---- TGsFlyoutControl ----

TGsFlyoutControl::TGsFlyoutControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csNoDesignVisible});
  BringToFront();
}

void TGsFlyoutControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP | WS_GROUP)) | WS_POPUP;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TGsFlyoutControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: WMEraseBkGnd(MessageAs<TWMEraseBkgnd>(Message)); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    default: TCustomControl::Dispatch(Message);
  }
}

void TGsFlyoutControl::WMEraseBkGnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

// The window is made before it has a parent, so nothing keeps it above the form it floats over: it comes to
// the top of the application's windows each time it is shown, without taking the activation.
void TGsFlyoutControl::CMShowingChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (Showing()) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- TRollShadow ----

TRollShadow::TRollShadow(TComponent* AOwner) : TGsFlyoutControl(AOwner) {
  SetWindowShape();
  kind_ = rkVertical;
}

void TRollShadow::SetPosition(const TPoint& P) {
  SetWindowShape();
  position_ = P;
  SetBounds(P.x - 7, P.y - 11, 32, 32);
}

void TRollShadow::SetWindowShape() {
  static const POINT upper[] = {{-1, 7}, {7, -1}, {8, 0}, {14, 7}, {0, 6}};
  static const POINT lower[] = {{-1, 15}, {14, 15}, {6, 22}, {6, 22}, {-1, 14}};
  HRGN up = CreatePolygonRgn(upper, 5, WINDING);
  HRGN down = CreatePolygonRgn(lower, 5, WINDING);
  HRGN dot = CreateEllipticRgn(5, 9, 10, 14);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, shape, up, RGN_OR);
  CombineRgn(shape, shape, down, RGN_OR);
  CombineRgn(shape, shape, dot, RGN_OR);
  // The window keeps the combined region; the parts are ours to free.
  SetWindowRgn(Handle(), shape, TRUE);
  DeleteObject(up);
  DeleteObject(down);
  DeleteObject(dot);
}

void TRollShadow::Paint() {
  TGsFlyoutControl::Paint();
  Canvas()->Brush()->SetColor(clGrayText);
  Canvas()->FillRect(ClientRect());
}

}  // namespace Gsflyoutcontrol
