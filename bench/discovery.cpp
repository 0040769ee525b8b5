// Discovery: how long a rescan takes to find the description files in a large folder tree, next to `find`
// on the same tree, and how fast the found entries are loaded.
//
// The tree (about 20,000 folders, 2,000 description files) is generated in a scratch folder and removed
// afterwards. The rescan is the window's whole one: the walk for redirect files, the scan, the loading of every
// description file and the removal of duplicates.
#include <algorithm>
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

constexpr int kRuns = 7;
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

    // The window's whole rescan, step by step as it runs them, against find on the same tree; one pass of
    // each that is not counted fills the caches, then the two alternate.
    std::vector<double> findTimes, fullTimes, redirectTimes, scanTimes, loadTimes, duplicateTimes;
    for (int run = 0; run <= kRuns; ++run) {
        const ChildResult find = RunChild({"find", root, "-iname", "*.trovu"}, kChildBound);
        if (DescribeFailure(find) != "ok") return Fail("find " + DescribeFailure(find));
        if (find.stdoutLines != tree.descriptions)
            return Fail("find listed " + std::to_string(find.stdoutLines) + " files");

        Stopwatch full;
        Stopwatch redirects;
        manager.ResetSearchFolders();
        manager.AddSearchFolders(root);
        manager.FindAndAddRedirectFileConents();
        const double redirectTime = redirects.Seconds();

        Stopwatch scan;
        manager.Rescan();
        const double scanTime = scan.Seconds();
        if (manager.GetEntryCount() != tree.descriptions)
            return Fail("Rescan found " + std::to_string(manager.GetEntryCount()) + " files");

        Stopwatch load;
        manager.CheckAll(true);
        const double loadTime = load.Seconds();
        if (manager.GetEntryCount() != tree.descriptions)
            return Fail("only " + std::to_string(manager.GetEntryCount()) + " entries loaded");

        // Nothing is a duplicate here: all pairs are looked at.
        Stopwatch duplicates;
        manager.MarkDuplicatesForDeletion();
        manager.DeleteMarkedEntries();
        const double duplicateTime = duplicates.Seconds();
        const double fullTime = full.Seconds();
        if (manager.GetEntryCount() != tree.descriptions) return Fail("entries were taken for duplicates");
        if (run == 0) continue;

        findTimes.push_back(find.seconds);
        fullTimes.push_back(fullTime);
        redirectTimes.push_back(redirectTime);
        scanTimes.push_back(scanTime);
        loadTimes.push_back(loadTime);
        duplicateTimes.push_back(duplicateTime);
    }
    if (bridge.errorCount() > 0) return Fail("the engine logged errors, first: " + bridge.firstErrors().front());

    const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double findTime = Median(findTimes), fullTime = Median(fullTimes);
    ReportTable table("Discovery: " + std::to_string(tree.folders) + " folders, " + std::to_string(tree.descriptions) +
                      " description files (" + std::to_string(kRuns) + " alternating runs; medians unless marked)");
    table.Row("find DIR -iname '*.trovu' (child process): min", FormatSeconds(least(findTimes)));
    table.Row("find DIR -iname '*.trovu' (child process)", FormatSeconds(findTime));
    table.Row("full rescan: min", FormatSeconds(least(fullTimes)));
    table.Row("full rescan", FormatSeconds(fullTime));
    table.Row("  FindAndAddRedirectFileConents (the walk)", FormatSeconds(Median(redirectTimes)));
    table.Row("  Rescan: folders added by redirect files, entries", FormatSeconds(Median(scanTimes)));
    table.Row("  CheckAll: load every entry", FormatSeconds(Median(loadTimes)));
    table.Row("  MarkDuplicatesForDeletion, DeleteMarkedEntries", FormatSeconds(Median(duplicateTimes)));
    table.Ratio("full rescan / find, min", least(fullTimes), least(findTimes));
    table.Ratio("full rescan / find, median (goal <= 1.25)", fullTime, findTime);
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
