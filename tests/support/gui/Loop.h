// The offscreen application environment of the window and control tests: running the loop and waiting on it.
#pragma once

#include <functional>

// Makes the application if needed and lets Qt and the window layer deliver what is pending.
void Pump();
// How long a wait for something that is bound to happen may take: far past what it takes on a machine busy with
// other work, so that only a fault reaches it.
constexpr int kWaitBoundMs = 30000;
// Runs the loop until `done` holds (at most `limitMs`); answers `done()`.
bool WaitUntil(const std::function<bool()>& done, int limitMs = kWaitBoundMs);
