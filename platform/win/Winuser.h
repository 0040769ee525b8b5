#pragma once
// Windows: classes, creation, placement, parents and z-order, window values, window procedures, the message
// queue, painting and invalidation, focus, capture and activation, the mouse cursor, the screen's work area.
// Scroll bars are in WinScroll.h, keys in WinKeys.h and timers in WinTimers.h; this header includes them.
//
// A window is a handle of this process. Windows are driven from the GUI thread; PostMessage may be called
// from any thread.

#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/WinKeys.h"
#include "platform/win/WinScroll.h"
#include "platform/win/WinTimers.h"

// ---- Styles -----------------------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_TABSTOP = 0x00010000, WS_MAXIMIZEBOX = 0x00010000, WS_GROUP = 0x00020000,
                WS_MINIMIZEBOX = 0x00020000, WS_THICKFRAME = 0x00040000, WS_SIZEBOX = 0x00040000,
                WS_SYSMENU = 0x00080000, WS_HSCROLL = 0x00100000, WS_VSCROLL = 0x00200000, WS_DLGFRAME = 0x00400000,
                WS_BORDER = 0x00800000, WS_CAPTION = 0x00C00000, WS_MAXIMIZE = 0x01000000, WS_CLIPCHILDREN = 0x02000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_DISABLED = 0x08000000, WS_VISIBLE = 0x10000000,
                WS_MINIMIZE = 0x20000000, WS_CHILD = 0x40000000, WS_POPUP = 0x80000000,
                WS_OVERLAPPEDWINDOW =
                    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU, WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004, WS_EX_TOPMOST = 0x00000008,
                WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TRANSPARENT = 0x00000020, WS_EX_TOOLWINDOW = 0x00000080,
                WS_EX_WINDOWEDGE = 0x00000100, WS_EX_CLIENTEDGE = 0x00000200, WS_EX_CONTEXTHELP = 0x00000400,
                WS_EX_RIGHT = 0x00001000, WS_EX_RTLREADING = 0x00002000, WS_EX_LEFTSCROLLBAR = 0x00004000,
                WS_EX_CONTROLPARENT = 0x00010000, WS_EX_STATICEDGE = 0x00020000, WS_EX_APPWINDOW = 0x00040000,
                WS_EX_LAYERED = 0x00080000, WS_EX_NOACTIVATE = 0x08000000;
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020, CS_CLASSDC = 0x0040,
               CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800, CS_GLOBALCLASS = 0x4000,
               CS_DROPSHADOW = 0x00020000;

// ---- Classes and creation ---------------------------------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;  // a brush, or a COLOR_ index + 1
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};
using WNDCLASS = WNDCLASSA;
using WNDCLASSW = WNDCLASSA;
using ATOM = WORD;

// Registering a class name again fails (0) unless the class is unregistered first.
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out);
int GetClassNameA(HWND window, LPSTR name, int size);
inline ATOM RegisterClass(const WNDCLASSA* wc) { return RegisterClassA(wc); }
inline ATOM RegisterClassW(const WNDCLASSA* wc) { return RegisterClassA(wc); }
inline BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) { return UnregisterClassA(className, instance); }
inline BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  return GetClassInfoA(instance, className, out);
}
inline BOOL GetClassInfoW(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  return GetClassInfoA(instance, className, out);
}
inline int GetClassName(HWND window, LPSTR name, int size) { return GetClassNameA(window, name, size); }
inline int GetClassNameW(HWND window, LPSTR name, int size) { return GetClassNameA(window, name, size); }

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
// A parent that makes a window that only receives messages (never shown, never painted).
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3)))
#define HWND_DESKTOP (static_cast<HWND>(nullptr))

// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; a window whose WM_NCCREATE answers 0 or whose WM_CREATE
// answers -1 is destroyed again and null is returned.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindowExW(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, void* menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, void* menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys the window, its children and the windows it owns (WM_DESTROY parent first, WM_NCDESTROY last).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// ---- Window values ----------------------------------------------------------------------------------------
constexpr int GWL_WNDPROC = -4, GWL_HINSTANCE = -6, GWL_HWNDPARENT = -8, GWL_STYLE = -16, GWL_EXSTYLE = -20,
              GWL_USERDATA = -21, GWL_ID = -12, GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8,
              GWLP_USERDATA = -21, GWLP_ID = -12;
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongA(HWND window, int index) { return GetWindowLongPtrA(window, index); }
inline LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
  return SetWindowLongPtrA(window, index, value);
}
inline LONG_PTR GetWindowLong(HWND window, int index) { return GetWindowLongA(window, index); }
inline LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) { return SetWindowLongA(window, index, value); }
inline LONG_PTR GetWindowLongW(HWND window, int index) { return GetWindowLongA(window, index); }
inline LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) { return SetWindowLongA(window, index, value); }
inline LONG_PTR GetWindowLongPtr(HWND window, int index) { return GetWindowLongPtrA(window, index); }
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  return SetWindowLongPtrA(window, index, value);
}

int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthA(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
inline int GetWindowText(HWND window, LPSTR text, int size) { return GetWindowTextA(window, text, size); }
inline int GetWindowTextW(HWND window, LPSTR text, int size) { return GetWindowTextA(window, text, size); }
inline int GetWindowTextLength(HWND window) { return GetWindowTextLengthA(window); }
inline BOOL SetWindowText(HWND window, LPCSTR text) { return SetWindowTextA(window, text); }
inline BOOL SetWindowTextW(HWND window, LPCSTR text) { return SetWindowTextA(window, text); }

// ---- Window procedures and messages -----------------------------------------------------------------------
// The system's handling of every message a window procedure passes on.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure obtained from GetWindowLong(GWL_WNDPROC) or MakeObjectInstance.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
inline LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
inline LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(proc, window, message, wParam, lParam);
}
inline LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(proc, window, message, wParam, lParam);
}

// A window procedure bound to an object's method; it can be set with SetWindowLong(GWL_WNDPROC) and is
// called through CallWindowProc. FreeObjectInstance releases it.
WNDPROC MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(WNDPROC ObjectInstance);
// A hidden window that only receives messages, handled by Method (the class library's utility window).
HWND AllocateHWnd(TWndMethod Method);
// A hidden window of no size, of the class named (registered with the default procedure on first use), handled by
// Method. With parent HWND_MESSAGE it only receives messages, as AllocateHWnd's; with none it is a top-level window,
// which FindWindow finds by its class and title, also from the user's other processes. DeallocateHWnd ends it.
HWND AllocateHWndOfClass(TWndMethod Method, LPCSTR className, LPCSTR windowName, DWORD style, DWORD exStyle,
                         HWND parent);
void DeallocateHWnd(HWND Wnd);

// Named values attached to a window.
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND window, LPCSTR name);
HANDLE RemovePropA(HWND window, LPCSTR name);
inline BOOL SetProp(HWND window, LPCSTR name, HANDLE data) { return SetPropA(window, name, data); }
inline HANDLE GetProp(HWND window, LPCSTR name) { return GetPropA(window, name); }
inline HANDLE RemoveProp(HWND window, LPCSTR name) { return RemovePropA(window, name); }

// Calls the window procedure and answers its result; 0 for a window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message; messages posted to the queue arrive in the order posted. A null window posts a
// message to the GUI thread itself. FALSE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;
// Looks for a queued message for `window` (or its children; any with null) in [first, last] (0, 0 = any),
// after letting the window system deliver its pending events. When nothing is queued the windows that need
// it are painted first.
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message; FALSE when it is WM_QUIT.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
// Posts WM_CHAR (WM_SYSCHAR) for the characters a WM_KEYDOWN (WM_SYSKEYDOWN) types; one per byte of the
// character's UTF-8 form. TRUE when the message was a key message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL WaitMessage();
void PostQuitMessage(int exitCode);
// The same name always gives the same number, in 0xC000..0xFFFF.
UINT RegisterWindowMessageA(LPCSTR name);
DWORD GetMessagePos();
LONG GetMessageTime();
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}
inline LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(window, message, wParam, lParam);
}
inline BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(window, message, wParam, lParam);
}
inline BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageA(threadId, message, wParam, lParam);
}
inline BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  return PeekMessageA(msg, window, first, last, remove);
}
inline BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  return PeekMessageA(msg, window, first, last, remove);
}
inline BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) { return GetMessageA(msg, window, first, last); }
inline BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) { return GetMessageA(msg, window, first, last); }
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageA(msg); }
inline LRESULT DispatchMessageW(const MSG* msg) { return DispatchMessageA(msg); }
inline UINT RegisterWindowMessage(LPCSTR name) { return RegisterWindowMessageA(name); }
inline UINT RegisterWindowMessageW(LPCSTR name) { return RegisterWindowMessageA(name); }

// ---- Parents, owners and z-order --------------------------------------------------------------------------
HWND GetParent(HWND window);  // the parent of a child window, the owner of a top-level one
HWND SetParent(HWND window, HWND newParent);
BOOL IsChild(HWND parent, HWND window);
HWND GetDesktopWindow();
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;
HWND GetAncestor(HWND window, UINT flags);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM param);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
// A top-level window of this process by class and/or title (null matches any).
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
inline HWND FindWindow(LPCSTR className, LPCSTR windowName) { return FindWindowA(className, windowName); }
inline HWND FindWindowW(LPCSTR className, LPCSTR windowName) { return FindWindowA(className, windowName); }
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// ---- Placement --------------------------------------------------------------------------------------------
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<LONG_PTR>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_DRAWFRAME = 0x0020, SWP_SHOWWINDOW = 0x0040,
               SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200, SWP_NOREPOSITION = 0x0200,
               SWP_NOSENDCHANGING = 0x0400, SWP_DEFERERASE = 0x2000, SWP_ASYNCWINDOWPOS = 0x4000;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
              SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10, SW_FORCEMINIMIZE = 11;

// Coordinates are the parent's client coordinates for a child window and screen coordinates otherwise.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND window, int command);
BOOL BringWindowToTop(HWND window);
BOOL IsWindowVisible(HWND window);  // the window and all its ancestors have WS_VISIBLE
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);  // answers whether it was disabled before
BOOL IsWindowEnabled(HWND window);
BOOL GetWindowRect(HWND window, RECT* out);  // screen coordinates
BOOL GetClientRect(HWND window, RECT* out);  // (0, 0, client width, client height)
BOOL ClientToScreen(HWND window, POINT* p);
BOOL ScreenToClient(HWND window, POINT* p);
// Converts points from one window's client coordinates to another's (null = screen); answers the offset
// (low word x, high word y).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window at a screen point, honouring window regions; a top-level window with
// WS_EX_TRANSPARENT lets the point through, here and on the desktop.
HWND WindowFromPoint(POINT p);
constexpr UINT CWP_ALL = 0, CWP_SKIPINVISIBLE = 1, CWP_SKIPDISABLED = 2, CWP_SKIPTRANSPARENT = 4;
HWND ChildWindowFromPoint(HWND parent, POINT p);
HWND ChildWindowFromPointEx(HWND parent, POINT p, UINT flags);
// The window takes over the region (window coordinates); null removes the shape.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN out);

// ---- Monitors and the work area ---------------------------------------------------------------------------
constexpr UINT SPI_GETWORKAREA = 0x0030, SPI_GETNONCLIENTMETRICS = 0x0029, SPI_GETWHEELSCROLLLINES = 0x0068;
// SPI_GETWORKAREA fills a RECT: the primary screen less the panels of the desktop.
BOOL SystemParametersInfoA(UINT action, UINT param, void* out, UINT winIni);
inline BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni) {
  return SystemParametersInfoA(action, param, out, winIni);
}
inline BOOL SystemParametersInfoW(UINT action, UINT param, void* out, UINT winIni) {
  return SystemParametersInfoA(action, param, out, winIni);
}

struct HMONITOR__;
using HMONITOR = HMONITOR__*;
constexpr DWORD MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};
HMONITOR MonitorFromPoint(POINT p, DWORD flags);
HMONITOR MonitorFromRect(const RECT* r, DWORD flags);
HMONITOR MonitorFromWindow(HWND window, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* out);
inline BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* out) { return GetMonitorInfoA(monitor, out); }
inline BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* out) { return GetMonitorInfoA(monitor, out); }

// ---- Painting ---------------------------------------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // the background still has to be erased (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
               RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080,
               RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800;

// Starts painting the update region: WM_NCPAINT when the frame is invalid, WM_ERASEBKGND when the region
// was invalidated with erase; the context is clipped to the update region, which is then valid.
HDC BeginPaint(HWND window, PAINTSTRUCT* ps);
BOOL EndPaint(HWND window, const PAINTSTRUCT* ps);
// A null rectangle means the whole client area.
BOOL InvalidateRect(HWND window, const RECT* r, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* r);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, RECT* out, BOOL erase);
int GetUpdateRgn(HWND window, HRGN out, BOOL erase);
BOOL RedrawWindow(HWND window, const RECT* r, HRGN region, UINT flags);
// Sends WM_PAINT now when the update region is not empty.
BOOL UpdateWindow(HWND window);
// A context on the client area (GetDC) or the whole window (GetWindowDC), valid until ReleaseDC. What is
// drawn shows at the next screen update. GetDC(null) draws nowhere but measures like the screen.
// GetWindowDC, and GetDCEx without DCX_CLIPCHILDREN, draw over the window's children as well (the picture
// the user sees): what lands on a child shows above it until the child next draws there, or until it is
// undone (an inverted band inverted again); the child's own picture stays as it is.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
constexpr DWORD DCX_WINDOW = 0x1, DCX_CACHE = 0x2, DCX_CLIPCHILDREN = 0x8, DCX_CLIPSIBLINGS = 0x10,
                DCX_PARENTCLIP = 0x20, DCX_EXCLUDERGN = 0x40, DCX_INTERSECTRGN = 0x80, DCX_LOCKWINDOWUPDATE = 0x400;
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);
// Holds the painting of one window and its children (their invalidations wait) so that a line drawn over
// them with GetDCEx stays as drawn; null lets it go and the waiting paints run. One window at a time: FALSE
// while another is held.
BOOL LockWindowUpdate(HWND window);

constexpr UINT SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004, SW_SMOOTHSCROLL = 0x0010;
// Moves the pixels of `scroll` (null = client area) by (dx, dy), keeping to `clip` (null = client area), and
// reports the uncovered part in `update` and `updateRect`; SW_INVALIDATE adds it to the update region,
// SW_SCROLLCHILDREN moves the child windows too. Answers the kind of the uncovered region.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags);
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---- Focus, capture and activation ------------------------------------------------------------------------
HWND SetFocus(HWND window);  // answers the window that had the focus
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

// ---- Help -------------------------------------------------------------------------------------------------
constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_CONTENTS = 0x0003, HELP_FINDER = 0x000B;

// ---- The caret ----------------------------------------------------------------------------------------------
// One caret for the program, owned by one window: CreateCaret replaces the caret there was (hidden, at
// 0, 0 of the client area); ShowCaret and HideCaret count, so it shows after as many ShowCaret calls as it
// was hidden. The caret inverts its rectangle (a bitmap's size when one is given; a width or height of 0
// is the border width) over the window's picture without changing it; it does not blink, so pictures of a
// window stay the same from one moment to the next. The functions fail (FALSE) for a window that does not
// own the caret.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND window);  // a null window: the caret's owner
BOOL HideCaret(HWND window);
BOOL SetCaretPos(int x, int y);  // client coordinates of the owner
BOOL GetCaretPos(POINT* out);
UINT GetCaretBlinkTime();

// ---- The mouse cursor -------------------------------------------------------------------------------------
BOOL GetCursorPos(POINT* out);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
UINT GetDoubleClickTime();
BOOL MessageBeep(UINT type);

// ---- Edit control messages, styles and notifications ---------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004, ES_UPPERCASE = 0x0008,
                ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080,
                ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000,
                ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3, EM_SETRECTNP = 0x00B4,
               EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8,
               EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1,
               EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5,
               EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9, EM_SETPASSWORDCHAR = 0x00CC,
               EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF,
               EM_GETPASSWORDCHAR = 0x00D2, EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4, EM_GETLIMITTEXT = 0x00D5;
constexpr WPARAM EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002, EC_USEFONTINFO = 0xFFFF;
constexpr WORD EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501;

// ---- Button control messages and styles ---------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0000, BS_DEFPUSHBUTTON = 0x0001, BS_CHECKBOX = 0x0002, BS_AUTOCHECKBOX = 0x0003,
                BS_RADIOBUTTON = 0x0004, BS_3STATE = 0x0005, BS_AUTO3STATE = 0x0006, BS_GROUPBOX = 0x0007,
                BS_AUTORADIOBUTTON = 0x0009, BS_OWNERDRAW = 0x000B, BS_TYPEMASK = 0x000F, BS_LEFTTEXT = 0x0020,
                BS_MULTILINE = 0x2000;
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
constexpr WORD BN_CLICKED = 0;
constexpr WPARAM BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8;

// ---- Message boxes ----------------------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
               MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
               MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_SETFOREGROUND = 0x10000,
               MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
// A modal message box; answers the button pressed. It goes through the modal-dialog hook of Dialogs.h (as
// ShowMessageBox); without a hook and without a display to show it on (the offscreen platform of the tests)
// it writes the text to the standard error and answers the default button. A quit message (WM_QUIT) taken
// from the queue while it is open closes it with that answer, and no box shows after one.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
inline int MessageBoxW(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}

// ---- Characters -------------------------------------------------------------------------------------------
// The character after the one at `current` in a zero-terminated UTF-8 text, as a reader counts characters: a
// letter with the accents and other marks on it, an emoji with its joiners and modifiers, a CR LF pair (a grapheme
// cluster). A byte that is no UTF-8 is a character of its own. At the terminating zero, `current` itself.
LPSTR CharNextW(LPCSTR current);
