// The popup window base (opening, closing, the mouse it holds, the value it hands back) and the mini button;
// the list popups are in Gspopupcontrol_list.cpp.
#include "controls/Gspopupcontrol.h"

#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/SysUtils.h"

namespace Gspopupcontrol {

// ---- TGsPopupControl ----

TGsPopupControl::TGsPopupControl(TComponent* AOwner)
    : TGsControl(AOwner), owner_(dynamic_cast<Gsedit::TGsPopupEdit*>(AOwner)) {
  SetControlStyle(ControlStyle() + TControlStyle{csNoDesignVisible});
  SetBorderWidth(0);
  SetVisible(false);
}

void TGsPopupControl::CreateParams(TCreateParams& Params) {
  TGsControl::CreateParams(Params);
  Params.WndParent = GetDesktopWindow();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style = CS_SAVEBITS | CS_DBLCLKS;
}

void TGsPopupControl::CreateWnd() {
  TGsControl::CreateWnd();
  ::SetParent(Handle(), nullptr);
  VertScrollBar()->SetPageChange(10);
}

void TGsPopupControl::AcquireValue(int X, int Y) {
  (void)X;
  (void)Y;
  AbstractErrorProc();
}

void TGsPopupControl::Popup(int X, int Y) {
  const int requestedY = Y;
  const RECT wanted{X, Y, X + Width(), Y + Height()};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfo(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  if (wanted.left < work.left) X = work.left;
  if (wanted.right > work.right) X = work.right - Width();
  bool movedUp = false;
  if (wanted.top < work.top) Y = work.top;
  if (wanted.bottom > work.bottom) {
    Y = work.bottom - Height();
    movedUp = true;
  }
  // No room below: open above the edit, unless the edit sits so low that the popup overlaps it anyway.
  const int editHeight = owner_ ? owner_->Height() : 0;
  if (movedUp && Y + Height() > requestedY + editHeight) Y = requestedY - Height() - editHeight;
  SetWindowPos(Handle(), HWND_TOP, X, Y, Width(), Height(), SWP_SHOWWINDOW);
  dropMode_ = dmOpen;
  SetVisible(true);
  Invalidate();
  SetCapture(Handle());
}

void TGsPopupControl::ClosePopup() {
  fullyOpened_ = false;
  if (!owner_) throw EInvalidCast(rtlmsg::InvalidCast);
  owner_->SetDroppedDown(false);
  DoDeactivate();
}

void TGsPopupControl::DoDeactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TGsPopupControl::DoInput(const String& Text) {
  if (OnInput) OnInput(this, Text);
}

void TGsPopupControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsControl::MouseUp(Button, Shift, X, Y);
  // The release that ends the opening click (or the first one after an opening by the keyboard) chooses nothing.
  if (!fullyOpened_) {
    fullyOpened_ = true;
    SetCapture(Handle());
    return;
  }
  const TRect client = ClientRect();
  if (PtInRect(&client, POINT{X, Y}))
    AcquireValue(X, Y);
  else if (dropMode_ == dmOpen)
    ClosePopup();
}

void TGsPopupControl::WndProc(TMessage& Message) {
  TGsControl::WndProc(Message);
  if (Message.Msg == WM_ACTIVATEAPP && Message.WParam == 0) ClosePopup();
}

void TGsPopupControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TGsControl::Dispatch(Message);
      ReleaseCapture();
      return;
    case CM_MOUSELEAVE: {
      TGsControl::Dispatch(Message);
      // Moving onto one of the popup's own buttons is not leaving it: holding the mouse then would keep every
      // click from the buttons.
      POINT p;
      RECT r;
      const bool stillOver = GetCursorPos(&p) && GetWindowRect(Handle(), &r) && PtInRect(&r, p);
      if (dropMode_ == dmOpen && !stillOver) SetCapture(Handle());
      return;
    }
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TGsControl::Dispatch(Message);
}

// ---- TGsMiniButton ----

TGsMiniButton::TGsMiniButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {}

TGsMiniButton::~TGsMiniButton() = default;

void TGsMiniButton::SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }

void TGsMiniButton::SetKind(TSmallButtonKind Value) {
  kind_ = Value;
  Invalidate();
}

void TGsMiniButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  down_ = true;
  Invalidate();
}

void TGsMiniButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  down_ = false;
  Invalidate();
}

void TGsMiniButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (Gsthemessupport::IsThemed()) {
    const HWND window = Parent() ? Parent()->Handle() : nullptr;
    if (kind_ == sbkNormal)
      Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "button", 1, down_ ? 3 : hover_ ? 2 : 1);
    else
      Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "toolbar", 1, down_ ? 3 : hover_ ? 2 : 1);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    RECT edge = r;
    DrawEdge(canvas->Handle(), &edge, down_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  if (!glyph_->Empty()) {
    Gssharedcommon::TDrawProvider::ApplyBitmap(canvas, Width() / 2 - glyph_->Width() / 2,
                                               Height() / 2 - glyph_->Height() / 2, glyph_.get());
  }
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, r, taCenter, Caption(), bdLeftToRight);
}

void TGsMiniButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
}

}  // namespace Gspopupcontrol
