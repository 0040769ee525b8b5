#pragma once
// The basic Win32 value and handle types the program is written against, with the small rectangle and point
// helpers. Text is UTF-8 everywhere: the "A" and "W" spellings of a function are the same function.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using CHAR = char;
using WCHAR = char;  // UTF-8 code unit: wide text is kept as UTF-8 too
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = char*;
using LPCWSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

constexpr int MAX_PATH = 260;

// ---- Error codes (GetLastError) --------------------------------------------------------------------------
constexpr DWORD ERROR_SUCCESS = 0, ERROR_INVALID_FUNCTION = 1, ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3,
                ERROR_TOO_MANY_OPEN_FILES = 4, ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6,
                ERROR_NOT_ENOUGH_MEMORY = 8, ERROR_BAD_FORMAT = 11, ERROR_OUTOFMEMORY = 14, ERROR_GEN_FAILURE = 31,
                ERROR_NOT_SUPPORTED = 50, ERROR_FILE_EXISTS = 80, ERROR_INVALID_PARAMETER = 87, ERROR_BROKEN_PIPE = 109,
                ERROR_DISK_FULL = 112, ERROR_INSUFFICIENT_BUFFER = 122, ERROR_INVALID_NAME = 123,
                ERROR_ALREADY_EXISTS = 183, ERROR_FILENAME_EXCED_RANGE = 206, ERROR_BAD_PIPE = 230, ERROR_NO_DATA = 232,
                ERROR_DIRECTORY = 267, ERROR_TOO_MANY_POSTS = 298, ERROR_MR_MID_NOT_FOUND = 317,
                ERROR_DIRECTORY_NOT_SUPPORTED = 336, ERROR_INVALID_ADDRESS = 487, ERROR_STOPPED_ON_SYMLINK = 681,
                ERROR_INVALID_FLAGS = 1004, ERROR_MAPPED_ALIGNMENT = 1132, ERROR_INVALID_WINDOW_HANDLE = 1400,
                ERROR_TIMEOUT = 1460;

// Opaque handles. GDI objects share one base so that any of them converts to HGDIOBJ, as in C.
struct HGDIOBJ__ {
  virtual ~HGDIOBJ__() = default;

 protected:
  HGDIOBJ__() = default;
};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;

struct HDC__;
struct HWND__;
struct HICON__;
struct HINSTANCE__;
struct HTHEME__;
struct HIMAGELIST__;
using HDC = HDC__*;
using HWND = HWND__*;
using HICON = HICON__*;
using HCURSOR = HICON__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE__*;
using HTHEME = HTHEME__*;
using HIMAGELIST = HIMAGELIST__*;
using HANDLE = void*;

// The program is one module; its resources are found through this handle (see Resources.h).
extern HINSTANCE HInstance;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};
struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
using LPRECT = RECT*;
// The class library's names for the same value types.
using TRect = RECT;
using TPoint = POINT;
using TSize = SIZE;
using LPPOINT = POINT*;

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr WORD LOWORD(UINT_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(UINT_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// Resource names are text; a number stands for a resource given by id, as MAKEINTRESOURCE does.
inline const char* MAKEINTRESOURCE(UINT_PTR id) { return reinterpret_cast<const char*>(id & 0xFFFF); }
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }

// Integer (a * b) / c rounded half away from zero; -1 when c is 0, as the system does.
int MulDiv(int a, int b, int c);

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
// The middle of the rectangle, rounded towards its top-left corner.
inline POINT CenterPoint(const RECT& r) {
  return POINT{(r.right - r.left) / 2 + r.left, (r.bottom - r.top) / 2 + r.top};
}
