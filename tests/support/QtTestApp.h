// The offscreen application environment of the window and control tests: running the loop, waiting on it,
// and reading back what was painted.
#pragma once

#include <functional>

#include "platform/win/Gdi.h"

// Makes the application if needed and lets Qt and the window layer deliver what is pending.
void Pump();
// Runs the loop until `done` holds (at most `limitMs`); answers `done()`.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 5000);
// A pixel of a window's client area as it is painted now.
COLORREF PixelAt(HWND window, int x, int y);
