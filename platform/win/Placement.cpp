// Placing windows: position and size (SetWindowPos and the messages around it), showing and hiding, the
// order of siblings, coordinates, finding the window at a point, window shapes.

#include <QWidget>

#include <algorithm>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/WindowInternals.h"

namespace {

std::vector<HWND>& SiblingsOf(HWND__* w) {
  return ((w->style & WS_CHILD) && w->parent) ? w->parent->children : platform_detail::wnd::TopLevels();
}

void ApplyZOrder(HWND__* w, HWND after) {
  if (w->messageOnly) return;
  const bool top = platform_detail::wnd::IsTopLevel(w);
  if (top && after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    platform_detail::platform_qt::SyncFlags(w);
    after = HWND_TOP;
  } else if (top && after == HWND_NOTOPMOST) {
    if (w->exStyle & WS_EX_TOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
      platform_detail::platform_qt::SyncFlags(w);
    }
    after = HWND_TOP;
  }
  auto& s = SiblingsOf(w);
  s.erase(std::remove(s.begin(), s.end(), w), s.end());
  auto at = s.begin();
  if (after == HWND_TOP) {
    // Ordinary top-level windows stay behind the topmost ones.
    if (top && !(w->exStyle & WS_EX_TOPMOST)) {
      while (at != s.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
    }
  } else if (after == HWND_BOTTOM) {
    at = s.end();
  } else {
    auto it = std::find(s.begin(), s.end(), after);
    at = it == s.end() ? s.begin() : it + 1;
  }
  s.insert(at, w);
  platform_detail::platform_qt::SyncZOrder(w);
}

// The window to activate when the active one goes away: its owner, else the frontmost window that takes
// activation.
HWND NextToActivate(HWND__* leaving) {
  if (leaving->owner && platform_detail::wnd::IsShowing(leaving->owner) && !(leaving->owner->style & WS_DISABLED)) {
    return leaving->owner;
  }
  for (HWND t : platform_detail::wnd::TopLevels()) {
    if (t == leaving || !platform_detail::wnd::IsShowing(t) || (t->exStyle & WS_EX_NOACTIVATE) ||
        (t->style & WS_DISABLED))
      continue;
    if ((t->style & WS_POPUP) && (t->exStyle & WS_EX_TOOLWINDOW) && !platform_detail::wnd::IsDecorated(t)) continue;
    return t;
  }
  return nullptr;
}

bool Activates(HWND__* w, UINT flags) {
  return platform_detail::wnd::IsTopLevel(w) && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) &&
         !(w->style & WS_DISABLED);
}

}  // namespace

namespace platform_detail::wnd {

void RecalcFrame(HWND__* w) {
  NCCALCSIZE_PARAMS p;
  p.rgrc[0] = RECT{w->rect.left(), w->rect.top(), w->rect.left() + w->rect.width(), w->rect.top() + w->rect.height()};
  p.rgrc[1] = p.rgrc[0];
  p.rgrc[2] = p.rgrc[0];
  WINDOWPOS pos{w, nullptr, w->rect.x(), w->rect.y(), w->rect.width(), w->rect.height(), 0};
  p.lppos = &pos;
  SendMessageA(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
  if (!IsLive(w)) return;
  const RECT& r = p.rgrc[0];
  QRect client(r.left - w->rect.x(), r.top - w->rect.y(), std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  client = client.intersected(QRect(QPoint(0, 0), w->rect.size()));
  if (client.isEmpty()) client = QRect(client.topLeft(), QSize(0, 0));
  const QRect old = w->client;
  w->client = client;
  FitImage(w);
  if (client.topLeft() != old.topLeft()) {
    InvalidateAll(w);
  } else {
    const bool widthChanged = client.width() != old.width();
    const bool heightChanged = client.height() != old.height();
    if ((widthChanged && (w->classStyle & CS_HREDRAW)) || (heightChanged && (w->classStyle & CS_VREDRAW))) {
      InvalidateClient(w, QRegion(ClientRectLocal(w)), true);
    } else {
      const QRegion fresh = QRegion(ClientRectLocal(w)) - QRegion(QRect(QPoint(0, 0), old.size()));
      if (!fresh.isEmpty()) InvalidateClient(w, fresh, true);
    }
  }
  InvalidateFrame(w);
}

void SendSizeAndMove(HWND__* w, bool sized, bool moved) {
  const QSize size = w->client.size();
  if (sized || size != w->sizeSent) {
    w->sizeSent = size;
    const WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(w, WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
    if (!IsLive(w)) return;
  }
  if (moved) {
    const QPoint at = w->rect.topLeft() + w->client.topLeft();
    SendMessageA(w, WM_MOVE, 0, MAKELPARAM(at.x(), at.y()));
  }
}

TrackSizes TrackLimits(HWND__* w) {
  MINMAXINFO info{};
  info.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  const bool framed = IsTopLevel(w) && !w->messageOnly && (IsDecorated(w) || (w->style & WS_THICKFRAME));
  if (framed) SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const auto size = [](POINT p) {
    return QSize(std::clamp<int>(p.x, 0, QWIDGETSIZE_MAX), std::clamp<int>(p.y, 0, QWIDGETSIZE_MAX));
  };
  const QSize least = size(info.ptMinTrackSize);
  return TrackSizes{least, size(info.ptMaxTrackSize).expandedTo(least)};
}

void ApplyExternalRect(HWND__* w, const QRect& rect) {
  if (rect == w->rect) return;
  const bool moved = rect.topLeft() != w->rect.topLeft();
  const bool sized = rect.size() != w->rect.size();
  w->rect = rect;
  if (!w->minimized && !w->maximized) w->normalRect = rect;
  if (sized) RecalcFrame(w);
  if (!IsLive(w)) return;
  platform_detail::platform_qt::SyncGeometry(w);
  WINDOWPOS pos{w,
                nullptr,
                rect.x(),
                rect.y(),
                rect.width(),
                rect.height(),
                SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
  SendMessageA(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

}  // namespace platform_detail::wnd

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  WINDOWPOS pos{w, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.x();
    pos.y = w->rect.y();
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.width();
    pos.cy = w->rect.height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!platform_detail::wnd::IsLive(w)) return FALSE;
  }
  const QRect old = w->rect;
  const QRect next((pos.flags & SWP_NOMOVE) ? old.x() : pos.x, (pos.flags & SWP_NOMOVE) ? old.y() : pos.y,
                   std::max(0, (pos.flags & SWP_NOSIZE) ? old.width() : pos.cx),
                   std::max(0, (pos.flags & SWP_NOSIZE) ? old.height() : pos.cy));
  const bool moved = next.topLeft() != old.topLeft();
  const bool sized = next.size() != old.size();
  const bool frame = (pos.flags & SWP_FRAMECHANGED) != 0;
  w->rect = next;
  if (!w->minimized && !w->maximized) w->normalRect = next;
  if (sized || frame) {
    platform_detail::wnd::RecalcFrame(w);
    if (!platform_detail::wnd::IsLive(w)) return FALSE;
  }
  if (!(pos.flags & SWP_NOZORDER)) ApplyZOrder(w, pos.hwndInsertAfter);
  if (moved || sized || frame) platform_detail::platform_qt::SyncGeometry(w);

  bool shown = false;
  bool hidden = false;
  if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    w->style |= WS_VISIBLE;
    shown = true;
    platform_detail::wnd::InvalidateAll(w);
  } else if ((pos.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    w->style &= ~WS_VISIBLE;
    hidden = true;
  }
  if (shown || hidden) platform_detail::platform_qt::SyncShown(w, shown && Activates(w, pos.flags));
  // What the child covers of its parent changed: the parent's image follows. A child that draws into its parent's
  // image leaves its pixels where it was, for the parent to paint over, and paints itself afresh where it is.
  if ((moved || sized || shown || hidden) && (w->style & WS_CHILD) && w->parent) {
    if (moved || sized || hidden) platform_detail::wnd::BorrowerLeft(w, old, hidden ? QRect() : next);
    platform_detail::wnd::ChildrenChanged(w->parent);
  }
  if (shown && Activates(w, pos.flags)) {
    SetActiveWindow(w);
  } else if (hidden && platform_detail::wnd::IsTopLevel(w) && GetActiveWindow() == w) {
    SetActiveWindow(NextToActivate(w));
  } else if (!shown && !hidden && !(pos.flags & SWP_NOZORDER) && Activates(w, pos.flags) &&
             platform_detail::wnd::IsShowing(w) && pos.hwndInsertAfter == HWND_TOP) {
    SetActiveWindow(w);
  }
  if (!platform_detail::wnd::IsLive(w)) return TRUE;

  WINDOWPOS done = pos;
  done.x = next.x();
  done.y = next.y();
  done.cx = next.width();
  done.cy = next.height();
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!sized) done.flags |= SWP_NOSIZE;
  SendMessageA(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

namespace {

void SetState(HWND__* w, bool minimized, bool maximized) {
  if (w->minimized == minimized && w->maximized == maximized) return;
  if (!w->minimized && !w->maximized) w->normalRect = w->rect;
  w->minimized = minimized;
  w->maximized = maximized;
  w->style =
      (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | (minimized ? WS_MINIMIZE : 0u) | (maximized ? WS_MAXIMIZE : 0u);
  if (platform_detail::wnd::IsTopLevel(w)) {
    QRect target = w->normalRect;
    if (maximized) {
      RECT work;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      target = QRect(work.left, work.top, work.right - work.left, work.bottom - work.top);
    }
    if (!minimized && target != w->rect) {
      w->rect = target;
      platform_detail::wnd::RecalcFrame(w);
      if (!platform_detail::wnd::IsLive(w)) return;
      platform_detail::platform_qt::SyncGeometry(w);
    }
    platform_detail::platform_qt::SyncWindowState(w);
  }
  platform_detail::wnd::SendSizeAndMove(w, true, false);
}

}  // namespace

BOOL ShowWindow(HWND window, int command) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessageA(w, WM_SHOWWINDOW, FALSE, 0);
    if (platform_detail::wnd::IsLive(w)) {
      SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return wasVisible;
  }
  const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE ||
                        command == SW_FORCEMINIMIZE;
  const bool maximize = command == SW_MAXIMIZE;
  const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;
  const bool activate = !minimize && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
  if (!wasVisible) {
    SendMessageA(w, WM_SHOWWINDOW, TRUE, 0);
    if (!platform_detail::wnd::IsLive(w)) return FALSE;
  }
  if (minimize) {
    SetState(w, true, false);
  } else if (maximize) {
    SetState(w, false, true);
  } else if (restore) {
    SetState(w, false, false);
  }
  if (!platform_detail::wnd::IsLive(w)) return wasVisible;
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | (wasVisible ? SWP_NOZORDER : 0u) | (activate ? 0u : SWP_NOACTIVATE);
  if (!wasVisible) {
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, flags | SWP_SHOWWINDOW);
  } else if (activate && platform_detail::wnd::IsTopLevel(w) && !(w->exStyle & WS_EX_NOACTIVATE)) {
    SetActiveWindow(w);
  }
  return wasVisible;
}

BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL IsWindowVisible(HWND window) {
  return platform_detail::wnd::IsLive(window) && platform_detail::wnd::IsShowing(window) ? TRUE : FALSE;
}
BOOL IsIconic(HWND window) { return platform_detail::wnd::IsLive(window) && window->minimized ? TRUE : FALSE; }
BOOL IsZoomed(HWND window) { return platform_detail::wnd::IsLive(window) && window->maximized ? TRUE : FALSE; }

BOOL EnableWindow(HWND window, BOOL enable) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (!enable == !!wasDisabled) return wasDisabled;
  if (!enable) {
    HWND capture = GetCapture();
    if (capture && platform_detail::wnd::IsWithin(capture, w)) SendMessageA(w, WM_CANCELMODE, 0, 0);
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    if (focus && platform_detail::wnd::IsWithin(focus, w)) SetFocus(nullptr);
  } else {
    w->style &= ~WS_DISABLED;
  }
  if (platform_detail::wnd::IsLive(w)) SendMessageA(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  return platform_detail::wnd::IsLive(window) && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, RECT* out) {
  if (!out) return FALSE;
  if (window == GetDesktopWindow()) {
    *out = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  const QPoint o = platform_detail::wnd::ScreenOrigin(w);
  *out = RECT{o.x(), o.y(), o.x() + w->rect.width(), o.y() + w->rect.height()};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* out) {
  if (!out) return FALSE;
  if (window == GetDesktopWindow()) return GetWindowRect(window, out);
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  *out = RECT{0, 0, w->client.width(), w->client.height()};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* p) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !p) return FALSE;
  const QPoint o = platform_detail::wnd::ClientScreenOrigin(w);
  p->x += o.x();
  p->y += o.y();
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* p) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !p) return FALSE;
  const QPoint o = platform_detail::wnd::ClientScreenOrigin(w);
  p->x -= o.x();
  p->y -= o.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  auto origin = [](HWND h) {
    return (h && h != GetDesktopWindow() && platform_detail::wnd::IsLive(h))
               ? platform_detail::wnd::ClientScreenOrigin(h)
               : QPoint();
  };
  const QPoint d = origin(from) - origin(to);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += d.x();
    points[i].y += d.y();
  }
  return MAKELONG(static_cast<WORD>(d.x()), static_cast<WORD>(d.y()));
}

namespace {

bool Contains(HWND__* w, QPoint screen) {
  const QPoint local = screen - platform_detail::wnd::ScreenOrigin(w);
  if (!QRect(QPoint(0, 0), w->rect.size()).contains(local)) return false;
  return !w->shape || w->shape->contains(local);
}

// The deepest showing, enabled child of `w` at the screen point (`w` itself when none).
HWND Deepest(HWND__* w, QPoint screen) {
  const QPoint inClient = screen - platform_detail::wnd::ClientScreenOrigin(w);
  if (!QRect(QPoint(0, 0), w->client.size()).contains(inClient)) return w;
  for (HWND c : w->children) {
    if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
    if (Contains(c, screen)) return Deepest(c, screen);
  }
  return w;
}

}  // namespace

namespace platform_detail::wnd {
// The window at a screen point inside one top-level window.
HWND WindowAtWithin(HWND root, QPoint screen) {
  return IsShowing(root) && Contains(root, screen) ? Deepest(root, screen) : nullptr;
}
}  // namespace platform_detail::wnd

HWND WindowFromPoint(POINT p) {
  const QPoint screen(p.x, p.y);
  for (HWND t : platform_detail::wnd::TopLevels()) {
    // A window the pointer passes through (a hint over the cell it shows) leaves the point to the one beneath.
    if (t->exStyle & WS_EX_TRANSPARENT) continue;
    if (platform_detail::wnd::IsShowing(t) && Contains(t, screen)) return Deepest(t, screen);
  }
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT p, UINT flags) {
  HWND__* w = platform_detail::wnd::Live(parent);
  if (!w) return nullptr;
  const QPoint local(p.x, p.y);
  if (!QRect(QPoint(0, 0), w->client.size()).contains(local)) return nullptr;
  const QPoint screen = platform_detail::wnd::ClientScreenOrigin(w) + local;
  for (HWND c : w->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (Contains(c, screen)) return c;
  }
  return w;
}

HWND ChildWindowFromPoint(HWND parent, POINT p) { return ChildWindowFromPointEx(parent, p, CWP_ALL); }

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  if (region) {
    platform_detail::gdi::RegionObj* r = platform_detail::gdi::AsRegion(region);
    if (!r) return 0;
    w->shape = r->region;
    DeleteObject(region);  // the window owns the region from now on
  } else {
    w->shape.reset();
  }
  platform_detail::platform_qt::SyncShape(w);
  // A shaped child lets its parent show through.
  if ((w->style & WS_CHILD) && w->parent) platform_detail::wnd::ChildrenChanged(w->parent);
  if (redraw) {
    platform_detail::wnd::InvalidateAll(w);
  }
  return 1;
}

int GetWindowRgn(HWND window, HRGN out) {
  HWND__* w = platform_detail::wnd::Live(window);
  platform_detail::gdi::RegionObj* r = platform_detail::gdi::AsRegion(out);
  if (!w || !r || !w->shape) return ERROR;
  r->region = *w->shape;
  return r->region.isEmpty() ? NULLREGION : r->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
