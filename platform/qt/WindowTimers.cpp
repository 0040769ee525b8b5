// Window timers over QTimer. A tick posts WM_TIMER unless one of the same timer is still waiting in the
// queue (ticks do not pile up behind a busy handler); a timer with a procedure has it called when the
// message is dispatched.

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

namespace {

constexpr UINT kMinimumElapse = 10;  // what the system allows: shorter intervals tick every 10 ms

using Key = std::pair<HWND, UINT_PTR>;

struct WindowTimer {
  QTimer* timer = nullptr;
  TIMERPROC proc = nullptr;
};

std::map<Key, WindowTimer>& Timers() {
  static std::map<Key, WindowTimer> t;
  return t;
}

void Fire(Key key) {
  auto it = Timers().find(key);
  if (it == Timers().end()) return;
  if (key.first && !platform_detail::wnd::IsLive(key.first)) return;
  if (platform_detail::platform_qt::QueuedTimer(key.first, key.second, false)) return;
  MSG m;
  m.hwnd = key.first;
  m.message = WM_TIMER;
  m.wParam = key.second;
  m.lParam = reinterpret_cast<LPARAM>(it->second.proc);
  m.time = GetTickCount();
  GetCursorPos(&m.pt);
  platform_detail::platform_qt::Post(m);
}

void Remove(std::map<Key, WindowTimer>::iterator it) {
  it->second.timer->stop();
  delete it->second.timer;
  platform_detail::platform_qt::QueuedTimer(it->first.first, it->first.second, true);
  Timers().erase(it);
}

UINT_PTR FreeThreadTimerId() {
  static UINT_PTR next = 0x7FF0;
  do {
    next = next == 0xFFFF ? 0x7FF0 : next + 1;
  } while (Timers().count(Key{nullptr, next}));
  return next;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !platform_detail::wnd::IsLive(window)) return 0;
  platform_detail::platform_qt::EnsureLoop();
  if (!window && (id == 0 || !Timers().count(Key{nullptr, id}))) id = FreeThreadTimerId();
  const Key key{window, id};
  WindowTimer& t = Timers()[key];
  if (!t.timer) {
    t.timer = new QTimer;
    QObject::connect(t.timer, &QTimer::timeout, [key] { platform_detail::platform_qt::Guarded([key] { Fire(key); }); });
  }
  t.proc = proc;
  t.timer->start(static_cast<int>(std::clamp<UINT>(elapse, kMinimumElapse, 0x7FFFFFFF)));
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto it = Timers().find(Key{window, id});
  if (it == Timers().end()) return FALSE;
  Remove(it);
  return TRUE;
}

namespace platform_detail::wnd {

void KillTimersOf(HWND h) {
  for (auto it = Timers().begin(); it != Timers().end();) {
    auto next = std::next(it);
    if (it->first.first == h) Remove(it);
    it = next;
  }
}

}  // namespace platform_detail::wnd

namespace {
std::chrono::steady_clock::duration Uptime() { return std::chrono::steady_clock::now().time_since_epoch(); }
}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

unsigned long long GetTickCount64() {
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Uptime()).count());
}

DWORD timeGetTime() { return GetTickCount(); }
