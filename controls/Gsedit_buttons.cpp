// The buttons edits embed: the small button base and the spin pair with its auto-repeat.

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/win/Metrics.h"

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

bool TGsSmallButton::EditEnabled() const { return !edit_ || edit_->Enabled(); }

int TGsSmallButton::ThemeState() const {
  if (!EditEnabled()) return 4;
  if (down_) return 3;
  return hover_ ? 2 : 1;
}

// ---- Theme handles of the embedded buttons ----

void detail::OpenTheme(TWinControl* Control, HTHEME& Theme, const char* ClassName) {
  CloseTheme(Theme);
  if (Gsthemessupport::IsThemed() && Control->HandleAllocated() && Gsthemessupport::OpenThemeData)
    Theme = Gsthemessupport::OpenThemeData(Control->Handle(), ClassName);
}

void detail::CloseTheme(HTHEME& Theme) {
  if (Theme && Gsthemessupport::CloseThemeData) Gsthemessupport::CloseThemeData(Theme);
  Theme = nullptr;
}

void detail::PlaceSpinPair(TGsCustomEdit* Edit, TGsSpinButtons* Pair, bool Shown) {
  if (!Edit->HandleAllocated()) return;
  const bool single = Edit->BorderStyle() == bsSingle;
  Pair->SetBounds(Edit->ClientWidth() - Pair->Width(), single ? 1 : 0, GetSystemMetrics(SM_CXVSCROLL),
                  single ? Edit->ClientHeight() - 1 : Edit->ClientHeight() + 1);
  Pair->SetVisible(Shown);
  Pair->BringToFront();
}

// ---- TGsExecuteButton ----

TGsExecuteButton::TGsExecuteButton(TComponent* AOwner) : TGsSmallButton(AOwner) { SetWidth(21); }

TGsExecuteButton::~TGsExecuteButton() { detail::CloseTheme(theme_); }

void TGsExecuteButton::SetGlyph(TBitmap* Value) {
  glyph_ = Value;
  Invalidate();
}

void TGsExecuteButton::CreateWnd() {
  TGsSmallButton::CreateWnd();
  detail::OpenTheme(this, theme_, "button");
}

void TGsExecuteButton::DestroyWnd() {
  detail::CloseTheme(theme_);
  TGsSmallButton::DestroyWnd();
}

void TGsExecuteButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (Gsthemessupport::IsThemed()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    if (!theme_) detail::OpenTheme(this, theme_, "button");
    TRect grown = r;
    InflateRect(&grown, 1, 1);
    if (theme_ && Gsthemessupport::DrawThemeBackground)
      Gsthemessupport::DrawThemeBackground(theme_, canvas->Handle(), 1, ThemeState(), &grown, nullptr);
  } else if (Down()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Rectangle(r.left, r.top, r.right, r.bottom);
  } else {
    RECT frame = r;
    DrawFrameControl(canvas->Handle(), &frame, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (EditEnabled() ? 0 : DFCS_INACTIVE));
  }
  if (glyph_ && !glyph_->Empty())
    Gssharedcommon::TDrawProvider::ApplyBitmap(canvas, r.right / 2 - glyph_->Width() / 2,
                                               r.bottom / 2 - glyph_->Height() / 2, glyph_);
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, r, taCenter, Caption(), bdLeftToRight);
}

void TGsExecuteButton::Dispatch(TMessage& Message) {
  TGsSmallButton::Dispatch(Message);
  if (Message.Msg == WM_THEMECHANGED && Gsthemessupport::IsThemed()) detail::OpenTheme(this, theme_, "button");
}

// ---- TDropDownButton ----

TDropDownButton::TDropDownButton(TComponent* AOwner) : TGsSmallButton(AOwner) { SetWidth(16); }

TDropDownButton::~TDropDownButton() { detail::CloseTheme(theme_); }

void TDropDownButton::CreateWnd() {
  TGsSmallButton::CreateWnd();
  detail::OpenTheme(this, theme_, "combobox");
}

void TDropDownButton::DestroyWnd() {
  detail::CloseTheme(theme_);
  TGsSmallButton::DestroyWnd();
}

void TDropDownButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWindow);
  canvas->FillRect(r);
  if (Gsthemessupport::IsThemed()) {
    if (!theme_) detail::OpenTheme(this, theme_, "combobox");
    if (theme_ && Gsthemessupport::DrawThemeBackground)
      Gsthemessupport::DrawThemeBackground(theme_, canvas->Handle(), 1, ThemeState(), &r, nullptr);
    return;
  }
  UINT state = DFCS_SCROLLCOMBOBOX | DFCS_ADJUSTRECT;
  if (Down()) state |= DFCS_PUSHED;
  if (!EditEnabled()) state |= DFCS_INACTIVE;
  RECT frame = r;
  DrawFrameControl(canvas->Handle(), &frame, DFC_SCROLL, state);
}

void TDropDownButton::Dispatch(TMessage& Message) {
  TGsSmallButton::Dispatch(Message);
  if (Message.Msg == WM_THEMECHANGED && Gsthemessupport::IsThemed()) detail::OpenTheme(this, theme_, "combobox");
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
