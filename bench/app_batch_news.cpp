// A batch of thousands of failed downloads as the window is told of them, in the updater's window run in this
// process, offscreen: one package stays busy while 10,000 failures come (5,000 reasons told once each, the rest five
// shared ones), then a stored download and the batch's end. Timed, in milliseconds, on the window's thread:
//  - each failure told (TellFile: the batch's count and the status bar's names fitted again);
//  - the batch's end, which opens its notices (the stored download's and the failures' list, laid out);
//  - the failures' notice slid in to its full size (its list laid out again);
//  - the status bar fitted again at a new width.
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
    LetPackagesSettle();
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm) return Fail("the window did not start");
    MainForm->Show();
    // The rescan at start reads the package in steps of the timers.
    Stopwatch limit;
    while (MainForm->Manager->GetEntryCount() != 1 && limit.Seconds() < 30) Application->ProcessMessages();
    if (MainForm->Manager->GetEntryCount() != 1) return Fail("the package was not found");
    // Atlas still downloading: what comes is a batch's.
    KxUpdateEntry* atlas = MainForm->Manager->GetEntry(0);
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
    MainForm->TellFile({"Download Complete:", "Stored", "/home/ann/Downloads/stored_v2_d.zip", "", false, true});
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

    ReportTable table("A batch of " + std::to_string(kFailures) +
                      " failed downloads: the window's thread, in ms (goal: none above 50)");
    table.Row("each failure told", Figures(told));
    table.Row("the batch's end, its two notices opened", FormatNumber(end, 1));
    table.Row("the failures' notice slid in", FormatNumber(slid, 1));
    table.Row("the status bar fitted to a new width", Figures(resized));
    MainForm->NoticePopUpNewUpdate->ClosePopUps();
    MainForm->CloseImmediately();
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
