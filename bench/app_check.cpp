// The program's check as a user starts it: `trovix -check -nothingexit` on the offscreen display, a whole
// process from its start to its quit, with 1,000, 10,000, 20,000 and 40,000 packages that are all up to date,
// next to `curl --http1.0 --parallel --parallel-max 100` fetching the same version files. Both ask one loopback
// server that runs in a process of its own.
//
// Each round runs every size, the program and curl back to back; the minimum and the median of each are printed,
// the median of the rounds' ratios of the program to curl, and the ratio of 20,000 to 10,000 packages in each
// round (how long the program takes must grow with the packages, not with how late the window's timers come on a
// busy machine). The program's CPU time (all its threads) per package at 40,000 against 10,000 tells whether any
// of its work per package grows with the number of packages.
//
// TROVIX_BENCH_BEFORE may name another build of the program (an older one): it then runs in each round too, right
// after the program, and its figures are printed beside.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/Measure.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {1000, 10000, 20000, 40000};
constexpr int kStandardRuns = 7;
// Generous: the bound only ends a run that hangs.
constexpr auto kChildBound = std::chrono::seconds(900);

// One build of the program, and its figures at one size.
struct ProgramFigures {
    std::vector<double> seconds, cpuSeconds;
    long peakKb = 0;
};

struct SizeFigures {
    int packages = 0;
    std::string folder;  // the packages of this size, moved into the program's folder for its runs
    ProgramFigures program, before;
    std::vector<double> curl;
};

// CPU seconds per package, run by run.
std::vector<double> CpuPerPackage(const SizeFigures& size, const ProgramFigures& figures) {
    std::vector<double> perPackage;
    for (const double cpu : figures.cpuSeconds) perPackage.push_back(cpu / size.packages);
    return perPackage;
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_check: %s\n", why.c_str());
    return false;
}

// The server counts an answer once it is written: the last few can be counted a moment after the program
// already had them and quit. "" or what failed.
std::string ServerCounted(const ServerProcess& server, const std::string& who, int before, int packages) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int count;
    while ((count = server.RequestCount()) < before + packages) {
        if (count < 0) return server.Failure();
        if (std::chrono::steady_clock::now() > deadline)
            return who + " asked for " + std::to_string(count - before) + " of " + std::to_string(packages) +
                   " version files";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

// "" or what failed.
std::string ProgramRun(const std::string& program, const UpdaterFolders& updater, const ServerProcess& server,
                       SizeFigures& size, ProgramFigures& figures) {
    const int before = server.RequestCount();
    if (before < 0) return server.Failure();
    std::error_code ec;
    fs::rename(size.folder, updater.packages, ec);
    if (ec) return "cannot put the packages in place: " + ec.message();
    const ChildResult run = RunChild({program, "-check", "-nothingexit"}, kChildBound);
    fs::rename(updater.packages, size.folder, ec);
    if (ec) return "cannot put the packages aside: " + ec.message();
    const std::string who =
        (program == updater.program ? "trovix, " : "before, ") + std::to_string(size.packages) + " packages,";
    if (DescribeFailure(run) != "ok") return who + " " + DescribeFailure(run);
    if (const std::string failure = ServerCounted(server, who, before, size.packages); !failure.empty()) return failure;
    figures.seconds.push_back(run.seconds);
    figures.cpuSeconds.push_back(run.cpuSeconds);
    figures.peakKb = std::max(figures.peakKb, run.maxRssKb);
    return "";
}

// "" or what failed.
std::string CurlRun(const std::string& folder, const ServerProcess& server, SizeFigures& size) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    // -q first: a user's .curlrc must not change what is measured.
    const ChildResult run =
        RunChild({"curl", "-q", "--silent", "--no-progress-meter", "--show-error", "--fail", "--http1.0", "--parallel",
                  "--parallel-max", "100", "--max-time", "60", "--output", folder + "/#1.xml",
                  server.Url("/v/[0-" + std::to_string(size.packages - 1) + "].xml")},
                 kChildBound);
    long files = 0;
    for (const auto& e : fs::directory_iterator(folder, ec)) files += e.is_regular_file(ec) && e.file_size(ec) > 0;
    fs::remove_all(folder, ec);
    const std::string who = "curl, " + std::to_string(size.packages) + " files,";
    if (DescribeFailure(run) != "ok") return who + " " + DescribeFailure(run);
    if (files != size.packages) return who + " fetched " + std::to_string(files);
    size.curl.push_back(run.seconds);
    return "";
}

// The CPU per package at 40,000 against 10,000, round by round, and whether its median holds the goal.
constexpr double kCpuGrowthGoal = 1.05;

void PrintCpuGrowth(ReportTable& table, const std::string& who, const SizeFigures& small, const SizeFigures& large,
                    const ProgramFigures SizeFigures::*figures, bool& held) {
    const std::vector<double> rounds =
        PairRatios(CpuPerPackage(large, large.*figures), CpuPerPackage(small, small.*figures));
    table.Row(who + " CPU per package at 40,000 / at 10,000, each round (goal <= 1.05)", FormatRatios(rounds));
    table.Ratio(who + " CPU per package at 40,000 / at 10,000, median of the rounds (goal <= 1.05)", Median(rounds), 1);
    held = held && Median(rounds) <= kCpuGrowthGoal;
}

// `counted`: the rounds the figures count (Rounds::Counted).
void PrintReport(const std::vector<SizeFigures>& sizes, bool withBefore, const std::string& counted) {
    ReportTable table(
        "Check as a whole process: trovix -check -nothingexit against curl --http1.0 --parallel "
        "--parallel-max 100, one loopback server in its own process, offscreen (interleaved runs, " +
        counted + (withBefore ? "; \"before\": the build TROVIX_BENCH_BEFORE names, run right after the program" : "") +
        ")");
    const SizeFigures* tenThousand = nullptr;
    const SizeFigures* twentyThousand = nullptr;
    const SizeFigures* fortyThousand = nullptr;
    for (const SizeFigures& size : sizes) {
        const std::string n = std::to_string(size.packages);
        table.Row("trovix, " + n + " packages", FormatMinAndMedian(size.program.seconds));
        if (withBefore) table.Row("before, " + n + " packages", FormatMinAndMedian(size.before.seconds));
        table.Row("curl, " + n + " files", FormatMinAndMedian(size.curl));
        table.Row("trovix peak resident size, " + n + " packages", FormatMiB(size.program.peakKb));
        const auto microseconds = [&size](const ProgramFigures& f) {
            const std::vector<double> perPackage = CpuPerPackage(size, f);
            return std::to_string(static_cast<long>(std::lround(Median(perPackage) * 1e6))) + " us";
        };
        table.Row("trovix CPU per package, " + n + " packages (median)", microseconds(size.program));
        if (withBefore) table.Row("before CPU per package, " + n + " packages (median)", microseconds(size.before));
        if (size.packages == 10000) tenThousand = &size;
        if (size.packages == 20000) twentyThousand = &size;
        if (size.packages == 40000) fortyThousand = &size;
    }
    // Each program run is paired with the curl run of its round, back to back; the figures are the medians of the
    // rounds' ratios.
    bool held = true;
    if (tenThousand && twentyThousand) {
        const std::vector<double> rounds = PairRatios(twentyThousand->program.seconds, tenThousand->program.seconds);
        for (const double ratio : rounds) held = held && ratio <= 2.2;
        table.Row("trovix at 20,000 / trovix at 10,000, each round (goal <= 2.2)", FormatRatios(rounds));
        // The same ratio for curl, round by round: how far this machine alone moves a round's ratio.
        table.Row("curl at 20,000 / curl at 10,000, each round (no goal)",
                  FormatRatios(PairRatios(twentyThousand->curl, tenThousand->curl)));
        held = held && Median(rounds) <= 2.2;
    }
    if (tenThousand) held = held && Median(PairRatios(tenThousand->program.seconds, tenThousand->curl)) <= 1.5;
    bool cpuHeld = true, beforeCpuHeld = true;
    if (tenThousand && fortyThousand) {
        PrintCpuGrowth(table, "trovix", *tenThousand, *fortyThousand, &SizeFigures::program, cpuHeld);
        if (withBefore)
            PrintCpuGrowth(table, "before", *tenThousand, *fortyThousand, &SizeFigures::before, beforeCpuHeld);
    }
    table.Row("goals held (10,000 against curl, 20,000 / 10,000 in each round and on the median, CPU per package)",
              held && cpuHeld ? "yes" : "no");
    for (const SizeFigures& size : sizes) {
        table.Ratio("trovix / curl at " + std::to_string(size.packages) + ", median of the rounds" +
                        (size.packages == 10000 ? " (goal <= 1.5)" : ""),
                    Median(PairRatios(size.program.seconds, size.curl)), 1);
        if (withBefore)
            table.Ratio("before / curl at " + std::to_string(size.packages) + ", median of the rounds",
                        Median(PairRatios(size.before.seconds, size.curl)), 1);
    }
    if (tenThousand && twentyThousand)
        table.Ratio("trovix at 20,000 / trovix at 10,000, median of the rounds (goal <= 2.2)",
                    Median(PairRatios(twentyThousand->program.seconds, tenThousand->program.seconds)), 1);
    table.Print();
}

bool Run() {
    UpdaterCheckSetup setup("1.0");
    if (!setup.ok()) return Fail(setup.failure);
    const ScratchFolder& scratch = setup.scratch;
    ServerProcess& server = *setup.server;
    const UpdaterFolders& updater = setup.updater;
    std::string failure;
    const std::string before = PrepareBefore(scratch, failure);
    if (!failure.empty()) return Fail(failure);

    std::vector<SizeFigures> sizes;
    std::error_code ec;
    fs::remove_all(updater.packages, ec);
    for (const int packages : kSizes) {
        SizeFigures size;
        size.packages = packages;
        size.folder = scratch / ("packages-" + std::to_string(packages));
        fs::create_directories(size.folder, ec);
        if (WritePackages(size.folder, packages,
                          [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) < 0)
            return Fail("cannot write the packages");
        sizes.push_back(size);
    }
    LetPackagesSettle();
    Rounds rounds("bench_app_check", BenchRuns(kStandardRuns));
    const bool ran = rounds.Run(sizes, [&](int, std::vector<SizeFigures>& figures) {
        std::string failure = server.Restart();
        for (SizeFigures& size : figures) {
            if (failure.empty()) failure = ProgramRun(updater.program, updater, server, size, size.program);
            if (failure.empty() && !before.empty()) failure = ProgramRun(before, updater, server, size, size.before);
            if (failure.empty()) failure = CurlRun(scratch / "curl", server, size);
        }
        return failure;
    });
    if (ran) PrintReport(sizes, !before.empty(), rounds.Counted());
    return ran;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
