// The screens: the work area and the monitors, from Qt's screens (the work area is a screen's geometry
// less the desktop's panels).

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/QtApp.h"
#include "platform/qt/Taskbar.h"
#include "platform/win/Shell.h"
#include "platform/win/Winuser.h"

namespace {

QList<QScreen*> Screens() {
  platform_detail::platform_qt::EnsureApplication();
  return QGuiApplication::screens();
}

QScreen* Primary() {
  platform_detail::platform_qt::EnsureApplication();
  return QGuiApplication::primaryScreen();
}

HMONITOR HandleOf(int index) { return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(index + 1)); }

QScreen* ScreenOf(HMONITOR m) {
  const auto index = static_cast<qsizetype>(reinterpret_cast<UINT_PTR>(m)) - 1;
  const QList<QScreen*> all = Screens();
  return index >= 0 && index < all.size() ? all[index] : nullptr;
}

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The screen less its desktop panels; for the primary screen, less the tests' panel while one is set.
QRect WorkArea(QScreen* s) {
  const auto& panel = platform_detail::shell::PanelOverride();
  if (!panel || s != Primary()) return s->availableGeometry();
  QRect work = s->geometry();
  const RECT& p = panel->rect;
  switch (panel->edge) {
    case ABE_LEFT: work.setLeft(p.right); break;
    case ABE_TOP: work.setTop(p.bottom); break;
    case ABE_RIGHT: work.setRight(p.left - 1); break;
    default: work.setBottom(p.top - 1); break;
  }
  return work;
}

HMONITOR Pick(const QRect& r, DWORD flags) {
  const QList<QScreen*> all = Screens();
  int best = -1;
  long long bestArea = 0;
  for (int i = 0; i < all.size(); ++i) {
    const QRect common = all[i]->geometry().intersected(r.isEmpty() ? QRect(r.topLeft(), QSize(1, 1)) : r);
    const long long area = static_cast<long long>(common.width()) * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (best >= 0) return HandleOf(best);
  if (flags == MONITOR_DEFAULTTONULL || all.isEmpty()) return nullptr;
  if (flags == MONITOR_DEFAULTTONEAREST) {
    const QPoint c = r.center();
    long long bestDistance = -1;
    for (int i = 0; i < all.size(); ++i) {
      const QRect g = all[i]->geometry();
      const long long dx = c.x() < g.left() ? g.left() - c.x() : c.x() > g.right() ? c.x() - g.right() : 0;
      const long long dy = c.y() < g.top() ? g.top() - c.y() : c.y() > g.bottom() ? c.y() - g.bottom() : 0;
      const long long d = dx * dx + dy * dy;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return HandleOf(best);
  }
  return HandleOf(static_cast<int>(all.indexOf(Primary())));
}

}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT, void* out, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      QScreen* s = Primary();
      if (!out) return FALSE;
      *static_cast<RECT*>(out) = s ? ToRect(WorkArea(s)) : RECT{0, 0, 800, 600};
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!out) return FALSE;
      *static_cast<UINT*>(out) = 3;
      return TRUE;
    default: return FALSE;
  }
}

HMONITOR MonitorFromPoint(POINT p, DWORD flags) { return Pick(QRect(p.x, p.y, 1, 1), flags); }

HMONITOR MonitorFromRect(const RECT* r, DWORD flags) {
  if (!r) return Pick(QRect(), flags);
  return Pick(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top), flags);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT r;
  if (!GetWindowRect(window, &r))
    return flags == MONITOR_DEFAULTTONULL ? nullptr : Pick(QRect(), MONITOR_DEFAULTTOPRIMARY);
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* out) {
  QScreen* s = ScreenOf(monitor);
  if (!s || !out) return FALSE;
  out->rcMonitor = ToRect(s->geometry());
  out->rcWork = ToRect(WorkArea(s));
  out->dwFlags = s == Primary() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
