// Hostile labels: packages whose labels are made to freeze the window (a letter under 500,000 accents, a megabyte of
// one wide character, 333,000 zero-width joiners) beside a plain one, in the updater's window run in this process,
// offscreen. Timed, in milliseconds:
//  - the grid's first paint of the rows of the three, which come with a rescan while it is hidden;
//  - the label's cell of the package grid painted again (InvalidateRect and UpdateWindow);
//  - the status bar painted with the label as its text (as a hint or a message shows it);
//  - the platform alone: DrawText of the whole label, as it is written, in a 200 x 20 cell with an end ellipsis and
//    without one, so a text that reaches the drawing some other way is measured too.
// Each figure after the first gives the first run, the slowest and the median. The goal is no paint above 50 ms.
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
#include "engine/KxUpdateEntry.h"
#include "grid/Gsgrid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace fs = std::filesystem;

namespace {

struct Label {
    const char* what;
    std::string text;
};

std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

std::vector<Label> Labels() {
    return {{"plain label (reference)", "Text Editor 12"},
            {"a letter under 500,000 accents", "a" + Repeat("\u0301", 500000)},
            {"349,000 of one wide character", Repeat("\u4E00", 349000)},
            {"a letter and 333,000 joiners", "a" + Repeat("\u200D", 333000)}};
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_hostile_labels: %s\n", why.c_str());
    return false;
}

std::string Figures(const std::vector<double>& ms) {
    return "first " + FormatNumber(ms.front(), 1) + ", slowest " +
           FormatNumber(*std::max_element(ms.begin(), ms.end()), 1) + ", median " + FormatNumber(Median(ms), 1);
}

void Repaint(HWND window, const RECT* area) {
    InvalidateRect(window, area, TRUE);
    UpdateWindow(window);
}

bool WritePackage(const std::string& packages, std::size_t index, const std::string& label) {
    const fs::path folder = fs::path(packages) / ("p" + std::to_string(index));
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / "p.trovu").c_str(), "wb");
    if (!f) return false;
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><Local><Label>" + label +
                            "</Label><Version>1.0</Version></Local></root>\n";
    const bool written = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
    return std::fclose(f) == 0 && written;
}

bool Run() {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    const std::vector<Label> labels = Labels();
    // The window starts with the plain package and shows; the others come with a rescan, so each is painted for the
    // first time in its own measured paint.
    if (!WritePackage(updater.packages, 0, labels[0].text)) return Fail("cannot write a package");
    LetPackagesSettle();
    const std::string programFolder = fs::path(updater.program).parent_path().string() + "/";
    if (!TrovixBoot(programFolder, {"-nocheck"}) || !MainForm) return Fail("the window did not start");
    MainForm->Show();
    Application->ProcessMessages();
    for (std::size_t i = 1; i < labels.size(); ++i)
        if (!WritePackage(updater.packages, i, labels[i].text)) return Fail("cannot write a package");
    LetPackagesSettle();
    // The grid is hidden meanwhile, so the new rows are first painted when it shows again, timed.
    TGsGrid* grid = MainForm->GsGridUpdates;
    grid->SetVisible(false);
    MainForm->Rescan();
    Stopwatch limit;
    while (grid->GetRowCount() != static_cast<int>(labels.size()) && limit.Seconds() < 30)
        Application->ProcessMessages();
    if (grid->GetRowCount() != static_cast<int>(labels.size())) return Fail("the packages were not all found");
    const double firstPaint = Milliseconds([&] {
        grid->SetVisible(true);
        UpdateWindow(grid->Handle());
    });
    const int runs = BenchRuns(5);

    TBitmap cell;
    cell.SetPixelFormat(pf32bit);
    cell.SetSize(200, 20);
    cell.Canvas()->Font()->SetName("Liberation Sans");
    cell.Canvas()->Font()->SetHeight(-11);

    ReportTable table("Hostile labels: paint times in ms (first, slowest and median of " + std::to_string(runs) +
                      " runs; goal: none above 50)");
    table.Row("the grid shown with the three new rows (their first paint)", FormatNumber(firstPaint, 1));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Label& label = labels[i];
        int row = -1;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (MainForm->GetEntryAtRow(r) && MainForm->GetEntryAtRow(r)->GetLocalLabel() == label.text) row = r;
        if (row < 0) return Fail(std::string("no row for ") + label.what);
        const TRect r = grid->CellRect(4, row);
        const RECT area{r.left, r.top, r.right, r.bottom};
        std::vector<double> gridMs, statusMs, endMs, wholeMs;
        for (int run = 0; run < runs; ++run) {
            gridMs.push_back(Milliseconds([&] { Repaint(grid->Handle(), &area); }));
            statusMs.push_back(Milliseconds([&] {
                MainForm->SetStatusText(label.text);
                Repaint(MainForm->StatusBar->Handle(), nullptr);
            }));
            for (auto [format, ms] : {std::pair{DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, &endMs},
                                      std::pair{DT_SINGLELINE | DT_NOPREFIX, &wholeMs}}) {
                RECT box{0, 0, 200, 20};
                ms->push_back(Milliseconds([&] {
                    DrawTextA(cell.Canvas()->Handle(), label.text.c_str(), static_cast<int>(label.text.size()), &box,
                              format);
                }));
            }
            MainForm->SetStatusText("");
            Repaint(MainForm->StatusBar->Handle(), nullptr);
        }
        table.Row(std::string(label.what) + ": grid cell", Figures(gridMs));
        table.Row(std::string(label.what) + ": status bar", Figures(statusMs));
        table.Row(std::string(label.what) + ": DrawText, end ellipsis", Figures(endMs));
        table.Row(std::string(label.what) + ": DrawText, whole", Figures(wholeMs));
    }
    MainForm->CloseImmediately();
    table.Print();
    return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
