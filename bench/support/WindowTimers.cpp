#include "bench/support/WindowTimers.h"

#include <time.h>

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

// Keeps the longest duration of a step, also for the phases it began and ended in.
void Note(TimerRun& run, double& longest, const StepTime& step, int phaseBefore, int phaseAfter) {
    longest = std::max(longest, step.seconds);
    for (const int phase : {phaseBefore, phaseAfter}) {
        if (phase < 0) continue;
        if (run.longestInPhase.size() <= static_cast<size_t>(phase)) run.longestInPhase.resize(phase + 1);
        if (step.seconds > run.longestInPhase[phase].seconds) run.longestInPhase[phase] = step;
    }
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

StepClock::StepClock() : m_wall(Clock::now()), m_cpu(ThreadCpuSeconds()) {}

StepTime StepClock::Stop() const {
    return {std::chrono::duration<double>(Clock::now() - m_wall).count(), ThreadCpuSeconds() - m_cpu};
}

TimerRun RunWindowTimers(KxUpdateManager& manager, const std::function<bool()>& finished, std::chrono::seconds bound,
                         const std::function<int()>& phase) {
    TimerRun run;
    // Asked outside the step's time, which it must not lengthen.
    const auto phaseNow = [&] { return phase ? phase() : -1; };
    const auto start = Clock::now();
    auto nextPump = start + kPumpInterval;
    auto nextTick = start + kTickInterval;
    while (Clock::now() - start < bound) {
        std::this_thread::sleep_until(std::min(nextPump, nextTick));
        const auto now = Clock::now();
        if (now >= nextPump) {
            const int before = phaseNow();
            const StepClock clock;
            manager.ProcessDownloadQueue();
            ++run.pumps;
            const StepTime step = clock.Stop();
            Note(run, run.longestPump, step, before, phaseNow());
            nextPump = NextBeat(nextPump, kPumpInterval, now);
        }
        const auto tickAt = Clock::now();
        if (tickAt >= nextTick) {
            const int before = phaseNow();
            const StepClock clock;
            manager.UpdateDownloadStatus();
            manager.FinishStartedInstalls();
            ++run.ticks;
            const bool done = finished();
            const StepTime step = clock.Stop();
            Note(run, run.longestTick, step, before, phaseNow());
            nextTick = NextBeat(nextTick, kTickInterval, tickAt);
            if (done) {
                run.done = true;
                break;
            }
        }
    }
    return run;
}
