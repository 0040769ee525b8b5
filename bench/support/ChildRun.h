// Runs a tool (find, curl) as a child process from an argument list, no shell, and measures it.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;             // -1 when it did not exit normally
    int signal = 0;                // the signal that ended it, 0 when none did
    double seconds = 0;            // from start to exit, wall time
    long peakRssKb = 0;            // the child's own peak resident size, sampled every few milliseconds
    long maxRssKb = 0;             // ru_maxrss as the system reports it when the child is reaped (see ProcessPeakRssKb)
    double cpuSeconds = 0;         // the child's user and system time, all its threads, as reported when it is reaped
    long stdoutLines = 0;          // lines the child wrote to its standard output
    double firstLineSeconds = -1;  // from start to the end of the first line of standard output; -1 for none
    std::string firstLine;         // that line, without its line feed
    std::string lastErrorLine;     // the last line the child wrote to its standard error that was not empty
};

// Standard input is /dev/null, standard error is passed through (its last line is kept), standard output is counted
// in lines and dropped. A child still running after the bound is killed and reported as timed out.
ChildResult RunChild(const std::vector<std::string>& args, std::chrono::seconds bound);

// "ok" or why the run does not count: "exited with code 1: \"<its last line on standard error>\"".
std::string DescribeFailure(const ChildResult& result);

// How a process ended, from its wait status: "exit status 1", "signal 9: Killed".
std::string DescribeEnd(int status);
// "signal 13: Broken pipe"
std::string DescribeSignal(int signal);

// posix_spawnp, with SIGPIPE back at its default for the child: a benchmark ignores it for itself (Rounds), and a
// child must meet a closed pipe as it does when a user starts it. `actions` may be null, `environment` is the
// child's whole environment (null: this process's). Answers posix_spawnp's error, 0 when started.
int SpawnProcess(pid_t& pid, const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions,
                 char* const* environment = nullptr);

// Starts a child with standard input from /dev/null and standard output dropped (standard error passed through);
// `environment` is its whole environment, null for this process's. Its process id, or -1.
int SpawnQuietChild(const std::vector<std::string>& args, char* const* environment = nullptr);

// Asks a child of this process to end (SIGTERM), waits for it up to `bound`, then kills it; it is reaped either way.
// Answers whether it ended when asked.
bool StopChild(pid_t pid, std::chrono::milliseconds bound);

// A child left running while the benchmark looks at it (its threads, its sockets), then asked to end. Standard
// input is /dev/null, standard output is dropped, standard error is passed through. `environment` changes the
// child's environment: "NAME=value" sets a variable, "NAME" alone removes it.
class RunningChild {
public:
    RunningChild(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    bool started() const { return m_pid > 0; }
    int pid() const { return m_pid; }
    // Whether it is still running (it is reaped once it has ended).
    bool Running();
    // How it ended ("exit status 1"), once Running() has seen it end; "" before.
    const std::string& end() const { return m_end; }
    // Asks it to end (SIGTERM) and waits for it up to `bound`, then kills it. Answers whether it ended when asked.
    bool Stop(std::chrono::milliseconds bound);

private:
    int m_pid = -1;
    std::string m_end;
};
