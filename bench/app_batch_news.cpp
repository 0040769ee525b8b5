// A batch of thousands of failed downloads, and a check of thousands of failed packages, as the window is told of
// them, in the updater's window run in this process, offscreen, on 10,000 packages: one package stays busy while
// 10,000 failures come (5,000 reasons told once each, the rest five shared ones), then 2,000 stored downloads and the
// batch's end; then a check whose 10,000 packages fail. Timed, in milliseconds, on the window's thread:
//  - each failure told (TellFile: the batch's count and the status bar's names fitted again);
//  - the batch's end, which opens its notices (the stored downloads' list in the grid's order, and the failures'
//    list, laid out);
//  - the failures' notice slid in to its full size (its list laid out again);
//  - the status bar fitted again at a new width;
//  - each failed check told (TellCheckFailed: the check's count fitted again), the tick that ends the check, and the
//    status bar fitted again at a new width.
// Each figure gives the slowest and the median. The goal is none above 50 ms, whatever the number of failures: the
// fitting costs what the status bar and the notice's box hold.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/TrovixStart.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "components/NoticePopUp.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/vcl/Forms.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailures = 10000;
constexpr int kPackages = 10000;
constexpr int kStored = 2000;

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_batch_news: %s\n", why.c_str());
    return false;
}

std::string Figures(const std::vector<double>& ms) {
    return "slowest " + FormatNumber(*std::max_element(ms.begin(), ms.end()), 1) + ", median " +
           FormatNumber(Median(ms), 1);
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    const fs::path folder = fs::path(updater.packages) / "atlas";
    fs::create_directories(folder);
    if (std::FILE* f = std::fopen((folder / "p.trovu").c_str(), "wb")) {
        std::fputs("<?xml version=\"1.0\"?>\n<root><Local><Label>Atlas</Label><Version>1.0</Version></Local></root>\n",
                   f);
        std::fclose(f);
    }
    // "Package 0" to "Package 9999", the packages the failures and the stored downloads name.
    if (WritePackages(updater.packages, kPackages, [](int) { return std::string(); }) < 0)
        return Fail("the packages could not be written");
    LetPackagesSettle();
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm) return Fail("the window did not start");
    MainForm->Show();
    // The rescan at start reads the packages in steps of the timers, and the rows come after it.
    Stopwatch limit;
    while ((MainForm->Manager->GetPassKind() != KxPassKind::None || MainForm->RowFillNext >= 0 ||
            MainForm->Manager->GetEntryCount() != kPackages + 1) &&
           limit.Seconds() < 120)
        Application->ProcessMessages();
    if (MainForm->Manager->GetEntryCount() != kPackages + 1) return Fail("the packages were not found");
    const int firstWidth = MainForm->Width();
    // Atlas still downloading: what comes is a batch's.
    KxUpdateEntry* atlas = MainForm->Manager->FindEntryByLabel("Atlas");
    if (!atlas) return Fail("Atlas was not found");
    atlas->SetLastDownloadType(0);
    atlas->SetUpdateDownloadState(true, false);

    const std::string shared[] = {"SHA-256 did not match; the file was removed.", "The server answered 404 Not Found.",
                                  "The connection was reset.", "The folder is full.",
                                  "Something else took the update's place in the folder."};
    std::vector<double> told;
    told.reserve(kFailures);
    for (int i = 0; i < kFailures; ++i) {
        const std::string why =
            i % 2 ? shared[i % 5] : "The download ended after " + std::to_string(i) + " of 20,000 bytes.";
        const FileNews news{"Download FAILED:", "Package " + std::to_string(i), "/home/ann/Downloads", why, true, true};
        told.push_back(Milliseconds([&] { MainForm->TellFile(news); }));
    }
    // Stored in the order opposite to the grid's.
    for (int i = kStored - 1; i >= 0; --i)
        MainForm->TellFile({"Download Complete:", "Package " + std::to_string(i),
                            "/home/ann/Downloads/package_" + std::to_string(i) + "_v2_d.zip",
                            "Not verified (no SHA-256 given).", false, true});
    atlas->SetUpdateDownloadState(false, true);
    const double end = Milliseconds([] { MainForm->UpdateBanner(); });
    const auto& notices = MainForm->NoticePopUpNewUpdate->Notices();
    if (notices.size() != 2) return Fail("the batch's end did not open two notices");
    TfrmNoticePopUp* failures = notices.back();
    const double slid = Milliseconds([&] {
        for (int tick = 0; failures->tmrScroll->Enabled() && tick < 100; ++tick)
            failures->tmrScrollTimer(failures->tmrScroll);
    });
    std::vector<double> resized;
    for (const int width : {700, 900, 1200, 700, 4000})
        resized.push_back(Milliseconds([&] {
            MainForm->SetBounds(MainForm->Left(), MainForm->Top(), width, MainForm->Height());
            MainForm->FitStatusFile();
        }));

    MainForm->NoticePopUpNewUpdate->ClosePopUps();

    // A check of every package, each of which fails, in the window's first width; the timers held, so that its end
    // comes at the tick timed.
    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), firstWidth, MainForm->Height());
    MainForm->CheckUpdatesNow(true);
    MainForm->StopTimers();
    std::vector<double> checks;
    checks.reserve(kFailures);
    for (int i = 0; i < kFailures; ++i) {
        const FileNews news{"Version check FAILED:",
                            "Package " + std::to_string(i),
                            "http://127.0.0.1:9/package" + std::to_string(i) + ".xml",
                            i % 2 ? "Nothing answered at 127.0.0.1 port 9." : "The server answered 404 Not Found.",
                            true,
                            false};
        checks.push_back(Milliseconds([&] { MainForm->TellCheckFailed(news); }));
    }
    Stopwatch passLimit;
    while (MainForm->Manager->GetPassKind() != KxPassKind::None && passLimit.Seconds() < 60) MainForm->ContinuePasses();
    if (MainForm->Manager->GetPassKind() != KxPassKind::None) return Fail("the check did not end");
    const double checkEnd = Milliseconds([] { MainForm->TimerUpdateProgressTimer(nullptr); });
    if (MainForm->StatusBar->SimpleText().rfind("Version check FAILED for " + std::to_string(kFailures), 0) != 0)
        return Fail("the check's failures are not counted: " + MainForm->StatusBar->SimpleText());
    std::vector<double> checkResized;
    for (const int width : {700, 900, 1200, 700, 4000})
        checkResized.push_back(Milliseconds([&] {
            MainForm->SetBounds(MainForm->Left(), MainForm->Top(), width, MainForm->Height());
            MainForm->FitStatusFile();
        }));

    ReportTable table("A batch of " + std::to_string(kFailures) + " failed downloads and " + std::to_string(kStored) +
                      " stored ones, then a check of " + std::to_string(kFailures) + " failed packages, among " +
                      std::to_string(kPackages) + " packages: the window's thread, in ms (goal: none above 50)");
    table.Row("each failure told", Figures(told));
    table.Row("the batch's end, its two notices opened", FormatNumber(end, 1));
    table.Row("the failures' notice slid in", FormatNumber(slid, 1));
    table.Row("the status bar fitted to a new width", Figures(resized));
    table.Row("each failed check told", Figures(checks));
    table.Row("the tick that ends the check", FormatNumber(checkEnd, 1));
    table.Row("the check's count fitted to a new width", Figures(checkResized));
    MainForm->CloseImmediately();
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
