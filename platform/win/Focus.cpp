// Keyboard focus, mouse capture and the active window, with the messages that announce each change.

#include "platform/qt/HostSync.h"
#include "platform/qt/WindowInternals.h"

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_active = nullptr;

void BroadcastActivateApp(bool active) {
  const std::vector<HWND> all = platform_detail::wnd::All();
  for (HWND h : all) {
    if (platform_detail::wnd::IsLive(h) && platform_detail::wnd::IsTopLevel(h) && !h->messageOnly) {
      SendMessageA(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, static_cast<LPARAM>(platform_detail::wnd::GuiThreadId()));
    }
  }
}

}  // namespace

HWND GetFocus() { return platform_detail::wnd::IsLive(g_focus) ? g_focus : nullptr; }
HWND GetCapture() { return platform_detail::wnd::IsLive(g_capture) ? g_capture : nullptr; }
HWND GetActiveWindow() { return platform_detail::wnd::IsLive(g_active) ? g_active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND window) {
  HWND old = GetFocus();
  if (!window) {
    g_focus = nullptr;
    if (old) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || w->messageOnly) return nullptr;
  if (window == old) return old;
  HWND root = platform_detail::wnd::Root(w);
  if (GetActiveWindow() != root) {
    SetActiveWindow(root);
    if (!platform_detail::wnd::IsLive(w)) return nullptr;
  }
  old = GetFocus();
  if (window == old) return old;
  // While the old window hears WM_KILLFOCUS, GetFocus already answers the new one.
  g_focus = window;
  if (old) {
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (g_focus != window || !platform_detail::wnd::IsLive(w)) return old;  // the handler moved the focus elsewhere
  }
  platform_detail::platform_qt::FocusHost(w);
  SendMessageA(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND SetCapture(HWND window) {
  HWND old = GetCapture();
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || window == old) return old;
  g_capture = window;
  if (old) {
    platform_detail::platform_qt::UngrabMouse(old);
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  if (g_capture == window) platform_detail::platform_qt::GrabMouse(window);
  return old;
}

BOOL ReleaseCapture() {
  HWND old = GetCapture();
  g_capture = nullptr;
  if (old) {
    platform_detail::platform_qt::UngrabMouse(old);
    SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND SetActiveWindow(HWND window) {
  HWND old = GetActiveWindow();
  HWND target = nullptr;
  if (window) {
    if (!platform_detail::wnd::IsLive(window)) return old;
    target = platform_detail::wnd::Root(window);
    if (target->messageOnly || (target->style & WS_DISABLED)) return old;
  }
  if (target == old) {
    if (target) platform_detail::platform_qt::ActivateHost(target);
    return old;
  }
  g_active = target;
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    if (platform_detail::wnd::IsLive(old)) {
      SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0), reinterpret_cast<LPARAM>(target));
    }
  }
  if (!old && target) BroadcastActivateApp(true);
  if (old && !target) {
    BroadcastActivateApp(false);
    SetFocus(nullptr);
  }
  if (target && g_active == target && platform_detail::wnd::IsLive(target)) {
    platform_detail::platform_qt::ActivateHost(target);
    SendMessageA(target, WM_NCACTIVATE, TRUE, 0);
    if (platform_detail::wnd::IsLive(target)) {
      SendMessageA(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, target->minimized ? 1 : 0),
                   reinterpret_cast<LPARAM>(old));
    }
  }
  return old;
}

BOOL SetForegroundWindow(HWND window) {
  if (!platform_detail::wnd::IsLive(window)) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}

namespace platform_detail::wnd {

void ForgetInputState(HWND h) {
  CancelScrollTracking(h);
  ForgetMouseWindow(h);
  if (g_capture && IsWithin(g_capture, h)) ReleaseCapture();
  if (g_focus && IsWithin(g_focus, h)) SetFocus(nullptr);
  if (g_active == h) SetActiveWindow(nullptr);
}

}  // namespace platform_detail::wnd
