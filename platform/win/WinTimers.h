#pragma once
// Window timers and the millisecond clocks. (Sleep is in SysUtils.)

#include "platform/win/Messages.h"

// Posts WM_TIMER (wParam = id) to `window` every `elapse` ms (at least 10 ms), or calls `proc` when it is
// given. Setting an existing (window, id) again restarts it. With a null window the answer is a new id for
// KillTimer(null, id). 0 when the window does not exist.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Stops the timer; a WM_TIMER of it that is still queued is dropped too.
BOOL KillTimer(HWND window, UINT_PTR id);

// Milliseconds since the system started (wraps after 49.7 days).
DWORD GetTickCount();
unsigned long long GetTickCount64();
DWORD timeGetTime();
