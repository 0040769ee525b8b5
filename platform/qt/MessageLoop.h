#pragma once
// The message queue and its pump. Posted messages wait in one queue, in the order posted; the pump drains
// them between Qt's own events, paints the windows that need it when the queue is empty, and makes the
// messages of due timers last of all.
//
// While PeekMessage or WaitMessage let Qt deliver its pending events (input turns into posted messages,
// timers post WM_TIMER), the pump is held back so the caller sees those messages itself.

#include <functional>
#include <vector>

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {

// How the pump handles one message taken from the queue. The default translates and dispatches it; the
// application object installs its own (message hook, key preview, dialog keys, hints).
using MessageProcessor = std::function<void(MSG& msg)>;
void SetMessageProcessor(MessageProcessor processor);
void ProcessWithDefault(MSG& msg);

// Thread-safe.
void Post(const MSG& msg);
// Queues messages ahead of everything waiting (the characters TranslateMessage makes of a key press come
// before the input that followed it).
void PostNext(const std::vector<MSG>& msgs);
// The first queued message that matches (any window with a null `window`; a window matches itself and its
// descendants; [first, last] with 0, 0 = any). Removes it when `remove`.
bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove);
bool QueueEmpty();
// Drops the queued messages of a window that is going away.
void PurgeWindow(HWND window);
// Drops a queued WM_TIMER of one timer; answers whether there is one queued (when `drop` is false).
bool QueuedTimer(HWND window, UINT_PTR id, bool drop);

// Window timers are not queued: a timer that falls due is marked, and its WM_TIMER is made when the queue
// has nothing else and the windows are painted (timers come last, and a busy handler never finds a backlog
// of them). TimerDue tells the pump that a timer fell due.
void TimerDue();
// Whether a timer is marked due.
bool AnyTimerDue();
// Makes the WM_TIMER of the timer marked due first (for `window` and its children; any with null), clearing
// the mark when `remove`. Implemented with the timers.
bool TakeDueTimer(MSG* out, HWND window, bool remove);

// A window's update region or frame became invalid: paint it when the queue is empty.
void RequestPaint();
// Sends WM_PAINT (WM_NCPAINT) to every showing window that needs it, parents before children.
void FlushPaints();
bool PaintPending();

// Lets Qt deliver what is pending (without draining the queue); with `wait`, first waits until something
// arrives. Also runs the calls other threads queued with TThread::Synchronize.
void PumpWindowSystem(bool wait);

// Handles what is queued, and paints what that invalidates, until nothing is left, as the program's loop
// would, without waiting. A WM_QUIT stays queued for the loop that runs the program.
void RunPendingMessages();

// The pump is held back while this is above 0 (see EntryScope).
int SuspendDepth();
void SetSuspendDepth(int depth);

// The message being dispatched: its time and cursor position.
const MSG& CurrentMessage();

// Makes sure the pump exists (on the GUI thread).
void EnsureLoop();

}  // namespace platform_detail::platform_qt
