// Peak memory: the updater's peak resident size while it checks 10,000 packages, next to the bytes their
// description files take on disk. The program runs as `trovix -check -nothingexit` on the offscreen display
// against a loopback server that answers every package with its installed version, so every package is up
// to date and the program quits as soon as the check has settled. The same start without any package gives the
// program's own floor, beside which the part the packages cost is shown too.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/support/ChildRun.h"
#include "bench/support/FileLimit.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "bench/support/VersionServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPackages = 10000;
constexpr auto kEmptyBound = std::chrono::seconds(60);
// Generous: a check of this many packages takes well under a minute on a quiet machine.
constexpr auto kChildBound = std::chrono::seconds(1800);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_memory: %s\n", why.c_str());
    return false;
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    UpdaterFolders updater;
    if (!PrepareUpdater(scratch, updater)) return Fail("the updater is not built (build/trovix)");
    VersionServer server("1.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    const long bytes = WritePackages(updater.packages, kPackages,
                                     [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); });
    if (bytes < 0) return Fail("cannot write the packages");
    // The child inherits the limit: its transfers and this process's server sockets run at once.
    const FileLimit limit = RaiseOpenFileLimit(4 * kPackages);

    // The program's own floor first: the same start with no package at all.
    std::error_code ec;
    fs::rename(updater.packages, updater.packages + ".aside", ec);
    fs::create_directories(updater.packages, ec);
    const ChildResult empty = RunChild({updater.program, "-check", "-nothingexit"}, kEmptyBound);
    fs::remove_all(updater.packages, ec);
    fs::rename(updater.packages + ".aside", updater.packages, ec);
    if (ec) return Fail("cannot put the packages back");
    if (DescribeFailure(empty) != "ok") return Fail("trovix without packages " + DescribeFailure(empty));

    const ChildResult run = RunChild({updater.program, "-check", "-nothingexit"}, kChildBound);
    if (run.timedOut)
        std::fprintf(stderr, "bench_app_memory: trovix did not settle in %lld s; peak until then: %s (sampled %s)\n",
                     static_cast<long long>(kChildBound.count()), FormatMiB(run.maxRssKb).c_str(),
                     FormatMiB(run.peakRssKb).c_str());
    if (DescribeFailure(run) != "ok") return Fail("trovix " + DescribeFailure(run));
    // Every figure is printed all the same; a check that left packages unasked fails the benchmark at the end.
    // The server counts a request once its answer is written; the last answers can be counted a moment after the
    // program already had them and quit.
    const auto countDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.RequestCount() < kPackages && std::chrono::steady_clock::now() < countDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool allAsked = server.RequestCount() >= kPackages;

    ReportTable table("Peak memory: trovix -check -nothingexit, " + std::to_string(kPackages) +
                      " packages all up to date, loopback server, offscreen");
    table.Row("description files on disk", FormatMiB(bytes / 1024) + " (" + std::to_string(bytes) + " bytes)");
    table.Row("version files served", std::to_string(server.RequestCount()));
    table.Row("open-file limit (soft)", std::to_string(limit.after));
    table.Row("run time to the quit", FormatSeconds(run.seconds));
    table.Row("peak resident size without packages (ru_maxrss)", FormatMiB(empty.maxRssKb));
    table.Row("peak resident size (ru_maxrss)", FormatMiB(run.maxRssKb));
    table.Row("peak resident size (sampled VmHWM)", FormatMiB(run.peakRssKb));
    table.Ratio("ru_maxrss / description bytes (goal <= 20)", run.maxRssKb * 1024.0, static_cast<double>(bytes));
    table.Ratio("(ru_maxrss - without packages) / description bytes", (run.maxRssKb - empty.maxRssKb) * 1024.0,
                static_cast<double>(bytes));
    table.Print();
    if (!allAsked) return Fail("only " + std::to_string(server.RequestCount()) + " version files were asked for");
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
