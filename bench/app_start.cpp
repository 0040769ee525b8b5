// Start-up: how long the updater takes from its start to the first painted main window with 1,000 packages
// and no check, next to a bare Qt program that shows one window with a label (so that it loads fonts too, as
// any window with text must). Both run as child processes on the
// offscreen display and print one line when the painting round that drew their window has ended, then quit;
// the updater does so because the benchmark sets TROVIX_BENCH_FIRST_PAINT=1 (read only for this).
//
// With --bare-window this program is the bare Qt program. The two starts alternate, after one start of each
// that is not counted (it fills the file caches); the minimum and the median of each are printed.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"

namespace {

constexpr int kPackages = 1000;
constexpr int kRuns = 7;
constexpr auto kChildBound = std::chrono::seconds(60);
constexpr const char* kPainted = "first paint";

// The bare program: one window of the updater's default size showing a label, answering after its first paint.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        // Like the updater, the answer waits for the end of the painting round.
        QTimer::singleShot(0, [] {
            std::printf("%s\n", kPainted);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool painted_ = false;
};

int RunBareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    QLabel label("Trovix", &window);
    label.move(20, 20);
    window.resize(800, 600);
    window.show();
    return app.exec();
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_start: %s\n", why.c_str());
    return false;
}

// One start; the seconds to the painted window, or a negative value with `why` set.
double Start(const std::vector<std::string>& args, std::string& why) {
    const ChildResult run = RunChild(args, kChildBound);
    why = DescribeFailure(run);
    if (why != "ok") return -1;
    if (run.firstLine != kPainted || run.firstLineSeconds < 0) {
        why = "printed \"" + run.firstLine + "\" instead of \"" + kPainted + "\"";
        return -1;
    }
    return run.firstLineSeconds;
}

bool Run(const char* self) {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    UpdaterFolders updater;
    if (!PrepareUpdater(scratch, updater)) return Fail("the updater is not built (build/trovix)");
    // Addresses no one serves: without a check nothing is fetched.
    const long bytes = WritePackages(updater.packages, kPackages,
                                     [](int i) { return "http://127.0.0.1:9/v/" + std::to_string(i) + ".xml"; });
    if (bytes < 0) return Fail("cannot write the packages");
    LetPackagesSettle();
    ::setenv("TROVIX_BENCH_FIRST_PAINT", "1", 1);

    const std::vector<std::string> trovix = {updater.program, "-nocheck"};
    const std::vector<std::string> bare = {self, "--bare-window"};
    std::vector<double> trovixTimes, bareTimes;
    for (int run = 0; run <= kRuns; ++run) {
        std::string why;
        const double t = Start(trovix, why);
        if (t < 0) return Fail("trovix: " + why);
        const double b = Start(bare, why);
        if (b < 0) return Fail("bare window: " + why);
        if (run == 0) continue;
        trovixTimes.push_back(t);
        bareTimes.push_back(b);
    }

    const double trovixTime = Median(trovixTimes), bareTime = Median(bareTimes);
    const double trovixMin = *std::min_element(trovixTimes.begin(), trovixTimes.end());
    const double bareMin = *std::min_element(bareTimes.begin(), bareTimes.end());
    ReportTable table("Start to the first painted main window: " + std::to_string(kPackages) +
                      " packages, no check, offscreen (" + std::to_string(kRuns) + " alternating starts)");
    table.Row("bare Qt program, a window with a label: min", FormatSeconds(bareMin));
    table.Row("bare Qt program, a window with a label: median", FormatSeconds(bareTime));
    table.Row("trovix -nocheck: min", FormatSeconds(trovixMin));
    table.Row("trovix -nocheck: median", FormatSeconds(trovixTime));
    table.Ratio("trovix / bare window, min", trovixMin, bareMin);
    table.Ratio("trovix / bare window, median (goal <= 3)", trovixTime, bareTime);
    table.Print();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return RunBareWindow(argc, argv);
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return Fail("cannot find this program's file") ? 0 : 1;
    self[n] = '\0';
    return Run(self) ? 0 : 1;
}
