// TControl's message handling: the mouse (buttons, clicks, double clicks, the wheel in 120 steps, capture),
// the context menu, and the notifications about its own properties and its parent's.

#include <cstdlib>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

namespace {

TControl* g_captureControl = nullptr;
TControl* g_mouseControl = nullptr;

}  // namespace

// ---- Capture and the control under the mouse ----

TControl* GetCaptureControl() {
  TControl* window = FindControl(GetCapture());
  if (window && g_captureControl && g_captureControl->Parent() == window) return g_captureControl;
  return window;
}

void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  g_captureControl = nullptr;
  if (!Control) return;
  auto* window = dynamic_cast<TWinControl*>(Control);
  if (!window) {
    // A control without a window holds the mouse through its parent's window.
    if (!Control->Parent()) return;
    g_captureControl = Control;
    window = Control->Parent();
  }
  SetCapture(window->Handle());
}

TControl* MouseControl() { return g_mouseControl; }

namespace controls_internal {

// The mouse now is over `target` (null: over none of ours). While a control holds the mouse only it hears
// that the mouse left or came back.
void UpdateMouseControl(TControl* target) {
  if (g_mouseControl == target) return;
  TControl* capture = GetCaptureControl();
  TControl* old = g_mouseControl;
  g_mouseControl = target;
  if (old && (!capture || old == capture)) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (target && g_mouseControl == target && (!capture || target == capture)) {
    target->Perform(CM_MOUSEENTER, 0, 0);
  }
}

void ForgetControl(TControl* control) {
  if (g_mouseControl == control) g_mouseControl = nullptr;
  if (g_captureControl == control) {
    g_captureControl = nullptr;
    ReleaseCapture();
  }
}

}  // namespace controls_internal

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// ---- Message flow ----

void TControl::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->WantChildKey(this, Message)) return;
  } else if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
    if (!controlStyle_.Contains(csDoubleClicks) &&
        (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)) {
      Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    switch (Message.Msg) {
      case WM_MOUSEMOVE: Application->HintMouseMessage(this, Message); break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: controlState_ << csLButtonDown; break;
      case WM_LBUTTONUP: controlState_ >> csLButtonDown; break;
      default: break;
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMMouseButton(MessageAs<TWMMouse>(Message), mbLeft, true, false); break;
    case WM_LBUTTONDBLCLK: WMMouseButton(MessageAs<TWMMouse>(Message), mbLeft, true, true); break;
    case WM_LBUTTONUP: WMMouseButton(MessageAs<TWMMouse>(Message), mbLeft, false, false); break;
    case WM_RBUTTONDOWN: WMMouseButton(MessageAs<TWMMouse>(Message), mbRight, true, false); break;
    case WM_RBUTTONDBLCLK: WMMouseButton(MessageAs<TWMMouse>(Message), mbRight, true, true); break;
    case WM_RBUTTONUP: WMMouseButton(MessageAs<TWMMouse>(Message), mbRight, false, false); break;
    case WM_MBUTTONDOWN: WMMouseButton(MessageAs<TWMMouse>(Message), mbMiddle, true, false); break;
    case WM_MBUTTONDBLCLK: WMMouseButton(MessageAs<TWMMouse>(Message), mbMiddle, true, true); break;
    case WM_MBUTTONUP: WMMouseButton(MessageAs<TWMMouse>(Message), mbMiddle, false, false); break;
    case WM_MOUSEMOVE: WMMouseMove(MessageAs<TWMMouse>(Message)); break;
    case WM_MOUSEWHEEL: WMMouseWheel(MessageAs<TWMMouseWheel>(Message)); break;
    case WM_CONTEXTMENU: WMContextMenu(MessageAs<TWMContextMenu>(Message)); break;
    case WM_CANCELMODE:
      DefaultHandler(Message);
      if (MouseCapture()) {
        SetMouseCapture(false);
        if (controlState_.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
      } else {
        controlState_ >> csLButtonDown;
      }
      break;
    case CM_HITTEST: Message.Result = HTCLIENT; break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); break;
    case CM_TEXTCHANGED:
    case CM_CURSORCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_BIDIMODECHANGED:
      DefaultHandler(Message);
      if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_BIDIMODECHANGED) Invalidate();
      break;
    default: DefaultHandler(Message); break;
  }
}

void TControl::DefaultHandler(TMessage&) {}

// ---- Mouse ----

void TControl::WMMouseButton(TWMMouse& Message, TMouseButton Button, bool Down, bool Double) {
  if (Down) {
    SendCancelMode(this);
    DefaultHandler(Message);
    if (Button == mbLeft) {
      if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (Double) {
        if (controlStyle_.Contains(csClickEvents)) DblClick();
      } else if (controlStyle_.Contains(csClickEvents)) {
        controlState_ << csClicked;
      }
    }
    if (!controlStyle_.Contains(csNoStdEvents)) {
      TShiftState shift = KeysToShiftState(Message.Keys());
      if (Double) shift << ssDouble;
      MouseDown(Button, shift, Message.XPos(), Message.YPos());
    }
    return;
  }
  DefaultHandler(Message);
  if (Button == mbLeft) {
    if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (controlState_.Contains(csClicked)) {
      controlState_ >> csClicked;
      const RECT r = ClientRect();
      if (PtInRect(&r, Message.Pos())) Click();
    }
  }
  if (!controlStyle_.Contains(csNoStdEvents)) {
    MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
  }
}

void TControl::WMMouseMove(TWMMouse& Message) {
  DefaultHandler(Message);
  if (!controlStyle_.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
  if (DoMouseWheel(KeysToShiftState(Message.Keys()), Message.WheelDelta(), Message.Pos())) {
    Message.Result = 1;
  } else {
    DefaultHandler(Message);
  }
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Wheel deltas add up until they make whole steps of WHEEL_DELTA; each step is one DoMouseWheelDown/Up.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  wheelAccumulator_ += WheelDelta;
  while (std::abs(wheelAccumulator_) >= WHEEL_DELTA) {
    const bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ += down ? WHEEL_DELTA : -WHEEL_DELTA;
    handled = down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TWMContextMenu& Message) {
  if (Message.Result != 0) return;
  TPoint screen = Message.Pos();
  const bool fromKeyboard = screen.x == -1 && screen.y == -1;
  TPoint local = screen;
  if (!fromKeyboard) {
    local = ScreenToClient(screen);
    const RECT r = ClientRect();
    if (!PtInRect(&r, local)) {
      DefaultHandler(Message);
      return;
    }
  }
  bool handled = false;
  DoContextPopup(local, handled);
  Message.Result = handled ? 1 : 0;
  if (handled) return;
  TPopupMenu* menu = GetPopupMenu();
  if (menu && controls_internal::AutoPopup()) {
    SendCancelMode(nullptr);
    if (fromKeyboard) screen = ClientToScreen(Point(0, 0));
    if (controls_internal::AutoPopup()(this, menu, screen)) Message.Result = 1;
  }
  if (Message.Result == 0) DefaultHandler(Message);
}

// ---- Notifications ----

void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, visible_ && controlStyle_.Contains(csOpaque)); }

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) { ApplyParentFont(); }

void TControl::CMParentColorChanged(TMessage&) { ApplyParentColor(); }

void TControl::CMParentShowHintChanged(TMessage&) {
  if (parentShowHint_ && parent_ && showHint_ != parent_->ShowHint()) {
    showHint_ = parent_->ShowHint();
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (parentBiDiMode_ && parent_ && biDiMode_ != parent_->BiDiMode()) {
    biDiMode_ = parent_->BiDiMode();
    Perform(CM_BIDIMODECHANGED, 0, 0);
  }
}
