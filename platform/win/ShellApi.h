#pragma once
// Icons in the desktop's notification area (the tray), with tips and balloon messages. Mouse actions on an
// icon come back to its window as the callback message it was registered with: wParam is the icon's id,
// lParam the mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
// WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_CONTEXTMENU) or a notification (NIN_*).

#include "platform/win/Winuser.h"

constexpr DWORD NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2, NIM_SETFOCUS = 3, NIM_SETVERSION = 4;
constexpr UINT NIF_MESSAGE = 0x01, NIF_ICON = 0x02, NIF_TIP = 0x04, NIF_STATE = 0x08, NIF_INFO = 0x10;
constexpr DWORD NIIF_NONE = 0, NIIF_INFO = 1, NIIF_WARNING = 2, NIIF_ERROR = 3, NIIF_USER = 4, NIIF_ICON_MASK = 0x0F,
                NIIF_NOSOUND = 0x10;
constexpr UINT NOTIFYICON_VERSION = 3;
constexpr UINT NIN_SELECT = 0x0400, NIN_KEYSELECT = 0x0401, NIN_BALLOONSHOW = 0x0402, NIN_BALLOONHIDE = 0x0403,
               NIN_BALLOONTIMEOUT = 0x0404, NIN_BALLOONUSERCLICK = 0x0405;

struct NOTIFYICONDATAA {
  DWORD cbSize = sizeof(NOTIFYICONDATAA);
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  CHAR szTip[128] = {};
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  CHAR szInfo[256] = {};
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  CHAR szInfoTitle[64] = {};
  DWORD dwInfoFlags = 0;

  NOTIFYICONDATAA() : uTimeout(0) {}
};
using NOTIFYICONDATA = NOTIFYICONDATAA;
using PNOTIFYICONDATAA = NOTIFYICONDATAA*;

// NIM_ADD shows the icon of (hWnd, uID) with the fields uFlags names; NIM_MODIFY changes them (NIF_INFO with
// a text shows a balloon, with an empty one hides it); NIM_DELETE removes it; NIM_SETVERSION records
// uVersion (3: right clicks are reported as WM_CONTEXTMENU, clicks also as NIN_SELECT); NIM_SETFOCUS
// answers TRUE for an icon that is shown. Fails (FALSE) for an icon added twice, one not there, and when the
// desktop has no notification area; the icon then simply is not shown. The tip is at most 127 characters,
// the balloon text 255 and its title 63.
BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);
inline BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATAA data) { return Shell_NotifyIconA(message, data); }
inline BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAA data) { return Shell_NotifyIconA(message, data); }

// Whether the desktop has a notification area now. A program without one keeps its windows where the user
// can reach them (it minimises instead of hiding into the tray). When an area appears, every top-level
// window is sent the registered message "TaskbarCreated", after which icons are added again.
BOOL IsNotificationAreaAvailable();
