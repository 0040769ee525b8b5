// Installing every update: 250 and 1,000 packages that all need an update, whose update files share one name
// (setup.sh), are installed with "update all" (the window's UpdateAll) from a loopback server in a process of its
// own; each update is downloaded and run. Printed: how long the UpdateAll call takes at each size, and the longest
// step of the window's two timers while the updates download and start. Then 2,000 packages whose updates are stored
// into a download folder ("download to the folder below but do not run"): how long the click takes (goal: under
// 0.1 s on an idle machine), the longest steps while they download and are named there, and the whole batch from the
// click to its last name (each name flushed to the disk with its folder); and 10,000 stored so, whose names the keeper
// hands back in waves of thousands: the longest tick, and the most updates told in one tick. Then 1,000 packages
// whose updates are zip archives unpacked by the real unzipinstall, each into a folder of its own, once for each
// method that unpacks: "download to temp directory and run" (method 0) and "download to the folder and run/unpack"
// (method 1, into a download folder chosen in the options, where each archive is named before it is unpacked): the
// longest step of the window's thread (goal: under 0.1 s), the CPU time the thread spent in it (far less than the
// step: it waited), and the longest tick.
//
// TROVIX_BENCH_BEFORE_INSTALL may name another build of this benchmark (an older one, built from this file against
// the older code): the stored batch then also runs in processes of their own, one of each build per round, which goes
// first alternating, each with its own scratch folder and loopback server (`--stored-batch`, which prints the seconds
// to the last name). Printed: the median of each build and the median of the rounds' ratios (goal: no slower, <= 1).
// So does the stored batch of 10,000 (`--stored-wave`, which prints its longest tick and the most updates told in one
// tick): the median and the largest of each build's, and the median of the rounds' ratios of the longest tick.
// So do the two unpacked batches (`--unpack-batch 0` and `--unpack-batch 1`, each of which prints its longest step,
// that step's CPU time and its longest tick), each build's with its own unzipinstall, the one built beside it: the
// median and the largest of each build's longest steps and ticks, and the median of the rounds' ratios.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

// The archive of every unpacked update, at /f/p<n>.zip for package n: a few files of a small program.
constexpr const char* kArchivePath = "/f/p";

// Writes the descriptions of `packages` packages into folder, each needing an update named setup.sh to be run (or,
// `unpacked`, the archive at kArchivePath to be unpacked into app<n> below folder), and checks them with manager, as
// the window would; false (told) when that fails.
bool CheckPackages(const ServerProcess& server, const std::string& folder, int packages, KxUpdateManager& manager,
                   bool unpacked = false) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (int i = 0; i < packages; ++i) {
        const std::string n = std::to_string(i);
        const std::string update = unpacked ? kArchivePath + n + ".zip" : "/u/" + n + "/setup.sh";
        if (!WritePackageDescription(folder + "/package" + n + ".trovu",
                                     {"Package " + n, "1.0", server.Url("/v/" + n + ".xml")}, server.Url(update),
                                     unpacked ? "unzip" : "run", unpacked ? "app" + n : ""))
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
// The stored batch whose keeps come back in waves of thousands: the keeper names all the updates waiting when it comes
// to them in one go and hands them back together.
constexpr int kWave = 10000;

struct StoreRun {
    double updateAll = 0;  // seconds in the UpdateAll call
    double lastName = 0;   // seconds from the click until the last update has its name (and is told)
    TimerRun timers;
    long mostTold = 0;  // the most stored updates told in one tick
    int stored = 0;     // entries whose update was stored
    int files = 0;      // files in the download folder then
};

// "Update all" of `count` packages whose updates are stored into a download folder.
bool StoreAll(const ScratchFolder& scratch, const ServerProcess& server, int count, StoreRun& run) {
    const std::string name = "stored-" + std::to_string(count);
    const std::string downloads = scratch / ("downloads-" + name);
    std::error_code ec;
    fs::create_directories(downloads, ec);
    CountingBridge bridge;
    KxUpdateManager manager;
    manager.SetDownloadFolderOptions(downloads, false, false, false);
    manager.SetUpdateMethod(kMethodFolderOnly);
    if (!CheckPackages(server, scratch / ("packages-" + name), count, manager)) return false;

    long toldBefore = bridge.filesTold();
    Stopwatch clock;
    manager.UpdateAll(true, kSourceNormal);
    run.updateAll = clock.Seconds();
    run.timers = RunWindowTimers(
        manager,
        [&] {
            // Only the ticks tell the stored updates: what came since the last is this tick's.
            run.mostTold = std::max(run.mostTold, bridge.filesTold() - toldBefore);
            toldBefore = bridge.filesTold();
            return manager.GetActiveDownloadCount() == 0 && manager.GetUnfinishedKeeps() == 0 &&
                   manager.GetUnfinishedDigests() == 0;
        },
        kBound);
    run.lastName = clock.Seconds();
    if (!run.timers.done) return Fail("the stored updates did not finish in time");
    for (int i = 0; i < manager.GetEntryCount(); ++i)
        run.stored += manager.GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusGotUpdateFile;
    for (const auto& item : fs::directory_iterator(downloads, ec)) run.files += item.is_regular_file() ? 1 : 0;
    if (run.stored != count)
        return Fail(std::to_string(count - run.stored) + " updates were not stored; first error: " +
                    (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front()));
    return true;
}

constexpr int kUnpacked = 1000;

struct UnpackRun {
    TimerRun timers;
    StepTime longestStep;  // the longest step of either timer, with the CPU time the window's thread spent in it
    int unpacked = 0;      // entries whose archive was unpacked into their folder
};

// The archive every unpacked update carries, made once with zip in folder; "" (told) when that fails.
std::string MakeArchive(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::vector<std::pair<std::string, size_t>> files = {
        {"readme.txt", 2 * 1024}, {"tool.bin", 96 * 1024}, {"data.bin", 160 * 1024}};
    std::vector<std::string> argv{"zip", "-q", "-j", folder + "/update.zip"};
    for (const auto& [name, size] : files) {
        std::string bytes(size, '\0');
        // Not all alike, so that the archive holds as many bytes as an installed program's files would.
        uint32_t seed = static_cast<uint32_t>(size);
        for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        if (!(std::ofstream(folder + "/" + name, std::ios::binary) << bytes))
            return Fail("cannot write the archive's files"), "";
        argv.push_back(folder + "/" + name);
    }
    const ChildResult zip = RunChild(argv, std::chrono::seconds(60));
    if (DescribeFailure(zip) != "ok") return Fail("zip " + DescribeFailure(zip)), "";
    std::ifstream in(folder + "/update.zip", std::ios::binary);
    std::string archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (archive.empty()) Fail("cannot read the archive zip made");
    return archive;
}

// The archive at the address of each package's update.
ServedFiles ArchiveForEachPackage(const std::string& archive) {
    ServedFiles files;
    for (int i = 0; i < kUnpacked; ++i) files[kArchivePath + std::to_string(i) + ".zip"] = archive;
    return files;
}

// The unpacker built beside this benchmark (build/bench/bench_install_all, build/unzipinstall).
std::string UnzipInstallBesideUs() {
    std::error_code ec;
    return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "unzipinstall").string();
}

// "Update all" of kUnpacked packages whose updates are zip archives, each unpacked into app<n> below the packages'
// folder by unzipinstall, with `method`: 0 to the private temporary folder, 1 into a download folder chosen in the
// options.
bool UnpackAll(const ScratchFolder& scratch, const ServerProcess& server, int method, UnpackRun& run) {
    const std::string name = "unpacked-" + std::to_string(method);
    const std::string downloads = scratch / ("downloads-" + name);
    std::error_code ec;
    fs::create_directories(downloads, ec);
    CountingBridge bridge;
    KxUpdateManager manager;
    // As the window has them: its unpacker and the arguments it gives it.
    manager.SetUnzipHelperPath(UnzipInstallBesideUs());
    manager.SetUnzipHelperArgs("-qq -o");
    if (method == kMethodFolderAndRun) manager.SetDownloadFolderOptions(downloads, false, false, false);
    manager.SetUpdateMethod(method);
    if (!CheckPackages(server, scratch / ("packages-" + name), kUnpacked, manager, true)) return false;

    manager.UpdateAll(true, kSourceNormal);
    // Every step counts for one phase: the longest of either timer, with its CPU time.
    run.timers = RunWindowTimers(
        manager,
        [&] {
            return manager.GetActiveDownloadCount() == 0 && manager.GetUnfinishedKeeps() == 0 &&
                   manager.GetUnfinishedDigests() == 0 && manager.GetUnfinishedInstallStarts() == 0 &&
                   manager.GetWatchedInstallCount() == 0;
        },
        kBound, [] { return 0; });
    if (!run.timers.done) return Fail("the unpacked updates did not finish in time");
    run.longestStep = run.timers.LongestIn(0);
    for (int i = 0; i < manager.GetEntryCount(); ++i) {
        const KxUpdateEntry* entry = manager.GetEntry(i);
        run.unpacked +=
            entry->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate &&
            fs::exists(fs::path(entry->GetPackageDirectory()) / entry->GetLocalInstallDirectory() / "tool.bin");
    }
    if (run.unpacked != kUnpacked)
        return Fail(std::to_string(kUnpacked - run.unpacked) + " updates were not unpacked; first error: " +
                    (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front()));
    return true;
}

const char* MethodName(int method) {
    return method == kMethodTempAndRun ? "method 0, temp folder" : "method 1, chosen folder";
}

constexpr int kStoreRounds = 5;
constexpr auto kStoreBound = std::chrono::seconds(600);

// `--stored-batch` (kStored) and `--stored-wave` (kWave): the stored batch of `count` alone, in a process of its own;
// prints the seconds to the last name, or for the wave its longest tick, in seconds, and the most updates told in one
// tick.
int StoredBatch(int count) {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder"), 1;
    PrepareBenchEnvironment(scratch);
    ServerProcess server("2.0");
    if (!server.ok()) return Fail("the loopback server did not start"), 1;
    RaiseOpenFileLimit(4096);
    StoreRun run;
    if (!StoreAll(scratch, server, count, run)) return 1;
    if (count == kWave)
        std::printf("%.6f %ld\n", run.timers.longestTick, run.mostTold);
    else
        std::printf("%.6f\n", run.lastName);
    return 0;
}

// `--unpack-batch <method>`: one unpacked batch alone, in a process of its own; prints its longest step, that step's
// CPU time and its longest tick, in seconds.
int UnpackBatch(int method) {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder"), 1;
    PrepareBenchEnvironment(scratch);
    const std::string archive = MakeArchive(scratch / "archive");
    if (archive.empty()) return 1;
    ServerProcess server("2.0", ArchiveForEachPackage(archive));
    if (!server.ok()) return Fail("the loopback server did not start"), 1;
    RaiseOpenFileLimit(4096);
    UnpackRun run;
    if (!UnpackAll(scratch, server, method, run)) return 1;
    std::printf("%.6f %.6f %.6f\n", run.longestStep.seconds, run.longestStep.cpuSeconds, run.timers.longestTick);
    return 0;
}

// Runs one batch in a process of its own (`argv`) and adds each number its first line prints to its own samples, in
// order; "" or what failed, said of `what` ("the stored batch (this build)").
std::string BatchRound(const std::vector<std::string>& argv, const std::string& what,
                       const std::vector<std::vector<double>*>& samples) {
    const ChildResult child = RunChild(argv, kStoreBound);
    if (DescribeFailure(child) != "ok") return what + " " + DescribeFailure(child);
    std::istringstream line(child.firstLine);
    std::vector<double> numbers(samples.size());
    for (double& number : numbers)
        if (!(line >> number)) return what + " printed \"" + child.firstLine + "\"";
    for (size_t i = 0; i < samples.size(); ++i) samples[i]->push_back(numbers[i]);
    return "";
}

// "" or what failed; the seconds to the last name go to `seconds`.
std::string StoredBatchRound(const std::string& program, const std::string& who, std::vector<double>& seconds) {
    return BatchRound({program, "--stored-batch"}, "the stored batch (" + who + ")", {&seconds});
}

// One round of a comparison: `side(mine)` for this build and for the build TROVIX_BENCH_BEFORE_INSTALL names, the one
// that goes first alternating from round to round; what failed first, or "".
template <class Side>
std::string ByTurns(int round, const Side& side) {
    std::string failure;
    for (const bool mine : {round % 2 == 0, round % 2 == 1})
        if (failure.empty()) failure = side(mine);
    return failure;
}

// What a comparison's title says of its rounds and of the machine's load, `load` being the load as it began.
std::string ByTurnsCounted(const Rounds& rounds, const std::string& load) {
    return rounds.Counted() + "; \"before\": the build TROVIX_BENCH_BEFORE_INSTALL names; load " + load + " before, " +
           LoadAverage() + " after";
}

// The samples of a comparison, of each build.
template <class Samples>
struct BothBuilds {
    Samples now, before;
};

// The rounds of a comparison, `kind` naming them: in each, `round(program, who, samples)` runs one batch of this build
// (`self`) and of the one TROVIX_BENCH_BEFORE_INSTALL names (`before`), by turns (ByTurns). What the table's title says
// of the rounds (ByTurnsCounted), or "" when none ran through.
template <class Samples, class Round>
std::string CompareByTurns(const std::string& kind, const std::string& self, const std::string& before,
                           BothBuilds<Samples>& figures, const Round& round) {
    const std::string load = LoadAverage();
    Rounds rounds("bench_install_all", BenchRuns(kStoreRounds), 0, kind);
    const bool ran = rounds.Run(figures, [&](int index, BothBuilds<Samples>& f) {
        return ByTurns(index, [&](bool mine) {
            return mine ? round(self, "this build", f.now)
                        : round(before, "the build TROVIX_BENCH_BEFORE_INSTALL names", f.before);
        });
    });
    return ran ? ByTurnsCounted(rounds, load) : "";
}

// The stored batch of this build and of the build TROVIX_BENCH_BEFORE_INSTALL names, side by side; false when no
// round ran through.
bool CompareStoredBatch(const std::string& self, const std::string& before) {
    BothBuilds<std::vector<double>> figures;
    const std::string counted = CompareByTurns("stored batch round", self, before, figures, StoredBatchRound);
    if (counted.empty()) return false;
    ReportTable table(
        "2,000 updates stored into a download folder, from the click to the last name, each build in "
        "processes of its own by turns (" +
        counted + ")");
    table.Row("trovix: click to the last name", FormatMinAndMedian(figures.now));
    table.Row("before: click to the last name", FormatMinAndMedian(figures.before));
    table.Row("trovix / before, each round", FormatRatios(PairRatios(figures.now, figures.before)));
    table.Ratio("trovix / before, median of the rounds (goal: no slower, <= 1)",
                Median(PairRatios(figures.now, figures.before)), 1);
    table.Print();
    return true;
}

// The figures of one build's stored batch of kWave, a sample per round.
struct WaveFigures {
    std::vector<double> tick, told;
};

// "" or what failed; the figures go to `figures`.
std::string StoredWaveRound(const std::string& program, const std::string& who, WaveFigures& figures) {
    return BatchRound({program, "--stored-wave"}, "the stored batch of 10,000 (" + who + ")",
                      {&figures.tick, &figures.told});
}

// The figures of one build's unpacked batches of one method, a sample per round.
struct UnpackFigures {
    std::vector<double> step, stepCpu, tick;
};

// "" or what failed; the figures go to `figures`.
std::string UnpackBatchRound(const std::string& program, const std::string& who, int method, UnpackFigures& figures) {
    return BatchRound({program, "--unpack-batch", std::to_string(method)},
                      std::string("the unpacked batch (") + MethodName(method) + ", " + who + ")",
                      {&figures.step, &figures.stepCpu, &figures.tick});
}

double Maximum(const std::vector<double>& samples) {
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

std::string FormatMedianAndMax(const std::vector<double>& seconds) {
    return "median " + FormatSeconds(Median(seconds)) + ", max " + FormatSeconds(Maximum(seconds));
}

// The stored batch of kWave of this build and of the build TROVIX_BENCH_BEFORE_INSTALL names, by turns; false when no
// round ran through.
bool CompareStoredWave(const std::string& self, const std::string& before) {
    BothBuilds<WaveFigures> figures;
    const std::string counted = CompareByTurns("stored batch of 10,000 round", self, before, figures, StoredWaveRound);
    if (counted.empty()) return false;
    ReportTable table(
        "10,000 updates stored into a download folder, the window's longest tick while they download and are named, "
        "each build in processes of its own by turns (" +
        counted + ")");
    for (const bool mine : {true, false}) {
        const WaveFigures& own = mine ? figures.now : figures.before;
        const std::string who = mine ? "trovix: " : "before: ";
        table.Row(who + "longest tick (goal <= 0.05 s)", FormatMedianAndMax(own.tick));
        table.Row(who + "most updates told in one tick",
                  "median " + FormatNumber(Median(own.told), 0) + ", max " + FormatNumber(Maximum(own.told), 0));
    }
    table.Row("trovix / before, longest tick each round",
              FormatRatios(PairRatios(figures.now.tick, figures.before.tick)));
    table.Ratio("trovix / before, longest tick, median of the rounds",
                Median(PairRatios(figures.now.tick, figures.before.tick)), 1);
    table.Print();
    return true;
}

// The unpacked batches of this build and of the build TROVIX_BENCH_BEFORE_INSTALL names, by turns: in each round each
// build runs each method, the build that goes first alternating; false when no round ran through.
bool CompareUnpacks(const std::string& self, const std::string& before) {
    struct Figures {
        UnpackFigures now[2], before[2];  // by method
    } figures;
    const std::string load = LoadAverage();
    Rounds rounds("bench_install_all", BenchRuns(kStoreRounds), 0, "unpacked batch round");
    const bool ran = rounds.Run(figures, [&](int round, Figures& f) {
        std::string failure;
        for (const int method : {kMethodTempAndRun, kMethodFolderAndRun}) {
            if (failure.empty())
                failure = ByTurns(round, [&](bool mine) {
                    return mine ? UnpackBatchRound(self, "this build", method, f.now[method])
                                : UnpackBatchRound(before, "the build TROVIX_BENCH_BEFORE_INSTALL names", method,
                                                   f.before[method]);
                });
        }
        return failure;
    });
    if (!ran) return false;
    ReportTable table(
        "1,000 updates unpacked by unzipinstall, each build in processes of its own by turns, the "
        "window's longest step (its CPU time) and longest tick of each batch (" +
        ByTurnsCounted(rounds, load) + ")");
    for (const int method : {kMethodTempAndRun, kMethodFolderAndRun}) {
        const std::string how = MethodName(method);
        for (const bool mine : {true, false}) {
            const UnpackFigures& own = mine ? figures.now[method] : figures.before[method];
            const std::string who = mine ? "trovix: " : "before: ";
            table.Row(who + "longest step, " + how + " (goal < 0.1 s)",
                      FormatMedianAndMax(own.step) + " (CPU in it: median " + FormatSeconds(Median(own.stepCpu)) + ")");
            table.Row(who + "longest tick, " + how, FormatMedianAndMax(own.tick));
        }
        const UnpackFigures& now = figures.now[method];
        const UnpackFigures& old = figures.before[method];
        table.Row("trovix / before, longest step each round, " + how, FormatRatios(PairRatios(now.step, old.step)));
        table.Ratio("trovix / before, longest step, median of the rounds, " + how,
                    Median(PairRatios(now.step, old.step)), 1);
        table.Ratio("trovix / before, longest tick, median of the rounds, " + how,
                    Median(PairRatios(now.tick, old.tick)), 1);
    }
    table.Print();
    return true;
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    const std::string archive = MakeArchive(scratch / "archive");
    if (archive.empty()) return false;
    // Before anything starts a thread: the server is a forked process.
    ServerProcess server("2.0", ArchiveForEachPackage(archive));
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
    if (!StoreAll(scratch, server, kStored, stored)) return false;
    table.Row("UpdateAll call, 2,000 packages stored (goal < 0.1 s idle; load " + LoadAverage() + ")",
              FormatSeconds(stored.updateAll));
    table.Row("longest pump step while 2,000 are stored (10 ms timer)", FormatSeconds(stored.timers.longestPump));
    table.Row("longest tick while 2,000 are stored (goal <= 0.05 s)", FormatSeconds(stored.timers.longestTick));
    table.Row("click to the last name, 2,000 stored", FormatSeconds(stored.lastName));
    table.Row("updates stored, files in the download folder",
              std::to_string(stored.stored) + ", " + std::to_string(stored.files));
    StoreRun wave;
    if (!StoreAll(scratch, server, kWave, wave)) return false;
    table.Row("longest tick while 10,000 are stored (goal <= 0.05 s)", FormatSeconds(wave.timers.longestTick));
    table.Row("most updates told in one tick, 10,000 stored", std::to_string(wave.mostTold));
    table.Row("updates stored, files in the download folder, 10,000 stored",
              std::to_string(wave.stored) + ", " + std::to_string(wave.files));
    for (const int method : {kMethodTempAndRun, kMethodFolderAndRun}) {
        UnpackRun unpacked;
        if (!UnpackAll(scratch, server, method, unpacked)) return false;
        const std::string how = std::string(MethodName(method)) + ", 1,000 unpacked";
        table.Row("longest step, " + how + " (goal < 0.1 s)", FormatSeconds(unpacked.longestStep.seconds) +
                                                                  " (CPU in it " +
                                                                  FormatSeconds(unpacked.longestStep.cpuSeconds) + ")");
        table.Row("longest tick, " + how, FormatSeconds(unpacked.timers.longestTick));
        table.Row("updates unpacked, " + how, std::to_string(unpacked.unpacked));
    }
    table.Print();
    const char* before = std::getenv("TROVIX_BENCH_BEFORE_INSTALL");
    if (!before || !*before) return true;
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return Fail("cannot find this program");
    if (!fs::exists(before)) return Fail("no benchmark at " + std::string(before));
    const bool storedCompared = CompareStoredBatch(self, before);
    const bool waveCompared = CompareStoredWave(self, before);
    return CompareUnpacks(self, before) && storedCompared && waveCompared;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--stored-batch") return StoredBatch(kStored);
    if (argc > 1 && std::string(argv[1]) == "--stored-wave") return StoredBatch(kWave);
    if (argc > 2 && std::string(argv[1]) == "--unpack-batch") return UnpackBatch(std::atoi(argv[2]) == 1 ? 1 : 0);
    return Run() ? 0 : 1;
}
