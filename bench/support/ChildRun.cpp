#include "bench/support/ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bench/support/Measure.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Often enough to see the child's peak, seldom enough not to slow it down.
constexpr int kSampleMs = 5;

struct Watch {
    pid_t pid;
    Clock::time_point deadline;
    ChildResult& result;
    Clock::time_point start;
    Clock::time_point lastSample{};

    void Sample() {
        const auto now = Clock::now();
        if (now - lastSample < std::chrono::milliseconds(kSampleMs)) return;
        lastSample = now;
        result.peakRssKb = std::max(result.peakRssKb, ProcessPeakRssKb(pid));
    }
    bool Late() const { return Clock::now() > deadline; }
};

// Counts the lines of the child's output until it closes, sampling the child's memory meanwhile; false when
// the deadline passes first.
bool CountLines(int fd, Watch& watch) {
    char buffer[65536];
    for (;;) {
        watch.Sample();
        if (watch.Late()) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSampleMs);
        if (ready < 0 && errno != EINTR) return true;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        ChildResult& result = watch.result;
        if (result.firstLineSeconds < 0) {
            const char* end = std::find(buffer, buffer + n, '\n');
            result.firstLine.append(static_cast<const char*>(buffer), end);
            if (end != buffer + n)
                result.firstLineSeconds = std::chrono::duration<double>(Clock::now() - watch.start).count();
        }
        result.stdoutLines += std::count(buffer, buffer + n, '\n');
    }
}

// Reaps the child; a child that closed its output and goes on is bounded by the same deadline.
int Reap(Watch& watch) {
    int status = 0;
    for (;;) {
        watch.Sample();
        rusage usage{};
        const pid_t done = ::wait4(watch.pid, &status, WNOHANG, &usage);
        if (done == watch.pid) {
            watch.result.maxRssKb = usage.ru_maxrss;
            const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
            watch.result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        }
        if (done == watch.pid || (done < 0 && errno != EINTR)) return status;
        if (done == 0 && watch.Late() && !watch.result.timedOut) {
            watch.result.timedOut = true;
            ::kill(watch.pid, SIGKILL);
        }
        ::usleep(200);
    }
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& args, std::chrono::seconds bound) {
    ChildResult result;
    if (args.empty()) return result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    result.started = true;
    Watch watch{pid, start + bound, result, start, {}};
    if (!CountLines(out[0], watch)) {
        result.timedOut = true;
        ::kill(pid, SIGKILL);
    }
    ::close(out[0]);
    const int status = Reap(watch);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string DescribeFailure(const ChildResult& result) {
    if (!result.started) return "could not be started";
    if (result.timedOut) return "did not finish in time";
    if (result.exitCode != 0) return "exited with code " + std::to_string(result.exitCode);
    return "ok";
}
