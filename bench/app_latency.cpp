// The window's answers with 10,000 packages from its start to its end: `trovix -check` (all packages up to date, one
// loopback server in a process of its own), then a rescan and a check asked for by another program (a POST of
// WM_USER 98/98, as a second start or a script sends it), then a quit (WM_CLOSE 98/99). All the while a `SEND <main
// window> 0 0 0` (WM_NULL) goes over the control socket every 100 ms (every 10 ms during the quit), each written on
// time whether or not the one before was answered, so a window that hangs for a second shows as ten late answers,
// not as one. A request counts
// for the phase in which it was written:
//   start   from the start until the check at start asks its first question (the rescan at start has ended);
//   check   the two checks, until the server has answered every package and a second more;
//   rescan  from the POST until the check after it asks its first question;
//   quit    from WM_CLOSE to the end of the process: once the window's loop has ended a request may be refused (an
//           ERR line, or the connection closed), never held.
// Printed per phase: the requests answered, refused and left without an answer, the 99th percentile and the longest
// wait; and the time from WM_CLOSE to the end of the process. During the quit a second connection asks, at the same
// beats, what the server answers alone (a POST of WM_SETTEXT, refused with ERR 5 whether or not the window is busy);
// beside it a thread of this program echoes a byte over a socket pair, which two threads' wake-ups cost as the
// server's answer does: the machine's own scheduling delay at that moment. No such answer may wait more than 20 ms
// longer than the longest echo. The runs are offscreen, then again under Xvfb when
// xvfb-run is installed (this program runs itself under it).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/ControlConnection.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPackages = 10000;
constexpr int kStandardRuns = 3;
constexpr auto kInterval = std::chrono::milliseconds(100);
// The quit is short: its requests come closer together, so that some meet its handler and some its end.
constexpr auto kQuitInterval = std::chrono::milliseconds(10);
// The program takes the last answers of a check after the server has sent them.
constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kBound = std::chrono::seconds(900);
constexpr const char* kMainTitle = "Trovix - by ";
constexpr const char* kUnderXvfb = "--under-xvfb";
// How much longer than the machine's own scheduling delay an answer that needs no window may take.
constexpr double kServerAloneMargin = 0.020;

enum Phase { kStart, kCheck, kRescan, kQuit, kPhases };
constexpr std::array<const char*, kPhases> kPhaseNames = {"start", "check", "rescan", "quit"};

struct PhaseFigures {
    std::vector<double> waits;  // seconds from each request to its answer or refusal
    int answered = 0;
    int refused = 0;
    int unanswered = 0;
};

struct LatencyRun {
    std::array<PhaseFigures, kPhases> phases;
    std::vector<double> serverAlone;  // the quit's answers that need no window, seconds each
    int serverAloneUnanswered = 0;    // of those, left without an answer when the process ended
    std::vector<double> echo;         // the echo's round trips beside them
    double firstAnswer = -1;          // seconds from the start; -1: none
    double quit = -1;                 // seconds from WM_CLOSE to the end of the process
};

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_latency: %s\n", why.c_str());
    return false;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A byte sent over a socket pair comes back from a thread of this program: the wake-ups of two threads, as an
// answer of the window server costs, timed on the same machine at the same moments.
class Echo {
public:
    Echo() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        m_fd = fds[0];
        const int other = fds[1];
        m_thread = std::thread([other] {
            char byte;
            while (::read(other, &byte, 1) == 1) {
                if (::write(other, &byte, 1) != 1) break;
            }
            ::close(other);
        });
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
    }
    ~Echo() {
        if (m_fd >= 0) {
            ::shutdown(m_fd, SHUT_RDWR);
            m_thread.join();
            ::close(m_fd);
        }
    }
    int fd() const { return m_fd; }
    bool Ping() {
        if (m_fd < 0 || ::write(m_fd, "e", 1) != 1) return false;
        m_sent.push_back(Clock::now());
        return true;
    }
    // Takes what came back; each byte answers the oldest ping.
    void Take(std::vector<double>& waits) {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < n && !m_sent.empty(); ++i) {
                waits.push_back(std::chrono::duration<double>(Clock::now() - m_sent.front()).count());
                m_sent.pop_front();
            }
        }
    }

private:
    int m_fd = -1;
    std::thread m_thread;
    std::deque<Clock::time_point> m_sent;
};

// Waits up to `ms` until one of the descriptors has something to read.
void WaitForAny(const std::vector<int>& fds, int ms) {
    std::vector<pollfd> entries;
    for (int fd : fds)
        if (fd >= 0) entries.push_back({fd, POLLIN, 0});
    if (entries.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    ::poll(entries.data(), entries.size(), ms);
}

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

// A request written and not yet answered, in the order written (the program answers each connection in order).
struct Pending {
    enum Kind { kWindows, kSend, kPost } kind;
    Clock::time_point sent;
    Phase phase;
};

// One round: "" when it ran through, else what failed. A program still running when the round ends is stopped, so
// that the next round's start is the only copy.
class Measurement {
public:
    Measurement(const UpdaterFolders& updater, const ServerProcess& server, std::string runtime, LatencyRun& run)
        : m_updater(updater), m_server(server), m_runtime(std::move(runtime)), m_run(run) {}
    ~Measurement() {
        if (m_pid > 0 && !m_exited) StopChild(m_pid, std::chrono::seconds(5));
    }

    std::string Run() {
        const int asked = m_server.RequestCount();
        if (asked < 0) return m_server.Failure();
        m_start = Clock::now();
        m_pid = SpawnQuietChild({m_updater.program, "-check"});
        if (m_pid < 0) return "cannot start trovix";
        const std::string socketPath = m_runtime + "/trovix/" + std::to_string(m_pid) + ".sock";
        m_checkFrom = asked;
        auto nextBeat = m_start + kInterval;
        while (!m_exited && Clock::now() - m_start < kBound) {
            // During the quit the end of the process is looked for closely.
            const auto until =
                m_phase == kQuit ? std::min(nextBeat, Clock::now() + std::chrono::milliseconds(2)) : nextBeat;
            const int ms = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
            std::vector<std::string> lines;
            if (m_control.connected()) {
                WaitForAny({m_control.fd(), m_alone.fd(), m_echo.fd()}, ms);
                m_echo.Take(m_run.echo);
                if (m_alone.connected() && !m_alone.ReadLines(0, lines)) m_aloneOpen = false;
                TakeServerAlone(lines);
                lines.clear();
                const bool open = m_control.ReadLines(0, lines);
                Take(lines);
                if (!open) return HungUp();
            } else {
                std::this_thread::sleep_until(until);
            }
            if (Reaped()) break;
            if (Clock::now() < nextBeat) continue;
            if (const std::string failure = NextPhase(); !failure.empty()) return failure;
            nextBeat += m_phase == kQuit ? kQuitInterval : kInterval;
            if (!m_control.connected() && !m_control.Connect(socketPath)) continue;
            // Opened when the quit begins: a connection that asks nothing for ten seconds is dropped.
            if (m_phase == kQuit && !m_alone.connected()) m_alone.Connect(socketPath);
            if (m_phase == kQuit && !m_window.empty()) AskServerAlone();
            if (m_window.empty()) {
                if (!m_askedWindows && m_control.Write("WINDOWS")) {
                    m_askedWindows = true;
                    m_pending.push_back({Pending::kWindows, Clock::now(), m_phase});
                }
                continue;
            }
            if (m_control.Write("SEND\t" + m_window + "\t0\t0\t0"))
                m_pending.push_back({Pending::kSend, Clock::now(), m_phase});
        }
        if (!m_exited) return "trovix did not quit in time";
        return Ended();
    }

private:
    // Each line answers the oldest request still open.
    void Take(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (m_pending.empty()) continue;
            Pending& p = m_pending.front();
            if (p.kind == Pending::kWindows) {
                if (line.rfind("WINDOW\t", 0) == 0) {
                    if (m_window.empty()) m_window = MainWindowOf(line);
                    continue;
                }
                // The list ended without the main window: ask again at the next beat.
                m_askedWindows = false;
                m_pending.pop_front();
                continue;
            }
            if (p.kind == Pending::kSend) {
                PhaseFigures& figures = m_run.phases[p.phase];
                figures.waits.push_back(Seconds(Clock::now() - p.sent));
                if (line.rfind("RESULT", 0) == 0) {
                    ++figures.answered;
                    if (m_run.firstAnswer < 0) m_run.firstAnswer = Seconds(Clock::now() - m_start);
                } else if (p.phase == kQuit) {
                    ++figures.refused;
                } else {
                    ++figures.unanswered;  // an error before the quit is no answer
                }
            }
            m_pending.pop_front();
        }
    }

    // A request the server answers by itself, and an echo at the same moment.
    void AskServerAlone() {
        if (m_aloneOpen && m_alone.connected() && m_alone.Write("POST\t" + m_window + "\t12\t0\t0"))
            m_aloneSent.push_back(Clock::now());
        m_echo.Ping();
    }

    void TakeServerAlone(const std::vector<std::string>& lines) {
        for (size_t i = 0; i < lines.size() && !m_aloneSent.empty(); ++i) {
            m_run.serverAlone.push_back(Seconds(Clock::now() - m_aloneSent.front()));
            m_aloneSent.pop_front();
        }
    }

    // The phases follow what the server sees: the first question of a check ends the rescan before it.
    std::string NextPhase() {
        const int asked = m_server.RequestCount();
        if (asked < 0) return m_server.Failure();
        const auto now = Clock::now();
        switch (m_phase) {
            case kStart:
            case kRescan:
                if (asked > m_checkFrom) m_phase = kCheck;
                break;
            case kCheck:
                if (asked < m_checkFrom + kPackages) break;
                if (m_checkedAt == Clock::time_point()) m_checkedAt = now;
                if (now - m_checkedAt < kSettle || m_window.empty()) break;
                m_checkedAt = Clock::time_point();
                ++m_checksDone;
                m_checkFrom = asked;
                if (m_checksDone == 1) {
                    if (!Post("1024\t98\t98")) return "cannot ask for the rescan: " + ProgramState();
                    m_phase = kRescan;
                } else {
                    if (!Post("16\t98\t99")) return "cannot ask for the quit: " + ProgramState();
                    m_closedAt = Clock::now();
                    m_phase = kQuit;
                }
                break;
            default: break;
        }
        return "";
    }

    // Why a request could not be written: the program ended, or its socket refused it.
    std::string ProgramState() {
        return Reaped() ? "trovix ended (" + DescribeEnd(m_status) + ")" : "the control socket refused it";
    }

    bool Post(const std::string& message) {
        if (!m_control.Write("POST\t" + m_window + "\t" + message)) return false;
        m_pending.push_back({Pending::kPost, Clock::now(), m_phase});
        return true;
    }

    bool Reaped() {
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid) return false;
        m_exited = true;
        m_exitedAt = Clock::now();
        return true;
    }

    // The program closed the connection: only a quitting program may, and then its end follows (within the bound).
    std::string HungUp() {
        while (!m_exited && Clock::now() - m_start < kBound) {
            if (!Reaped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (m_exited) return Ended();
        return "trovix hung up and did not end";
    }

    std::string Ended() {
        // What was still open when the process ended: refused by the closed connection once the quit had begun.
        for (const Pending& p : m_pending) {
            if (p.kind != Pending::kSend) continue;
            if (p.phase == kQuit) {
                ++m_run.phases[kQuit].refused;
                m_run.phases[kQuit].waits.push_back(Seconds(m_exitedAt - p.sent));
            } else {
                ++m_run.phases[p.phase].unanswered;
            }
        }
        m_pending.clear();
        // Left unanswered by a process that ended: they waited until its end.
        for (const Clock::time_point& sent : m_aloneSent) {
            ++m_run.serverAloneUnanswered;
            m_run.serverAlone.push_back(Seconds(m_exitedAt - sent));
        }
        m_aloneSent.clear();
        if (m_phase != kQuit)
            return "trovix ended (" + DescribeEnd(m_status) + ") before it was asked to quit, in its " +
                   kPhaseNames[m_phase] + " phase";
        m_run.quit = Seconds(m_exitedAt - m_closedAt);
        if (!WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0)
            return "trovix did not end normally (" + DescribeEnd(m_status) + ")";
        return "";
    }

    const UpdaterFolders& m_updater;
    const ServerProcess& m_server;
    std::string m_runtime;
    LatencyRun& m_run;
    ControlConnection m_control;
    std::deque<Pending> m_pending;
    ControlConnection m_alone;  // the second connection, for what the server answers alone
    bool m_aloneOpen = true;
    std::deque<Clock::time_point> m_aloneSent;
    Echo m_echo;
    std::string m_window;
    bool m_askedWindows = false;
    Phase m_phase = kStart;
    int m_checkFrom = 0;  // the server's count when the check under way (or the one to come) began
    int m_checksDone = 0;
    Clock::time_point m_start, m_checkedAt, m_closedAt, m_exitedAt;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_exited = false;
};

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
    return samples[at];
}

// The runs that ran through, each with its round's label ("round 2").
using LatencyRuns = std::vector<std::pair<std::string, LatencyRun>>;

bool Run(bool underXvfb) {
    UpdaterCheckSetup setup("1.0");
    if (!setup.ok()) return Fail(setup.failure);
    // The display Xvfb gives this program; offscreen otherwise (as the setup chose).
    if (underXvfb) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ServerProcess& server = *setup.server;
    if (WritePackages(setup.updater.packages, kPackages,
                      [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) < 0)
        return Fail("cannot write the packages");
    LetPackagesSettle();

    const std::string display = underXvfb ? "under Xvfb" : "offscreen";
    Rounds rounds("bench_app_latency (" + display + ")", BenchRuns(kStandardRuns));
    LatencyRuns runs;
    const bool ran = rounds.Run(runs, [&](int index, LatencyRuns& kept) {
        if (const std::string failure = server.Restart(); !failure.empty()) return failure;
        LatencyRun run;
        const std::string failure = Measurement(setup.updater, server, setup.scratch / "runtime", run).Run();
        if (failure.empty()) kept.emplace_back(rounds.Label(index), std::move(run));
        return failure;
    });
    if (!ran) return false;

    ReportTable table("Window answers with " + std::to_string(kPackages) +
                      " packages (start and check, rescan and check, quit): SEND WM_NULL every 100 ms over the "
                      "control socket, " +
                      display + " (" + rounds.Counted() + ")");
    bool allHold = true;
    for (const auto& [label, run] : runs) {
        const std::string r = label + ": ";
        for (int phase = 0; phase < kPhases; ++phase) {
            const PhaseFigures& f = run.phases[static_cast<size_t>(phase)];
            const double p99 = Percentile(f.waits, 0.99);
            const double longest = f.waits.empty() ? 0 : *std::max_element(f.waits.begin(), f.waits.end());
            allHold = allHold && f.unanswered == 0 && p99 <= 0.1 && longest <= 0.25;
            table.Row(r + kPhaseNames[static_cast<size_t>(phase)] + ": answered, refused, unanswered / p99 / longest",
                      std::to_string(f.answered) + ", " + std::to_string(f.refused) + ", " +
                          std::to_string(f.unanswered) + " / " + FormatSeconds(p99) + " / " + FormatSeconds(longest));
        }
        const double echoLongest = run.echo.empty() ? 0 : *std::max_element(run.echo.begin(), run.echo.end());
        const double aloneLongest =
            run.serverAlone.empty() ? 0 : *std::max_element(run.serverAlone.begin(), run.serverAlone.end());
        allHold = allHold && !run.serverAlone.empty() && aloneLongest <= echoLongest + kServerAloneMargin;
        table.Row(r + "quit, needing no window (2nd connection): asked, unanswered / p99 / longest",
                  std::to_string(run.serverAlone.size()) + ", " + std::to_string(run.serverAloneUnanswered) + " / " +
                      FormatSeconds(Percentile(run.serverAlone, 0.99)) + " / " + FormatSeconds(aloneLongest));
        table.Row(r + "quit, scheduling delay beside (echo between two threads): p99 / longest",
                  FormatSeconds(Percentile(run.echo, 0.99)) + " / " + FormatSeconds(echoLongest));
        table.Row(r + "quit, longest needing no window - longest echo (goal <= 0.020 s)",
                  FormatSeconds(aloneLongest - echoLongest));
        allHold = allHold && run.firstAnswer >= 0 && run.firstAnswer <= 10 && run.quit <= 0.5;
        table.Row(r + "first answer after the start (goal <= 10 s)",
                  run.firstAnswer < 0 ? std::string("none") : FormatSeconds(run.firstAnswer));
        table.Row(r + "WM_CLOSE to the end of the process (goal <= 0.5 s)", FormatSeconds(run.quit));
    }
    table.Row(
        "every goal held in every round that ran (all answered or, after the loop, refused; p99 <= 0.1 s; longest "
        "<= 0.25 s; first answer; quit; what needs no window <= 20 ms over the echo)",
        allHold ? "yes" : "no");
    table.Print();
    return true;
}

// xvfb-run on the PATH, or "".
std::string XvfbRun() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = folder + "/xvfb-run";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// This program again under xvfb-run, which gives it a display of its own; answers its exit status.
int RunUnderXvfb(const std::string& xvfbRun) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return Fail("cannot find this program's file"), 1;
    self[n] = '\0';
    std::fflush(stdout);
    // The first runs' scratch folder, where the temporary folder pointed, is gone.
    ::unsetenv("TMPDIR");
    pid_t pid = -1;
    if (SpawnProcess(pid, {xvfbRun, "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", self, kUnderXvfb}, nullptr) !=
        0)
        return Fail("cannot start xvfb-run"), 1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kUnderXvfb) == 0) return Run(true) ? 0 : 1;
    // Under Xvfb the rounds run even when none ran through offscreen; the status tells of both.
    const bool offscreen = Run(false);
    const std::string xvfbRun = XvfbRun();
    if (xvfbRun.empty()) {
        std::printf("(xvfb-run is not installed: no runs under Xvfb)\n");
        return offscreen ? 0 : 1;
    }
    return RunUnderXvfb(xvfbRun) == 0 && offscreen ? 0 : 1;
}
