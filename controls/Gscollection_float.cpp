// The float panel: a bordered container moved around its parent by dragging its surface.

#include "controls/Gscollection.h"

namespace Gscollection {

TGsFloatPanel::TGsFloatPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style << csAcceptsControls << csSetCaption << csReplicatable;
  SetControlStyle(style);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 185, 200);
}

void TGsFloatPanel::SetBorderColor(TColor Value) {
  borderColor_ = Value;
  Invalidate();
}

TRect TGsFloatPanel::GetCloseButtonRect() { return TRect{ClientWidth() - 20, 12, ClientWidth() - 12, 20}; }

void TGsFloatPanel::Paint() {
  Canvas()->Pen()->SetColor(borderColor_);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Rectangle(ClientRect());
}

void TGsFloatPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  ReleaseCapture();
  Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

// Both directions go the ordinary way (the wheel-down is not swallowed).
bool TGsFloatPanel::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return TCustomControl::DoMouseWheelDown(Shift, MousePos);
}

bool TGsFloatPanel::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomControl::DoMouseWheelUp(Shift, MousePos);
}

void TGsFloatPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gscollection
