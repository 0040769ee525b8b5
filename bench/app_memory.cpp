// Peak memory: the updater's peak resident size while it checks 10,000 packages, next to three floors: the same
// program checking one package, the same program started without any package, and a bare Qt program showing one
// label (bench/bare/label.cpp, a program of its own that links Qt Widgets alone). What a package costs is measured
// from the check of one, so that what any check sets up once is not counted per package. The program runs as
// `trovix -check -nothingexit` on the offscreen display against a loopback server that answers every package with
// its installed version, so every package is up to date and the program quits as soon as the check has settled.
// The runs alternate, several rounds, after one round that is not counted (it fills the file caches); each figure
// is printed as the minimum and the median of the rounds. TROVIX_BENCH_BEFORE may name an older build: its floors
// then run right after the program's in every round, and its figures are printed beside.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/FileLimit.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "bench/support/VersionServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPackages = 10000;
const int kRounds = BenchRuns(7);
constexpr auto kFloorBound = std::chrono::seconds(60);
// Generous: a check of this many packages takes well under a minute on a quiet machine.
constexpr auto kChildBound = std::chrono::seconds(1800);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_memory: %s\n", why.c_str());
    return false;
}

// The child's own peak (sampled VmHWM: its ru_maxrss would also count this process's size when it started).
long Peak(const ChildResult& run) { return run.peakRssKb > 0 ? run.peakRssKb : run.maxRssKb; }

std::string MinAndMedian(std::vector<double> samples, int decimals, const std::string& unit) {
    return FormatNumber(Minimum(samples), decimals) + " / " + FormatNumber(Median(samples), decimals) + unit;
}

// The floors of one build in one round: without packages, and checking one.
struct Floors {
    std::vector<double> emptyKb, oneKb, emptyRatio, floorRatio;
};

// Runs the program without packages and with the first one of `aside`, then puts the packages back. "" or what
// failed.
std::string RunFloors(const std::string& program, const std::string& packages, const std::string& aside,
                      ChildResult& empty, ChildResult& one) {
    std::error_code ec;
    fs::rename(packages, aside, ec);
    fs::create_directories(packages, ec);
    empty = RunChild({program, "-check", "-nothingexit"}, kFloorBound);
    for (const auto& first : fs::directory_iterator(aside, ec)) {
        fs::copy(first.path(), fs::path(packages) / first.path().filename(), fs::copy_options::recursive, ec);
        break;
    }
    if (!ec) one = RunChild({program, "-check", "-nothingexit"}, kFloorBound);
    fs::remove_all(packages, ec);
    fs::rename(aside, packages, ec);
    if (ec) return "cannot put the packages back";
    if (DescribeFailure(empty) != "ok") return program + " without packages " + DescribeFailure(empty);
    if (DescribeFailure(one) != "ok") return program + " with one package " + DescribeFailure(one);
    return "";
}

void Keep(Floors& floors, const ChildResult& bare, const ChildResult& empty, const ChildResult& one) {
    floors.emptyKb.push_back(static_cast<double>(Peak(empty)));
    floors.oneKb.push_back(static_cast<double>(Peak(one)));
    floors.emptyRatio.push_back(static_cast<double>(Peak(empty)) / std::max(Peak(bare), 1L));
    floors.floorRatio.push_back(static_cast<double>(Peak(one)) / std::max(Peak(bare), 1L));
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    std::string failure;
    const std::string before = PrepareBefore(scratch, failure);
    if (!failure.empty()) return Fail(failure);
    const std::string bareLabel = BenchProgram("bare_label");
    if (bareLabel.empty()) return Fail("the bare label (bench/bare_label) is not built");
    VersionServer server("1.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    const long bytes = WritePackages(updater.packages, kPackages,
                                     [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); });
    if (bytes < 0) return Fail("cannot write the packages");
    LetPackagesSettle();
    // The child inherits the limit: its transfers and this process's server sockets run at once.
    const FileLimit limit = RaiseOpenFileLimit(4 * kPackages);
    const std::string aside = updater.packages + ".aside";
    const std::string loadAtStart = LoadAverage();

    struct {
        std::vector<double> bareKb, fullKb, perPackage, perPackageFromEmpty, seconds, beforeFullKb;
        Floors floors, beforeFloors;
    } figures;
    // The first round fills the file caches.
    Rounds rounds("bench_app_memory", kRounds, 1);
    const bool ran = rounds.Run(figures, [&](int, auto& f) {
        const ChildResult bare = RunChild({bareLabel}, kFloorBound);
        if (DescribeFailure(bare) != "ok") return "the bare label " + DescribeFailure(bare);
        ChildResult empty, one, beforeEmpty, beforeOne;
        std::string failure = RunFloors(updater.program, updater.packages, aside, empty, one);
        if (failure.empty() && !before.empty())
            failure = RunFloors(before, updater.packages, aside, beforeEmpty, beforeOne);
        if (!failure.empty()) return failure;

        const ChildResult full = RunChild({updater.program, "-check", "-nothingexit"}, kChildBound);
        if (full.timedOut)
            std::fprintf(stderr, "bench_app_memory: trovix did not settle in %lld s; peak until then: %s\n",
                         static_cast<long long>(kChildBound.count()), FormatMiB(Peak(full)).c_str());
        if (DescribeFailure(full) != "ok") return "trovix " + DescribeFailure(full);
        ChildResult beforeFull;
        if (!before.empty()) {
            beforeFull = RunChild({before, "-check", "-nothingexit"}, kChildBound);
            if (DescribeFailure(beforeFull) != "ok") return "before " + DescribeFailure(beforeFull);
        }
        f.bareKb.push_back(static_cast<double>(Peak(bare)));
        Keep(f.floors, bare, empty, one);
        f.fullKb.push_back(static_cast<double>(Peak(full)));
        f.perPackage.push_back(static_cast<double>(Peak(full) - Peak(one)) * 1024.0 / (kPackages - 1));
        f.perPackageFromEmpty.push_back(static_cast<double>(Peak(full) - Peak(empty)) * 1024.0 / kPackages);
        f.seconds.push_back(full.seconds);
        if (before.empty()) return failure;
        Keep(f.beforeFloors, bare, beforeEmpty, beforeOne);
        f.beforeFullKb.push_back(static_cast<double>(Peak(beforeFull)));
        return failure;
    });
    if (!ran) return false;
    const auto& [bareKb, fullKb, perPackage, perPackageFromEmpty, seconds, beforeFullKb, floors, beforeFloors] =
        figures;
    // For information only: the server counts an answer after writing it, and the program can have the last
    // answers and quit before they are counted.
    const int served = server.RequestCount();

    const bool withBefore = !before.empty();
    ReportTable table("Peak memory: trovix -check -nothingexit, " + std::to_string(kPackages) +
                      " packages all up to date, loopback server, offscreen (minimum / median of " + rounds.Counted() +
                      (withBefore ? "; \"before\": the build TROVIX_BENCH_BEFORE names, in the same rounds" : "") +
                      ")");
    table.Row("load average (1 / 5 min), at the start", loadAtStart);
    table.Row("load average (1 / 5 min), at the end", LoadAverage());
    table.Row("description files on disk", FormatMiB(bytes / 1024) + " (" + std::to_string(bytes) + " bytes)");
    table.Row("version files served, all rounds (counted after the answer)", std::to_string(served));
    table.Row("open-file limit (soft)", std::to_string(limit.after));
    table.Row("run time to the quit", MinAndMedian(seconds, 2, " s"));
    table.Row("floor: bare Qt program (bench/bare_label) showing a label, peak", MinAndMedian(bareKb, 0, " KiB"));
    table.Row("floor: trovix without packages, peak", MinAndMedian(floors.emptyKb, 0, " KiB"));
    if (withBefore) table.Row("  before, without packages, peak", MinAndMedian(beforeFloors.emptyKb, 0, " KiB"));
    table.Row("floor: trovix checking one package, peak", MinAndMedian(floors.oneKb, 0, " KiB"));
    if (withBefore) table.Row("  before, checking one package, peak", MinAndMedian(beforeFloors.oneKb, 0, " KiB"));
    table.Row("trovix with the packages, peak", MinAndMedian(fullKb, 0, " KiB"));
    if (withBefore) table.Row("  before, with the packages, peak", MinAndMedian(beforeFullKb, 0, " KiB"));
    table.Row("(peak - floor of one package) per further package (goal <= 3072 bytes)",
              MinAndMedian(perPackage, 0, " bytes"));
    table.Row("(peak - floor without packages) per package", MinAndMedian(perPackageFromEmpty, 0, " bytes"));
    table.Row("trovix without packages / bare label, ratios of each round", FormatRatios(floors.emptyRatio));
    table.Row("trovix checking one package / bare label, ratios of each round", FormatRatios(floors.floorRatio));
    if (withBefore)
        table.Row("  before, checking one package / bare label, ratios of each round",
                  FormatRatios(beforeFloors.floorRatio));
    // The median of the rounds' ratios: the bare label and the floor run side by side in each round.
    table.Ratio("floor (one package, a check) / bare label, median of the rounds (goal <= 1.6)",
                Median(floors.floorRatio), 1);
    if (withBefore)
        table.Ratio("  before, floor (one package, a check) / bare label, median of the rounds",
                    Median(beforeFloors.floorRatio), 1);
    table.Ratio("median peak / description bytes", Median(fullKb) * 1024.0, static_cast<double>(bytes));
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
