// Growth over time: the updater's window, run in this process on the offscreen display, rescans and checks 200
// packages again and again, as a tray program does for weeks, against a loopback server that answers every package
// with its installed version. The resident size after each cycle shows whether anything grows with the cycles
// (the network log, the grid, the entries); the first cycles fill caches and pools and are left out.
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "bench/support/VersionServer.h"
#include "engine/KxUpdateManager.h"
#include "platform/vcl/Forms.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPackages = 200;
constexpr int kCycles = 30;
constexpr int kSettledCycle = 10;
// Generous: one check of 200 packages on the loopback takes well under a second.
constexpr auto kCycleBound = std::chrono::seconds(60);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_cycles: %s\n", why.c_str());
    return false;
}

// Runs the window's loop until the rescan and the check have passed every package and no version is pending any
// more, then a little longer for the window's tick to see the check end.
bool RunUntilSettled() {
    const auto deadline = std::chrono::steady_clock::now() + kCycleBound;
    do {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (std::chrono::steady_clock::now() > deadline) return false;
    } while (MainForm->Manager->GetPassKind() != KxPassKind::None || MainForm->Manager->GetVersionsPending());
    const auto tick = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < tick) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    VersionServer server("1.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    if (WritePackages(updater.packages, kPackages,
                      [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) < 0)
        return Fail("cannot write the packages");
    LetPackagesSettle();

    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm) return Fail("the window did not start");
    std::vector<long> rss;  // KiB after each cycle
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        MainForm->Rescan();
        MainForm->CheckUpdatesNow(false);
        if (!RunUntilSettled()) return Fail("cycle " + std::to_string(cycle + 1) + " did not settle");
        if (MainForm->Manager->GetEntryCount() != kPackages) return Fail("the rescan lost packages");
        // What the allocator holds free is not growth.
        ::malloc_trim(0);
        rss.push_back(CurrentRssKb());
    }
    const int lines = OptionsForm->RichEditHistoryLog->Lines()->Count();
    MainForm->CloseImmediately();

    const long settled = rss[kSettledCycle - 1], last = rss.back();
    ReportTable table("Growth: " + std::to_string(kCycles) + " rescans and checks of " + std::to_string(kPackages) +
                      " packages, all up to date, loopback server, the window in this process, offscreen");
    table.Row("resident size after cycle 1", FormatMiB(rss.front()));
    table.Row("resident size after cycle " + std::to_string(kSettledCycle), FormatMiB(settled));
    table.Row("resident size after cycle " + std::to_string(kCycles), FormatMiB(last));
    table.Row(
        "growth from cycle " + std::to_string(kSettledCycle) + " to " + std::to_string(kCycles) + " (goal <= 3 MiB)",
        FormatMiB(last - settled));
    table.Row("growth per cycle from cycle " + std::to_string(kSettledCycle),
              FormatNumber(static_cast<double>(last - settled) / (kCycles - kSettledCycle), 0) + " KiB");
    table.Row("network log lines at the end", std::to_string(lines));
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
