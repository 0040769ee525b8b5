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
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "bench/support/ChildRun.h"
#include "bench/support/ControlConnection.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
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

// Another program of the user's asking this process's window for its windows every 5 ms, each request written
// whether or not the one before was answered; the longest wait of any until its answer ended.
class Prober {
public:
    Prober()
        : m_thread([this] {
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
        return m_longest;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Run() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        ControlConnection control;
        if (!runtime || !control.Connect(std::string(runtime) + "/trovix/" + std::to_string(::getpid()) + ".sock")) {
            m_longest = -1;
            return;
        }
        std::deque<Clock::time_point> sent;
        auto next = Clock::now();
        // Once asked to stop, the requests still open are waited for, as long as the longest allowed wait.
        Clock::time_point deadline = Clock::time_point::max();
        while (!sent.empty() || !m_stop) {
            if (m_stop && deadline == Clock::time_point::max()) deadline = Clock::now() + std::chrono::seconds(1);
            if (Clock::now() > deadline) {
                m_longest = -1;
                return;
            }
            if (!m_stop && Clock::now() >= next) {
                if (control.Write("WINDOWS")) sent.push_back(Clock::now());
                next += std::chrono::milliseconds(5);
            }
            std::vector<std::string> lines;
            if (!control.ReadLines(1, lines)) {
                m_longest = -1;
                return;
            }
            for (const std::string& line : lines) {
                if (line.rfind("WINDOW\t", 0) == 0 || sent.empty()) continue;
                m_longest = std::max(m_longest, std::chrono::duration<double>(Clock::now() - sent.front()).count());
                sent.pop_front();
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    double m_longest = 0;
    std::thread m_thread;
};

bool MeasureTrovix(Figures& f) {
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
    if (all.rfind(LogLine(0) + "\n", 0) != 0) return Fail("the log does not start with its first line");
    Stopwatch past;
    for (int i = kLines; i < 2 * kLines; ++i) MainForm->AddNetworkLogLine(LogLine(i), Level(i));
    f.past = past.Seconds();
    Prober prober;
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
    if (f.longestRequest < 0) return Fail("a request over the control socket went unanswered");
    Stopwatch top;
    SendMessageA(log->Handle(), WM_VSCROLL, SB_TOP, 0);
    log->Repaint();
    Application->ProcessMessages();
    f.top = top.Seconds();
    if (SendMessageA(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0) != 0)
        return Fail("the log did not scroll to its top");
    OptionsForm->Hide();
    if (log->Lines()->Count() != kLines || log->Lines()->Strings(0) != LogLine(kLines))
        return Fail("the log does not hold its newest " + std::to_string(kLines) + " lines");
    return true;
}

bool MeasureQt(QPlainTextEdit& edit, Figures& f) {
    edit.clear();
    const double heap = HeapInUse();
    Stopwatch fill;
    for (int i = 0; i < kLines; ++i) edit.appendPlainText(QString::fromStdString(LogLine(i)));
    f.fill = fill.Seconds();
    f.heapPerLine = (HeapInUse() - heap) / kLines;
    Stopwatch text;
    const std::string all = edit.toPlainText().toStdString();
    f.text = text.Seconds();
    if (all.rfind(LogLine(0) + "\n", 0) != 0) return Fail("Qt's log does not start with its first line");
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
    return true;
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

// CPU seconds of one quit with `lines` in the hidden log; negative when the child failed.
double QuitCpu(int lines) {
    const ChildResult child =
        RunChild({"/proc/self/exe", "--quit-with", std::to_string(lines)}, std::chrono::seconds(120));
    if (DescribeFailure(child) != "ok" || child.firstLine.empty()) return -1;
    return std::atof(child.firstLine.c_str());
}

bool RunQuit() {
    std::vector<double> empty, full, ratios;
    for (int round = 0; round < kQuitRounds; ++round) {
        double e, f;
        if (round % 2) {
            f = QuitCpu(kLines);
            e = QuitCpu(0);
        } else {
            e = QuitCpu(0);
            f = QuitCpu(kLines);
        }
        if (e <= 0 || f <= 0) return Fail("a quit round failed");
        empty.push_back(e);
        full.push_back(f);
        ratios.push_back(f / e);
    }
    ReportTable table("Quit with the log hidden: CPU from the quit through the teardown of the forms (" +
                      std::to_string(kQuitRounds) + " rounds, medians)");
    table.Row("quit, empty log", FormatSeconds(Median(empty)));
    table.Row("quit, " + std::to_string(kLines) + " lines in the log", FormatSeconds(Median(full)));
    table.Row("quit with the lines / quit with an empty log (goal <= 1.1)", FormatNumber(Median(ratios), 3));
    table.Print();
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

    std::vector<Figures> trovix, plain;
    for (int round = 0; round <= kRounds; ++round) {
        Figures t, q;
        const bool ok = round % 2 ? MeasureQt(qt, q) && MeasureTrovix(t) : MeasureTrovix(t) && MeasureQt(qt, q);
        if (!ok) return false;
        if (round == 0) continue;  // fills the allocator's and the fonts' caches
        trovix.push_back(t);
        plain.push_back(q);
    }
    MainForm->CloseImmediately();

    ReportTable table("Network log: " + std::to_string(kLines) + " lines added while it is not shown, " +
                      std::to_string(kLines) + " more past its limit, then shown; Qt's QPlainTextEdit with a block " +
                      "limit as the anchor (" + std::to_string(kRounds) + " rounds, medians)");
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
    // The quit's children make their scratch folders in this one.
    return RunQuit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--quit-with") return QuitChild(std::atoi(argv[2]));
    return Run() ? 0 : 1;
}
