#pragma once
// The theme API over the desktop style. Theming can be switched off for the whole program
// (SetThemeAppProperties(0)), after which OpenThemeData answers null and every caller takes its classic path.

#include "platform/win/Gdi.h"

constexpr DWORD STAP_ALLOW_NONCLIENT = 1, STAP_ALLOW_CONTROLS = 2, STAP_ALLOW_WEBCONTENT = 4;

// Class names: "button", "combobox", "edit", "explorerbar", "header", "listview", "scrollbar", "spin", "tab",
// "toolbar", "treeview" (any case; a ';'-separated list picks the first known one).
HTHEME OpenThemeData(HWND window, const char* classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                      RECT* content);
int GetThemeSysSize(HTHEME theme, int id);
// Paints into `dc`, the child's client context, what the child's parent shows under `rect` (the child's client
// area when null): the parent's WM_ERASEBKGND and WM_PRINTCLIENT, in the parent's coordinates. The context
// comes as both parameters of WM_ERASEBKGND (a double-buffered parent erases only into the context it paints in).
HRESULT DrawThemeParentBackground(HWND child, HDC dc, const RECT* rect);
BOOL IsThemeActive();
BOOL IsAppThemed();
void SetThemeAppProperties(DWORD flags);
DWORD GetThemeAppProperties();
