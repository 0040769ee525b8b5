// The main window's two timers, on one thread as in the program: the download pump every 10 ms
// (ProcessDownloadQueue) and the progress tick every 50 ms (UpdateDownloadStatus and FinishStartedInstalls, then
// the window polls the engine's flags).
#pragma once

#include <chrono>
#include <functional>
#include <vector>

class KxUpdateManager;

// How long a step of the window's thread took by the wall clock, and the CPU time the thread spent in it: far less
// CPU than wall time means the step waited for a core (a busy machine), not for the engine.
struct StepTime {
    double seconds = 0;
    double cpuSeconds = 0;
};

// Times a step on the calling thread, from its making until Stop().
class StepClock {
public:
    StepClock();
    StepTime Stop() const;

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

struct TimerRun {
    bool done = false;  // false when the bound passed first
    int pumps = 0;
    int ticks = 0;
    // Seconds: the longest the window would have been unresponsive in one step of each timer.
    double longestPump = 0;
    double longestTick = 0;
    // The longest step of either timer in each phase that `phase` named (see below), by its number.
    std::vector<StepTime> longestInPhase;
    // The same for one phase; zeros when it never held.
    StepTime LongestIn(int phase) const {
        return phase >= 0 && static_cast<size_t>(phase) < longestInPhase.size() ? longestInPhase[phase] : StepTime{};
    }
};

// Runs the timers until finished(), asked after each tick, holds, or the bound passes. `phase`, when given, names
// what the engine is doing as a number from 0 that the caller gives its meaning (bench_update_digest: 1 a transfer
// under way, 2 a digest in flight), asked before and after each step; a step counts for the phase it began in and for
// the one it ended in, so that the step that hands work on is counted for both sides.
TimerRun RunWindowTimers(KxUpdateManager& manager, const std::function<bool()>& finished, std::chrono::seconds bound,
                         const std::function<int()>& phase = {});
