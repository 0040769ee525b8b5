// The non-client area: borders, client edge and standard scroll bars are laid out (WM_NCCALCSIZE), painted
// (WM_NCPAINT) and hit-tested (WM_NCHITTEST) here. A top-level window with a title bar gets its caption and
// frame from the desktop, outside the window.

#include <algorithm>

#include "platform/qt/ScrollBarLayout.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Metrics.h"

namespace {

enum class Frame { None, Border, DialogFrame, ThickFrame };

Frame OuterFrame(const HWND__* w) {
  if (platform_detail::wnd::IsDecorated(w)) return Frame::None;
  if (w->style & WS_THICKFRAME) return Frame::ThickFrame;
  if ((w->style & WS_CAPTION) == WS_DLGFRAME || (w->exStyle & WS_EX_DLGMODALFRAME)) return Frame::DialogFrame;
  if (w->style & WS_BORDER) return Frame::Border;
  return Frame::None;
}

int FrameWidth(Frame f) {
  switch (f) {
    case Frame::Border: return GetSystemMetrics(SM_CXBORDER);
    case Frame::DialogFrame: return GetSystemMetrics(SM_CXDLGFRAME);
    case Frame::ThickFrame: return GetSystemMetrics(SM_CXFRAME);
    default: return 0;
  }
}

int EdgeWidth(const HWND__* w) {
  if (w->exStyle & WS_EX_CLIENTEDGE) return GetSystemMetrics(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

QRect Shrunk(const QRect& r, int by) { return r.adjusted(by, by, -by, -by); }

}  // namespace

namespace platform_detail::wnd {

LRESULT DefaultNcCalcSize(HWND__* w, WPARAM, LPARAM params) {
  auto* rc = reinterpret_cast<RECT*>(params);  // both forms start with the proposed window rectangle
  if (!rc) return 0;
  QRect r(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
  const QPoint origin = r.topLeft();
  r = Shrunk(r, FrameWidth(OuterFrame(w)) + EdgeWidth(w));
  const int vbar = GetSystemMetrics(SM_CXVSCROLL);
  const int hbar = GetSystemMetrics(SM_CYHSCROLL);
  w->barRect[SB_VERT] = QRect();
  w->barRect[SB_HORZ] = QRect();
  const bool hasV = (w->style & WS_VSCROLL) != 0;
  const bool hasH = (w->style & WS_HSCROLL) != 0;
  if (hasV) {
    const int width = std::min(vbar, std::max(0, r.width()));
    const int height = std::max(0, r.height() - (hasH ? std::min(hbar, r.height()) : 0));
    w->barRect[SB_VERT] = QRect(r.right() + 1 - width, r.top(), width, height).translated(-origin);
    r.setWidth(r.width() - width);
  }
  if (hasH) {
    const int height = std::min(hbar, std::max(0, r.height()));
    w->barRect[SB_HORZ] = QRect(r.left(), r.bottom() + 1 - height, std::max(0, r.width()), height).translated(-origin);
    r.setHeight(r.height() - height);
  }
  r.setWidth(std::max(0, r.width()));
  r.setHeight(std::max(0, r.height()));
  *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return 0;
}

void DefaultNcPaint(HWND__* w) {
  if (w->client == QRect(QPoint(0, 0), w->rect.size())) return;
  HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
  if (!dc) return;
  QRect r(QPoint(0, 0), w->rect.size());
  auto toRect = [](const QRect& q) { return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; };
  const Frame frame = OuterFrame(w);
  RECT edge = toRect(r);
  switch (frame) {
    case Frame::Border: FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case Frame::DialogFrame:
    case Frame::ThickFrame: {
      DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
      const int rest = FrameWidth(frame) - 2;
      for (int i = 0; i < rest; ++i) {
        FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&edge, -1, -1);
      }
      break;
    }
    case Frame::None: break;
  }
  r = Shrunk(r, FrameWidth(frame));
  RECT inner = toRect(r);
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  } else if (w->exStyle & WS_EX_STATICEDGE) {
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  }
  for (int bar = 0; bar < 2; ++bar) {
    if (!w->barRect[bar].isEmpty()) PaintScrollBar(w, bar, dc);
  }
  if (!w->barRect[SB_HORZ].isEmpty() && !w->barRect[SB_VERT].isEmpty()) {
    const QRect box(w->barRect[SB_VERT].left(), w->barRect[SB_HORZ].top(), w->barRect[SB_VERT].width(),
                    w->barRect[SB_HORZ].height());
    RECT b = toRect(box);
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(w, dc);
}

LRESULT DefaultNcHitTest(HWND__* w, QPoint screen) {
  const QPoint local = screen - ScreenOrigin(w);
  if (!QRect(QPoint(0, 0), w->rect.size()).contains(local)) return HTNOWHERE;
  if (w->shape && !w->shape->contains(local)) return HTNOWHERE;
  if (w->client.contains(local)) return HTCLIENT;
  if (w->barRect[SB_VERT].contains(local)) return HTVSCROLL;
  if (w->barRect[SB_HORZ].contains(local)) return HTHSCROLL;
  if (!w->barRect[SB_VERT].isEmpty() && !w->barRect[SB_HORZ].isEmpty()) {
    const QRect box(w->barRect[SB_VERT].left(), w->barRect[SB_HORZ].top(), w->barRect[SB_VERT].width(),
                    w->barRect[SB_HORZ].height());
    if (box.contains(local)) return (w->style & WS_THICKFRAME) ? HTGROWBOX : HTBORDER;
  }
  return HTBORDER;
}

void PaintScrollBar(HWND__* w, int bar, HDC dc) {
  const ScrollBarLayout l = LayoutScrollBar(w, bar);
  if (l.whole.isEmpty()) return;
  const ScrollBar& b = w->bars[bar];
  auto toRect = [](const QRect& q) { return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; };
  const bool usable = ScrollBarUsable(w, bar);
  const UINT backKind = l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  const UINT forwardKind = l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  const bool backOff = !usable || (b.disabledArrows & ESB_DISABLE_LTUP);
  const bool forwardOff = !usable || (b.disabledArrows & ESB_DISABLE_RTDN);
  RECT back = toRect(l.arrowBack);
  RECT forward = toRect(l.arrowForward);
  DrawFrameControl(
      dc, &back, DFC_SCROLL,
      backKind | (backOff ? DFCS_INACTIVE : 0u) | (b.pressed == sbArrowBack ? DFCS_PUSHED | DFCS_FLAT : 0u));
  DrawFrameControl(
      dc, &forward, DFC_SCROLL,
      forwardKind | (forwardOff ? DFCS_INACTIVE : 0u) | (b.pressed == sbArrowForward ? DFCS_PUSHED | DFCS_FLAT : 0u));
  RECT track = toRect(l.track);
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (l.thumb.isEmpty()) return;
  // A held page area is drawn dark, as far as the thumb.
  if (b.pressed == sbPageBack || b.pressed == sbPageForward) {
    QRect page = l.track;
    if (b.pressed == sbPageBack) {
      if (l.vertical)
        page.setBottom(l.thumb.top() - 1);
      else
        page.setRight(l.thumb.left() - 1);
    } else {
      if (l.vertical)
        page.setTop(l.thumb.bottom() + 1);
      else
        page.setLeft(l.thumb.right() + 1);
    }
    RECT p = toRect(page);
    FillRect(dc, &p, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = toRect(l.thumb);
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

}  // namespace platform_detail::wnd
