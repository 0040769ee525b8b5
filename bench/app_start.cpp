// Start-up: how long the updater takes from its start to the first painted main window with 1,000 and with
// 10,000 packages and no check, next to a bare Qt program (bench/bare/window.cpp, a program of its own that links
// Qt Widgets alone) that shows one window with a label, so that it loads fonts too, as any window with text must.
// All run as child processes on the offscreen display and print one line when the painting round that drew their
// window has ended, then quit; the updater does so because the benchmark sets TROVIX_BENCH_FIRST_PAINT=1 (read
// only for this). The packages may come after the first paint: the window shows at once, and its rows come once
// the rescan's steps have found and read the packages.
//
// The starts follow each other round by round, after one round that is not counted (it fills the file caches);
// each round gives two ratios (10,000 against 1,000 packages, 1,000 packages against the bare window, run back to
// back), and their medians are the figures. TROVIX_BENCH_BEFORE may name an older build: it then starts in every
// round too, its 1,000 packages right after the bare window, and its figures are printed beside.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFewPackages = 1000;
constexpr int kManyPackages = 10000;
constexpr int kStandardRuns = 7;
constexpr auto kChildBound = std::chrono::seconds(60);
constexpr const char* kPainted = "first paint";
// The goals, each a median of the rounds' ratios: 10,000 packages against 1,000, and 1,000 against the bare window.
constexpr double kManyGoal = 1.5;
constexpr double kFewGoal = 1.5;

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_start: %s\n", why.c_str());
    return false;
}

// One start; the seconds to the painted window, or a negative value with `why` set.
double Start(const std::vector<std::string>& args, std::string& why) {
    const ChildResult run = RunChild(args, kChildBound);
    why = DescribeFailure(run);
    if (why != "ok") return -1;
    if (run.firstLine != kPainted || run.firstLineSeconds < 0) {
        why = "printed \"" + run.firstLine + "\" instead of \"" + kPainted + "\"";
        return -1;
    }
    return run.firstLineSeconds;
}

// The packages of one size, kept aside and moved into the program's folder for its starts.
struct PackageSet {
    int count = 0;
    std::string aside;
};

double StartWith(const std::string& program, PackageSet& set, const UpdaterFolders& updater, std::string& why) {
    std::error_code ec;
    fs::rename(set.aside, updater.packages, ec);
    if (ec) {
        why = "cannot put the packages in place: " + ec.message();
        return -1;
    }
    const double t = Start({program, "-nocheck"}, why);
    fs::rename(updater.packages, set.aside, ec);
    if (ec && t >= 0) {
        why = "cannot put the packages aside: " + ec.message();
        return -1;
    }
    return t;
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    std::string failure;
    const std::string before = PrepareBefore(scratch, failure);
    if (!failure.empty()) return Fail(failure);
    const std::string bareWindow = BenchProgram("bare_window");
    if (bareWindow.empty()) return Fail("the bare window (bench/bare_window) is not built");
    PackageSet few{kFewPackages, scratch / "packages-few"}, many{kManyPackages, scratch / "packages-many"};
    std::error_code ec;
    fs::remove_all(updater.packages, ec);
    for (PackageSet* set : {&few, &many}) {
        // Addresses no one serves: without a check nothing is fetched.
        if (WritePackages(set->aside, set->count,
                          [](int i) { return "http://127.0.0.1:9/v/" + std::to_string(i) + ".xml"; }) < 0)
            return Fail("cannot write the packages");
    }
    LetPackagesSettle();
    ::setenv("TROVIX_BENCH_FIRST_PAINT", "1", 1);
    const std::string loadAtStart = LoadAverage();

    struct {
        std::vector<double> bare, many, few, manyBefore, fewBefore;
    } times;
    // The first round fills the file caches.
    Rounds rounds("bench_app_start", BenchRuns(kStandardRuns), 1);
    const bool ran = rounds.Run(times, [&](int, auto& t) {
        std::string why;
        const double m = StartWith(updater.program, many, updater, why);
        if (m < 0) return "trovix, " + std::to_string(many.count) + " packages: " + why;
        const double mb = before.empty() ? 0 : StartWith(before, many, updater, why);
        if (mb < 0) return "before, " + std::to_string(many.count) + " packages: " + why;
        const double f = StartWith(updater.program, few, updater, why);
        if (f < 0) return "trovix, " + std::to_string(few.count) + " packages: " + why;
        const double b = Start({bareWindow}, why);
        if (b < 0) return "bare window: " + why;
        const double fb = before.empty() ? 0 : StartWith(before, few, updater, why);
        if (fb < 0) return "before, " + std::to_string(few.count) + " packages: " + why;
        t.many.push_back(m);
        t.few.push_back(f);
        t.bare.push_back(b);
        if (before.empty()) return std::string();
        t.manyBefore.push_back(mb);
        t.fewBefore.push_back(fb);
        return std::string();
    });
    if (!ran) return false;

    const std::vector<double> manyToFew = PairRatios(times.many, times.few);
    const std::vector<double> fewToBare = PairRatios(times.few, times.bare);
    const std::vector<double> beforeManyToFew = PairRatios(times.manyBefore, times.fewBefore);
    const std::vector<double> beforeFewToBare = PairRatios(times.fewBefore, times.bare);
    ReportTable table("Start to the first painted main window, no check, offscreen (" + rounds.Counted() +
                      (before.empty() ? "" : "; \"before\": the build TROVIX_BENCH_BEFORE names, in the same rounds") +
                      ")");
    table.Row("load average (1 / 5 min), at the start", loadAtStart);
    table.Row("load average (1 / 5 min), at the end", LoadAverage());
    table.Row("bare Qt program (bench/bare_window), a window with a label", FormatMinAndMedian(times.bare));
    table.Row("trovix -nocheck, " + std::to_string(few.count) + " packages", FormatMinAndMedian(times.few));
    if (!before.empty())
        table.Row("  before, " + std::to_string(few.count) + " packages", FormatMinAndMedian(times.fewBefore));
    table.Row("trovix -nocheck, " + std::to_string(many.count) + " packages", FormatMinAndMedian(times.many));
    if (!before.empty())
        table.Row("  before, " + std::to_string(many.count) + " packages", FormatMinAndMedian(times.manyBefore));
    table.Row("ratios of each round, 10,000 / 1,000 packages", FormatRatios(manyToFew));
    if (!before.empty()) table.Row("  before, ratios of each round, 10,000 / 1,000", FormatRatios(beforeManyToFew));
    table.Row("ratios of each round, 1,000 packages / bare window", FormatRatios(fewToBare));
    if (!before.empty())
        table.Row("  before, ratios of each round, 1,000 / bare window", FormatRatios(beforeFewToBare));
    const double manyGoal = Median(manyToFew), fewGoal = Median(fewToBare);
    const std::string manyText = FormatNumber(kManyGoal, 1), fewText = FormatNumber(kFewGoal, 1);
    table.Row("goals held (10,000 / 1,000 <= " + manyText + ", 1,000 / bare <= " + fewText + ")",
              manyGoal <= kManyGoal && fewGoal <= kFewGoal ? "yes" : "no");
    // The medians of the rounds' ratios: a ratio of two medians would hide how far the rounds differ.
    table.Ratio("10,000 / 1,000 packages, median of the rounds (goal <= " + manyText + ")", manyGoal, 1);
    if (!before.empty())
        table.Ratio("  before, 10,000 / 1,000 packages, median of the rounds", Median(beforeManyToFew), 1);
    table.Ratio("1,000 packages / bare window, median of the rounds (goal <= " + fewText + ")", fewGoal, 1);
    if (!before.empty())
        table.Ratio("  before, 1,000 packages / bare window, median of the rounds", Median(beforeFewToBare), 1);
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
