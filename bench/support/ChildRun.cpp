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
#include <thread>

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

int SpawnQuietChild(const std::vector<std::string>& args, char* const* environment) {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment ? environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

RunningChild::RunningChild(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    if (args.empty()) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : environment) {
        const std::string name = change.substr(0, change.find('='));
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&name](const std::string& e) {
                                     return e.size() > name.size() && e[name.size()] == '=' &&
                                            e.compare(0, name.size(), name) == 0;
                                 }),
                  env.end());
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    m_pid = SpawnQuietChild(args, envp.data());
}

RunningChild::~RunningChild() { Stop(std::chrono::seconds(5)); }

bool RunningChild::Running() {
    if (m_pid <= 0) return false;
    if (::waitpid(m_pid, nullptr, WNOHANG) == 0) return true;
    m_pid = -1;
    return false;
}

bool RunningChild::Stop(std::chrono::milliseconds bound) {
    if (!Running()) return true;
    ::kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (!Running()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return false;
}
