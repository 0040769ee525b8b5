// The main window's two timers, on one thread as in the program: the download pump every 10 ms
// (ProcessDownloadQueue) and the progress tick every 50 ms (UpdateDownloadStatus and FinishStartedInstalls, then
// the window polls the engine's flags).
#pragma once

#include <chrono>
#include <functional>

class KxUpdateManager;

struct TimerRun {
    bool done = false;  // false when the bound passed first
    int pumps = 0;
    int ticks = 0;
    // Seconds: the longest the window would have been unresponsive in one step of each timer.
    double longestPump = 0;
    double longestTick = 0;
};

// Runs the timers until finished(), asked after each tick, holds, or the bound passes.
TimerRun RunWindowTimers(KxUpdateManager& manager, const std::function<bool()>& finished, std::chrono::seconds bound);
