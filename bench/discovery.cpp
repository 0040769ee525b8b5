// Discovery: how long a rescan takes to find the description files in a large folder tree, next to `find`
// on the same tree, and how fast the found entries are loaded.
//
// The tree (about 20,000 folders, 2,000 description files) is generated in a scratch folder and removed
// afterwards. The rescan is the window's: the manager's rescan pass (the walk with the redirect files on a thread
// of its own, the loading of every description file, the removal of duplicates) in steps as the window's timers
// take them, and the same pass run to its end at once.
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
#include "bench/support/Rounds.h"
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

    // The window's rescan in steps, and the same pass at once, against find on the same tree; one round of each
    // that is not counted fills the caches, then the three alternate.
    KxRescanOptions options;
    options.withRedirectFolders = true;
    struct {
        std::vector<double> find, stepped, whole, steps;
    } times;
    Rounds rounds("bench_discovery", kRuns, 1);
    const bool ran = rounds.Run(times, [&](int, auto& t) {
        const ChildResult find = RunChild({"find", root, "-iname", "*.trovu"}, kChildBound);
        if (DescribeFailure(find) != "ok") return "find " + DescribeFailure(find);
        if (find.stdoutLines != tree.descriptions) return "find listed " + std::to_string(find.stdoutLines) + " files";

        // As the window begins it and its download pump's beats take the steps (back to back here).
        manager.ResetSearchFolders();
        manager.AddSearchFolders(root);
        Stopwatch stepped;
        manager.BeginRescanPass(options);
        int stepCount = 0;
        while (manager.ContinuePass() != KxPassStepResult::RescanEnded) {
            if (++stepCount > 1000000) return std::string("the rescan did not end");
        }
        const double steppedTime = stepped.Seconds();
        if (manager.GetEntryCount() != tree.descriptions)
            return "the rescan in steps kept " + std::to_string(manager.GetEntryCount()) + " entries";

        manager.ResetSearchFolders();
        manager.AddSearchFolders(root);
        Stopwatch whole;
        manager.Rescan(options);
        const double wholeTime = whole.Seconds();
        // Nothing is a duplicate here: all entries stay.
        if (manager.GetEntryCount() != tree.descriptions)
            return "the rescan kept " + std::to_string(manager.GetEntryCount()) + " entries";

        t.find.push_back(find.seconds);
        t.stepped.push_back(steppedTime);
        t.whole.push_back(wholeTime);
        t.steps.push_back(stepCount + 1);
        return std::string();
    });
    if (!ran) return false;
    const auto& [findTimes, steppedTimes, wholeTimes, steps] = times;
    if (bridge.errorCount() > 0) return Fail("the engine logged errors, first: " + bridge.firstErrors().front());

    const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double findTime = Median(findTimes), steppedTime = Median(steppedTimes);
    ReportTable table("Discovery: " + std::to_string(tree.folders) + " folders, " + std::to_string(tree.descriptions) +
                      " description files (alternating runs, " + rounds.Counted() + "; medians unless marked)");
    table.Row("find DIR -iname '*.trovu' (child process): min", FormatSeconds(least(findTimes)));
    table.Row("find DIR -iname '*.trovu' (child process)", FormatSeconds(findTime));
    table.Row("rescan in steps, as the window runs it: min", FormatSeconds(least(steppedTimes)));
    table.Row("rescan in steps, as the window runs it", FormatSeconds(steppedTime));
    table.Row("  steps taken", std::to_string(static_cast<long>(Median(steps))));
    table.Row("the same pass at once (Rescan)", FormatSeconds(Median(wholeTimes)));
    table.Ratio("rescan in steps / find, min", least(steppedTimes), least(findTimes));
    // Each round runs find and the rescan back to back: the median of the rounds' ratios.
    table.Ratio("rescan in steps / find, median of the rounds (goal <= 1.25)",
                Median(PairRatios(steppedTimes, findTimes)), 1);
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
