// The system's handling of the messages a window procedure passes on.

#include "platform/qt/GdiBackend.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/KeyboardState.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Resources.h"

namespace {

HBRUSH BackgroundBrush(const HWND__* w) {
  const auto value = reinterpret_cast<UINT_PTR>(w->classBrush);
  // A class brush may be given as a system colour index plus one.
  if (value > 0 && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
  return w->classBrush;
}

LRESULT EraseBackground(HWND__* w, HDC dc) {
  HBRUSH brush = BackgroundBrush(w);
  if (!brush || !dc) return 0;
  RECT r{0, 0, w->client.width(), w->client.height()};
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT SetCursorDefault(HWND__* w, WPARAM wParam, LPARAM lParam) {
  const short hit = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam)));
  if (hit == HTCLIENT && (w->style & WS_CHILD) && w->parent) {
    if (SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  if (hit == HTERROR) {
    MessageBeep(MB_OK);
    return FALSE;
  }
  HCURSOR cursor = hit == HTCLIENT && w->classCursor ? w->classCursor : LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(cursor);
  return TRUE;
}

LRESULT SysCommand(HWND__* w, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessageA(w, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(w, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(w, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(w, SW_RESTORE); break;
    case SC_MOVE:
      // A child moves inside its parent with the pointer; a top-level window is moved by the window system.
      if (w->style & WS_CHILD)
        platform_detail::wnd::StartChildMove(w);
      else
        platform_detail::platform_qt::StartSystemMove(w);
      break;
    default: break;
  }
  return 0;
}

// Shift+F10 and the menu key ask the window with the focus for its context menu at no point of the screen: the
// window chooses where (a list at its current item).
void KeyboardContextMenu(HWND window) {
  const platform_detail::platform_qt::ContextMenuKeyScope key;
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(-1));
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: return platform_detail::wnd::DefaultNcCalcSize(w, wParam, lParam);
    case WM_NCPAINT: platform_detail::wnd::DefaultNcPaint(w); return 0;
    case WM_NCHITTEST:
      return platform_detail::wnd::DefaultNcHitTest(w, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_ERASEBKGND: return EraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETTEXT: return platform_detail::wnd::DefaultSetText(w, lParam);
    case WM_GETTEXT: return platform_detail::wnd::DefaultGetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND: return SysCommand(w, wParam);
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      const UINT flags = pos ? pos->flags : 0;
      platform_detail::wnd::SendSizeAndMove(w, !(flags & SWP_NOSIZE), !(flags & SWP_NOMOVE));
      return 0;
    }
    case WM_SETCURSOR: return SetCursorDefault(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        const LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) {
        HWND focus = GetFocus();
        if (!focus || !platform_detail::wnd::IsWithin(focus, w)) SetFocus(window);
      }
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      if ((w->style & WS_CHILD) && w->parent) return SendMessageA(w->parent, message, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &p);
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP: SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), lParam); return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
        platform_detail::wnd::StartScrollTracking(w, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                                                  QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      }
      return 0;
    case WM_SYSCHAR:
      // Alt and a character: the top-level window's menu looks for the entry with that mnemonic.
      SendMessageA(platform_detail::wnd::Root(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        PostMessageA(platform_detail::wnd::Root(w), WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && !(lParam & (1 << 29))) {
        KeyboardContextMenu(window);
      } else if (wParam == VK_F10 && GetKeyState(VK_CONTROL) >= 0 && !(lParam & (1 << 29))) {
        // F10 alone opens the window's menu at its first entry (no mnemonic).
        SendMessageA(platform_detail::wnd::Root(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_KEYUP:
      // The menu key asks for the context menu once it is let go.
      if (wParam == VK_APPS) KeyboardContextMenu(window);
      return 0;
    case WM_SETREDRAW: w->redrawOff = wParam ? 0 : 1; return 0;
    case WM_CANCELMODE:
      platform_detail::wnd::CancelScrollTracking(w);
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
  }
}
