// The memo, and the themed border both edits draw.

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gsthemessupport.h"

namespace Gsedit {

void detail::RedrawThemedBorder(TWinControl* Control, TBorderStyle BorderStyle) {
  if (!Gsthemessupport::IsThemed() || BorderStyle != bsSingle || !Control->HandleAllocated()) return;
  const HWND window = Control->Handle();
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  Gsthemessupport::ThemeRect(window, dc, r, "edit", 1, 0);
  ReleaseDC(window, dc);
}

// ---- TGsMemo ----

TGsMemo::TGsMemo(TComponent* AOwner) : TCustomMemo(AOwner) { margin_ = 0; }

TGsMemo::~TGsMemo() = default;

void TGsMemo::Add(const String& Text) { Lines()->Add(Text); }

void TGsMemo::Add(const String& FormatText, std::initializer_list<TVarRec> Args) {
  Lines()->Add(FormatV(FormatText, Args.begin(), Args.size(), FormatSettings));
}

void TGsMemo::SetMargin(int Value) {
  margin_ = Value;
  UpdateEditRect();
  Realign();
}

TRect TGsMemo::GetEditRect() { return TRect{margin_, 0, ClientWidth() - margin_ - 1, ClientHeight() + 1}; }

void TGsMemo::UpdateEditRect() {
  if (!HandleAllocated()) return;
  TRect r = GetEditRect();
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TGsMemo::CreateWnd() {
  TCustomMemo::CreateWnd();
  UpdateEditRect();
}

void TGsMemo::RedrawBorder() { detail::RedrawThemedBorder(this, BorderStyle()); }

void TGsMemo::Dispatch(TMessage& Message) {
  TCustomMemo::Dispatch(Message);
  if (Message.Msg == WM_NCPAINT && Gsthemessupport::IsThemed()) RedrawBorder();
}

}  // namespace Gsedit
