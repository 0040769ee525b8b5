// Version check: 1,000 packages checked against a loopback web server in a process of its own, with the engine
// pumped exactly as the window's two timers pump it (10 ms and 50 ms, one thread), next to curl fetching the
// same 1,000 files with 100 transfers in parallel over HTTP/1.0 (one connection per file, as the engine asks);
// and the peak memory of both. curl's default (HTTP/1.1, connections kept open) is shown beside it.
//
// The runs alternate between the engine and curl; the minimum and the median of each are printed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/CountingBridge.h"
#include "bench/support/FileLimit.h"
#include "bench/support/Measure.h"
#include "bench/support/Packages.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/WindowTimers.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStandardRuns = 7;
constexpr int kPackages = 1000;
constexpr auto kBound = std::chrono::seconds(60);
// Per package: a client socket and an output file, with room for the rest.
constexpr long kWantedOpenFiles = 2 * kPackages + 1024;

struct Figures {
    std::vector<double> engine, curl, curlHttp10;
    TimerRun lastRun;
    double longestPump = 0;
    double longestTick = 0;
    long rssBefore = 0;
    long enginePeak = 0;
    long curlPeak = 0;
};

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_version_check: %s\n", why.c_str());
    return false;
}

bool WritePackages(const std::string& folder, const ServerProcess& server) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    for (int i = 0; i < kPackages; ++i) {
        const std::string n = std::to_string(i);
        if (!WritePackageDescription(folder + "/package" + n + ".trovu",
                                     {"Package " + n, "1.0", server.Url("/v/" + n + ".xml")}))
            return false;
    }
    return true;
}

// The number of entries that did not end as "got version" / "needs update".
int UnfinishedEntries(const KxUpdateManager& manager) {
    int unfinished = 0;
    for (int i = 0; i < manager.GetEntryCount(); ++i) {
        const KxUpdateEntry* entry = manager.GetEntry(i);
        unfinished += entry->GetStatusCode() != KxUpdateEntry::StatusGotVersion ||
                      entry->GetResultCode() != KxUpdateEntry::ResultNeedsUpdate;
    }
    return unfinished;
}

// The check as the window runs it, timed from the button to the moment the window sees nothing pending. "" or what
// failed.
std::string EngineCheck(KxUpdateManager& manager, CountingBridge& bridge, Figures& figures) {
    bridge.Clear();
    Stopwatch clock;
    manager.CheckAll(false);
    manager.RequestAllVersions(true);
    const TimerRun run = RunWindowTimers(
        manager, [&] { return manager.GetActiveDownloadCount() == 0 && !manager.GetVersionsPending(); }, kBound);
    figures.engine.push_back(clock.Seconds());
    figures.lastRun = run;
    figures.longestPump = std::max(figures.longestPump, run.longestPump);
    figures.longestTick = std::max(figures.longestTick, run.longestTick);
    if (!run.done) return "the check did not finish in time";
    if (bridge.errorCount() > 0) return "the engine logged errors, first: " + bridge.firstErrors().front();
    if (const int n = UnfinishedEntries(manager)) return std::to_string(n) + " entries got no version";
    return "";
}

// curl fetching the same files into a fresh folder; extra options go before the address. "" or what failed.
std::string CurlFetch(const std::string& folder, const ServerProcess& server, const std::vector<std::string>& extra,
                      std::vector<double>& times, long& peak) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    // -q first: a user's .curlrc must not change what is measured. --silent alone still shows the parallel
    // progress meter.
    std::vector<std::string> args = {"curl",         "-q",         "--silent",   "--no-progress-meter",
                                     "--show-error", "--fail",     "--parallel", "--parallel-max",
                                     "100",          "--max-time", "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(),
                {"--output", folder + "/#1.xml", server.Url("/v/[0-" + std::to_string(kPackages - 1) + "].xml")});
    const ChildResult result = RunChild(args, kBound);
    long files = 0;
    for (const auto& e : fs::directory_iterator(folder, ec)) files += e.is_regular_file(ec) && e.file_size(ec) > 0;
    fs::remove_all(folder, ec);
    if (DescribeFailure(result) != "ok") return "curl " + DescribeFailure(result);
    if (files != kPackages) return "curl fetched " + std::to_string(files) + " files";
    times.push_back(result.seconds);
    peak = std::max(peak, result.peakRssKb);
    return "";
}

// `counted`: the rounds the figures count (Rounds::Counted).
void PrintReport(const Figures& f, const ServerProcess& server, const FileLimit& files, const std::string& counted) {
    const double engine = Median(f.engine), curl = Median(f.curl), curlHttp10 = Median(f.curlHttp10);
    const double engineMin = Minimum(f.engine), curlHttp10Min = Minimum(f.curlHttp10);
    ReportTable table("Version check: " + std::to_string(kPackages) +
                      " packages, loopback server in its own process, pumped every 10 ms / 50 ms (interleaved runs, " +
                      counted + ")");
    table.Row("engine / curl --http1.0, median (goal <= 1.0)", FormatNumber(engine / curlHttp10, 2));
    table.Row("engine / curl --http1.0, min (goal <= 1.0)", FormatNumber(engineMin / curlHttp10Min, 2));
    table.Row("engine: CheckAll + RequestAllVersions to nothing pending", FormatMinAndMedian(f.engine));
    table.Row("curl --parallel --parallel-max 100 --http1.0", FormatMinAndMedian(f.curlHttp10));
    table.Row("curl --parallel --parallel-max 100 (HTTP/1.1, kept open)", FormatMinAndMedian(f.curl));
    table.Row("engine: version files per second", FormatNumber(kPackages / engine, 0));
    table.Row("engine: timer steps of the last check",
              std::to_string(f.lastRun.pumps) + " pumps, " + std::to_string(f.lastRun.ticks) + " ticks");
    table.Row("engine: longest pump step (10 ms timer)", FormatSeconds(f.longestPump));
    table.Row("engine: longest tick (50 ms timer)", FormatSeconds(f.longestTick));
    table.Row("bench process memory before the checks (VmRSS)", FormatMiB(f.rssBefore));
    table.Row("bench process peak memory (ru_maxrss)", FormatMiB(f.enginePeak));
    table.Row("curl peak memory (VmHWM sampled)", FormatMiB(f.curlPeak));
    const int served = server.RequestCount();
    table.Row("requests served (since the server's last start)",
              served < 0 ? server.Failure() : std::to_string(served));
    if (files.after != files.before)
        table.Row("open-file limit for this run",
                  std::to_string(files.before) + " raised to " + std::to_string(files.after));
    table.Ratio("engine / curl (HTTP/1.1)", engine, curl);
    table.Ratio("bench peak memory / curl peak memory", static_cast<double>(f.enginePeak),
                static_cast<double>(f.curlPeak));
    table.Print();
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    const FileLimit files = RaiseOpenFileLimit(kWantedOpenFiles);
    if (files.after < kWantedOpenFiles)
        std::fprintf(stderr, "bench_version_check: only %ld files may be open; transfers may fail\n", files.after);
    // Before anything starts a thread: the server is a forked process.
    ServerProcess server("2.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    if (!WritePackages(scratch / "packages", server)) return Fail("cannot write the description files");

    // A rescan as the window runs it.
    CountingBridge bridge;
    KxUpdateManager manager;
    manager.ResetSearchFolders();
    manager.AddSearchFolders(scratch / "packages");
    manager.Rescan();
    if (manager.GetEntryCount() != kPackages)
        return Fail("only " + std::to_string(manager.GetEntryCount()) + " entries were loaded");

    Figures figures;
    figures.rssBefore = CurrentRssKb();
    Rounds rounds("bench_version_check", BenchRuns(kStandardRuns));
    const bool ran = rounds.Run(figures, [&](int, Figures& f) {
        std::string failure = server.Restart();
        if (failure.empty()) failure = EngineCheck(manager, bridge, f);
        if (!failure.empty()) {
            // The next round's check begins with no transfer under way.
            manager.AbortAll(false);
            RunWindowTimers(
                manager, [&] { return manager.GetActiveDownloadCount() == 0; }, kBound);
            return failure;
        }
        // The engine asks for HTTP/1.0, one connection per file; curl's default keeps connections open.
        failure = CurlFetch(scratch / "curl", server, {"--http1.0"}, f.curlHttp10, f.curlPeak);
        if (failure.empty()) failure = CurlFetch(scratch / "curl", server, {}, f.curl, f.curlPeak);
        return failure;
    });
    if (!ran) return false;
    figures.enginePeak = PeakRssKb();
    PrintReport(figures, server, files, rounds.Counted());
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
