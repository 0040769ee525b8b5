#include "bench/support/Measure.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

double Milliseconds(const std::function<void()>& work) {
    Stopwatch watch;
    work();
    return watch.Seconds() * 1000;
}

double Minimum(const std::vector<double>& samples) {
    return samples.empty() ? 0 : *std::min_element(samples.begin(), samples.end());
}

int BenchRuns(int standard) {
    const char* value = std::getenv("TROVIX_BENCH_RUNS");
    const int runs = value ? std::atoi(value) : 0;
    return runs >= 1 ? runs : standard;
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return ratios;
}

namespace {

// A "Name:   1234 kB" line of a /proc status file, in KiB; 0 when it is not there.
long StatusFieldKb(const std::string& statusFile, const std::string& field) {
    std::ifstream status(statusFile);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    return 0;
}

}  // namespace

long CurrentRssKb() { return StatusFieldKb("/proc/self/status", "VmRSS:"); }

long ProcessPeakRssKb(int pid) { return StatusFieldKb("/proc/" + std::to_string(pid) + "/status", "VmHWM:"); }

long PeakRssKb() {
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    return file >> one >> five ? one + " / " + five : std::string("unknown");
}

ThreadActivity ReadThreadActivity(int pid, int tid) {
    ThreadActivity activity;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    std::ifstream status(task + "/status");
    std::string line;
    const std::string field = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) activity.wakeups = std::atol(line.c_str() + field.size());
    // The fields after the command's name, which ends at the last ')': state is the first, utime and stime the
    // twelfth and thirteenth.
    std::ifstream statFile(task + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 1));
        std::string value;
        long utime = -1, stime = -1;
        for (int i = 1; i <= 13 && fields >> value; ++i) {
            if (i == 12) utime = std::atol(value.c_str());
            if (i == 13) stime = std::atol(value.c_str());
        }
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (utime >= 0 && stime >= 0 && ticks > 0) activity.cpuSeconds = static_cast<double>(utime + stime) / ticks;
    }
    return activity;
}
