#include "bench/support/WindowTimers.h"

#include <algorithm>
#include <thread>

#include "engine/KxUpdateManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPumpInterval = std::chrono::milliseconds(10);
constexpr auto kTickInterval = std::chrono::milliseconds(50);

// The window's timers: the next beat follows the due one; a timer that fell behind fires once as soon as it
// can and counts its beat from the moment it fired, never catching up in a burst.
Clock::time_point NextBeat(Clock::time_point due, Clock::duration interval, Clock::time_point fired) {
    due += interval;
    return due < fired ? fired + interval : due;
}

// Keeps the longest duration of a step that began at `began`.
void Note(double& longest, Clock::time_point began) {
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - began).count());
}

}  // namespace

TimerRun RunWindowTimers(KxUpdateManager& manager, const std::function<bool()>& finished, std::chrono::seconds bound) {
    TimerRun run;
    const auto start = Clock::now();
    auto nextPump = start + kPumpInterval;
    auto nextTick = start + kTickInterval;
    while (Clock::now() - start < bound) {
        std::this_thread::sleep_until(std::min(nextPump, nextTick));
        const auto now = Clock::now();
        if (now >= nextPump) {
            manager.ProcessDownloadQueue();
            ++run.pumps;
            Note(run.longestPump, now);
            nextPump = NextBeat(nextPump, kPumpInterval, now);
        }
        const auto tickAt = Clock::now();
        if (tickAt >= nextTick) {
            manager.UpdateDownloadStatus();
            manager.FinishStartedInstalls();
            ++run.ticks;
            const bool done = finished();
            Note(run.longestTick, tickAt);
            nextTick = NextBeat(nextTick, kTickInterval, tickAt);
            if (done) {
                run.done = true;
                break;
            }
        }
    }
    return run;
}
