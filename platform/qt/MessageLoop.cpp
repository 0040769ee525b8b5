// The posted-message queue, the pump that drains it between Qt's events, and the Win32 calls that read the
// queue (PeekMessage, GetMessage, WaitMessage, DispatchMessage).

#include "platform/qt/MessageLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/DesktopDialogs.h"
#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/KeyboardState.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowInternals.h"
#include "platform/qt/WindowObject.h"
#include "platform/rtl/Classes.h"

namespace platform_detail::platform_qt {
namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::mutex& QueueLock() {
  static std::mutex m;
  return m;
}
// A queued message; an input message keeps the key states of its moment (see KeyboardState.h).
struct Queued : MSG {
  std::optional<KeyStates> keys;
};

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

std::deque<Queued>& Queue() {
  static std::deque<Queued> q;
  return q;
}

int g_suspend = 0;
bool g_deferredDrain = false;
bool g_deferredPaint = false;
std::atomic<bool> g_drainPosted{false};
std::atomic<bool> g_paintPosted{false};
MSG g_current;

MessageProcessor& Processor() {
  static MessageProcessor p = ProcessWithDefault;
  return p;
}

class Pump;
std::atomic<Pump*> g_pump{nullptr};

void DrainSome();
void WakeDrain();

class Pump : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kDrainEvent) {
      g_drainPosted = false;
      if (g_suspend > 0) {
        g_deferredDrain = true;
      } else {
        DrainSome();
      }
      return true;
    }
    if (e->type() == kPaintEvent) {
      g_paintPosted = false;
      if (g_suspend > 0) {
        g_deferredPaint = true;
      } else {
        Guarded(FlushPaints);
        if (AnyTimerDue()) WakeDrain();
      }
      return true;
    }
    return QObject::event(e);
  }
};

void WakeDrain() {
  Pump* p = g_pump.load();
  if (!p) return;
  if (!g_drainPosted.exchange(true)) QCoreApplication::postEvent(p, new QEvent(kDrainEvent));
}

// Drains the messages that are queued now; what they post in turn waits for the next round, so Qt's own
// events (input, timers) are not starved by a message that keeps posting itself. With the queue empty the
// windows are painted, and then the due timers run, each once.
void DrainSome() {
  std::size_t n;
  {
    std::lock_guard<std::mutex> lock(QueueLock());
    n = Queue().size();
  }
  for (std::size_t i = 0; i < n; ++i) {
    MSG m;
    if (!Take(&m, nullptr, 0, 0, true)) break;
    Guarded([&] { Processor()(m); });
  }
  Guarded([] { CheckSynchronize(); });
  platform_detail::wnd::CollectRetired();
  if (QueueEmpty() && PaintPending()) Guarded(FlushPaints);
  for (int timers = 0; timers < 64 && QueueEmpty(); ++timers) {
    MSG m;
    if (!TakeDueTimer(&m, nullptr, true)) break;
    Guarded([&] { Processor()(m); });
  }
  if (!QueueEmpty() || AnyTimerDue()) WakeDrain();
  if (PaintPending()) RequestPaint();
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window && !(m.hwnd && platform_detail::wnd::IsWithin(m.hwnd, window))) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Whoever held the pump back may have taken everything itself; only what is left needs the pump again.
void ResumePump() {
  if (g_suspend > 0) return;
  if (g_deferredDrain) {
    g_deferredDrain = false;
    if (!QueueEmpty() || AnyTimerDue()) WakeDrain();
  }
  if (g_deferredPaint) {
    g_deferredPaint = false;
    if (PaintPending()) RequestPaint();
  }
}

}  // namespace

void EnsureLoop() {
  if (g_pump.load()) return;
  ChooseQtPlatform();
  EnsureApplication();
  auto* p = new Pump;  // lives as long as the process, like the application object
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    p->moveToThread(QCoreApplication::instance()->thread());
  }
  g_pump = p;
  SetWakeMainThread([] { WakeDrain(); });
}

void SetMessageProcessor(MessageProcessor processor) {
  Processor() = processor ? std::move(processor) : MessageProcessor(ProcessWithDefault);
}

void ProcessWithDefault(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void Post(const MSG& msg) {
  Queued entry{msg, std::nullopt};
  if (IsInput(msg.message)) entry.keys = LatestKeyStates();
  {
    std::lock_guard<std::mutex> lock(QueueLock());
    Queue().push_back(std::move(entry));
  }
  WakeDrain();
}

void PostNext(const std::vector<MSG>& msgs) {
  if (msgs.empty()) return;
  // These come of the message being handled (a key press's characters) and share its key states.
  const KeyStates handled = HandledKeyStates();
  std::vector<Queued> entries;
  for (const MSG& m : msgs) entries.push_back(Queued{m, IsInput(m.message) ? std::optional(handled) : std::nullopt});
  {
    std::lock_guard<std::mutex> lock(QueueLock());
    Queue().insert(Queue().begin(), entries.begin(), entries.end());
  }
  WakeDrain();
}

namespace {

// Takes the entry out; an input message's key states become those of the message now handled.
void Remove(std::deque<Queued>& q, std::deque<Queued>::iterator it, std::optional<KeyStates>& keys) {
  keys = std::move(it->keys);
  q.erase(it);
}

bool TakeLocked(MSG* out, HWND window, UINT first, UINT last, bool remove, std::optional<KeyStates>& keys) {
  std::lock_guard<std::mutex> lock(QueueLock());
  auto& q = Queue();
  // WM_QUIT comes out only once nothing else that matches is waiting; the range filter does not hold it
  // back.
  auto quit = q.end();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->message == WM_QUIT) {
      if (quit == q.end() && (!window || it->hwnd == window)) quit = it;
      continue;
    }
    if (!Matches(*it, window, first, last)) continue;
    if (out) *out = *it;
    if (remove) Remove(q, it, keys);
    return true;
  }
  if (quit == q.end()) return false;
  if (out) *out = *quit;
  if (remove) Remove(q, quit, keys);
  return true;
}

}  // namespace

bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  std::optional<KeyStates> keys;
  MSG taken;
  if (!TakeLocked(&taken, window, first, last, remove, keys)) return false;
  if (keys) SetHandledKeyStates(*keys);
  if (out) *out = taken;
  // Whichever loop takes it, the quit ends the desktop's dialogs that wait in loops of their own.
  if (remove && taken.message == WM_QUIT) EndDesktopDialogsForQuit();
  return true;
}

bool QueueEmpty() {
  std::lock_guard<std::mutex> lock(QueueLock());
  return Queue().empty();
}

void PurgeWindow(HWND window) {
  std::lock_guard<std::mutex> lock(QueueLock());
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end();) {
    it = it->hwnd == window ? q.erase(it) : it + 1;
  }
}

bool QueuedTimer(HWND window, UINT_PTR id, bool drop) {
  std::lock_guard<std::mutex> lock(QueueLock());
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->message == WM_TIMER && it->hwnd == window && it->wParam == id) {
      if (drop) q.erase(it);
      return true;
    }
  }
  return false;
}

void TimerDue() { WakeDrain(); }

void RequestPaint() {
  Pump* p = g_pump.load();
  if (!p) return;
  if (!g_paintPosted.exchange(true)) {
    QCoreApplication::postEvent(p, new QEvent(kPaintEvent), Qt::LowEventPriority);
  }
}

void PumpWindowSystem(bool wait) {
  EnsureLoop();
  ++g_suspend;
  QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  --g_suspend;
  Guarded([] { CheckSynchronize(); });
  ResumePump();
}

void RunPendingMessages() {
  // Bounded, so that a handler that posts to itself on every message cannot hold the caller for ever.
  for (int handled = 0; handled < 100000; ++handled) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) || m.message == WM_QUIT) return;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return;
    Guarded([&] { Processor()(m); });
  }
}

int SuspendDepth() { return g_suspend; }
void SetSuspendDepth(int depth) {
  g_suspend = depth;
  ResumePump();
}

const MSG& CurrentMessage() { return g_current; }

}  // namespace platform_detail::platform_qt

using namespace platform_detail::platform_qt;

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  PumpWindowSystem(false);
  platform_detail::wnd::CollectRetired();
  const bool removing = (remove & PM_REMOVE) != 0;
  if (Take(msg, window, first, last, removing)) return TRUE;
  // Painting comes after everything posted, as WM_PAINT does; timers come after painting. Painting once
  // per call lets a timer through even past a window that keeps invalidating itself.
  auto wants = [&](UINT message) { return (first == 0 && last == 0) || (first <= message && message <= last); };
  if (wants(WM_PAINT) && PaintPending()) {
    FlushPaints();
    if (Take(msg, window, first, last, removing)) return TRUE;
  }
  return wants(WM_TIMER) && TakeDueTimer(msg, window, removing) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  if (!QueueEmpty()) return TRUE;
  if (PaintPending()) {
    FlushPaints();
    if (!QueueEmpty()) return TRUE;
  }
  if (AnyTimerDue()) return TRUE;
  PumpWindowSystem(true);
  return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  for (;;) {
    if (PeekMessageA(msg, window, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
    WaitMessage();
  }
}

LRESULT DispatchMessageA(const MSG* in) {
  if (!in) return 0;
  MSG retargeted = *in;
  platform_detail::wnd::RetargetForCapture(retargeted);
  const MSG* msg = &retargeted;
  const MSG saved = g_current;
  g_current = *msg;
  LRESULT result = 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // A timer with a procedure calls it directly.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
  } else if (msg->hwnd && platform_detail::wnd::IsLive(msg->hwnd)) {
    result = SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  }
  g_current = saved;
  return result;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !platform_detail::wnd::IsLive(window)) {
    return platform_detail::ipc::IsRemoteWindow(window)
               ? platform_detail::ipc::PostToRemoteWindow(window, message, wParam, lParam)
               : FALSE;
  }
  EnsureLoop();
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  // Where the pointer was last seen (PostMessage may come from any thread; the pointer is the GUI's).
  const QPoint pointer = platform_detail::wnd::LastCursorPos();
  m.pt = POINT{pointer.x(), pointer.y()};
  Post(m);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) { PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

DWORD GetMessagePos() {
  const MSG& m = CurrentMessage();
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentMessage().time); }
