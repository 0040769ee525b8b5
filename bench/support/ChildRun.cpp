#include "bench/support/ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    int errors = -1;           // the reading end of the child's standard error, until it closes
    std::string errorPartial;  // what came after its last line feed

    void Sample() {
        const auto now = Clock::now();
        if (now - lastSample < std::chrono::milliseconds(kSampleMs)) return;
        lastSample = now;
        result.peakRssKb = std::max(result.peakRssKb, ProcessPeakRssKb(pid));
    }
    bool Late() const { return Clock::now() > deadline; }

    // Passes on what the child wrote to its standard error, keeping its last line that is not empty; closes the
    // pipe once the child has closed it.
    void TakeErrors() {
        char buffer[4096];
        ssize_t n;
        while (errors >= 0 && (n = ::read(errors, buffer, sizeof buffer)) != 0) {
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) return;
                break;
            }
            for (ssize_t done = 0, w; done < n; done += w)
                if ((w = ::write(STDERR_FILENO, buffer + done, static_cast<size_t>(n - done))) <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    errorPartial += buffer[i];
                } else if (!errorPartial.empty()) {
                    result.lastErrorLine = std::move(errorPartial);
                    errorPartial.clear();
                }
            }
        }
        CloseErrors();
    }
    void CloseErrors() {
        if (errors < 0) return;
        ::close(errors);
        errors = -1;
        if (!errorPartial.empty()) result.lastErrorLine = std::move(errorPartial);
        errorPartial.clear();
    }
};

// Counts the lines of the child's output until it closes, sampling the child's memory and passing its errors on
// meanwhile; false when the deadline passes first.
bool CountLines(int fd, Watch& watch) {
    char buffer[65536];
    for (;;) {
        watch.Sample();
        if (watch.Late()) return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {watch.errors, POLLIN, 0}};
        const int ready = ::poll(p, watch.errors >= 0 ? 2 : 1, kSampleMs);
        if (ready < 0 && errno != EINTR) return true;
        if (ready <= 0) continue;
        if (watch.errors >= 0 && p[1].revents) watch.TakeErrors();
        if (!p[0].revents) continue;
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

// Reaps the child; a child that closed its output and goes on is bounded by the same deadline. Its errors are passed
// on meanwhile, and what is left of them once it has ended (a process it started may hold the pipe open longer).
int Reap(Watch& watch) {
    int status = 0;
    for (;;) {
        watch.Sample();
        watch.TakeErrors();
        rusage usage{};
        const pid_t done = ::wait4(watch.pid, &status, WNOHANG, &usage);
        if (done == watch.pid) {
            watch.result.maxRssKb = usage.ru_maxrss;
            const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
            watch.result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        }
        if (done == watch.pid || (done < 0 && errno != EINTR)) {
            watch.TakeErrors();
            watch.CloseErrors();
            return status;
        }
        if (done == 0 && watch.Late() && !watch.result.timedOut) {
            watch.result.timedOut = true;
            ::kill(watch.pid, SIGKILL);
        }
        ::usleep(200);
    }
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

int SpawnProcess(pid_t& pid, const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions,
                 char* const* environment) {
    if (args.empty()) return EINVAL;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const std::vector<char*> argv = Argv(args);
    const int spawned =
        ::posix_spawnp(&pid, argv[0], actions, &attributes, argv.data(), environment ? environment : environ);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

ChildResult RunChild(const std::vector<std::string>& args, std::chrono::seconds bound) {
    ChildResult result;
    if (args.empty()) return result;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned = SpawnProcess(pid, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    // Read between the other waits: only this end waits for nothing (the child's end blocks as a terminal's would).
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    result.started = true;
    Watch watch{pid, start + bound, result, start, {}, err[0], {}};
    if (!CountLines(out[0], watch)) {
        result.timedOut = true;
        ::kill(pid, SIGKILL);
    }
    ::close(out[0]);
    const int status = Reap(watch);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string DescribeSignal(int signal) { return "signal " + std::to_string(signal) + ": " + ::strsignal(signal); }

std::string DescribeEnd(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return DescribeSignal(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::string DescribeFailure(const ChildResult& result) {
    if (!result.started) return "could not be started";
    std::string failure;
    if (result.timedOut)
        failure = "did not finish in time";
    else if (result.signal != 0)
        failure = "was ended by " + DescribeSignal(result.signal);
    else if (result.exitCode != 0)
        failure = "exited with code " + std::to_string(result.exitCode);
    else
        return "ok";
    return result.lastErrorLine.empty() ? failure : failure + ": \"" + result.lastErrorLine + "\"";
}

int SpawnQuietChild(const std::vector<std::string>& args, char* const* environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = SpawnProcess(pid, args, &actions, environment);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool StopChild(pid_t pid, std::chrono::milliseconds bound) {
    if (pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0) return true;
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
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
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0) return true;
    m_end = DescribeEnd(status);
    m_pid = -1;
    return false;
}

bool RunningChild::Stop(std::chrono::milliseconds bound) {
    if (!Running()) return true;
    const bool asked = StopChild(m_pid, bound);
    m_pid = -1;
    return asked;
}
