// A windowed control's painting: its own window, then its graphic children (clipped out of the window's
// painting where they are opaque), double buffering through a memory bitmap, the background, and the
// border-width ring in the non-client area.

#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

void TWinControl::WMPaint(TWMPaint& Message) {
  if (!doubleBuffered_ || Message.DC()) {
    if (!ControlState().Contains(csCustomPaint) && ControlCount() == 0) {
      DefaultHandler(Message);
    } else {
      PaintHandler(Message);
    }
    return;
  }
  // Double buffered: the whole client area is drawn into a bitmap first and copied in one go.
  const TRect c = ClientRect();
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, c.right, c.bottom);
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
  Message.SetDC(memory);
  WMPaint(Message);
  Message.SetDC(nullptr);
  BitBlt(dc, 0, 0, c.right, c.bottom, memory, 0, 0, SRCCOPY);
  EndPaint(handle_, &ps);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  HDC dc = Message.DC();
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(handle_, &ps);
  if (graphics_.empty()) {
    PaintWindow(dc);
  } else {
    // The window's own painting leaves out what opaque graphic children cover; they paint themselves after.
    const int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : graphics_) {
      if (c->Visible() && c->ControlStyle().Contains(csOpaque)) {
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        if (clip == NULLREGION) break;
      }
    }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  PaintControls(dc, nullptr);
  if (!Message.DC()) EndPaint(handle_, &ps);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m;
  m.Msg = WM_PAINT;
  m.WParam = reinterpret_cast<WPARAM>(DC);
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = graphics_.begin();
  if (First) {
    auto found = std::find(graphics_.begin(), graphics_.end(), First);
    if (found != graphics_.end()) it = found;
  }
  const std::vector<TControl*> controls(it, graphics_.end());
  for (TControl* c : controls) {
    if (!c->Visible()) continue;
    const RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!RectVisible(DC, &r)) continue;
    const int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.x - c->Left(), org.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  const int saved = SaveDC(DC);
  POINT org;
  GetWindowOrgEx(DC, &org);
  SetWindowOrgEx(DC, org.x - X, org.y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, Width(), Height());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TWinControl* c : windows_) {
    if (c->Visible()) c->PaintTo(DC, c->Left(), c->Top());
  }
  RestoreDC(DC, saved);
}

// The client area painted into another window's context, as WM_PAINT paints it into a given one: a themed
// check box shows this way what its parent shows under it.
void TWinControl::WMPrintClient(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc || !(Message.LParam & PRF_CLIENT)) return;
  const int saved = SaveDC(dc);
  Perform(WM_PAINT, Message.WParam, 0);
  RestoreDC(dc, saved);
  Message.Result = 0;
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // Double buffering erases in the bitmap only (the message then carries the bitmap's context twice).
  if (!doubleBuffered_ || Message.WParam == static_cast<WPARAM>(Message.LParam)) {
    const RECT r = ClientRect();
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
    FillRect(Message.DC(), &r, brush);
    DeleteObject(brush);
  }
  Message.Result = 1;
}

namespace {

// The width of the bevel on each edge it is drawn on: one BevelWidth per cut that is not bvNone.
int BevelEdgeSize(TBevelKind kind, TBevelCut inner, TBevelCut outer, int width) {
  if (kind == bkNone) return 0;
  return (inner != bvNone ? width : 0) + (outer != bvNone ? width : 0);
}

// Grows (sign 1) or shrinks (sign -1) a rectangle by the bevel on the edges that have it.
void AdjustByBevel(RECT& r, TBevelEdges edges, int size, int sign) {
  if (edges.Contains(beLeft)) r.left -= sign * size;
  if (edges.Contains(beTop)) r.top -= sign * size;
  if (edges.Contains(beRight)) r.right += sign * size;
  if (edges.Contains(beBottom)) r.bottom += sign * size;
}

}  // namespace

// Inside the window's border (and scroll bars) come the bevel, then BorderWidth: a ring of the control's
// colour.
void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  DefaultHandler(Message);
  RECT& r = Message.CalcSize_Params()->rgrc[0];
  AdjustByBevel(r, bevelEdges_, BevelEdgeSize(bevelKind_, bevelInner_, bevelOuter_, bevelWidth_), -1);
  InflateRect(&r, -borderWidth_, -borderWidth_);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
}

void TWinControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  const int bevel = BevelEdgeSize(bevelKind_, bevelInner_, bevelOuter_, bevelWidth_);
  if ((borderWidth_ <= 0 && bevel == 0) || !handle_) return;
  RECT window;
  GetWindowRect(handle_, &window);
  RECT client;
  ::GetClientRect(handle_, &client);
  MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  RECT ring = client;
  InflateRect(&ring, borderWidth_, borderWidth_);
  HDC dc = GetDCEx(handle_, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  if (borderWidth_ > 0) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
    FillRect(dc, &ring, brush);
    DeleteObject(brush);
  }
  if (bevel > 0) {
    static constexpr UINT kInner[] = {0, BDR_SUNKENINNER, BDR_RAISEDINNER, 0};
    static constexpr UINT kOuter[] = {0, BDR_SUNKENOUTER, BDR_RAISEDOUTER, 0};
    static constexpr UINT kKind[] = {0, 0, BF_SOFT, BF_FLAT};
    RECT edge = ring;
    AdjustByBevel(edge, bevelEdges_, bevel, 1);
    UINT sides = 0;
    if (bevelEdges_.Contains(beLeft)) sides |= BF_LEFT;
    if (bevelEdges_.Contains(beTop)) sides |= BF_TOP;
    if (bevelEdges_.Contains(beRight)) sides |= BF_RIGHT;
    if (bevelEdges_.Contains(beBottom)) sides |= BF_BOTTOM;
    DrawEdge(dc, &edge, kInner[bevelInner_] | kOuter[bevelOuter_],
             sides | kKind[bevelKind_] | (Ctl3D() ? 0 : BF_MONO) | BF_ADJUST);
  }
  ReleaseDC(handle_, dc);
}

void TWinControl::FrameChanged() {
  if (handle_) {
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  Realign();
}

void TWinControl::SetBevelEdges(TBevelEdges Value) {
  if (bevelEdges_ == Value) return;
  bevelEdges_ = Value;
  FrameChanged();
}

void TWinControl::SetBevelInner(TBevelCut Value) {
  if (bevelInner_ == Value) return;
  bevelInner_ = Value;
  FrameChanged();
}

void TWinControl::SetBevelOuter(TBevelCut Value) {
  if (bevelOuter_ == Value) return;
  bevelOuter_ = Value;
  FrameChanged();
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (bevelKind_ == Value) return;
  bevelKind_ = Value;
  FrameChanged();
}

void TWinControl::SetBevelWidth(int Value) {
  Value = std::max(1, Value);
  if (bevelWidth_ == Value) return;
  bevelWidth_ = Value;
  FrameChanged();
}

void TWinControl::SetBorderWidth(TBorderWidth Value) {
  if (borderWidth_ == Value) return;
  borderWidth_ = std::max(0, Value);
  FrameChanged();
}
