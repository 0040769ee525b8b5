// Wall-clock timing, medians of repeated runs and this process's memory figures.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

// How long `work` took, in milliseconds.
double Milliseconds(const std::function<void()>& work);

// The median of the samples (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> samples);
// The ratio of each pair of samples taken in the same round, a[i] / b[i], as far as both go. Their median is the
// figure of a comparison: a ratio of two medians would hide how far the rounds differ.
std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b);
// The smallest sample; 0 for none.
double Minimum(const std::vector<double>& samples);
// How many times a benchmark repeats its interleaved runs: `standard`, or TROVIX_BENCH_RUNS when that names a
// number of at least 1 (fewer runs give a quick look while working; the printed figures say how many ran).
int BenchRuns(int standard);

// This process's resident size now, and its peak since start, in KiB; 0 when unknown.
long CurrentRssKb();
long PeakRssKb();
// The peak resident size (VmHWM) of a running process, in KiB; 0 when unknown. For a child this is the only
// clean figure: its ru_maxrss also counts the parent's peak, which the child inherits when it is started.
long ProcessPeakRssKb(int pid);

// The machine's load average over the last minute and the last five, as /proc/loadavg says ("3.10 / 2.75"); the
// figures of a benchmark move with it, so each prints it beside them.
std::string LoadAverage();

// What the thread `tid` of process `pid` has done since it started: how often it went to sleep and woke again (its
// voluntary context switches: a wait for a timer, a socket, a lock), and its CPU time in seconds. -1 when unknown.
struct ThreadActivity {
    long wakeups = -1;
    double cpuSeconds = -1;
};
ThreadActivity ReadThreadActivity(int pid, int tid);
