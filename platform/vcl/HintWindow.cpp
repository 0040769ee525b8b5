// THintWindow: a bordered pop-up in the hint colour that shows a wrapped text and lets the mouse through.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  Canvas()->SetFont(Screen->HintFont());
  Canvas()->Brush()->SetStyle(bsClear);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.WindowClass.style |= CS_SAVEBITS;
  // The pointer passes through on the desktop too, not only to the hit tests of this program's windows.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
  SetCaption(AHint);
  ShowOnDesktop(Rect, Rect.right - Rect.left, Rect.bottom - Rect.top + 4);
}

void THintWindow::ShowOnDesktop(TRect r, int width, int height) {
  const TRect desk = Screen->DesktopRect();
  if (r.top + height > desk.bottom) r.top = desk.bottom - height;
  if (r.left + width > desk.right) r.left = desk.right - width;
  if (r.left < desk.left) r.left = desk.left;
  if (r.top < desk.top) r.top = desk.top;
  UpdateBoundsRect(Bounds(r.left, r.top, width, height));
  SetParentWindow(Application->Handle());
  SetWindowPos(Handle(), HWND_TOPMOST, r.left, r.top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
  RECT r{0, 0, MaxWidth, 0};
  DrawTextA(Canvas()->Handle(), AHint.c_str(), -1, &r,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Paint() {
  RECT r = ClientRect();
  r.left += 2;
  r.top += 2;
  Canvas()->Font()->SetColor(Screen->HintFont()->Color());
  DrawTextA(Canvas()->Handle(), Caption().c_str(), -1, &r,
            DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
}

void THintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}
