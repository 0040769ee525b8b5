#pragma once
// Resources compiled into the program (platform/resources): bitmaps, cursors, icons and raw data, found by
// name (case-insensitive, as resource names are) or by number. Every layer's named resources are there (see
// platform/README.md); files the program opens as files stay in data/.

#include "platform/win/Gdi.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// System cursors and icons asked for by number with a null module.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// Finding a resource: the data stays valid for the life of the process. RT_BITMAP data is the bitmap
// without its file header, as the system keeps it.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
inline HRSRC FindResourceW(HMODULE module, const char* name, const char* type) {
  return FindResourceA(module, name, type);
}
inline HRSRC FindResource(HMODULE module, const char* name, const char* type) {
  return FindResourceA(module, name, type);
}
HGLOBAL LoadResource(HMODULE module, HRSRC res);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC res);
BOOL FreeResource(HGLOBAL data);

// Named bitmaps, icons and cursors of the program (a null module with a number asks for a system one).
HBITMAP LoadBitmapA(HINSTANCE module, const char* name);
HICON LoadIconA(HINSTANCE module, const char* name);
HCURSOR LoadCursorA(HINSTANCE module, const char* name);
inline HBITMAP LoadBitmapW(HINSTANCE module, const char* name) { return LoadBitmapA(module, name); }
inline HICON LoadIconW(HINSTANCE module, const char* name) { return LoadIconA(module, name); }
inline HCURSOR LoadCursorW(HINSTANCE module, const char* name) { return LoadCursorA(module, name); }
inline HBITMAP LoadBitmap(HINSTANCE module, const char* name) { return LoadBitmapA(module, name); }
inline HICON LoadIcon(HINSTANCE module, const char* name) { return LoadIconA(module, name); }
inline HCURSOR LoadCursor(HINSTANCE module, const char* name) { return LoadCursorA(module, name); }
