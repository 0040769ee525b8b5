// The main window's two timers, on one thread as in the program: the download pump every 10 ms
// (ProcessDownloadQueue) and the progress tick every 50 ms (UpdateDownloadStatus and FinishStartedInstalls, then
// the window polls the engine's flags).
#pragma once

#include <chrono>
#include <functional>
#include <vector>

class KxUpdateManager;

struct TimerRun {
    bool done = false;  // false when the bound passed first
    int pumps = 0;
    int ticks = 0;
    // Seconds: the longest the window would have been unresponsive in one step of each timer.
    double longestPump = 0;
    double longestTick = 0;
    // The longest step of either timer in each phase that `phase` named (see below), by its number.
    std::vector<double> longestInPhase;
    // The same for one phase; 0 when it never held.
    double LongestIn(int phase) const {
        return phase >= 0 && static_cast<size_t>(phase) < longestInPhase.size() ? longestInPhase[phase] : 0;
    }
};

// Runs the timers until finished(), asked after each tick, holds, or the bound passes. `phase`, when given, names
// what the engine is doing as a number from 0 that the caller gives its meaning (bench_update_digest: 1 a transfer
// under way, 2 a digest in flight), asked before and after each step; a step counts for the phase it began in and for
// the one it ended in, so that the step that hands work on is counted for both sides.
TimerRun RunWindowTimers(KxUpdateManager& manager, const std::function<bool()>& finished, std::chrono::seconds bound,
                         const std::function<int()>& phase = {});
