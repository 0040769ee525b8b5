// Installing every update: 250 and 1,000 packages that all need an update, whose update files share one name
// (setup.sh), are installed with "update all" (the window's UpdateAll) from a loopback server in a process of its
// own; each update is downloaded and run. Printed: how long the UpdateAll call takes at each size, and the longest
// step of the window's two timers while the updates download and start. Then 2,000 packages whose updates are stored
// into a download folder ("download to the folder below but do not run"): how long the click takes (goal: under
// 0.1 s on an idle machine), and the longest steps while they download and are named there.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/CountingBridge.h"
#include "bench/support/FileLimit.h"
#include "bench/support/Measure.h"
#include "bench/support/Packages.h"
#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/Table.h"
#include "bench/support/WindowTimers.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {250, 1000};
constexpr auto kBound = std::chrono::seconds(300);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_install_all: %s\n", why.c_str());
    return false;
}

struct InstallRun {
    int packages = 0;
    double updateAll = 0;  // seconds in the UpdateAll call
    TimerRun timers;
    int installed = 0;  // entries whose update was run
};

// Writes the descriptions of `packages` packages into folder, each needing an update named setup.sh to be run, and
// checks them with manager, as the window would; false (told) when that fails.
bool CheckPackages(const ServerProcess& server, const std::string& folder, int packages, KxUpdateManager& manager) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (int i = 0; i < packages; ++i) {
        const std::string n = std::to_string(i);
        if (!WritePackageDescription(folder + "/package" + n + ".trovu",
                                     {"Package " + n, "1.0", server.Url("/v/" + n + ".xml")},
                                     server.Url("/u/" + n + "/setup.sh"), "run"))
            return Fail("cannot write the description files");
    }
    // As the window has them: install programs start off the thread of its timers.
    manager.SetStartInstallsInBackground(true);
    manager.ResetSearchFolders();
    manager.AddSearchFolders(folder);
    manager.Rescan();
    manager.RequestAllVersions(true);
    const TimerRun check = RunWindowTimers(
        manager, [&] { return manager.GetActiveDownloadCount() == 0 && !manager.GetVersionsPending(); }, kBound);
    return check.done || Fail("the check did not finish in time");
}

bool Install(const ScratchFolder& scratch, const ServerProcess& server, int packages, InstallRun& run) {
    CountingBridge bridge;
    KxUpdateManager manager;
    manager.SetUpdateMethod(0);
    if (!CheckPackages(server, scratch / ("packages-" + std::to_string(packages)), packages, manager)) return false;

    run.packages = packages;
    Stopwatch clock;
    manager.UpdateAll(true, kSourceNormal);
    run.updateAll = clock.Seconds();
    run.timers = RunWindowTimers(
        manager, [&] { return manager.GetActiveDownloadCount() == 0 && manager.GetUnfinishedInstallStarts() == 0; },
        kBound);
    if (!run.timers.done) return Fail("the updates did not finish in time");
    for (int i = 0; i < manager.GetEntryCount(); ++i)
        run.installed += manager.GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate;
    if (run.installed != packages)
        return Fail(std::to_string(packages - run.installed) + " updates did not run; first error: " +
                    (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front()));
    return true;
}

constexpr int kStored = 2000;

struct StoreRun {
    double updateAll = 0;  // seconds in the UpdateAll call
    TimerRun timers;
    int stored = 0;  // entries whose update was stored
    int files = 0;   // files in the download folder then
};

bool StoreAll(const ScratchFolder& scratch, const ServerProcess& server, StoreRun& run) {
    const std::string downloads = scratch / "downloads-stored";
    std::error_code ec;
    fs::create_directories(downloads, ec);
    CountingBridge bridge;
    KxUpdateManager manager;
    manager.SetDownloadFolderOptions(downloads, false, false, false);
    manager.SetUpdateMethod(kMethodFolderOnly);
    if (!CheckPackages(server, scratch / "packages-stored", kStored, manager)) return false;

    Stopwatch clock;
    manager.UpdateAll(true, kSourceNormal);
    run.updateAll = clock.Seconds();
    run.timers = RunWindowTimers(
        manager,
        [&] {
            return manager.GetActiveDownloadCount() == 0 && manager.GetUnfinishedKeeps() == 0 &&
                   manager.GetUnfinishedDigests() == 0;
        },
        kBound);
    if (!run.timers.done) return Fail("the stored updates did not finish in time");
    for (int i = 0; i < manager.GetEntryCount(); ++i)
        run.stored += manager.GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusGotUpdateFile;
    for (const auto& item : fs::directory_iterator(downloads, ec)) run.files += item.is_regular_file() ? 1 : 0;
    if (run.stored != kStored)
        return Fail(std::to_string(kStored - run.stored) + " updates were not stored; first error: " +
                    (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front()));
    return true;
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    // Before anything starts a thread: the server is a forked process.
    ServerProcess server("2.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    RaiseOpenFileLimit(4096);
    ReportTable table(
        "Update all: every package needs an update named setup.sh, downloaded from a loopback server "
        "and run; the engine pumped every 10 ms / 50 ms");
    InstallRun runs[2];
    for (size_t i = 0; i < 2; ++i) {
        if (!Install(scratch, server, kSizes[i], runs[i])) return false;
        const std::string n = std::to_string(kSizes[i]);
        table.Row("UpdateAll call, " + n + " packages", FormatSeconds(runs[i].updateAll));
        table.Row("longest pump step while " + n + " install (10 ms timer)", FormatSeconds(runs[i].timers.longestPump));
        table.Row("longest tick while " + n + " install (goal <= 0.05 s)", FormatSeconds(runs[i].timers.longestTick));
        table.Row("updates run, " + n + " packages", std::to_string(runs[i].installed));
    }
    table.Ratio("UpdateAll of 1,000 / UpdateAll of 250 (linear: about 4)", runs[1].updateAll, runs[0].updateAll);
    StoreRun stored;
    if (!StoreAll(scratch, server, stored)) return false;
    table.Row("UpdateAll call, 2,000 packages stored (goal < 0.1 s idle; load " + LoadAverage() + ")",
              FormatSeconds(stored.updateAll));
    table.Row("longest pump step while 2,000 are stored (10 ms timer)", FormatSeconds(stored.timers.longestPump));
    table.Row("longest tick while 2,000 are stored (goal <= 0.05 s)", FormatSeconds(stored.timers.longestTick));
    table.Row("updates stored, files in the download folder",
              std::to_string(stored.stored) + ", " + std::to_string(stored.files));
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
