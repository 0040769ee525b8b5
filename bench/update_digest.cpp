// The digest of a large update: an update of 64 MB (the most an update may be) whose version file names its SHA-256,
// downloaded from a loopback server in a process of its own while the window's two timers run, once to be run (a
// shell script that ends at its first line, the rest of it padding) and once with no install action, to be kept in
// the download folder. Printed: the longest step of the window's thread from the click (UpdateNow, itself a step)
// until the update has run, and until it has been kept; each round checks both with a manager of its own, after one
// round that is not counted (it fills the file caches). The figures are the medians of the rounds; the last line
// gives them as the goal reads it (both below 0.1 s).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/CountingBridge.h"
#include "bench/support/Measure.h"
#include "bench/support/Packages.h"
#include "bench/support/Rounds.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/WindowTimers.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/sha256.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kBound = std::chrono::seconds(300);
const int kRounds = BenchRuns(5);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_update_digest: %s\n", why.c_str());
    return false;
}

// A shell script of exactly kMaxUpdateFileBytes that ends at once: the shell never reads the padding.
std::string LargeUpdate() {
    std::string script = "#!/bin/sh\nexit 0\n";
    const std::string line = "# padding that the shell never reads, there to make the update as large as one may be\n";
    while (script.size() + line.size() <= static_cast<size_t>(kMaxUpdateFileBytes)) script += line;
    script.append(static_cast<size_t>(kMaxUpdateFileBytes) - script.size(), '#');
    return script;
}

struct Figures {
    std::vector<double> beforeRun;   // the longest step of each round until the update has run
    std::vector<double> beforeKept;  // ... until it has been kept
};

// The longest step of the window's thread from the click on `entry` until `over` holds: the click and each step of
// the two timers; "" and the seconds, or what failed.
std::string LongestStep(KxUpdateManager& manager, KxUpdateEntry& entry, const std::function<bool()>& over,
                        double& longest) {
    Stopwatch click;
    entry.UpdateNow(kSourceNormal);
    const double clicked = click.Seconds();
    const TimerRun timers = RunWindowTimers(manager, over, kBound);
    if (!timers.done) return entry.GetLocalLabel() + " did not end within " + std::to_string(kBound.count()) + " s";
    longest = std::max({clicked, timers.longestPump, timers.longestTick});
    return "";
}

std::string Round(const ScratchFolder& scratch, ServerProcess& server, Figures& figures) {
    if (std::string failure = server.Restart(); !failure.empty()) return failure;
    CountingBridge bridge;
    const std::string kept = scratch / "kept";
    std::error_code ec;
    fs::remove_all(kept, ec);
    fs::create_directories(kept, ec);
    const auto failed = [&](const std::string& what) {
        return what +
               "; first error: " + (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front());
    };
    std::string failure;
    {
        KxUpdateManager manager;
        // As the window has them: install programs start off the thread of its timers.
        manager.SetStartInstallsInBackground(true);
        manager.SetUpdateMethod(kMethodTempAndRun);
        manager.SetDownloadFolderOptions(kept, false, false, false);
        manager.ResetSearchFolders();
        manager.AddSearchFolders(scratch / "packages");
        manager.Rescan();
        manager.RequestAllVersions(true);
        const TimerRun check = RunWindowTimers(
            manager, [&] { return manager.GetActiveDownloadCount() == 0 && !manager.GetVersionsPending(); }, kBound);
        KxUpdateEntry* run = manager.FindEntryByLabel("Run");
        KxUpdateEntry* keep = manager.FindEntryByLabel("Keep");
        if (!check.done || !run || !keep || !run->NeedsUpdate() || !keep->NeedsUpdate())
            return failed("the check did not find both updates");

        double longest = 0;
        failure = LongestStep(
            manager, *run,
            [&] {
                const int status = run->GetStatusCode();
                return (status == KxUpdateEntry::StatusExecutedUpdate || status == KxUpdateEntry::StatusUpdateFailed) &&
                       manager.GetUnfinishedInstallStarts() == 0;
            },
            longest);
        if (failure.empty() && run->GetStatusCode() != KxUpdateEntry::StatusExecutedUpdate)
            failure = failed("the update did not run");
        if (!failure.empty()) return failure;
        figures.beforeRun.push_back(longest);

        failure = LongestStep(
            manager, *keep,
            [&] {
                const int status = keep->GetStatusCode();
                return status == KxUpdateEntry::StatusGotUpdateFile || status == KxUpdateEntry::StatusGetUpdateFailed;
            },
            longest);
        if (failure.empty() && keep->GetStatusCode() != KxUpdateEntry::StatusGotUpdateFile)
            failure = failed("the update was not kept");
        if (!failure.empty()) return failure;
        figures.beforeKept.push_back(longest);
    }
    if (fs::file_size(kept + "/update.sh", ec) != static_cast<uintmax_t>(kMaxUpdateFileBytes))
        return "the kept update is not whole";
    return "";
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    const std::string update = LargeUpdate();
    const std::string digest = Sha256OfText(update);
    // Before anything starts a thread: the server is a forked process.
    ServerProcess server("2.0", {{"/f/update.sh", update},
                                 {"/f/signed.xml",
                                  "<?xml version=\"1.0\" ?>\n<root>\n<Program_Version>2.0</Program_Version>\n"
                                  "<Program_Sha256>" +
                                      digest + "</Program_Sha256>\n</root>\n"}});
    if (!server.ok()) return Fail("the loopback server did not start");
    std::error_code ec;
    fs::create_directories(scratch / "packages", ec);
    for (const char* label : {"Run", "Keep"})
        if (!WritePackageDescription(scratch / ("packages/" + std::string(label) + ".trovu"),
                                     {label, "1.0", server.Url("/f/signed.xml")}, server.Url("/f/update.sh"),
                                     std::string(label) == "Run" ? "run" : ""))
            return Fail("cannot write the description files");

    const std::string loadAtStart = LoadAverage();
    Figures figures;
    Rounds rounds("bench_update_digest", kRounds, 1);
    const bool ran = rounds.Run(figures, [&](int, Figures& f) { return Round(scratch, server, f); });
    if (!ran) return false;

    ReportTable table(
        "An update of 64 MB whose version file names its SHA-256, from a loopback server, the engine "
        "pumped every 10 ms / 50 ms (" +
        rounds.Counted() + ")");
    table.Row("load average (1 / 5 min), at the start", loadAtStart);
    table.Row("load average (1 / 5 min), at the end", LoadAverage());
    table.Row("longest step until it has run, each round (s)", FormatRatios(figures.beforeRun));
    table.Row("longest step until it has been kept, each round (s)", FormatRatios(figures.beforeKept));
    table.Row("longest step until it has run (goal < 0.1 s)", FormatMinAndMedian(figures.beforeRun));
    table.Row("longest step until it has been kept (goal < 0.1 s)", FormatMinAndMedian(figures.beforeKept));
    table.Print();
    std::printf("longest window step while a 64 MB update is checked: before it runs %s, before it is kept %s\n",
                FormatSeconds(Median(figures.beforeRun)).c_str(), FormatSeconds(Median(figures.beforeKept)).c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
