#pragma once
// The desktop shell: opening files, folders and web addresses, file icons and the image lists they are kept
// in, special folders, the folder browse dialog, files dropped on a window, the taskbar's position.

#include <cstddef>

#include "platform/win/Winuser.h"

using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;

// ---- Opening and starting ---------------------------------------------------------------------------------
constexpr int SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8, SE_ERR_SHARE = 26,
              SE_ERR_NOASSOC = 31;

// "open" (or no verb) and "explore": a web address, a document or a folder is opened by the desktop's
// handler (xdg-open); a program (a file we may execute) is started with `parameters` split into arguments;
// `directory` is the started program's working folder. Nothing goes through a shell; what is started runs on
// its own (new session, standard streams on /dev/null) whether shown or hidden. Answers a value above 32 on
// success, else an error: SE_ERR_FNF for a file that does not exist or a handler that cannot be started,
// SE_ERR_NOASSOC for another verb.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);
inline HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT showCommand) {
  return ShellExecuteA(owner, verb, file, parameters, directory, showCommand);
}
inline HINSTANCE ShellExecuteW(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand) {
  return ShellExecuteA(owner, verb, file, parameters, directory, showCommand);
}

// ---- File icons ---------------------------------------------------------------------------------------------
constexpr UINT SHGFI_LARGEICON = 0x000000, SHGFI_SMALLICON = 0x000001, SHGFI_USEFILEATTRIBUTES = 0x000010,
               SHGFI_ICON = 0x000100, SHGFI_DISPLAYNAME = 0x000200, SHGFI_TYPENAME = 0x000400,
               SHGFI_SYSICONINDEX = 0x004000;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_NORMAL = 0x80;

struct SHFILEINFOA {
  HICON hIcon = nullptr;
  int iIcon = 0;
  DWORD dwAttributes = 0;
  CHAR szDisplayName[MAX_PATH] = {};
  CHAR szTypeName[80] = {};
};
using SHFILEINFO = SHFILEINFOA;
using SHFILEINFOW = SHFILEINFOA;

// The icon of a file: an icon file (.ico) is its own icon; anything else gets the icon of its type (or of a
// folder), else a default. The icons are kept in two image lists of this process, 32 and 16 pixels, which
// play the system image lists: SHGFI_SYSICONINDEX answers the list (SHGFI_SMALLICON: the small one) and puts
// the icon's index into iIcon; the same icon is added once. An empty path answers just the list.
// SHGFI_ICON puts a new icon into hIcon (DestroyIcon it). SHGFI_DISPLAYNAME and SHGFI_TYPENAME fill the names.
// With SHGFI_USEFILEATTRIBUTES the file need not exist: its name and `attributes` say what it is. Answers 0
// when the file does not exist (or `info` is missing), else the list or a non-zero value.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
  return SHGetFileInfoA(path, attributes, info, infoSize, flags);
}
inline DWORD_PTR SHGetFileInfoW(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
  return SHGetFileInfoA(path, attributes, info, infoSize, flags);
}

// ---- Special folders ----------------------------------------------------------------------------------------
constexpr int CSIDL_DESKTOP = 0x0000, CSIDL_PERSONAL = 0x0005, CSIDL_FAVORITES = 0x0006, CSIDL_STARTMENU = 0x000B,
              CSIDL_MYDOCUMENTS = 0x000C, CSIDL_DESKTOPDIRECTORY = 0x0010, CSIDL_DRIVES = 0x0011,
              CSIDL_APPDATA = 0x001A, CSIDL_LOCAL_APPDATA = 0x001C, CSIDL_COMMON_APPDATA = 0x0023,
              CSIDL_WINDOWS = 0x0024, CSIDL_SYSTEM = 0x0025, CSIDL_PROGRAM_FILES = 0x0026, CSIDL_MYPICTURES = 0x0027,
              CSIDL_PROFILE = 0x0028, CSIDL_PROGRAM_FILESX86 = 0x002A, CSIDL_FLAG_CREATE = 0x8000;

// An item of the shell's namespace; here always a folder of the file system.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

// The desktop is the root of all folders (its path is the desktop folder); the others follow the desktop's
// own folders: documents and pictures from the user's folder settings (else ~/Documents, ~/Pictures when
// they exist, else home), application data $XDG_CONFIG_HOME (~/.config), common application data the first
// folder of $XDG_DATA_DIRS (/usr/local/share), the start menu $XDG_DATA_HOME/applications, program files
// /opt, the profile $HOME. Favourites, drives, the system and Windows folders do not exist here: E_FAIL.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* item);
// The item's path (at most MAX_PATH - 1 characters) into `path`; FALSE for an item without one or a path
// that does not fit.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path);
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST item, LPSTR path) { return SHGetPathFromIDListA(item, path); }
inline BOOL SHGetPathFromIDListW(LPCITEMIDLIST item, LPSTR path) { return SHGetPathFromIDListA(item, path); }
void ILFree(LPITEMIDLIST item);
void CoTaskMemFree(LPVOID memory);

// The shell's allocator, through which item lists are freed.
struct IMalloc {
  virtual LPVOID Alloc(SIZE_T bytes) = 0;
  virtual void Free(LPVOID memory) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;
HRESULT SHGetMalloc(LPMALLOC* allocator);
// Nothing to set up here; they answer S_OK so that code written for the new-style dialog runs unchanged.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// ---- The folder browse dialog -------------------------------------------------------------------------------
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001, BIF_DONTGOBELOWDOMAIN = 0x0002, BIF_STATUSTEXT = 0x0004,
               BIF_EDITBOX = 0x0010, BIF_VALIDATE = 0x0020, BIF_NEWDIALOGSTYLE = 0x0040,
               BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX, BIF_NONEWFOLDERBUTTON = 0x0200;
// Notifications to the callback, and messages the callback sends back to the dialog.
constexpr UINT BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILED = 3;
constexpr UINT BFFM_SETSTATUSTEXTA = 0x0400 + 100, BFFM_ENABLEOK = 0x0400 + 101, BFFM_SETSELECTIONA = 0x0400 + 102,
               BFFM_SETSTATUSTEXT = BFFM_SETSTATUSTEXTA, BFFM_SETSELECTION = BFFM_SETSELECTIONA;

using BFFCALLBACK = int (*)(HWND dialog, UINT notification, LPARAM param, LPARAM data);
struct BROWSEINFOA {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  LPSTR pszDisplayName = nullptr;  // receives the chosen folder's name (MAX_PATH characters)
  LPCSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  int iImage = 0;
};
using BROWSEINFO = BROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;

// A modal dialog for choosing a folder below the root (none or the desktop: any folder). The title stands
// above the folder list, BIF_STATUSTEXT adds a status line, BIF_EDITBOX a field to type a name into. The
// callback hears BFFM_INITIALIZED once the dialog exists (lParam 0) and BFFM_SELCHANGED with each selected
// folder (lParam: its item, valid during the call); it may send the dialog BFFM_SETSTATUSTEXT,
// BFFM_SETSELECTION (lParam a path, wParam TRUE) and BFFM_ENABLEOK (lParam 0 disables OK), and move it with
// the window functions. Answers the chosen folder's item (free it with SHGetMalloc's Free, CoTaskMemFree or
// ILFree), or null when cancelled.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
inline LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFOA info) { return SHBrowseForFolderA(info); }
inline LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOA info) { return SHBrowseForFolderA(info); }

// ---- Files dropped on a window ------------------------------------------------------------------------------
struct HDROP__;
using HDROP = HDROP__*;

// A window that accepts files gets WM_DROPFILES (wParam: the drop) when files or folders of the desktop are
// dropped on it; the names come in the order the desktop gave them.
void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of names. Otherwise copies name `index` (cut to size - 1 characters) and
// answers its length without the terminating zero; a null buffer answers the full length.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR name, UINT size);
inline UINT DragQueryFile(HDROP drop, UINT index, LPSTR name, UINT size) {
  return DragQueryFileA(drop, index, name, size);
}
inline UINT DragQueryFileW(HDROP drop, UINT index, LPSTR name, UINT size) {
  return DragQueryFileA(drop, index, name, size);
}
// Where the drop happened, in the client coordinates of the window; TRUE when inside the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// ---- The taskbar --------------------------------------------------------------------------------------------
constexpr DWORD ABM_GETTASKBARPOS = 0x5;
constexpr UINT ABE_LEFT = 0, ABE_TOP = 1, ABE_RIGHT = 2, ABE_BOTTOM = 3;
struct APPBARDATA {
  DWORD cbSize = sizeof(APPBARDATA);
  HWND hWnd = nullptr;
  UINT uCallbackMessage = 0;
  UINT uEdge = 0;
  RECT rc;
  LPARAM lParam = 0;
};
using PAPPBARDATA = APPBARDATA*;
// ABM_GETTASKBARPOS: the desktop's panel is the strip of the primary screen that its available area leaves
// out (the widest, when there are several); FALSE when there is none.
// FindWindow finds the panel by the class name "Shell_TrayWnd"; its window rectangle is the same strip.
UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data);
