// Window procedures: sending a message, calling a procedure that may be bound to an object's method,
// the hidden utility windows driven by a method, registered message numbers and window properties.

#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/WindowObject.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A procedure bound to a method. Its address stands for it wherever a WNDPROC goes; CallWindowProc knows
// it by that address.
struct ObjectInstance {
  TWndMethod method;
};

std::unordered_set<const void*>& Instances() {
  static std::unordered_set<const void*> s;
  return s;
}

ObjectInstance* AsInstance(WNDPROC proc) {
  const void* p = reinterpret_cast<const void*>(proc);
  return Instances().count(p) ? static_cast<ObjectInstance*>(const_cast<void*>(p)) : nullptr;
}

}  // namespace

WNDPROC MakeObjectInstance(TWndMethod Method) {
  auto* inst = new ObjectInstance{std::move(Method)};
  Instances().insert(inst);
  return reinterpret_cast<WNDPROC>(inst);
}

void FreeObjectInstance(WNDPROC ObjectInstance) {
  if (auto* inst = AsInstance(ObjectInstance)) {
    Instances().erase(inst);
    delete inst;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  if (ObjectInstance* inst = AsInstance(proc)) {
    if (!inst->method) return 0;
    TMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    inst->method(m);
    return m.Result;
  }
  return proc(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w)
    return platform_detail::ipc::IsRemoteWindow(window)
               ? platform_detail::ipc::SendToRemoteWindow(window, message, wParam, lParam)
               : 0;
  return CallWindowProcA(w->proc, window, message, wParam, lParam);
}

namespace {
constexpr const char* kUtilClass = "TPUtilWindow";
}  // namespace

HWND AllocateHWndOfClass(TWndMethod Method, LPCSTR className, LPCSTR windowName, DWORD style, DWORD exStyle,
                         HWND parent) {
  WNDCLASSA wc;
  if (!GetClassInfoA(HInstance, className, &wc)) {
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = HInstance;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
  }
  HWND h = CreateWindowExA(exStyle, className, windowName, style, 0, 0, 0, 0, parent, nullptr, HInstance, nullptr);
  if (h && Method) SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MakeObjectInstance(Method)));
  return h;
}

HWND AllocateHWnd(TWndMethod Method) {
  return AllocateHWndOfClass(Method, kUtilClass, "", WS_POPUP, WS_EX_TOOLWINDOW, HWND_MESSAGE);
}

void DeallocateHWnd(HWND Wnd) {
  if (!platform_detail::wnd::IsLive(Wnd)) return;
  WNDPROC proc = Wnd->proc;
  DestroyWindow(Wnd);
  if (proc != DefWindowProcA) FreeObjectInstance(proc);
}

UINT RegisterWindowMessageA(LPCSTR name) {
  static std::mutex m;
  static std::map<std::string, UINT> numbers;
  if (!name || !*name) return 0;
  std::lock_guard<std::mutex> lock(m);
  // Names are compared without regard to case, as the system does.
  const std::string key = UpperCase(name);
  auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  const UINT next = 0xC000 + static_cast<UINT>(numbers.size());
  if (next > 0xFFFF) return 0;
  numbers.emplace(key, next);
  return next;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !name) return FALSE;
  w->props[name] = data;
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}
