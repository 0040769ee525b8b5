// Moving a child window with the pointer (SC_MOVE on a child): the window follows the pointer inside its parent
// until a mouse button is released. Modeless: the mouse translation feeds it, so nothing waits in a loop of
// its own while the pointer moves.

#include <QPoint>

#include "platform/qt/WindowInternals.h"

namespace platform_detail::wnd {
namespace {

struct ChildMove {
  HWND window = nullptr;
  QPoint start;  // the pointer where the move began (screen)
  POINT origin;  // the window's top-left in its parent's client area then
};
ChildMove g_move;

}  // namespace

void StartChildMove(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  RECT r;
  GetWindowRect(h, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(parent, &origin);
  g_move = ChildMove{h, LastCursorPos(), origin};
  SetCapture(h);
}

bool ChildMoveActive() { return g_move.window != nullptr && IsLive(g_move.window); }

void ChildMoveTo(QPoint screen) {
  if (!ChildMoveActive()) return;
  const QPoint delta = screen - g_move.start;
  SetWindowPos(g_move.window, nullptr, g_move.origin.x + delta.x(), g_move.origin.y + delta.y(), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndChildMove(QPoint screen) {
  if (!ChildMoveActive()) {
    g_move.window = nullptr;
    return;
  }
  ChildMoveTo(screen);
  HWND h = g_move.window;
  g_move.window = nullptr;
  if (GetCapture() == h) ReleaseCapture();
}

void CancelChildMove(HWND h) {
  if (g_move.window == h) g_move.window = nullptr;
}

}  // namespace platform_detail::wnd
