// The network log: the lines a long check writes into the log on the options dialog while the dialog is closed,
// added as the window adds them (TMainForm::AddNetworkLogLine), next to Qt's own idiom for a log: a hidden
// QPlainTextEdit with a block limit taking the same lines through appendPlainText (without colours). Both run in
// this process on the offscreen display, the window started as the program starts it (no packages, no check).
// Each round fills both with 20,000 lines (the log's limit), reads the whole text back, adds 20,000 more past the
// limit, then shows the log and scrolls it to its first line; the heap each holds is taken after the first 20,000
// lines. The two alternate which goes first; every figure is the median of the rounds, every ratio the median of
// the rounds' ratios.
//
// The quit: a process of its own (this program again) starts the window, adds 0 or 20,000 lines to the hidden log
// and quits as the window quits, through the teardown of its forms; the CPU it spends from the quit on is the
// quit's cost.
// The rounds alternate which log quits first; the figure is the median of the rounds' ratios.
//
// A check with the log on screen: a process of its own (this program again) starts the window on 2,000 or 10,000
// packages that are all up to date (one loopback server in a process of its own), lets the rescan at start end,
// shows the options dialog at its network log or leaves it closed, and checks every package as the Check button
// does. It prints the check's wall time and the CPU of the window's (the GUI) thread, from the check's start until
// every version is in, and how long the window took to answer other programs throughout: as bench/app_latency asks,
// a request over the control socket every 100 ms on each of 5 connections (their beats 20 ms apart), each written
// whether or not the one before was answered (the 99th percentile and the longest of the waits). A connection's
// requests are answered in order, one a turn of the window's loop: asked more often than a turn takes, a
// connection would measure the queue it makes. Each round runs both sizes, shown and hidden, alternating
// which goes first; the figures are medians, the ratios the medians of the rounds' ratios. TROVIX_BENCH_BEFORE_LOG
// may name another build of this benchmark (an older one, built from this file): its children then run in each
// round too, right after this build's, and their figures are printed beside. The machine's load is printed before
// and after. In each round a process of its own also appends lines to the log on screen when it holds 1,000 lines
// and when it holds its full 20,000, three times each by turns, and prints the median time per line of each.
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <malloc.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "bench/support/ChildRun.h"
#include "bench/support/ControlConnection.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "engine/KxUpdateManager.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = TOptionsForm::NetworkLogLines;
const int kRounds = BenchRuns(5);
const int kQuitRounds = BenchRuns(15);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_network_log: %s\n", why.c_str());
    return false;
}

// As a check writes them: completed transfers, and a failure now and then.
std::string LogLine(int i) {
    const std::string n = std::to_string(i);
    if (i % 10 == 9) return "Package " + n + ": Failed download of http://127.0.0.1:40000/v/" + n + ".xml.";
    return "Package " + n + ": Completed download of http://127.0.0.1:40000/v/" + n + ".xml (1k).";
}
int Level(int i) { return i % 10 == 9 ? 1 : 0; }

// Bytes the allocator has handed out and not had back.
double HeapInUse() {
    ::malloc_trim(0);
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

struct Figures {
    double fill = 0;            // s for the first kLines lines
    double heapPerLine = 0;     // bytes they hold, per line
    double text = 0;            // s to read the whole text back
    double past = 0;            // s for kLines more, each dropping the oldest
    double show = 0;            // s to show the log and paint it
    double longestTurn = 0;     // s of the longest turn of the window's loop in the half second after the show
    double longestRequest = 0;  // s of the longest wait of another program's request from the show on
    double top = 0;             // s to scroll the shown log to its first line and paint it
};

// Other programs of the user's asking this process's window for its windows: `connections` connections, each
// writing a request every `interval` whether or not its one before was answered, their beats spread evenly over the
// interval; the wait of each request until its answer ended. The server answers a connection's requests in order,
// each after a turn of the window's loop, so a connection that asks more often than a turn takes measures its own
// queue: a connection asks no more often than a user's program would, and more of them give more samples.
class Prober {
public:
    Prober(int connections, std::chrono::milliseconds interval)
        : m_connections(connections), m_interval(interval), m_thread([this] {
              Run();
              m_done = true;
          }) {}
    ~Prober() {
        if (m_thread.joinable()) Stop();
    }
    // The longest wait, or -1 when a request went unanswered. The window answers the requests still open while
    // this waits for them.
    double Stop() {
        m_stop = true;
        while (!m_done) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (m_thread.joinable()) m_thread.join();
        return m_failed ? -1 : m_waits.empty() ? 0 : *std::max_element(m_waits.begin(), m_waits.end());
    }
    // Every request's wait, in seconds; valid once stopped.
    const std::vector<double>& Waits() const { return m_waits; }

private:
    using Clock = std::chrono::steady_clock;
    struct Asker {
        ControlConnection control;
        std::deque<Clock::time_point> sent;
        Clock::time_point next;
    };
    void Run() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::vector<std::unique_ptr<Asker>> askers;
        const auto start = Clock::now();
        for (int i = 0; i < m_connections; ++i) {
            auto asker = std::make_unique<Asker>();
            if (!runtime ||
                !asker->control.Connect(std::string(runtime) + "/trovix/" + std::to_string(::getpid()) + ".sock")) {
                m_failed = true;
                return;
            }
            asker->next = start + m_interval * i / m_connections;
            askers.push_back(std::move(asker));
        }
        // Once asked to stop, the requests still open are waited for, as long as the longest allowed wait.
        Clock::time_point deadline = Clock::time_point::max();
        const auto open = [&askers] {
            return std::any_of(askers.begin(), askers.end(), [](const auto& a) { return !a->sent.empty(); });
        };
        while (open() || !m_stop) {
            if (m_stop && deadline == Clock::time_point::max()) deadline = Clock::now() + std::chrono::seconds(1);
            if (Clock::now() > deadline) {
                m_failed = true;
                return;
            }
            std::vector<pollfd> fds;
            for (const auto& a : askers) {
                if (!m_stop && Clock::now() >= a->next) {
                    if (a->control.Write("WINDOWS")) a->sent.push_back(Clock::now());
                    a->next += m_interval;
                }
                fds.push_back(pollfd{a->control.fd(), POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 1) < 0 && errno != EINTR) {
                m_failed = true;
                return;
            }
            for (std::size_t i = 0; i < askers.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Asker& a = *askers[i];
                std::vector<std::string> lines;
                if (!a.control.ReadLines(0, lines)) {
                    m_failed = true;
                    return;
                }
                for (const std::string& line : lines) {
                    if (line.rfind("WINDOW\t", 0) == 0 || a.sent.empty()) continue;
                    m_waits.push_back(std::chrono::duration<double>(Clock::now() - a.sent.front()).count());
                    a.sent.pop_front();
                }
            }
        }
    }

    const int m_connections;
    const std::chrono::milliseconds m_interval;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    bool m_failed = false;
    std::vector<double> m_waits;
    std::thread m_thread;
};

// "" when the round's measurements ran through, else what failed.
std::string MeasureTrovix(Figures& f) {
    TRichEdit* log = OptionsForm->RichEditHistoryLog;
    log->Lines()->Clear();
    const double heap = HeapInUse();
    Stopwatch fill;
    for (int i = 0; i < kLines; ++i) MainForm->AddNetworkLogLine(LogLine(i), Level(i));
    f.fill = fill.Seconds();
    f.heapPerLine = (HeapInUse() - heap) / kLines;
    Stopwatch text;
    const std::string all = log->Text();
    f.text = text.Seconds();
    if (all.rfind(LogLine(0) + "\n", 0) != 0) return "the log does not start with its first line";
    Stopwatch past;
    for (int i = kLines; i < 2 * kLines; ++i) MainForm->AddNetworkLogLine(LogLine(i), Level(i));
    f.past = past.Seconds();
    Prober prober(1, std::chrono::milliseconds(5));
    Application->ProcessMessages();  // the prober's connection is taken
    Stopwatch show;
    OptionsForm->Show();
    OptionsForm->PageControlOptions->SetActivePage(OptionsForm->PageSheetHistoryLog);
    log->Repaint();
    Application->ProcessMessages();
    f.show = show.Seconds();
    // The older lines join the document a step at each turn of the window's loop; no turn may keep another
    // program's request waiting long.
    for (Stopwatch joining; joining.Seconds() < 0.5;) {
        Stopwatch turn;
        Application->ProcessMessages();
        f.longestTurn = std::max(f.longestTurn, turn.Seconds());
    }
    f.longestRequest = prober.Stop();
    if (f.longestRequest < 0) return "a request over the control socket went unanswered";
    Stopwatch top;
    SendMessageA(log->Handle(), WM_VSCROLL, SB_TOP, 0);
    log->Repaint();
    Application->ProcessMessages();
    f.top = top.Seconds();
    if (SendMessageA(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0) != 0) return "the log did not scroll to its top";
    OptionsForm->Hide();
    if (log->Lines()->Count() != kLines || log->Lines()->Strings(0) != LogLine(kLines))
        return "the log does not hold its newest " + std::to_string(kLines) + " lines";
    return "";
}

std::string MeasureQt(QPlainTextEdit& edit, Figures& f) {
    edit.clear();
    const double heap = HeapInUse();
    Stopwatch fill;
    for (int i = 0; i < kLines; ++i) edit.appendPlainText(QString::fromStdString(LogLine(i)));
    f.fill = fill.Seconds();
    f.heapPerLine = (HeapInUse() - heap) / kLines;
    Stopwatch text;
    const std::string all = edit.toPlainText().toStdString();
    f.text = text.Seconds();
    if (all.rfind(LogLine(0) + "\n", 0) != 0) return "Qt's log does not start with its first line";
    Stopwatch past;
    for (int i = kLines; i < 2 * kLines; ++i) edit.appendPlainText(QString::fromStdString(LogLine(i)));
    f.past = past.Seconds();
    Stopwatch show;
    edit.show();
    edit.repaint();
    QApplication::processEvents();
    f.show = show.Seconds();
    Stopwatch top;
    edit.verticalScrollBar()->setValue(0);
    edit.repaint();
    QApplication::processEvents();
    f.top = top.Seconds();
    edit.hide();
    return "";
}

double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Prints the CPU the process spent from its mark on, when the main thread ends: after the window's teardown, which
// runs then too, as it was arranged after this was made.
struct QuitClock {
    double mark = -1;
    ~QuitClock() {
        if (mark < 0) return;
        std::printf("%.6f\n", ProcessCpuSeconds() - mark);
        std::fflush(stdout);
    }
};

// The child of a quit round: quits the window as the program does, and its forms go as the program's do, when
// the main thread ends.
int QuitChild(int lines) {
    static thread_local QuitClock clock;
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure), 1;
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm || !OptionsForm)
        return Fail("the window did not start"), 1;
    for (int i = 0; i < lines; ++i) MainForm->AddNetworkLogLine(LogLine(i), Level(i));
    Application->ProcessMessages();
    clock.mark = ProcessCpuSeconds();
    MainForm->CloseImmediately();
    Application->ProcessMessages();
    return 0;
}

// The CPU seconds of one quit with `lines` in the hidden log into `cpu`; "" or what failed.
std::string QuitCpu(int lines, double& cpu) {
    const ChildResult child =
        RunChild({"/proc/self/exe", "--quit-with", std::to_string(lines)}, std::chrono::seconds(120));
    const std::string what = "the quit with " + std::to_string(lines) + " lines ";
    if (DescribeFailure(child) != "ok") return what + DescribeFailure(child);
    cpu = std::atof(child.firstLine.c_str());
    if (cpu <= 0) return what + "printed \"" + child.firstLine + "\"";
    return "";
}

bool RunQuit() {
    struct {
        std::vector<double> empty, full, ratios;
    } quits;
    Rounds rounds("bench_network_log", kQuitRounds, 0, "quit round");
    const bool ran = rounds.Run(quits, [](int round, auto& q) {
        double e = 0, f = 0;
        std::string failure = round % 2 ? QuitCpu(kLines, f) : QuitCpu(0, e);
        if (failure.empty()) failure = round % 2 ? QuitCpu(0, e) : QuitCpu(kLines, f);
        if (!failure.empty()) return failure;
        q.empty.push_back(e);
        q.full.push_back(f);
        q.ratios.push_back(f / e);
        return std::string();
    });
    if (!ran) return false;
    ReportTable table("Quit with the log hidden: CPU from the quit through the teardown of the forms (medians of " +
                      rounds.Counted() + ")");
    table.Row("quit, empty log", FormatSeconds(Median(quits.empty)));
    table.Row("quit, " + std::to_string(kLines) + " lines in the log", FormatSeconds(Median(quits.full)));
    table.Row("quit with the lines / quit with an empty log (goal <= 1.1)", FormatNumber(Median(quits.ratios), 3));
    table.Print();
    return true;
}

// ---- A check with the log on screen ----

// Calls show(who, figures) for this build's figures and, when there are any, the older build's.
template <class Figures, class Show>
void ForEachBuild(const Figures& now, const Figures* before, const Show& show) {
    show(std::string("trovix"), now);
    if (before) show(std::string("before"), *before);
}

constexpr int kCheckSizes[] = {2000, 10000};
const int kCheckRounds = BenchRuns(5);
// Generous: the bound only ends a run that hangs.
constexpr auto kCheckBound = std::chrono::seconds(900);
// Another program asks every 100 ms on each of 5 connections (as bench/app_latency asks on one): a request every
// 20 ms.
constexpr int kProbeConnections = 5;
constexpr auto kProbeInterval = std::chrono::milliseconds(100);
// The goal of both ratios of a check, the log shown against the log closed.
constexpr double kCheckGoal = 1.1;
constexpr double kAnswerGoal = 0.100;

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The window's loop as the program runs it (each turn waits for what comes next), until the rescan at start has
// found the packages and ended, or the check has passed every package and no version is pending; false at the bound.
bool LoopUntilSettled(bool checked) {
    // A beat of its own, so that the loop wakes to see the bound even when the window has nothing to do.
    QTimer beat;
    beat.start(20);
    const auto deadline = std::chrono::steady_clock::now() + kCheckBound;
    KxUpdateManager* manager = MainForm->Manager;
    while (manager->GetPassKind() != KxPassKind::None || manager->GetEntryCount() == 0 ||
           (checked && manager->GetVersionsPending())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Application->HandleMessage();
    }
    return true;
}

void LoopFor(std::chrono::milliseconds time) {
    QTimer beat;
    beat.start(5);
    for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;)
        Application->HandleMessage();
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::min(samples.size(), std::max<std::size_t>(rank, 1)) - 1];
}

struct CheckRun {
    double wall = 0, cpu = 0, p99 = 0, longest = 0;
    int lines = 0;
};

// The child of a check round: prints "<wall> <GUI-thread CPU> <p99 answer> <longest answer> <log lines>".
int CheckChild(const std::string& programFolder, bool shown) {
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm || !OptionsForm)
        return Fail("the window did not start"), 1;
    if (!LoopUntilSettled(false)) return Fail("the rescan at start did not end"), 1;
    TRichEdit* log = OptionsForm->RichEditHistoryLog;
    if (shown) {
        OptionsForm->Show();
        OptionsForm->PageControlOptions->SetActivePage(OptionsForm->PageSheetHistoryLog);
        LoopFor(std::chrono::milliseconds(200));
        if (!IsWindowVisible(log->Handle())) return Fail("the log is not on screen"), 1;
    }
    const int linesBefore = log->Lines()->Count();
    const int packages = MainForm->Manager->GetEntryCount();
    Prober prober(kProbeConnections, kProbeInterval);
    LoopFor(std::chrono::milliseconds(50));  // the prober's connection is taken
    Stopwatch wall;
    const double cpu = ThreadCpuSeconds();
    MainForm->CheckUpdatesNow(false);
    if (!LoopUntilSettled(true)) return Fail("the check did not end"), 1;
    CheckRun run;
    run.wall = wall.Seconds();
    run.cpu = ThreadCpuSeconds() - cpu;
    run.longest = prober.Stop();
    if (run.longest < 0) return Fail("a request over the control socket went unanswered"), 1;
    run.p99 = Percentile(prober.Waits(), 0.99);
    run.lines = log->Lines()->Count();
    if (run.lines <= std::min(linesBefore + packages, kLines - 1))
        return Fail("the check wrote " + std::to_string(run.lines - linesBefore) + " lines into the log for " +
                    std::to_string(packages) + " packages"),
               1;
    if (shown && SendMessageA(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0) < run.lines - 100)
        return Fail("the shown log is not at its newest lines"), 1;
    std::printf("%.6f %.6f %.6f %.6f %d\n", run.wall, run.cpu, run.p99, run.longest, run.lines - linesBefore);
    std::fflush(stdout);
    MainForm->CloseImmediately();
    Application->ProcessMessages();
    return 0;
}

// Lines a log on screen takes at each length, and how many at a time before the window's loop turns: a check's
// step writes a few dozen.
constexpr int kAppended = 2000;
constexpr int kAppendedAtOnce = 40;
constexpr int kShortLog = 1000;
constexpr int kAppendPasses = 3;

// The child of an appending round: the window without packages, its log on screen, holding kShortLog lines or its
// full kLines; the wall time per line of appending kAppended more, the loop turning after every kAppendedAtOnce
// lines and at the end (so that the view shows them). Each length is measured kAppendPasses times, the lengths by
// turns (the first passes also fill the caches); prints the median of each, "<short> <full>", in seconds.
int AppendChild(const std::string& programFolder) {
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm || !OptionsForm)
        return Fail("the window did not start"), 1;
    OptionsForm->Show();
    OptionsForm->PageControlOptions->SetActivePage(OptionsForm->PageSheetHistoryLog);
    TRichEdit* log = OptionsForm->RichEditHistoryLog;
    LoopFor(std::chrono::milliseconds(100));
    if (!IsWindowVisible(log->Handle())) return Fail("the log is not on screen"), 1;
    std::vector<double> perLine[2];
    for (int pass = 0; pass < kAppendPasses; ++pass) {
        for (const int length : {kShortLog, kLines}) {
            log->Lines()->Clear();
            int next = 0;
            for (; next < length; ++next) MainForm->AddNetworkLogLine(LogLine(next), Level(next));
            LoopFor(std::chrono::milliseconds(100));
            Stopwatch append;
            for (int i = 0; i < kAppended; ++i, ++next) {
                MainForm->AddNetworkLogLine(LogLine(next), Level(next));
                if (i % kAppendedAtOnce == kAppendedAtOnce - 1) Application->ProcessMessages();
            }
            Application->ProcessMessages();
            perLine[length == kLines ? 1 : 0].push_back(append.Seconds() / kAppended);
            if (log->Lines()->Strings(log->Lines()->Count() - 1) != LogLine(next - 1))
                return Fail("the log does not end with its newest line"), 1;
        }
    }
    std::printf("%.9f %.9f\n", Median(perLine[0]), Median(perLine[1]));
    std::fflush(stdout);
    MainForm->CloseImmediately();
    Application->ProcessMessages();
    return 0;
}

// Seconds per line appended to the short and to the full log, run by run.
struct AppendFigures {
    std::vector<double> shortLog, fullLog;
};

// Which build of this benchmark `program` is, as a failed round names it.
std::string BuildOf(const std::string& program) {
    std::error_code ec;
    return program == fs::read_symlink("/proc/self/exe", ec).string() ? "this build"
                                                                      : "the build TROVIX_BENCH_BEFORE_LOG names";
}

// "" or what failed.
std::string AppendRound(const std::string& program, const std::string& programFolder, AppendFigures& f) {
    const ChildResult child = RunChild({program, "--append-with-log", programFolder}, kCheckBound);
    const std::string what = "the appending (" + BuildOf(program) + ") ";
    if (DescribeFailure(child) != "ok") return what + DescribeFailure(child);
    double shortLog = 0, fullLog = 0;
    if (std::sscanf(child.firstLine.c_str(), "%lf %lf", &shortLog, &fullLog) != 2)
        return what + "printed \"" + child.firstLine + "\"";
    f.shortLog.push_back(shortLog);
    f.fullLog.push_back(fullLog);
    return "";
}

// `counted`: the rounds the figures count (Rounds::Counted).
void PrintAppend(const AppendFigures& now, const AppendFigures* before, const std::string& counted) {
    ReportTable table("Appending lines to the log on screen, " + std::to_string(kAppendedAtOnce) +
                      " at a time between turns of the window's loop: per line, with the log holding " +
                      FormatNumber(kShortLog, 0) + " lines and " + FormatNumber(kLines, 0) + " (" + counted +
                      (before ? "; \"before\": the build TROVIX_BENCH_BEFORE_LOG names" : "") + ")");
    const auto microseconds = [](const std::vector<double>& v) { return FormatNumber(Median(v) * 1e6, 1) + " us"; };
    ForEachBuild(now, before, [&](const std::string& who, const AppendFigures& f) {
        table.Row(who + ", " + FormatNumber(kShortLog, 0) + " lines", microseconds(f.shortLog));
        table.Row(who + ", " + FormatNumber(kLines, 0) + " lines", microseconds(f.fullLog));
    });
    ForEachBuild(now, before, [&](const std::string& who, const AppendFigures& f) {
        table.Ratio(who + ": a line at " + FormatNumber(kLines, 0) + " lines / at " + FormatNumber(kShortLog, 0) +
                        ", median of the rounds (goal: the same, about 1)",
                    Median(PairRatios(f.fullLog, f.shortLog)), 1);
    });
    table.Print();
}

// Both sides of one build at one size, run by run; [0] hidden, [1] shown.
struct CheckFigures {
    std::vector<double> wall[2], cpu[2], p99[2], longest[2];
    int lines = 0;
};

// "" or what failed.
std::string CheckRound(const std::string& program, const std::string& programFolder, int packages, bool shown,
                       CheckFigures& f) {
    const ChildResult child = RunChild({program, "--check-with-log", programFolder, shown ? "1" : "0"}, kCheckBound);
    const std::string what = "the check of " + std::to_string(packages) + " packages with the log " +
                             (shown ? "shown" : "closed") + " (" + BuildOf(program) + ") ";
    if (DescribeFailure(child) != "ok") return what + DescribeFailure(child);
    CheckRun run;
    if (std::sscanf(child.firstLine.c_str(), "%lf %lf %lf %lf %d", &run.wall, &run.cpu, &run.p99, &run.longest,
                    &run.lines) != 5)
        return what + "printed \"" + child.firstLine + "\"";
    f.wall[shown].push_back(run.wall);
    f.cpu[shown].push_back(run.cpu);
    f.p99[shown].push_back(run.p99);
    f.longest[shown].push_back(run.longest);
    f.lines = run.lines;
    return "";
}

std::string MachineLoad() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) return "unknown";
    char text[128] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    std::string load = read ? text : "unknown";
    while (!load.empty() && load.back() == '\n') load.pop_back();
    return load + " (1, 5, 15 min; " + std::to_string(std::thread::hardware_concurrency()) + " cores)";
}

void PrintCheck(int packages, const CheckFigures& now, const CheckFigures* before, const std::string& counted) {
    const std::string n = FormatNumber(packages, 0);
    ReportTable table("A check of " + n +
                      " packages with the network log on screen and with it closed, the window in a " +
                      "process of its own, offscreen (" + counted +
                      (before ? "; \"before\": the build TROVIX_BENCH_BEFORE_LOG names, run right after" : "") +
                      "); the check wrote " + std::to_string(now.lines) + " lines into the log");
    ForEachBuild(now, before, [&](const std::string& w, const CheckFigures& f) {
        table.Row(w + ", log closed: wall", FormatMinAndMedian(f.wall[0]));
        table.Row(w + ", log shown: wall", FormatMinAndMedian(f.wall[1]));
        table.Row(w + ", log closed: GUI-thread CPU", FormatMinAndMedian(f.cpu[0]));
        table.Row(w + ", log shown: GUI-thread CPU", FormatMinAndMedian(f.cpu[1]));
        table.Row(w + ", log closed: answers to another program, p99 / longest",
                  FormatSeconds(Median(f.p99[0])) + " / " + FormatSeconds(Median(f.longest[0])));
        table.Row(w + ", log shown: answers to another program, p99 (goal <= 0.100 s) / longest",
                  FormatSeconds(Median(f.p99[1])) + " / " + FormatSeconds(Median(f.longest[1])));
        table.Row(w + ", log shown: answers' p99, each round (s)", FormatRatios(f.p99[1]));
        table.Row(w + ", shown / closed, wall, each round", FormatRatios(PairRatios(f.wall[1], f.wall[0])));
    });
    bool held = true;
    ForEachBuild(now, before, [&](const std::string& w, const CheckFigures& f) {
        const double wall = Median(PairRatios(f.wall[1], f.wall[0]));
        const double cpu = Median(PairRatios(f.cpu[1], f.cpu[0]));
        const std::string goal = " (goal <= " + FormatNumber(kCheckGoal, 1) + ")";
        table.Ratio(w + ": log shown / log closed, wall, median of the rounds" + goal, wall, 1);
        table.Ratio(w + ": log shown / log closed, GUI-thread CPU, median of the rounds" + goal, cpu, 1);
        if (&f == &now) held = wall <= kCheckGoal && cpu <= kCheckGoal && Median(f.p99[1]) <= kAnswerGoal;
    });
    table.Row("goals held by trovix (both ratios, the answers' p99)", held ? "yes" : "no");
    table.Print();
}

bool RunCheck() {
    UpdaterCheckSetup setup("1.0");
    if (!setup.ok()) return Fail(setup.failure);
    const ScratchFolder& scratch = setup.scratch;
    ServerProcess& server = *setup.server;
    const UpdaterFolders& updater = setup.updater;
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return Fail("cannot find this program");
    const char* named = std::getenv("TROVIX_BENCH_BEFORE_LOG");
    const std::string before = named ? named : "";
    if (!before.empty() && !fs::exists(before)) return Fail("no benchmark at " + before);

    struct Size {
        int packages;
        std::string folder;
        CheckFigures now, before;
    };
    struct {
        std::vector<Size> sizes;
        AppendFigures appendNow, appendBefore;
    } figures;
    fs::remove_all(updater.packages, ec);
    for (const int packages : kCheckSizes) {
        Size size{packages, scratch / ("packages-" + std::to_string(packages)), {}, {}};
        if (!WriteServedPackages(server, size.folder, packages)) return Fail("cannot write the packages");
        figures.sizes.push_back(size);
    }
    LetPackagesSettle();
    const std::string loadBefore = MachineLoad();
    Rounds rounds("bench_network_log", kCheckRounds, 0, "check round");
    const bool ran = rounds.Run(figures, [&](int round, auto& f) {
        if (const std::string failure = server.Restart(); !failure.empty()) return failure;
        // No packages in place: the window starts with none.
        std::string failure = AppendRound(self, programFolder, f.appendNow);
        if (failure.empty() && !before.empty()) failure = AppendRound(before, programFolder, f.appendBefore);
        for (Size& size : f.sizes) {
            if (!failure.empty()) break;
            fs::rename(size.folder, updater.packages, ec);
            if (ec) return "cannot put the packages in place: " + ec.message();
            for (const bool shown : {round % 2 == 1, round % 2 == 0}) {
                if (failure.empty()) failure = CheckRound(self, programFolder, size.packages, shown, size.now);
                if (failure.empty() && !before.empty())
                    failure = CheckRound(before, programFolder, size.packages, shown, size.before);
            }
            // Put aside whatever the round's end: the next round starts without packages.
            fs::rename(updater.packages, size.folder, ec);
            if (failure.empty() && ec) failure = "cannot put the packages aside: " + ec.message();
        }
        // Checks that met no server would count failed downloads.
        if (failure.empty() && server.RequestCount() < 0) failure = server.Failure();
        return failure;
    });
    if (!ran) return false;
    for (const Size& size : figures.sizes)
        PrintCheck(size.packages, size.now, before.empty() ? nullptr : &size.before, rounds.Counted());
    PrintAppend(figures.appendNow, before.empty() ? nullptr : &figures.appendBefore, rounds.Counted());
    ReportTable load("The machine's load during the check rounds");
    load.Row("before the rounds", loadBefore);
    load.Row("after the rounds", MachineLoad());
    load.Print();
    return true;
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm || !OptionsForm) return Fail("the window did not start");

    QPlainTextEdit qt;
    qt.resize(608, 276);
    qt.setReadOnly(true);
    qt.setMaximumBlockCount(kLines);

    struct {
        std::vector<Figures> trovix, plain;
    } logs;
    // The first round fills the allocator's and the fonts' caches.
    Rounds rounds("bench_network_log", kRounds, 1);
    const bool ran = rounds.Run(logs, [&qt](int round, auto& l) {
        Figures t, q;
        std::string failure = round % 2 ? MeasureQt(qt, q) : MeasureTrovix(t);
        if (failure.empty()) failure = round % 2 ? MeasureTrovix(t) : MeasureQt(qt, q);
        if (!failure.empty()) {
            // The next round starts with both logs hidden, as each does.
            OptionsForm->Hide();
            qt.hide();
            return failure;
        }
        l.trovix.push_back(t);
        l.plain.push_back(q);
        return failure;
    });
    MainForm->CloseImmediately();
    // The quit's children make their scratch folders in this one; its rounds run all the same.
    if (!ran) {
        RunQuit();
        return false;
    }
    const std::vector<Figures>& trovix = logs.trovix;
    const std::vector<Figures>& plain = logs.plain;

    ReportTable table("Network log: " + std::to_string(kLines) + " lines added while it is not shown, " +
                      std::to_string(kLines) + " more past its limit, then shown; Qt's QPlainTextEdit with a block " +
                      "limit as the anchor (medians of " + rounds.Counted() + ")");
    const struct {
        const char* what;
        double Figures::*field;
        bool seconds;
    } rows[] = {{"add the first lines", &Figures::fill, true},
                {"heap held per line (bytes)", &Figures::heapPerLine, false},
                {"read the whole text", &Figures::text, true},
                {"add as many past the limit", &Figures::past, true},
                {"show and paint (goal <= 1.0)", &Figures::show, true},
                {"then scroll to the first line and paint", &Figures::top, true}};
    for (const auto& row : rows) {
        std::vector<double> ours, theirs, ratios;
        for (std::size_t i = 0; i < trovix.size(); ++i) {
            ours.push_back(trovix[i].*row.field);
            theirs.push_back(plain[i].*row.field);
            ratios.push_back(plain[i].*row.field > 0 ? trovix[i].*row.field / plain[i].*row.field : 0);
        }
        const auto figure = [&row](double v) { return row.seconds ? FormatSeconds(v) : FormatNumber(v, 0); };
        table.Row(std::string(row.what) + ": trovix", figure(Median(ours)));
        table.Row(std::string(row.what) + ": Qt", figure(Median(theirs)));
        table.Row(std::string(row.what) + ": trovix / Qt, median of the rounds", FormatNumber(Median(ratios), 3));
    }
    std::vector<double> turns;
    for (const Figures& t : trovix) turns.push_back(t.longestTurn);
    table.Row("longest turn of the window's loop in the 0.5 s after the show", FormatSeconds(Median(turns)));
    std::vector<double> requests;
    for (const Figures& t : trovix) requests.push_back(t.longestRequest);
    table.Row("longest wait of another program's request over the control socket from the show on (goal <= 0.100 s)",
              FormatSeconds(Median(requests)));
    table.Print();
    return RunQuit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--quit-with") return QuitChild(std::atoi(argv[2]));
    if (argc == 4 && std::string(argv[1]) == "--check-with-log")
        return CheckChild(argv[2], std::string(argv[3]) == "1");
    if (argc == 3 && std::string(argv[1]) == "--append-with-log") return AppendChild(argv[2]);
    // The check's server is a process of its own, made before this one starts a thread. Its scratch folder is
    // the temporary folder meanwhile.
    const char* temporary = std::getenv("TMPDIR");
    const std::string tmpdir = temporary ? temporary : "";
    // Each kind of round runs even when none of another kind ran through; the status tells of all.
    const bool checked = RunCheck();
    if (tmpdir.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
    const bool ran = Run();
    return checked && ran ? 0 : 1;
}
