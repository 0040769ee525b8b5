// Discovery: how long a rescan takes to find the description files in a large folder tree, next to `find`
// on the same tree, and how fast the found entries are loaded.
//
// The tree (about 20,000 folders, 2,000 description files) is generated in a scratch folder and removed
// afterwards. Each figure is the median of a few runs, alternating so that both tools see the same caches.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/CountingBridge.h"
#include "bench/support/Measure.h"
#include "bench/support/Packages.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "engine/KxUpdateManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;
// Folders per level: 20 + 200 + 2,000 + 18,000 = 20,220 folders. Every third-level folder holds one
// description file and one unrelated file; the fourth level is leaf folders, as a program's data folders are.
constexpr int kFanOut[] = {20, 10, 10, 9};
constexpr int kDescriptionLevel = 3;
constexpr auto kChildBound = std::chrono::seconds(60);

struct Tree {
    long folders = 0;
    long descriptions = 0;
};

bool BuildLevel(const fs::path& folder, int level, Tree& tree) {
    if (level == kDescriptionLevel) {
        const long n = tree.descriptions++;
        // Some files carry an upper-case extension: the scan, like find -iname, matches regardless of case.
        const std::string name = "package" + std::to_string(n) + (n % 8 == 0 ? ".TROVU" : ".trovu");
        if (!WritePackageDescription((folder / name).string(), {"Package " + std::to_string(n), "1.0", "n/a"}))
            return false;
        std::FILE* other = std::fopen((folder / "readme.txt").c_str(), "w");
        if (!other) return false;
        std::fclose(other);
    }
    if (level == static_cast<int>(std::size(kFanOut))) return true;
    for (int i = 0; i < kFanOut[level]; ++i) {
        const fs::path child = folder / ((level % 2 ? "sub" : "app") + std::to_string(i));
        std::error_code ec;
        if (!fs::create_directory(child, ec)) return false;
        ++tree.folders;
        if (!BuildLevel(child, level + 1, tree)) return false;
    }
    return true;
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_discovery: %s\n", why.c_str());
    return false;
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    const std::string root = scratch / "tree";
    Tree tree;
    std::error_code ec;
    if (!fs::create_directory(root, ec) || !BuildLevel(root, 0, tree)) return Fail("cannot build the folder tree");

    CountingBridge bridge;
    KxUpdateManager manager;
    manager.ResetSearchFolders();
    manager.AddSearchFolders(root);

    std::vector<double> findTimes, scanTimes, redirectTimes, loadTimes, duplicateTimes;
    for (int run = 0; run < kRuns; ++run) {
        const ChildResult find = RunChild({"find", root, "-iname", "*.trovu"}, kChildBound);
        if (DescribeFailure(find) != "ok") return Fail("find " + DescribeFailure(find));
        if (find.stdoutLines != tree.descriptions)
            return Fail("find listed " + std::to_string(find.stdoutLines) + " files");
        findTimes.push_back(find.seconds);

        Stopwatch scan;
        manager.Rescan();
        scanTimes.push_back(scan.Seconds());
        if (manager.GetEntryCount() != tree.descriptions)
            return Fail("Rescan found " + std::to_string(manager.GetEntryCount()) + " files");

        // The window looks for redirect files before every rescan: one more walk of the same tree.
        Stopwatch redirects;
        manager.FindAndAddRedirectFileConents();
        redirectTimes.push_back(redirects.Seconds());

        Stopwatch load;
        manager.CheckAll(true);
        loadTimes.push_back(load.Seconds());
        if (manager.GetEntryCount() != tree.descriptions)
            return Fail("only " + std::to_string(manager.GetEntryCount()) + " entries loaded");

        // The window's duplicate removal after every rescan (nothing is a duplicate here: all pairs looked at).
        Stopwatch duplicates;
        manager.MarkDuplicatesForDeletion();
        duplicateTimes.push_back(duplicates.Seconds());
    }
    if (bridge.errorCount() > 0) return Fail("the engine logged errors, first: " + bridge.firstErrors().front());

    const double findTime = Median(findTimes), scanTime = Median(scanTimes), loadTime = Median(loadTimes);
    ReportTable table("Discovery: " + std::to_string(tree.folders) + " folders, " +
                      std::to_string(tree.descriptions) + " description files (median of " +
                      std::to_string(kRuns) + " runs)");
    table.Row("find DIR -iname '*.trovu' (child process)", FormatSeconds(findTime));
    table.Row("Rescan: scan and create entries", FormatSeconds(scanTime));
    table.Row("FindAndAddRedirectFileConents (same tree)", FormatSeconds(Median(redirectTimes)));
    table.Row("CheckAll: load every entry", FormatSeconds(loadTime));
    table.Row("MarkDuplicatesForDeletion", FormatSeconds(Median(duplicateTimes)));
    table.Row("entries loaded per second", loadTime > 0 ? FormatNumber(tree.descriptions / loadTime, 0) : "n/a");
    table.Row("entries found and loaded per second",
              FormatNumber(tree.descriptions / (scanTime + loadTime), 0));
    table.Ratio("Rescan / find", scanTime, findTime);
    table.Ratio("(Rescan + CheckAll) / find", scanTime + loadTime, findTime);
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
