// The window's answers while it checks: `trovix -check -nothingexit` with 10,000 packages (all up to date, one
// loopback server in a process of its own, offscreen), and from its start to its quit a `SEND <main window> 0
// 0 0` (WM_NULL) every 100 ms over its control socket. Each request is written on time whether or not the one
// before was answered, so a window that hangs for a second shows as ten late answers, not as one. Printed: when
// the first answer came, the 99th percentile and the longest wait for an answer.
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPackages = 10000;
constexpr int kStandardRuns = 3;
constexpr auto kInterval = std::chrono::milliseconds(100);
constexpr auto kBound = std::chrono::seconds(900);
constexpr const char* kMainTitle = "Trovix - by ";

struct LatencyRun {
    double firstAnswer = -1;  // seconds from the start; -1: none
    std::vector<double> waits;  // seconds from each request to its answer
    int unanswered = 0;         // requests still open when the program quit
    double seconds = 0;         // start to quit
};

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_latency: %s\n", why.c_str());
    return false;
}

double Since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The program's control connection: requests written, lines read as they come.
class Control {
public:
    ~Control() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool connected() const { return m_fd >= 0; }
    bool Connect(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        m_fd = fd;
        return true;
    }
    // A request line is short: one write, retried only when the socket is full.
    bool Write(const std::string& line) {
        const std::string text = line + "\n";
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 10);
            } else {
                return false;
            }
        }
        return true;
    }
    // Waits up to `ms` for data; appends every complete line read. False when the connection ended.
    bool ReadLines(int ms, std::vector<std::string>& lines) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
        if (n > 0) m_pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1))
            lines.push_back(m_pending.substr(0, end));
        return true;
    }

private:
    int m_fd = -1;
    std::string m_pending;
};

// The main window's number from a WINDOW line, or "" when the line names another window.
std::string MainWindowOf(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() < 5 || fields[0] != "WINDOW" || fields[2] != "1") return "";
    return fields[4].rfind(kMainTitle, 0) == 0 ? fields[1] : "";
}

bool Measure(const UpdaterFolders& updater, const std::string& runtime, LatencyRun& run) {
    std::vector<char*> argv;
    const std::vector<std::string> args = {updater.program, "-check", "-nothingexit"};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return Fail("cannot start trovix");
    const std::string socketPath = runtime + "/trovix/" + std::to_string(pid) + ".sock";

    Control control;
    std::string window;
    bool askedWindows = false;
    std::deque<Clock::time_point> sent;
    auto nextBeat = start + kInterval;
    int status = 0;
    bool exited = false;
    while (!exited && Clock::now() - start < kBound) {
        // Read until the next beat.
        const int ms = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(nextBeat - Clock::now()).count()));
        std::vector<std::string> lines;
        if (control.connected() && !control.ReadLines(ms, lines)) {
            // The program hung up: it is quitting. Its end is waited for within the same bound.
            while (!exited && Clock::now() - start < kBound) {
                exited = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            break;
        } else if (!control.connected()) {
            std::this_thread::sleep_until(nextBeat);
        }
        for (const std::string& line : lines) {
            if (window.empty()) {
                if (line.rfind("WINDOW\t", 0) == 0 && window.empty()) window = MainWindowOf(line);
                if (line == "END") askedWindows = false;
                continue;
            }
            if (sent.empty()) continue;
            run.waits.push_back(std::chrono::duration<double>(Clock::now() - sent.front()).count());
            sent.pop_front();
            if (run.firstAnswer < 0 && line.rfind("RESULT", 0) == 0) run.firstAnswer = Since(start);
        }
        if (exited || Clock::now() < nextBeat) continue;
        nextBeat += kInterval;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (!control.connected() && !control.Connect(socketPath)) continue;
        if (window.empty()) {
            if (!askedWindows) askedWindows = control.Write("WINDOWS");
            continue;
        }
        if (control.Write("SEND\t" + window + "\t0\t0\t0")) sent.push_back(Clock::now());
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return Fail("trovix did not quit in time");
    }
    run.seconds = Since(start);
    run.unanswered = static_cast<int>(sent.size());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail("trovix did not end normally");
    if (run.waits.empty()) return Fail("no request was answered");
    return true;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
    return samples[at];
}

bool Run() {
    UpdaterCheckSetup setup("1.0");
    if (!setup.ok()) return Fail(setup.failure);
    const ServerProcess& server = *setup.server;
    if (WritePackages(setup.updater.packages, kPackages,
                      [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) < 0)
        return Fail("cannot write the packages");
    LetPackagesSettle();

    ReportTable table("Window answers during a check of " + std::to_string(kPackages) +
                      " packages: SEND WM_NULL every 100 ms over the control socket, offscreen");
    bool allHold = true;
    const int runs = BenchRuns(kStandardRuns);
    for (int i = 0; i < runs; ++i) {
        LatencyRun run;
        if (!Measure(setup.updater, setup.scratch / "runtime", run)) return false;
        const double p99 = Percentile(run.waits, 0.99);
        const double longest = *std::max_element(run.waits.begin(), run.waits.end());
        // Requests still open when the program hung up were written while it quit, after the check.
        allHold = allHold && run.firstAnswer >= 0 && run.firstAnswer <= 10 && p99 <= 0.1 && longest <= 0.25;
        table.Row("run " + std::to_string(i + 1) + ": start to quit", FormatSeconds(run.seconds));
        table.Row("run " + std::to_string(i + 1) + ": first answer after the start (goal <= 10 s)",
                  run.firstAnswer < 0 ? std::string("none") : FormatSeconds(run.firstAnswer));
        table.Row("run " + std::to_string(i + 1) + ": answers, median / p99 (goal <= 0.1 s) / longest (goal <= 0.25 s)",
                  FormatSeconds(Median(run.waits)) + " / " + FormatSeconds(p99) + " / " + FormatSeconds(longest));
        table.Row("run " + std::to_string(i + 1) + ": requests answered, unanswered at the quit",
                  std::to_string(run.waits.size()) + ", " + std::to_string(run.unanswered));
    }
    table.Row("every goal (first answer, p99, longest) held in every run", allHold ? "yes" : "no");
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
