// The window functions' way to other processes: numbers that name windows across the user's processes, the
// directory this process offers to them, and the calls for windows that are not ours.

#include <QCoreApplication>
#include <QMetaObject>

#include <strings.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/ProcessServices.h"
#include "platform/qt/Taskbar.h"
#include "platform/qt/WindowObject.h"
#include "platform/testing/StopPoints.h"

namespace platform_detail::ipc {

namespace {

// Window numbers: at or above kFirstNumber and below 2^31. Local handles are addresses far above 2^32, so
// the two never meet. The panel's stand-in has a number of its own.
constexpr std::uint32_t kFirstNumber = 0x00020000, kNumberRange = 0x7FFFFFFFu - kFirstNumber;
constexpr std::uint32_t kTaskbarNumber = 0x00010002;
constexpr const char* kNumberProperty = "trovix.window-number";
constexpr DWORD kFindWait = 2000, kPostWait = 2000;

HWND AsHandle(std::uint32_t number) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number)); }
std::uint32_t AsNumber(HWND h) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)); }

// One counter shared by the user's processes, so that no two live windows of the user share a number.
std::uint32_t NextNumber() {
  static std::uint32_t* shared = []() -> std::uint32_t* {
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "trovix-window-numbers");
    if (!mapping) return nullptr;
    return static_cast<std::uint32_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));  // kept for good
  }();
  // Without a shared counter (no private folder), numbers start where this process's id puts them.
  static std::atomic<std::uint32_t> local{static_cast<std::uint32_t>(::getpid()) << 10};
  const std::uint32_t count = shared ? std::atomic_ref<std::uint32_t>(*shared).fetch_add(1) : local.fetch_add(1);
  return kFirstNumber + count % kNumberRange;
}

struct Numbers {
  std::mutex lock;
  std::unordered_map<std::uint32_t, HWND> windows;
};

Numbers& numbers() {
  static Numbers* n = new Numbers;
  return *n;
}

// The live window of this process with that number (GUI thread). The number is kept on the window itself, so
// a new window at the address of a destroyed one is not taken for it.
HWND LocalWindowFor(std::uint32_t number) {
  Numbers& n = numbers();
  std::lock_guard<std::mutex> hold(n.lock);
  auto it = n.windows.find(number);
  if (it == n.windows.end()) return nullptr;
  HWND__* w = platform_detail::wnd::Live(it->second);
  auto prop = w ? w->props.find(kNumberProperty) : decltype(w->props.end()){};
  if (w && prop != w->props.end() && AsNumber(static_cast<HWND>(prop->second)) == number) return w;
  n.windows.erase(it);
  return nullptr;
}

class Directory : public WindowDirectory {
  // Numbers of windows that are gone.
  static void Forget() {
    Numbers& n = numbers();
    std::lock_guard<std::mutex> hold(n.lock);
    for (auto it = n.windows.begin(); it != n.windows.end();)
      it = platform_detail::wnd::IsLive(it->second) ? std::next(it) : n.windows.erase(it);
  }

 public:
  std::vector<platform_detail::wire::WindowLine> TopLevelWindows() override {
    Forget();
    std::vector<platform_detail::wire::WindowLine> lines;
    for (HWND h : platform_detail::wnd::TopLevels()) {
      HWND__* w = platform_detail::wnd::Live(h);
      if (!w || w->messageOnly) continue;  // as for FindWindow, message-only windows are not listed
      lines.push_back(
          platform_detail::wire::WindowLine{LocalWindowNumber(h), IsWindowVisible(h) != FALSE, w->className, w->text});
    }
    return lines;
  }

  DWORD Post(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) override {
    {
      Numbers& n = numbers();
      std::lock_guard<std::mutex> hold(n.lock);
      if (!n.windows.count(window)) return ERROR_INVALID_WINDOW_HANDLE;
    }
    // Queued on the GUI thread, which checks the window again: one destroyed meanwhile loses the message, as
    // a posted message to a window that goes away is lost.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [=] {
          platform_detail::platform_qt::Guarded([&] {
            if (HWND h = LocalWindowFor(window)) PostMessageA(h, message, wParam, lParam);
          });
        },
        Qt::QueuedConnection);
    return ERROR_SUCCESS;
  }

  DWORD Send(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    HWND h = LocalWindowFor(window);
    if (!h) return ERROR_INVALID_WINDOW_HANDLE;
    result = SendMessageA(h, message, wParam, lParam);
    return ERROR_SUCCESS;
  }
};

void StartAtApplicationStart() { platform_detail::platform_qt::StartProcessServices(); }
Q_COREAPP_STARTUP_FUNCTION(StartAtApplicationStart)

}  // namespace

void EnsureWindowServer() {
  static Directory* directory = new Directory;
  if (QCoreApplication::instance()) StartWindowServer(*directory);
}

bool IsRemoteWindow(HWND window) {
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  return value >= 0x10000 && value <= 0xFFFFFFFFu && !platform_detail::wnd::IsLive(window);
}

std::uint32_t LocalWindowNumber(HWND window) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return 0;
  EnsureWindowServer();
  auto prop = w->props.find(kNumberProperty);
  if (prop != w->props.end()) return AsNumber(static_cast<HWND>(prop->second));
  const std::uint32_t number = NextNumber();
  w->props[kNumberProperty] = AsHandle(number);
  Numbers& n = numbers();
  std::lock_guard<std::mutex> hold(n.lock);
  n.windows[number] = window;
  return number;
}

BOOL PostToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsRemoteWindow(window) || AsNumber(window) == kTaskbarNumber) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  platform_detail::testing::Reached(platform_testing::StopPoint::RemotePost);
  const DWORD rc = PostRemote(AsNumber(window), message, wParam, lParam, kPostWait);
  if (rc == ERROR_SUCCESS) platform_detail::testing::Reached(platform_testing::StopPoint::RemotePosted);
  SetLastError(rc);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

LRESULT SendToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  const DWORD rc = IsRemoteWindow(window) && AsNumber(window) != kTaskbarNumber
                       ? SendRemote(AsNumber(window), message, wParam, lParam, kGuiWait, result)
                       : ERROR_INVALID_WINDOW_HANDLE;
  SetLastError(rc);
  return rc == ERROR_SUCCESS ? result : 0;
}

HWND FindRemoteWindow(const char* className, const char* windowName) {
  if (className && ::strcasecmp(className, "Shell_TrayWnd") == 0 && !windowName)
    return platform_detail::shell::CurrentTaskbar() ? AsHandle(kTaskbarNumber) : nullptr;
  for (const RemoteWindow& r : ListRemoteWindows(kFindWait)) {
    if (className && ::strcasecmp(className, r.window.className.c_str()) != 0) continue;
    if (windowName && r.window.title != windowName) continue;
    return AsHandle(r.window.window);
  }
  return nullptr;
}

bool EnumRemoteWindows(BOOL (*proc)(HWND, LPARAM), LPARAM param) {
  for (const RemoteWindow& r : ListRemoteWindows(kFindWait))
    if (!proc(AsHandle(r.window.window), param)) return false;
  return true;
}

DWORD RemoteWindowThreadProcessId(HWND window, DWORD* processId) {
  if (!IsRemoteWindow(window) || AsNumber(window) == kTaskbarNumber) return 0;
  const DWORD owner = RemoteWindowOwner(AsNumber(window), kFindWait);
  if (owner && processId) *processId = owner;
  return owner;  // each process's windows belong to its main thread, whose id is the process id
}

}  // namespace platform_detail::ipc

ULONG HandleToULong(HWND window) {
  if (platform_detail::ipc::IsRemoteWindow(window)) return platform_detail::ipc::AsNumber(window);
  return platform_detail::ipc::LocalWindowNumber(window);
}

HWND ULongToHandle(ULONG value) {
  if (value == 0) return nullptr;
  if (HWND local = platform_detail::ipc::LocalWindowFor(value)) return local;
  return platform_detail::ipc::AsHandle(value);
}

LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            ULONG_PTR* result) {
  LRESULT answer = 0;
  DWORD rc = ERROR_SUCCESS;
  if (platform_detail::wnd::IsLive(window))
    answer = SendMessageA(window, message, wParam, lParam);
  else if (platform_detail::ipc::IsRemoteWindow(window))
    rc = platform_detail::ipc::SendRemote(platform_detail::ipc::AsNumber(window), message, wParam, lParam, timeoutMs,
                                          answer);
  else
    rc = ERROR_INVALID_WINDOW_HANDLE;
  SetLastError(rc);
  if (rc != ERROR_SUCCESS) return 0;
  if (result) *result = static_cast<ULONG_PTR>(answer);
  return 1;
}
