#pragma once
// Window messages: the numbers of the system's messages and of the class library's own notifications (CM_*,
// CN_*), the message record every window procedure and message handler works on, and typed views of it.
//
// A typed view (TWMKey, TWMMouse, ...) adds no data to TMessage, only accessors that decode WParam and
// LParam, so a handler is written as  void WMKeyDown(TWMKeyDown& Message)  and reached with
// MessageAs<TWMKeyDown>(Message)  (or a static_cast) from a Dispatch switch.

#include <type_traits>

#include "platform/rtl/System.h"
#include "platform/win/Windows.h"

// ---- System messages --------------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
               WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012,
               WM_QUERYOPEN = 0x0013, WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015, WM_ENDSESSION = 0x0016,
               WM_SHOWWINDOW = 0x0018, WM_SETTINGCHANGE = 0x001A, WM_WININICHANGE = 0x001A, WM_ACTIVATEAPP = 0x001C,
               WM_FONTCHANGE = 0x001D, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
               WM_GETMINMAXINFO = 0x0024, WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_SETFONT = 0x0030,
               WM_GETFONT = 0x0031, WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E,
               WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_STYLECHANGING = 0x007C, WM_STYLECHANGED = 0x007D,
               WM_GETICON = 0x007F, WM_SETICON = 0x0080, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082,
               WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086,
               WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
               WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
               WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8,
               WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_DEADCHAR = 0x0103,
               WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_SYSDEADCHAR = 0x0107,
               WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
               WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117,
               WM_MENUSELECT = 0x011F, WM_MENUCHAR = 0x0120, WM_ENTERIDLE = 0x0121, WM_CHANGEUISTATE = 0x0127,
               WM_UPDATEUISTATE = 0x0128, WM_QUERYUISTATE = 0x0129;
constexpr UINT WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
               WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
               WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
               WM_MOUSEHWHEEL = 0x020E, WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212, WM_SIZING = 0x0214,
               WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232,
               WM_DROPFILES = 0x0233, WM_MOUSEHOVER = 0x02A1, WM_MOUSELEAVE = 0x02A3, WM_CUT = 0x0300, WM_COPY = 0x0301,
               WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304, WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318,
               WM_THEMECHANGED = 0x031A, WM_USER = 0x0400, WM_APP = 0x8000;
// WM_PRINTCLIENT's parts to draw.
constexpr LPARAM PRF_CLIENT = 0x04;

// ---- The class library's notifications --------------------------------------------------------------------
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
               CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
               CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
               CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
               CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22, CM_APPSYSCOMMAND = CM_BASE + 23,
               CM_BUTTONPRESSED = CM_BASE + 24, CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26,
               CM_EXIT = CM_BASE + 27, CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29,
               CM_WANTSPECIALKEY = CM_BASE + 30, CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32,
               CM_RELEASE = CM_BASE + 33, CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
               CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38,
               CM_TIMECHANGE = CM_BASE + 39, CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
               CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43, CM_CONTROLLISTCHANGE = CM_BASE + 44,
               CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47,
               CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
               CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52, CM_SYSFONTCHANGED = CM_BASE + 53,
               CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55, CM_BORDERCHANGED = CM_BASE + 59,
               CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61, CM_MOUSEWHEEL = CM_BASE + 67;

// Messages reflected back to the control that caused them.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND, CN_NOTIFY = CN_BASE + WM_NOTIFY, CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
               CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
               CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR, CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
               CN_SYSCHAR = CN_BASE + WM_SYSCHAR, CN_HSCROLL = CN_BASE + WM_HSCROLL, CN_VSCROLL = CN_BASE + WM_VSCROLL;

// ---- Message parameters -----------------------------------------------------------------------------------
// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// WM_ACTIVATE
constexpr WORD WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE answers
constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
// Mouse key flags in wParam
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;
// WM_NCHITTEST answers
constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
                  HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8, HTMAXBUTTON = 9,
                  HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15,
                  HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20;
// WM_GETDLGCODE answers
constexpr LRESULT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004, DLGC_WANTMESSAGE = 0x0004,
                  DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010, DLGC_UNDEFPUSHBUTTON = 0x0020,
                  DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080, DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;
// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_NEXTWINDOW = 0xF040,
                 SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120;
// WM_HSCROLL / WM_VSCROLL codes
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
              SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
              SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// WM_SHOWWINDOW status
constexpr LPARAM SW_PARENTCLOSING = 1, SW_OTHERZOOM = 2, SW_PARENTOPENING = 3, SW_OTHERUNZOOM = 4;
// WM_NCCALCSIZE answers
constexpr LRESULT WVR_ALIGNTOP = 0x0010, WVR_REDRAW = 0x0300, WVR_VALIDRECTS = 0x0400;
// WM_QUERYENDSESSION / WM_ENDSESSION lParam
constexpr LPARAM ENDSESSION_CLOSEAPP = 0x1, ENDSESSION_LOGOFF = static_cast<LPARAM>(0x80000000u);

constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<UINT_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<UINT_PTR>(l))); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) {
  return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))));
}

// ---- Records the messages point at ------------------------------------------------------------------------
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};
using PWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  void* hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};
using CREATESTRUCT = CREATESTRUCTA;

// A message as it waits in the queue.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
using TMsg = MSG;

// WM_NOTIFY (reflected to the control as CN_NOTIFY): the header every notification record starts with.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
// Owner drawing (WM_DRAWITEM, WM_MEASUREITEM; reflected as CN_DRAWITEM, CN_MEASUREITEM).
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
constexpr UINT ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_DISABLED = 0x0004, ODS_CHECKED = 0x0008,
               ODS_FOCUS = 0x0010, ODS_DEFAULT = 0x0020, ODS_HOTLIGHT = 0x0040, ODS_NOACCEL = 0x0100,
               ODS_NOFOCUSRECT = 0x0200;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  ULONG_PTR itemData = 0;
};
using TDrawItemStruct = DRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  ULONG_PTR itemData = 0;
};
using TMeasureItemStruct = MEASUREITEMSTRUCT;

// ---- The message record -----------------------------------------------------------------------------------
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  WORD WParamLo() const { return LOWORD(WParam); }
  WORD WParamHi() const { return HIWORD(WParam); }
  WORD LParamLo() const { return LOWORD(static_cast<UINT_PTR>(LParam)); }
  WORD LParamHi() const { return HIWORD(static_cast<UINT_PTR>(LParam)); }
};

template <class T>
T& MessageAs(TMessage& m) {
  static_assert(std::is_base_of_v<TMessage, T> && sizeof(T) == sizeof(TMessage), "a view adds no data");
  return static_cast<T&>(m);
}

// A method that handles a message: a control's WindowProc, the target of AllocateHWnd.
using TWndMethod = TEvent<void(TMessage& Message)>;

// ---- Typed views ------------------------------------------------------------------------------------------
struct TWMNoParams : TMessage {};

// Flags of the high word of a key message's key data.
constexpr WORD KF_ALTDOWN = 0x2000, KF_REPEAT = 0x4000, KF_UP = 0x8000;

struct TWMKey : TMessage {
  WORD CharCode() const { return LOWORD(WParam); }
  void SetCharCode(WORD Value) { WParam = Value; }
  LONG KeyData() const { return static_cast<LONG>(LParam); }
  // The desktop's repeat of a key held down (the key was down before), not a press of its own.
  bool Repeated() const { return (HIWORD(static_cast<DWORD>(KeyData())) & KF_REPEAT) != 0; }
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

struct TWMMouse : TMessage {
  WPARAM Keys() const { return WParam; }
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
  POINT Pos() const { return POINT{XPos(), YPos()}; }
};
using TWMMouseMove = TWMMouse;
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;

// Positions of WM_MOUSEWHEEL are screen coordinates.
struct TWMMouseWheel : TMessage {
  WORD Keys() const { return LOWORD(WParam); }
  SHORT WheelDelta() const { return static_cast<SHORT>(HIWORD(WParam)); }
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
  POINT Pos() const { return POINT{XPos(), YPos()}; }
};
using TCMMouseWheel = TWMMouseWheel;

// Non-client mouse messages: the hit-test code and a screen position.
struct TWMNCHitMessage : TMessage {
  LRESULT HitTest() const { return static_cast<LRESULT>(WParam); }
  SHORT XCursor() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YCursor() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
};

struct TWMNCHitTest : TMessage {
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
  POINT Pos() const { return POINT{XPos(), YPos()}; }
};

struct TWMScroll : TMessage {
  SHORT ScrollCode() const { return static_cast<SHORT>(LOWORD(WParam)); }
  SHORT Pos() const { return static_cast<SHORT>(HIWORD(WParam)); }
  HWND ScrollBar() const { return reinterpret_cast<HWND>(LParam); }
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

struct TWMPaint : TMessage {
  HDC DC() const { return reinterpret_cast<HDC>(WParam); }
  void SetDC(HDC Value) { WParam = reinterpret_cast<WPARAM>(Value); }
};

struct TWMEraseBkgnd : TMessage {
  HDC DC() const { return reinterpret_cast<HDC>(WParam); }
};

struct TWMNCPaint : TMessage {
  HRGN RGN() const { return reinterpret_cast<HRGN>(WParam); }
};

struct TWMNCCalcSize : TMessage {
  bool CalcValidRects() const { return WParam != 0; }
  NCCALCSIZE_PARAMS* CalcSize_Params() const { return reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam); }
};

struct TWMSetFocus : TMessage {
  HWND FocusedWnd() const { return reinterpret_cast<HWND>(WParam); }
};
using TWMKillFocus = TWMSetFocus;

using TWMGetDlgCode = TWMNoParams;

struct TWMSize : TMessage {
  WPARAM SizeType() const { return WParam; }
  WORD Width() const { return LOWORD(static_cast<UINT_PTR>(LParam)); }
  WORD Height() const { return HIWORD(static_cast<UINT_PTR>(LParam)); }
};

struct TWMMove : TMessage {
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
};

struct TWMWindowPosMsg : TMessage {
  WINDOWPOS* WindowPos() const { return reinterpret_cast<WINDOWPOS*>(LParam); }
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
struct TWMTimer : TMessage {
  UINT_PTR TimerID() const { return WParam; }
  TIMERPROC TimerProc() const { return reinterpret_cast<TIMERPROC>(LParam); }
};

struct TWMSetCursor : TMessage {
  HWND CursorWnd() const { return reinterpret_cast<HWND>(WParam); }
  SHORT HitTest() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  WORD MouseMsg() const { return HIWORD(static_cast<UINT_PTR>(LParam)); }
};

struct TWMActivate : TMessage {
  WORD Active() const { return LOWORD(WParam); }
  bool Minimized() const { return HIWORD(WParam) != 0; }
  HWND ActiveWindow() const { return reinterpret_cast<HWND>(LParam); }
};

struct TWMActivateApp : TMessage {
  bool Active() const { return WParam != 0; }
  DWORD ThreadId() const { return static_cast<DWORD>(LParam); }
};

struct TWMShowWindow : TMessage {
  bool Show() const { return WParam != 0; }
  LPARAM Status() const { return LParam; }
};

struct TWMSysCommand : TMessage {
  WPARAM CmdType() const { return WParam & 0xFFF0; }
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
};

struct TWMContextMenu : TMessage {
  HWND hWnd() const { return reinterpret_cast<HWND>(WParam); }
  SHORT XPos() const { return static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(LParam))); }
  SHORT YPos() const { return static_cast<SHORT>(HIWORD(static_cast<UINT_PTR>(LParam))); }
  POINT Pos() const { return POINT{XPos(), YPos()}; }
};

struct TWMSetText : TMessage {
  const char* Text() const { return reinterpret_cast<const char*>(LParam); }
};

struct TWMGetText : TMessage {
  int TextMax() const { return static_cast<int>(WParam); }
  char* Text() const { return reinterpret_cast<char*>(LParam); }
};

struct TWMCommand : TMessage {
  WORD ItemID() const { return LOWORD(WParam); }
  WORD NotifyCode() const { return HIWORD(WParam); }
  HWND Ctl() const { return reinterpret_cast<HWND>(LParam); }
};

struct TWMDropFiles : TMessage {
  HANDLE Drop() const { return reinterpret_cast<HANDLE>(WParam); }
};

using TWMClose = TWMNoParams;
using TWMDestroy = TWMNoParams;
using TWMCancelMode = TWMNoParams;
using TWMQueryEndSession = TMessage;
using TWMEndSession = TMessage;
using TWMEnable = TMessage;
using TCMEnter = TWMNoParams;
using TCMExit = TWMNoParams;
using TCMMouseEnter = TMessage;
using TCMMouseLeave = TMessage;
using TCMEnabledChanged = TWMNoParams;
using TCMFontChanged = TWMNoParams;
using TCMTextChanged = TWMNoParams;
using TCMVisibleChanged = TMessage;
using TCMColorChanged = TWMNoParams;

class TWinControl;
// CM_FOCUSCHANGED carries the control that received the focus.
struct TCMFocusChanged : TMessage {
  TWinControl* Sender() const { return reinterpret_cast<TWinControl*>(LParam); }
};

struct TWMNotify : TMessage {
  int IDCtrl() const { return static_cast<int>(WParam); }
  NMHDR* NMHdr() const { return reinterpret_cast<NMHDR*>(LParam); }
};
struct TWMDrawItem : TMessage {
  DRAWITEMSTRUCT* DrawItemStruct() const { return reinterpret_cast<DRAWITEMSTRUCT*>(LParam); }
};
struct TWMMeasureItem : TMessage {
  MEASUREITEMSTRUCT* MeasureItemStruct() const { return reinterpret_cast<MEASUREITEMSTRUCT*>(LParam); }
};
