#include "bench/support/Measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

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
