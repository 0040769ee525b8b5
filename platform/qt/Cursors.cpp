// The mouse pointer: where it is, its shape over a window (SetCursor shapes the window under the mouse),
// and the double-click time.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QStyleHints>

#include "platform/qt/HostSync.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/IconBackend.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/StockCursors.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Resources.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// Read by PostMessage from any thread: x and y packed into one atomic word.
std::atomic<std::uint64_t> g_lastPos{0};
HCURSOR g_cursor = nullptr;
HWND g_cursorWindow = nullptr;

}  // namespace

namespace platform_detail::wnd {

QPoint LastCursorPos() {
  const std::uint64_t packed = g_lastPos.load();
  return QPoint(static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xFFFFFFFFu));
}

void SetLastCursorPos(QPoint p) {
  g_lastPos = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x())) << 32) | static_cast<std::uint32_t>(p.y());
}

}  // namespace platform_detail::wnd

namespace platform_detail::platform_qt {

QCursor ToQCursor(HCURSOR cursor) {
  if (!cursor || !platform_detail::gdi::IsLiveIcon(cursor)) return QCursor(Qt::ArrowCursor);
  if (!cursor->image.isNull())
    return QCursor(QPixmap::fromImage(cursor->image), cursor->hotspot.x(), cursor->hotspot.y());
  switch (cursor->stockId) {
    case 32513: return QCursor(Qt::IBeamCursor);
    case 32514: return QCursor(Qt::WaitCursor);
    case 32515: return QCursor(Qt::CrossCursor);
    case 32516: return QCursor(Qt::UpArrowCursor);
    case 32642: return QCursor(Qt::SizeFDiagCursor);
    case 32643: return QCursor(Qt::SizeBDiagCursor);
    case 32644: return QCursor(Qt::SizeHorCursor);
    case 32645: return QCursor(Qt::SizeVerCursor);
    case 32646: return QCursor(Qt::SizeAllCursor);
    case 32648: return QCursor(Qt::ForbiddenCursor);
    case 32649: return QCursor(Qt::PointingHandCursor);
    case 32650: return QCursor(Qt::BusyCursor);
    case 32651: return QCursor(Qt::WhatsThisCursor);
    case kCursorHSplit: return QCursor(Qt::SplitHCursor);
    case kCursorVSplit: return QCursor(Qt::SplitVCursor);
    case kCursorDrag: return QCursor(Qt::DragMoveCursor);
    case kCursorNone: return QCursor(Qt::BlankCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

void ApplyCursor(HWND h, HCURSOR cursor) {
  HWND__* w = platform_detail::wnd::Live(h);
  if (!w || !w->host) return;
  w->host->ShowCursor(ToQCursor(cursor));
}

HCURSOR StockCursor(int id) {
  // The platform's own cursors (those without a system number) are made here and freed when the process ends;
  // the system ones belong to LoadCursorA's list. The list of live icons is made first, so it is still there
  // when they leave it.
  struct Made {
    std::map<int, HCURSOR> handles;
    std::vector<HCURSOR> own;
    Made() { platform_detail::gdi::IsLiveIcon(nullptr); }
    ~Made() {
      for (HCURSOR c : own) platform_detail::gdi::FreeSharedIcon(c);
    }
  };
  static Made made;
  auto it = made.handles.find(id);
  if (it != made.handles.end()) return it->second;
  HCURSOR c = id >= 32512 && id < 32768 ? LoadCursorA(nullptr, MAKEINTRESOURCE(id)) : nullptr;
  if (!c) {
    c = platform_detail::gdi::NewIcon(QImage(), false, QPoint(), id);
    c->shared = true;
    made.own.push_back(c);
  }
  return made.handles[id] = c;
}

void SetCursorWindow(HWND h) { g_cursorWindow = h; }
HWND CursorWindow() { return platform_detail::wnd::IsLive(g_cursorWindow) ? g_cursorWindow : nullptr; }

}  // namespace platform_detail::platform_qt

BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  // Offscreen there is no pointer: the last position the window system reported stands for it.
  const QPoint p = platform_detail::platform_qt::NoScreen() ? platform_detail::wnd::LastCursorPos() : QCursor::pos();
  out->x = p.x();
  out->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform_detail::wnd::SetLastCursorPos(QPoint(x, y));
  if (!platform_detail::platform_qt::NoScreen()) QCursor::setPos(x, y);
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  HWND target = GetCapture() ? GetCapture() : platform_detail::platform_qt::CursorWindow();
  if (target) platform_detail::platform_qt::ApplyCursor(target, cursor);
  return old;
}

HCURSOR GetCursor() { return g_cursor; }

UINT GetDoubleClickTime() {
  platform_detail::platform_qt::EnsureApplication();
  return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

BOOL MessageBeep(UINT) {
  platform_detail::platform_qt::EnsureApplication();
  QApplication::beep();
  return TRUE;
}
