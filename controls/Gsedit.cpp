#include "controls/Gsedit.h"

#include "controls/Gsthemessupport.h"

namespace Gsedit {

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

void TGsMemo::RedrawBorder() {
  if (!Gsthemessupport::IsThemed() || BorderStyle() != bsSingle || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  OffsetRect(&window, -window.left, -window.top);
  ExcludeClipRect(dc, window.left + 2, window.top + 2, window.right - 2, window.bottom - 2);
  Gsthemessupport::ThemeRect(Handle(), dc, window, "edit", 1, 0);
  ReleaseDC(Handle(), dc);
}

void TGsMemo::Dispatch(TMessage& Message) {
  TCustomMemo::Dispatch(Message);
  if (Message.Msg == WM_NCPAINT && Gsthemessupport::IsThemed()) RedrawBorder();
}

}  // namespace Gsedit
