// Runs a tool (find, curl) as a child process from an argument list, no shell, and measures it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;             // -1 when it did not exit normally
    double seconds = 0;            // from start to exit, wall time
    long peakRssKb = 0;            // the child's own peak resident size, sampled every few milliseconds
    long maxRssKb = 0;             // ru_maxrss as the system reports it when the child is reaped (see ProcessPeakRssKb)
    double cpuSeconds = 0;         // the child's user and system time, all its threads, as reported when it is reaped
    long stdoutLines = 0;          // lines the child wrote to its standard output
    double firstLineSeconds = -1;  // from start to the end of the first line of standard output; -1 for none
    std::string firstLine;         // that line, without its line feed
};

// Standard input is /dev/null, standard error is passed through, standard output is counted in lines and
// dropped. A child still running after the bound is killed and reported as timed out.
ChildResult RunChild(const std::vector<std::string>& args, std::chrono::seconds bound);

// "ok" or why the run does not count.
std::string DescribeFailure(const ChildResult& result);
