// The clock that times the manager's pass steps, set by a test for its own lifetime.
#pragma once

#include <chrono>
#include <utility>

#include "engine/KxUpdateManager.h"

// Moves on by `tick` each time it is read, so a step does the same pieces of work whatever the machine's speed:
// with a tick of 1 ms a step of 8 ms does 8. With no tick it stands still, and every step runs its pass to the end.
class ScopedPassClock {
public:
    explicit ScopedPassClock(std::chrono::nanoseconds tick = std::chrono::nanoseconds(0))
        : m_tick(tick), m_before(KxUpdateManager::SetPassClock([this] { return m_now += m_tick; })) {}
    ~ScopedPassClock() { KxUpdateManager::SetPassClock(std::move(m_before)); }
    ScopedPassClock(const ScopedPassClock&) = delete;
    ScopedPassClock& operator=(const ScopedPassClock&) = delete;

private:
    std::chrono::nanoseconds m_tick;
    std::chrono::nanoseconds m_now{0};
    KxUpdateManager::PassClock m_before;  // last: set once the clock it installs has what it reads
};
