// The buttons edits embed: the small button base and the spin pair with its auto-repeat.

#include "controls/Gsedit.h"
#include "controls/Gsthemessupport.h"

namespace Gsedit {

// ---- TGsSmallButton ----

void TGsSmallButton::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
}

void TGsSmallButton::SetDown(bool Value) {
  down_ = Value;
  Invalidate();
}

void TGsSmallButton::SetHover(bool Value) {
  if (hover_ == Value) return;
  hover_ = Value;
  Invalidate();
}

void TGsSmallButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (edit_ && edit_->Visible() && edit_->CanFocus()) edit_->SetFocus();
  SetDown(true);
  if (OnPress) OnPress(this);
}

void TGsSmallButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!down_) return;
  SetDown(false);
  Invalidate();
  if (OnRelease) OnRelease(this);
}

void TGsSmallButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csDesigning)) {
        hover_ = Message.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- TGsSpinButtons ----

TGsSpinButtons::TGsSpinButtons(TComponent* AOwner) : TCustomControl(AOwner) {
  repeatTimer_ = new TTimer(this);
  repeatTimer_->SetOnTimer(TNotifyEvent(this, &TGsSpinButtons::DoRepeatTimer));
  repeatTimer_->SetInterval(20);
  repeatTimer_->SetEnabled(false);
  delayTimer_ = new TTimer(this);
  delayTimer_->SetOnTimer(TNotifyEvent(this, &TGsSpinButtons::DoDelayTimer));
  delayTimer_->SetInterval(400);
  delayTimer_->SetEnabled(false);
}

TGsSpinButtons::~TGsSpinButtons() {
  delete repeatTimer_;
  delete delayTimer_;
}

void TGsSpinButtons::Spin() {
  if (OnButtonSpin) OnButtonSpin(this, pressedButtons_);
}

// The delay timer keeps running until the release; its later ticks find the repeat already on.
void TGsSpinButtons::DoDelayTimer(TObject*) { repeatTimer_->SetEnabled(true); }

void TGsSpinButtons::DoRepeatTimer(TObject*) { Spin(); }

void TGsSpinButtons::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressedButtons_ = Y < Height() / 2 ? TSpinButtonSet{sbUp} : TSpinButtonSet{sbDown};
  delayTimer_->SetEnabled(true);
  Spin();
  Invalidate();
}

void TGsSpinButtons::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  hoverButtons_ = Y < Height() / 2 ? TSpinButtonSet{sbUp} : TSpinButtonSet{sbDown};
  Invalidate();
}

void TGsSpinButtons::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  pressedButtons_ = {};
  repeatTimer_->SetEnabled(false);
  delayTimer_->SetEnabled(false);
  Invalidate();
}

void TGsSpinButtons::SetHoverButtons(TSpinButtonSet Value) {
  if (ComponentState().Contains(csDesigning)) return;
  hoverButtons_ = Value;
  Invalidate();
}

void TGsSpinButtons::SetPressedButtons(TSpinButtonSet Value) {
  pressedButtons_ = Value;
  if (!Value.Empty()) {
    delayTimer_->SetEnabled(true);
    Spin();
  } else {
    delayTimer_->SetEnabled(false);
    repeatTimer_->SetEnabled(false);
  }
  Invalidate();
}

void TGsSpinButtons::Paint() {
  const int w = ClientWidth(), h = ClientHeight();
  TRect up{0, -1, w, h / 2}, down{0, h / 2, w, h};
  auto* owner = dynamic_cast<TControl*>(Owner());
  const bool enabled = !owner || owner->Enabled();
  if (Gsthemessupport::IsThemed()) {
    auto state = [&](TSpinButton b) {
      if (!enabled) return 4;
      if (pressedButtons_.Contains(b)) return 3;
      return hoverButtons_.Contains(b) ? 2 : 1;
    };
    Gsthemessupport::ThemeRect(Handle(), Canvas()->Handle(), up, "spin", 1, state(sbUp));
    Gsthemessupport::ThemeRect(Handle(), Canvas()->Handle(), down, "spin", 2, state(sbDown));
    return;
  }
  auto flags = [&](TSpinButton b, UINT arrow) {
    UINT f = arrow | DFCS_ADJUSTRECT;
    if (pressedButtons_.Contains(b)) f |= DFCS_PUSHED;
    if (!enabled) f |= DFCS_INACTIVE;
    return f;
  };
  DrawFrameControl(Canvas()->Handle(), &up, DFC_SCROLL, flags(sbUp, DFCS_SCROLLUP));
  DrawFrameControl(Canvas()->Handle(), &down, DFC_SCROLL, flags(sbDown, DFCS_SCROLLDOWN));
}

void TGsSpinButtons::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      // Only the halves' look changes: no OnMouseLeave.
      hoverButtons_ = {};
      Invalidate();
      return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gsedit
