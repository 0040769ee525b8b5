// Window classes, creating and destroying windows, window values, parents, owners and the order of
// siblings, enumerating and finding windows.

#include <QCoreApplication>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowInternals.h"
#include "platform/qt/WindowObject.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::map<std::string, WNDCLASSA>& Classes() {
  static std::map<std::string, WNDCLASSA> c;
  return c;
}

// Class names are compared without regard to case, as the system does.
std::string ClassKey(LPCSTR name) { return name ? UpperCase(name) : std::string(); }

void CopyText(const std::string& text, LPSTR out, int size) {
  if (!out || size <= 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void Unlink(HWND h) {
  if (h->parent && (h->style & WS_CHILD)) {
    platform_detail::wnd::BorrowerLeft(h, h->rect, QRect());
    h->borrows = false;
    platform_detail::wnd::ChildrenChanged(h);
    auto& c = h->parent->children;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
    platform_detail::wnd::ChildrenChanged(h->parent);
  }
  auto& t = platform_detail::wnd::TopLevels();
  t.erase(std::remove(t.begin(), t.end(), h), t.end());
}

// New windows go to the front of their siblings (top-level windows behind the topmost ones unless they are
// topmost themselves).
void LinkFront(HWND h) {
  if (h->messageOnly) return;
  if ((h->style & WS_CHILD) && h->parent) {
    h->parent->children.insert(h->parent->children.begin(), h);
    platform_detail::wnd::ChildrenChanged(h->parent);
    return;
  }
  auto& t = platform_detail::wnd::TopLevels();
  auto at = t.begin();
  if (!(h->exStyle & WS_EX_TOPMOST)) {
    while (at != t.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
  }
  t.insert(at, h);
}

void DestroyTree(HWND h) {
  h->destroying = true;
  SendMessageA(h, WM_DESTROY, 0, 0);
  const std::vector<HWND> children = h->children;
  for (HWND c : children) {
    if (platform_detail::wnd::IsLive(c)) DestroyTree(c);
  }
  platform_detail::wnd::KillTimersOf(h);
  platform_detail::wnd::DestroyCaretOf(h);
  platform_detail::wnd::ForgetMouseWindow(h);
  SendMessageA(h, WM_NCDESTROY, 0, 0);
  Unlink(h);
  platform_detail::platform_qt::DestroyHost(h);
  platform_detail::platform_qt::PurgeWindow(h);
  platform_detail::wnd::OrphanDcs(h);
  platform_detail::wnd::Retire(h);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  auto& c = Classes();
  const std::string key = ClassKey(wc->lpszClassName);
  if (c.count(key)) return 0;
  WNDCLASSA copy = *wc;
  copy.lpszClassName = nullptr;  // the name is kept as the key; the caller's text may not live on
  copy.lpszMenuName = nullptr;
  c.emplace(key, copy);
  return static_cast<ATOM>(0xC000 + c.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) { return Classes().erase(ClassKey(className)) ? TRUE : FALSE; }

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* out) {
  auto it = Classes().find(ClassKey(className));
  if (it == Classes().end()) return FALSE;
  if (out) {
    const LPCSTR name = out->lpszClassName;
    *out = it->second;
    out->lpszClassName = name;
  }
  return TRUE;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  CopyText(w->className, name, size);
  return size > 0 ? static_cast<int>(std::min<std::size_t>(w->className.size(), size - 1)) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param) {
  auto it = Classes().find(ClassKey(className));
  if (it == Classes().end()) return nullptr;
  const bool messageOnly = parent == HWND_MESSAGE;
  if (messageOnly) parent = nullptr;
  if (parent == GetDesktopWindow()) {
    // A child of the desktop is a top-level window that is never activated: showing or clicking it leaves the
    // activation (and the focus) where it was.
    parent = nullptr;
    if (style & WS_CHILD) {
      style &= ~WS_CHILD;
      exStyle |= WS_EX_NOACTIVATE;
    }
  }
  if (parent && !platform_detail::wnd::IsLive(parent)) return nullptr;
  if ((style & WS_CHILD) && !parent) return nullptr;
  platform_detail::platform_qt::ChooseQtPlatform();
  if (!messageOnly) platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::EnsureLoop();
  platform_detail::wnd::GuiThreadId();

  const WNDCLASSA& wc = it->second;
  auto* w = new HWND__;
  w->className = className;
  w->classStyle = wc.style;
  w->classCursor = wc.hCursor;
  w->classBrush = wc.hbrBackground;
  w->proc = wc.lpfnWndProc;
  w->instance = instance;
  w->exStyle = exStyle;
  w->style = style & ~WS_VISIBLE;  // shown below, after WM_CREATE, like the system does
  w->text = windowName ? windowName : "";
  w->messageOnly = messageOnly;
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  if (style & WS_CHILD) {
    w->parent = parent;
  } else {
    w->owner = parent ? platform_detail::wnd::Root(parent) : nullptr;
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  w->rect = QRect(x, y, std::max(0, width), std::max(0, height));
  w->client = QRect(QPoint(0, 0), w->rect.size());
  w->minimized = (style & WS_MINIMIZE) != 0;
  w->maximized = (style & WS_MAXIMIZE) != 0;
  w->normalRect = w->rect;
  platform_detail::wnd::Register(w);
  LinkFront(w);
  platform_detail::wnd::FitImage(w);
  if (!messageOnly) platform_detail::platform_qt::CreateHost(w);

  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (!SendMessageA(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(w);
    return nullptr;
  }
  platform_detail::wnd::RecalcFrame(w);
  if (!platform_detail::wnd::IsLive(w) || SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (!platform_detail::wnd::IsLive(w)) return nullptr;
  platform_detail::wnd::InvalidateAll(w);
  platform_detail::wnd::SendSizeAndMove(w, true, true);
  if ((style & WS_VISIBLE) && platform_detail::wnd::IsLive(w)) {
    ShowWindow(w, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return platform_detail::wnd::IsLive(w) ? w : nullptr;
}

BOOL DestroyWindow(HWND window) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || w->destroying) return FALSE;
  // Windows owned by this one go first.
  std::vector<HWND> owned;
  for (HWND t : platform_detail::wnd::All()) {
    if (t != w && !(t->style & WS_CHILD) && t->owner == w) owned.push_back(t);
  }
  for (HWND o : owned) DestroyWindow(o);
  if (!platform_detail::wnd::IsLive(w)) return TRUE;
  if (platform_detail::wnd::IsShowing(w) && !(w->style & WS_CHILD)) {
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!platform_detail::wnd::IsLive(w)) return TRUE;
  platform_detail::wnd::ForgetInputState(w);
  if (platform_detail::wnd::IsLive(w)) DestroyTree(w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return platform_detail::wnd::IsLive(window) ? TRUE : FALSE; }

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWL_WNDPROC:
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
      if (!(w->style & WS_CHILD))
        w->owner = platform_detail::wnd::Live(reinterpret_cast<HWND>(value))
                       ? platform_detail::wnd::Root(reinterpret_cast<HWND>(value))
                       : nullptr;
      break;
    case GWL_STYLE: {
      // Visibility goes through ShowWindow; the frame is laid out again by SetWindowPos(SWP_FRAMECHANGED).
      const DWORD keep = WS_VISIBLE | WS_CHILD;
      w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
      platform_detail::platform_qt::SyncFlags(w);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      platform_detail::platform_qt::SyncFlags(w);
      // A transparent child no longer hides its parent.
      if ((w->style & WS_CHILD) && w->parent) platform_detail::wnd::ChildrenChanged(w->parent);
      break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_ID: w->id = value; break;
    default: return 0;
  }
  return old;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!platform_detail::wnd::IsLive(window) || !text || size <= 0) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) { return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!platform_detail::wnd::IsLive(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

namespace platform_detail::wnd {

LRESULT DefaultGetText(HWND__* w, WPARAM size, LPARAM out) {
  if (!out || size == 0) return 0;
  CopyText(w->text, reinterpret_cast<LPSTR>(out), static_cast<int>(size));
  return static_cast<LRESULT>(std::min<std::size_t>(w->text.size(), size - 1));
}

LRESULT DefaultSetText(HWND__* w, LPARAM text) {
  w->text = text ? reinterpret_cast<LPCSTR>(text) : "";
  platform_detail::platform_qt::SyncTitle(w);
  return TRUE;
}

}  // namespace platform_detail::wnd

HWND GetParent(HWND window) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND window, HWND newParent) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return nullptr;
  if (newParent == GetDesktopWindow()) newParent = nullptr;
  if (newParent && (!platform_detail::wnd::IsLive(newParent) || platform_detail::wnd::IsWithin(newParent, w)))
    return nullptr;
  HWND old = (w->style & WS_CHILD) ? w->parent : nullptr;
  const QPoint screen = platform_detail::wnd::ScreenOrigin(w);
  Unlink(w);
  if (newParent) {
    w->parent = newParent;
    w->style |= WS_CHILD;
    w->style &= ~WS_POPUP;
    w->rect.moveTopLeft(screen - platform_detail::wnd::ClientScreenOrigin(newParent));
  } else {
    // Without a parent the window becomes top-level and keeps its place on the screen.
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    w->rect.moveTopLeft(screen);
  }
  LinkFront(w);
  platform_detail::platform_qt::SyncParent(w);
  return old ? old : GetDesktopWindow();
}

BOOL IsChild(HWND parent, HWND window) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !platform_detail::wnd::IsLive(parent) || parent == window) return FALSE;
  return platform_detail::wnd::IsWithin(w, parent) ? TRUE : FALSE;
}

namespace {
HWND__ g_desktop;  // stands for the desktop; not a window of the registry
}

HWND GetDesktopWindow() { return &g_desktop; }

namespace {
const std::vector<HWND>* Siblings(HWND w) {
  if ((w->style & WS_CHILD) && w->parent) return &w->parent->children;
  return &platform_detail::wnd::TopLevels();
}
}  // namespace

HWND GetWindow(HWND window, UINT relation) {
  if (window == GetDesktopWindow()) {
    return relation == GW_CHILD && !platform_detail::wnd::TopLevels().empty()
               ? platform_detail::wnd::TopLevels().front()
               : nullptr;
  }
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  const std::vector<HWND>* s = Siblings(w);
  if (!s || s->empty()) return nullptr;
  auto it = std::find(s->begin(), s->end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return s->front();
    case GW_HWNDLAST: return s->back();
    case GW_HWNDNEXT: return (it == s->end() || it + 1 == s->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == s->end() || it == s->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND window) { return GetWindow(window ? window : GetDesktopWindow(), GW_CHILD); }

HWND GetAncestor(HWND window, UINT flags) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return (w->style & WS_CHILD) ? w->parent : GetDesktopWindow();
    case GA_ROOT: return platform_detail::wnd::Root(w);
    case GA_ROOTOWNER: {
      HWND r = platform_detail::wnd::Root(w);
      while (r->owner) r = platform_detail::wnd::Root(r->owner);
      return r;
    }
    default: return nullptr;
  }
}

namespace {
// The top-level windows of this process; false when `proc` stopped the walk.
bool EnumLocal(WNDENUMPROC proc, LPARAM param) {
  const std::vector<HWND> tops = platform_detail::wnd::TopLevels();
  for (HWND h : tops) {
    if (platform_detail::wnd::IsLive(h) && !proc(h, param)) return false;
  }
  return true;
}
}  // namespace

// The user's other programs have top-level windows too.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  if (EnumLocal(proc, param)) platform_detail::ipc::EnumRemoteWindows(proc, param);
  return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  EnumLocal(proc, param);
  return TRUE;
}

namespace {
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM param) {
  const std::vector<HWND> children = parent->children;
  for (HWND c : children) {
    if (!platform_detail::wnd::IsLive(c)) continue;
    if (!proc(c, param)) return false;
    if (platform_detail::wnd::IsLive(c) && !EnumChildren(c, proc, param)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  if (!parent || parent == GetDesktopWindow()) return EnumWindows(proc, param);
  if (!platform_detail::wnd::IsLive(parent)) return FALSE;
  EnumChildren(parent, proc, param);
  return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  const std::string key = ClassKey(className);
  for (HWND h : platform_detail::wnd::TopLevels()) {
    if (h->messageOnly) continue;
    if (className && UpperCase(h->className) != key) continue;
    if (windowName && h->text != windowName) continue;
    return h;
  }
  return platform_detail::ipc::FindRemoteWindow(className, windowName);
}

namespace platform_detail::wnd {
// The thread that created the first window: every window belongs to it.
DWORD GuiThreadId() {
  static const DWORD id = GetCurrentThreadId();
  return id;
}
}  // namespace platform_detail::wnd

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  if (!platform_detail::wnd::IsLive(window))
    return platform_detail::ipc::IsRemoteWindow(window)
               ? platform_detail::ipc::RemoteWindowThreadProcessId(window, processId)
               : 0;
  if (processId) *processId = GetCurrentProcessId();
  return platform_detail::wnd::GuiThreadId();
}
