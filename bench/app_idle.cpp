// Idle: how often the updater's GUI thread wakes once it has nothing to do, as a program that lives in the tray all
// day does for hours. The program starts with `-check` on 100 packages that are all up to date (a loopback server in
// a process of its own answers their installed version); once every version file has been asked for and a few
// seconds have passed (the last beats of the check, the start's one delayed check), the GUI thread's wake-ups (its
// voluntary context switches: every wait for a timer, a socket or a lock that ends) and its CPU time are counted
// over five seconds, then the program is asked to quit.
//
// Each program runs with its window shown (`-check`) and in the tray (`-check -shownew`), on the offscreen display
// and on an X desktop of the benchmark's own (Xvfb, openbox, trayer) when those are installed. Offscreen there is
// no notification area, so the program there only minimises its window instead. TROVIX_BENCH_BEFORE may name an
// older build: it then runs right after the program in every round, and its figures are printed beside.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/ControlConnection.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "bench/support/XSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPackages = 100;
constexpr int kStandardRuns = 3;
constexpr double kGoal = 5;  // wake-ups per second, idle
// Generous: the check of 100 packages on the loopback takes well under a second.
constexpr auto kCheckBound = std::chrono::seconds(60);
// After the last question: its answer, the tick that settles the check, the start's delayed check (a second after
// the first show).
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kWindow = std::chrono::seconds(5);
constexpr const char* kMainTitle = "Trovix - by ";

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_idle: %s\n", why.c_str());
    return false;
}

// Where and how the program idles.
struct Place {
    std::string name;
    std::vector<std::string> environment;
};
struct State {
    std::string name;
    std::vector<std::string> arguments;
};

struct Figures {
    std::vector<double> wakeups;     // per second
    std::vector<double> cpuMs;       // GUI-thread CPU milliseconds per second
    std::vector<std::string> shown;  // the main window as the control socket listed it: "shown", "hidden"
};

// The main window's visibility as the program lists its windows to another program: "shown", "hidden", or "?".
std::string MainWindowSeen(const std::string& socketPath) {
    ControlConnection control;
    if (!control.Connect(socketPath) || !control.Write("WINDOWS")) return "?";
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && (lines.empty() || lines.back() != "END"))
        if (!control.ReadLines(100, lines)) break;
    for (const std::string& line : lines) {
        // WINDOW <number> <visible> <class> <title>
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() >= 5 && fields[0] == "WINDOW" && fields[4].rfind(kMainTitle, 0) == 0)
            return fields[2] == "1" ? "shown" : "hidden";
    }
    return "?";
}

// "" or what failed; `name` says which build `program` is in what failed ("trovix", "before").
std::string MeasureIdle(const std::string& name, const std::string& program, const Place& place, const State& state,
                        const ServerProcess& server, const std::string& runtime, Figures& figures) {
    const int asked = server.RequestCount();
    if (asked < 0) return server.Failure();
    std::vector<std::string> args = {program};
    args.insert(args.end(), state.arguments.begin(), state.arguments.end());
    RunningChild child(args, place.environment);
    const std::string who = name + ", " + state.name + ", " + place.name + ",";
    if (!child.started()) return "cannot start " + program;
    const auto deadline = Clock::now() + kCheckBound;
    for (int count; (count = server.RequestCount()) < asked + kPackages;) {
        if (count < 0) return server.Failure();
        if (!child.Running()) return who + " ended (" + child.end() + ") before its check did";
        if (Clock::now() > deadline) return who + " did not ask for every version file in time";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(kSettle);
    figures.shown.push_back(MainWindowSeen(runtime + "/trovix/" + std::to_string(child.pid()) + ".sock"));
    // The answer to the control socket's question is the last thing the program did before the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ThreadActivity before = ReadThreadActivity(child.pid(), child.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(kWindow);
    const ThreadActivity after = ReadThreadActivity(child.pid(), child.pid());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!child.Running() || before.wakeups < 0 || after.wakeups < 0)
        return who + " ended while it was watched" + (child.end().empty() ? "" : " (" + child.end() + ")");
    figures.wakeups.push_back(static_cast<double>(after.wakeups - before.wakeups) / seconds);
    figures.cpuMs.push_back((after.cpuSeconds - before.cpuSeconds) * 1000.0 / seconds);
    if (!child.Stop(std::chrono::seconds(20))) return who + " did not quit when asked";
    return "";
}

std::string MinAndMedian(const std::vector<double>& samples, int decimals) {
    return "min " + FormatNumber(Minimum(samples), decimals) + ", median " + FormatNumber(Median(samples), decimals);
}

// "shown" when every run saw the window shown, and so on; the runs' answers when they differ.
std::string Seen(const std::vector<std::string>& shown) {
    std::string all;
    for (const std::string& s : shown) all += (all.empty() ? "" : " ") + s;
    for (const std::string& s : shown)
        if (s != shown.front()) return all;
    return shown.empty() ? "?" : shown.front();
}

bool Run() {
    UpdaterCheckSetup setup("1.0");
    if (!setup.ok()) return Fail(setup.failure);
    ServerProcess& server = *setup.server;
    std::string failure;
    const std::string before = PrepareBefore(setup.scratch, failure);
    if (!failure.empty()) return Fail(failure);
    if (WritePackages(setup.updater.packages, kPackages,
                      [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) < 0)
        return Fail("cannot write the packages");
    LetPackagesSettle();
    const std::string runtime = setup.scratch / "runtime";
    const std::string loadAtStart = LoadAverage();

    std::vector<Place> places = {{"offscreen", {"QT_QPA_PLATFORM=offscreen"}}};
    const XSession desktop;
    if (desktop.ok())
        places.push_back({"Xvfb, openbox, trayer", desktop.Environment()});
    else
        std::fprintf(stderr, "bench_app_idle: no X desktop (%s): offscreen only\n", desktop.why().c_str());
    const std::vector<State> states = {{"window shown", {"-check"}}, {"in the tray", {"-check", "-shownew"}}};

    // By place, then state: the program's figures and the older build's.
    struct {
        std::vector<std::vector<Figures>> program, older;
    } figures;
    figures.program.assign(places.size(), std::vector<Figures>(states.size()));
    figures.older = figures.program;
    Rounds rounds("bench_app_idle", BenchRuns(kStandardRuns));
    const bool ran = rounds.Run(figures, [&](int, auto& f) {
        std::string failure = server.Restart();
        for (size_t p = 0; p < places.size(); ++p) {
            for (size_t s = 0; s < states.size(); ++s) {
                if (failure.empty())
                    failure = MeasureIdle("trovix", setup.updater.program, places[p], states[s], server, runtime,
                                          f.program[p][s]);
                if (failure.empty() && !before.empty())
                    failure = MeasureIdle("before", before, places[p], states[s], server, runtime, f.older[p][s]);
            }
        }
        return failure;
    });
    if (!ran) return false;
    const auto& program = figures.program;
    const auto& older = figures.older;

    ReportTable table("Idle after a check of " + std::to_string(kPackages) +
                      " packages, all up to date: wake-ups of the GUI thread per second over " +
                      std::to_string(kWindow.count()) + " s (" + rounds.Counted() +
                      (before.empty() ? "" : "; \"before\": the build TROVIX_BENCH_BEFORE names, run right after") +
                      ")");
    table.Row("load average (1 / 5 min), at the start", loadAtStart);
    table.Row("load average (1 / 5 min), at the end", LoadAverage());
    bool held = true;
    for (size_t p = 0; p < places.size(); ++p) {
        for (size_t s = 0; s < states.size(); ++s) {
            const std::string where = states[s].name + ", " + places[p].name;
            const Figures& now = program[p][s];
            table.Row("wake-ups per second, " + where + " (goal <= 5)", MinAndMedian(now.wakeups, 1));
            if (!before.empty())
                table.Row("  before, wake-ups per second, " + where, MinAndMedian(older[p][s].wakeups, 1));
            table.Row("GUI-thread CPU ms per second, " + where, MinAndMedian(now.cpuMs, 2));
            if (!before.empty())
                table.Row("  before, GUI-thread CPU ms per second, " + where, MinAndMedian(older[p][s].cpuMs, 2));
            table.Row("the main window, as the program listed it, " + where, Seen(now.shown));
            held = held && Median(now.wakeups) <= kGoal;
        }
    }
    table.Row("goal held (median wake-ups per second <= 5, everywhere)", held ? "yes" : "no");
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
