// The digest of a large update: an update of 64 MB (the most an update may be) whose version file names its SHA-256,
// downloaded from a loopback server in a process of its own while the window's two timers run, once to be run (a
// shell script that ends at its first line, the rest of it padding) and once with no install action, to be kept in
// the download folder. Each round checks both with a manager of its own, after one round that is not counted (it
// fills the file caches). Measured: the longest step of the window's thread from the click (UpdateNow, itself a
// step) until the update has run, and until it has been kept, told apart by what the engine was doing as the step
// began or ended (a step that hands the file on counts for both):
//   the download  the transfer under way and no digest in flight: the pumps that read the file, the click;
//   the digest    the digest in flight, from the step that hands the file to the digest thread to the one that
//                 takes its answer and runs or keeps the update.
// Beside each longest step the table gives the CPU time the window's thread spent in it: on a busy machine a step
// far longer than its CPU time waited for a core. The figures are the medians of the rounds; the last two lines give
// them as the goal reads them (below 0.1 s), the download's first, the digest's last.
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

// What the engine is doing during a step of the window's thread.
enum Phase { kOther = 0, kDownload = 1, kDigest = 2 };

Phase PhaseOf(const KxUpdateManager& manager) {
    if (manager.GetUnfinishedDigests() > 0) return kDigest;
    return manager.GetActiveDownloadCount() > 0 ? kDownload : kOther;
}

// The longest step of each round, in seconds, and the CPU time the window's thread spent in it.
struct Steps {
    std::vector<double> download, downloadCpu;
    std::vector<double> digest, digestCpu;
    std::vector<double> any;  // every step from the click on, whatever the engine did
};

struct Figures {
    Steps beforeRun;   // until the update has run
    Steps beforeKept;  // until it has been kept
};

// The longest steps of the window's thread from the click on `entry` until `over` holds: the click and each step of
// the two timers; "" when they were added to `steps`, or what failed.
std::string LongestSteps(KxUpdateManager& manager, KxUpdateEntry& entry, const std::function<bool()>& over,
                         Steps& steps) {
    const StepClock clock;
    entry.UpdateNow(kSourceNormal);
    const StepTime click = clock.Stop();
    // The click queues the transfer, which is what it costs.
    const Phase clickedInto = PhaseOf(manager);
    const TimerRun timers = RunWindowTimers(manager, over, kBound, [&] { return static_cast<int>(PhaseOf(manager)); });
    if (!timers.done) return entry.GetLocalLabel() + " did not end within " + std::to_string(kBound.count()) + " s";
    // A phase no step saw would print a figure of nothing.
    if (clickedInto != kDownload) return "the click on " + entry.GetLocalLabel() + " started no transfer";
    const StepTime digest = timers.LongestIn(kDigest);
    if (digest.seconds <= 0) return "no step of " + entry.GetLocalLabel() + " saw its digest in flight";
    const StepTime pumped = timers.LongestIn(kDownload);
    const StepTime download = click.seconds > pumped.seconds ? click : pumped;
    steps.download.push_back(download.seconds);
    steps.downloadCpu.push_back(download.cpuSeconds);
    steps.digest.push_back(digest.seconds);
    steps.digestCpu.push_back(digest.cpuSeconds);
    steps.any.push_back(std::max({click.seconds, timers.longestPump, timers.longestTick}));
    return "";
}

// Steps side by side, in milliseconds: most take a few.
std::string FormatMilliseconds(const std::vector<double>& seconds) {
    std::string text;
    for (const double s : seconds) text += (text.empty() ? "" : " ") + FormatNumber(s * 1000, 1);
    return text;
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

        failure = LongestSteps(
            manager, *run,
            [&] {
                const int status = run->GetStatusCode();
                return (status == KxUpdateEntry::StatusExecutedUpdate || status == KxUpdateEntry::StatusUpdateFailed) &&
                       manager.GetUnfinishedInstallStarts() == 0;
            },
            figures.beforeRun);
        if (failure.empty() && run->GetStatusCode() != KxUpdateEntry::StatusExecutedUpdate)
            failure = failed("the update did not run");
        if (!failure.empty()) return failure;

        failure = LongestSteps(
            manager, *keep,
            [&] {
                const int status = keep->GetStatusCode();
                return status == KxUpdateEntry::StatusGotUpdateFile || status == KxUpdateEntry::StatusGetUpdateFailed;
            },
            figures.beforeKept);
        if (failure.empty() && keep->GetStatusCode() != KxUpdateEntry::StatusGotUpdateFile)
            failure = failed("the update was not kept");
        if (!failure.empty()) return failure;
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
    for (const auto& [until, steps] : {std::pair<const char*, const Steps&>{"it has run", figures.beforeRun},
                                       std::pair<const char*, const Steps&>{"it has been kept", figures.beforeKept}}) {
        const std::string longest = std::string("longest step until ") + until;
        table.Row(longest + " while it downloads, each round (ms)", FormatMilliseconds(steps.download));
        table.Row("  of it on the CPU (ms)", FormatMilliseconds(steps.downloadCpu));
        table.Row(longest + " while its digest is in flight, each round (ms)", FormatMilliseconds(steps.digest));
        table.Row("  of it on the CPU (ms)", FormatMilliseconds(steps.digestCpu));
        table.Row(longest + " of any kind, each round (ms)", FormatMilliseconds(steps.any));
        table.Row(longest + " while it downloads (goal < 0.1 s)", FormatMinAndMedian(steps.download));
        table.Row(longest + " while its digest is in flight (goal < 0.1 s)", FormatMinAndMedian(steps.digest));
    }
    table.Print();
    std::printf("longest window step while a 64 MB update downloads: before it runs %s, before it is kept %s\n",
                FormatSeconds(Median(figures.beforeRun.download)).c_str(),
                FormatSeconds(Median(figures.beforeKept.download)).c_str());
    std::printf("longest window step while a 64 MB update is checked: before it runs %s, before it is kept %s\n",
                FormatSeconds(Median(figures.beforeRun.digest)).c_str(),
                FormatSeconds(Median(figures.beforeKept.digest)).c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
