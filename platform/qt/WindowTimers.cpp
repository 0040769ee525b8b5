// Window timers over QTimer. A tick marks the timer due; the message loop makes its WM_TIMER when nothing
// else is waiting and the windows are painted (see MessageLoop.h), so ticks never pile up behind a busy
// handler and never keep the windows from painting. A timer with a procedure has it called when the message
// is dispatched.
//
// While a test holds the manual clock (platform/testing/ManualClock.h) the QTimers stand still and each
// timer keeps the manual time it falls due at instead.

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RunningTimers.h"

namespace {

constexpr UINT kMinimumElapse = 10;  // what the system allows: shorter intervals tick every 10 ms

using Key = std::pair<HWND, UINT_PTR>;

struct WindowTimer {
  QTimer* timer = nullptr;
  TIMERPROC proc = nullptr;
  UINT elapse = kMinimumElapse;
  unsigned long long due = 0;           // manual time of the next tick
  unsigned long long order = 0;         // when it was set: ties of `due` fire in this order
  bool pending = false;                 // due: its WM_TIMER is made when the loop next has nothing else
  unsigned long long pendingOrder = 0;  // when it fell due: the earliest comes out first
};

// Never destroyed: forms with timers are freed by the application at exit, after function statics are gone.
std::map<Key, WindowTimer>& Timers() {
  static auto* t = new std::map<Key, WindowTimer>;
  return *t;
}

// The manual clock's time while a test holds it.
std::optional<unsigned long long>& ManualNow() {
  static std::optional<unsigned long long> now;
  return now;
}
int g_manualHolders = 0;
unsigned long long g_nextOrder = 0;
unsigned long long g_nextPending = 0;
// While AdvanceTime runs: the time it moves the clock to. A busy handler may push the clock past it; the
// timers then wait for the next time the loop runs.
std::optional<unsigned long long> g_advanceTarget;

bool HeldByManualClock() { return g_advanceTarget && ManualNow() && *ManualNow() > *g_advanceTarget; }

std::chrono::steady_clock::duration Uptime() { return std::chrono::steady_clock::now().time_since_epoch(); }

unsigned long long RealTicks() {
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Uptime()).count());
}

void Fire(Key key) {
  auto it = Timers().find(key);
  if (it == Timers().end() || it->second.pending) return;
  if (key.first && !platform_detail::wnd::IsLive(key.first)) return;
  it->second.pending = true;
  it->second.pendingOrder = g_nextPending++;
  platform_detail::platform_qt::TimerDue();
}

// Runs the timer by the clock that holds now: its QTimer in real time, its due time by the manual clock.
void Schedule(WindowTimer& t) {
  if (ManualNow()) {
    t.timer->stop();
    t.due = *ManualNow() + t.elapse;
  } else {
    t.timer->start(static_cast<int>(t.elapse));
  }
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
  t.pending = false;  // set again, the timer starts over
  t.elapse = std::clamp<UINT>(elapse, kMinimumElapse, 0x7FFFFFFF);
  t.order = g_nextOrder++;
  Schedule(t);
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto it = Timers().find(Key{window, id});
  if (it == Timers().end()) return FALSE;
  Remove(it);
  return TRUE;
}

namespace platform_detail::platform_qt {

bool AnyTimerDue() {
  if (HeldByManualClock()) return false;
  for (const auto& [key, t] : Timers()) {
    if (t.pending) return true;
  }
  return false;
}

bool TakeDueTimer(MSG* out, HWND window, bool remove) {
  if (HeldByManualClock()) return false;
  auto first = Timers().end();
  for (auto it = Timers().begin(); it != Timers().end(); ++it) {
    if (!it->second.pending) continue;
    if (window && !(it->first.first && platform_detail::wnd::IsWithin(it->first.first, window))) continue;
    if (first == Timers().end() || it->second.pendingOrder < first->second.pendingOrder) first = it;
  }
  if (first == Timers().end()) return false;
  if (remove) first->second.pending = false;
  if (out) {
    *out = MSG{};
    out->hwnd = first->first.first;
    out->message = WM_TIMER;
    out->wParam = first->first.second;
    out->lParam = reinterpret_cast<LPARAM>(first->second.proc);
    out->time = GetTickCount();
    // Where the pointer was last seen, as for a posted message: asking the window system would cost a round trip
    // to the X server at every tick, twice the wake-ups of a pump at work or of the tray's blinking.
    const QPoint pointer = platform_detail::wnd::LastCursorPos();
    out->pt = POINT{pointer.x(), pointer.y()};
  }
  return true;
}

}  // namespace platform_detail::platform_qt

namespace platform_detail::wnd {

void KillTimersOf(HWND h) {
  for (auto it = Timers().begin(); it != Timers().end();) {
    auto next = std::next(it);
    if (it->first.first == h) Remove(it);
    it = next;
  }
}

}  // namespace platform_detail::wnd

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

unsigned long long GetTickCount64() { return ManualNow() ? *ManualNow() : RealTicks(); }

DWORD timeGetTime() { return GetTickCount(); }

namespace platform_testing {

ManualClock::ManualClock() {
  if (g_manualHolders++ > 0) return;
  ManualNow() = RealTicks();
  for (auto& [key, t] : Timers()) Schedule(t);
}

ManualClock::~ManualClock() {
  if (--g_manualHolders > 0) return;
  ManualNow().reset();
  for (auto& [key, t] : Timers()) Schedule(t);
}

void ManualClock::AdvanceTime(DWORD ms) {
  const unsigned long long target = *ManualNow() + ms;
  const std::optional<unsigned long long> outer = g_advanceTarget;
  g_advanceTarget = target;
  for (;;) {
    // The next timer to fall due; a handler may set or kill timers, so look again after every tick.
    auto next = Timers().end();
    for (auto it = Timers().begin(); it != Timers().end(); ++it) {
      if (it->second.due > target) continue;
      if (next == Timers().end() ||
          std::pair(it->second.due, it->second.order) < std::pair(next->second.due, next->second.order)) {
        next = it;
      }
    }
    if (next == Timers().end()) break;
    const Key key = next->first;
    *ManualNow() = std::max(*ManualNow(), next->second.due);
    next->second.due += next->second.elapse;
    platform_detail::platform_qt::Guarded([key] { Fire(key); });
    platform_detail::platform_qt::RunPendingMessages();
  }
  *ManualNow() = std::max(*ManualNow(), target);
  platform_detail::platform_qt::RunPendingMessages();
  g_advanceTarget = outer;
}

void ManualClock::Elapse(DWORD ms) {
  *ManualNow() += ms;
  for (auto& [key, t] : Timers()) {
    if (t.due > *ManualNow()) continue;
    while (t.due <= *ManualNow()) t.due += t.elapse;
    Fire(key);
  }
}

unsigned long long ManualClock::Now() const { return GetTickCount64(); }

std::vector<unsigned> RunningTimerIntervals() {
  std::vector<unsigned> intervals;
  for (const auto& [key, t] : Timers()) intervals.push_back(t.elapse);
  std::sort(intervals.begin(), intervals.end());
  return intervals;
}

}  // namespace platform_testing
