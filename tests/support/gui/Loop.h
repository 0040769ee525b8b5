// The offscreen application environment of the window and control tests: running the loop and waiting on it.
#pragma once

#include <functional>

// Makes the application if needed and lets Qt and the window layer deliver what is pending.
void Pump();
// Runs the loop until `done` holds (at most `limitMs`); answers `done()`.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 5000);
