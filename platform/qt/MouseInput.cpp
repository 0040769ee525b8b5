// Qt's mouse and wheel events as the window messages the system would post: the target is the window under
// the pointer (the capture window while one holds the mouse), asked first where the pointer is
// (WM_NCHITTEST) and for its pointer shape (WM_SETCURSOR); a press on an inactive window activates it
// unless it answers WM_MOUSEACTIVATE otherwise. Double clicks count only for window classes with CS_DBLCLKS.

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/HostSync.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/KeyboardState.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::platform_qt {

HWND g_lastMoveTarget = nullptr;  // the last pointer move went here, at g_lastMovePos
QPoint g_lastMovePos;

namespace {

WPARAM KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

void SyncButtonsAndModifiers(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  SetKeyDown(VK_LBUTTON, buttons & Qt::LeftButton);
  SetKeyDown(VK_RBUTTON, buttons & Qt::RightButton);
  SetKeyDown(VK_MBUTTON, buttons & Qt::MiddleButton);
  SyncModifiers(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
}

// The window the system would give the event to.
HWND TargetFor(HostWidget* host, QPoint screen) {
  if (HWND c = GetCapture()) return c;
  HWND own = host->Window();
  if (!platform_detail::wnd::IsLive(own)) return nullptr;
  // The desktop knows which of our windows is in front at this point: the one whose widget got the event.
  if (HWND t = platform_detail::wnd::WindowAtWithin(platform_detail::wnd::Root(own), screen)) return t;
  return WindowFromPoint(POINT{screen.x(), screen.y()});
}

// Input reaches a window only while it and every window it lies in are enabled (a modal form disables the
// other top-level windows, and with them everything on them).
bool TakesInput(HWND h) {
  for (HWND w = h; w; w = (w->style & WS_CHILD) ? w->parent : nullptr) {
    if (!IsWindowEnabled(w)) return false;
  }
  return h != nullptr;
}

LRESULT HitTest(HWND& target, QPoint screen) {
  LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
  // A transparent part of a child window leaves the point to the parent.
  while (hit == HTTRANSPARENT && platform_detail::wnd::IsLive(target) && (target->style & WS_CHILD) && target->parent) {
    target = target->parent;
    hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
  }
  return hit;
}

void PostMouse(HWND target, UINT clientMessage, LRESULT hit, QPoint screen, WPARAM keys) {
  if (hit == HTCLIENT) {
    const QPoint c = screen - platform_detail::wnd::ClientScreenOrigin(target);
    PostMessageA(target, clientMessage, keys, MAKELPARAM(c.x(), c.y()));
  } else {
    // The non-client messages sit at a fixed distance from the client ones.
    const UINT nc = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    PostMessageA(target, nc, static_cast<WPARAM>(hit), MAKELPARAM(screen.x(), screen.y()));
  }
}

UINT ButtonBase(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    default: return 0;
  }
}

// A press on a window whose top-level window is not active activates it first.
bool ActivateForPress(HWND target, LRESULT hit, UINT message) {
  HWND root = platform_detail::wnd::Root(target);
  if (!root || root == GetActiveWindow() || (root->exStyle & WS_EX_NOACTIVATE)) return true;
  const LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                      MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
  if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && platform_detail::wnd::IsLive(root))
    SetActiveWindow(root);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

}  // namespace

void TranslateMouse(HostWidget* host, QMouseEvent* e) {
  const QPoint screen = e->globalPosition().toPoint();
  platform_detail::wnd::SetLastCursorPos(screen);
  SyncButtonsAndModifiers(e->buttons(), e->modifiers());
  const QEvent::Type type = e->type();
  if (platform_detail::wnd::ScrollTrackingActive()) {
    if (type == QEvent::MouseMove) platform_detail::wnd::ScrollTrackingMove(screen);
    if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)
      platform_detail::wnd::ScrollTrackingRelease(screen);
    return;
  }
  if (platform_detail::wnd::ChildMoveActive()) {
    if (type == QEvent::MouseMove) platform_detail::wnd::ChildMoveTo(screen);
    if (type == QEvent::MouseButtonRelease) platform_detail::wnd::EndChildMove(screen);
    return;
  }
  HWND target = TargetFor(host, screen);
  if (!TakesInput(target)) return;
  const bool captured = GetCapture() == target;
  const LRESULT hit = captured ? HTCLIENT : HitTest(target, screen);
  if (!platform_detail::wnd::IsLive(target) || hit == HTNOWHERE || hit == HTERROR) return;
  const WPARAM keys = KeysOf(e->buttons(), e->modifiers());

  if (type == QEvent::MouseMove) {
    if (target == g_lastMoveTarget && screen == g_lastMovePos) return;
    g_lastMoveTarget = target;
    g_lastMovePos = screen;
    SetCursorWindow(target);
    if (!captured) {
      SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                   MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
      if (!platform_detail::wnd::IsLive(target)) return;
    }
    PostMouse(target, WM_MOUSEMOVE, hit, screen, keys);
    return;
  }

  const UINT base = ButtonBase(e->button());
  if (!base) return;
  if (type == QEvent::MouseButtonRelease) {
    PostMouse(target, base + 1, hit, screen, keys);
    return;
  }
  // A second press within the double-click time: a double click where the class asks for them.
  const bool dbl = type == QEvent::MouseButtonDblClick && (hit != HTCLIENT || (target->classStyle & CS_DBLCLKS));
  const UINT message = dbl ? base + 2 : base;
  if (!captured) {
    if (!ActivateForPress(target, hit, message) || !platform_detail::wnd::IsLive(target)) return;
    SetCursorWindow(target);
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<int>(hit), static_cast<int>(message)));
    if (!platform_detail::wnd::IsLive(target)) return;
  }
  PostMouse(target, message, hit, screen, keys);
}

void TranslateWheel(HostWidget* host, QWheelEvent* e) {
  const QPoint screen = e->globalPosition().toPoint();
  platform_detail::wnd::SetLastCursorPos(screen);
  SyncButtonsAndModifiers(e->buttons(), e->modifiers());
  HWND target = TargetFor(host, screen);
  if (!TakesInput(target)) return;
  const QPoint angle = e->angleDelta();
  const bool horizontal = angle.y() == 0 && angle.x() != 0;
  const int delta = std::clamp(horizontal ? angle.x() : angle.y(), -32768, 32767);
  if (delta == 0) return;
  const WPARAM keys = KeysOf(e->buttons(), e->modifiers());
  PostMessageA(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
               MAKEWPARAM(static_cast<int>(keys), static_cast<short>(delta)), MAKELPARAM(screen.x(), screen.y()));
}

void TranslateLeave(HostWidget* host) {
  HWND h = host->Window();
  if (!platform_detail::wnd::IsLive(h)) return;
  if (g_lastMoveTarget && platform_detail::wnd::IsWithin(g_lastMoveTarget, h)) g_lastMoveTarget = nullptr;
  if (CursorWindow() && platform_detail::wnd::IsWithin(CursorWindow(), h)) SetCursorWindow(nullptr);
  if (!GetCapture()) PostMessageA(h, WM_MOUSELEAVE, 0, 0);
}

}  // namespace platform_detail::platform_qt

namespace platform_detail::wnd {

void ForgetMouseWindow(HWND h) {
  CancelChildMove(h);
  if (platform_detail::platform_qt::g_lastMoveTarget == h) platform_detail::platform_qt::g_lastMoveTarget = nullptr;
  if (platform_detail::platform_qt::CursorWindow() == h) platform_detail::platform_qt::SetCursorWindow(nullptr);
}

void RetargetForCapture(MSG& msg) {
  const bool client = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
  const bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
  if (!client && !nonClient) return;
  HWND capture = GetCapture();
  if (!capture || (capture == msg.hwnd && nonClient)) return;
  // Taken now, not when the message was queued: the window that holds the mouse may have moved since (a drag
  // box follows the pointer), and the point must be where the pointer was on the screen.
  const QPoint c = QPoint(msg.pt.x, msg.pt.y) - ClientScreenOrigin(capture);
  if (nonClient) {
    msg.message = msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    msg.wParam = keys;
  }
  msg.hwnd = capture;
  msg.lParam = MAKELPARAM(c.x(), c.y());
}

}  // namespace platform_detail::wnd
