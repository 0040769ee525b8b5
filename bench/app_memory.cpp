// Peak memory: the updater's peak resident size while it checks 10,000 packages, next to three floors: the same
// program checking one package, the same program started without any package, and a bare Qt program showing one
// label (this benchmark becomes it when asked). What a package costs is measured from the check of one, so that
// what any check sets up once is not counted per package. The program runs as `trovix -check -nothingexit` on the
// offscreen display against a loopback server that answers every package with its installed version, so every
// package is up to date and the program quits as soon as the check has settled. The three runs alternate, several
// rounds, after one round that is not counted (it fills the file caches); each figure is printed as the minimum and
// the median of the rounds.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/FileLimit.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/Updater.h"
#include "bench/support/VersionServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPackages = 10000;
const int kRounds = BenchRuns(7);
constexpr auto kFloorBound = std::chrono::seconds(60);
// Generous: a check of this many packages takes well under a minute on a quiet machine.
constexpr auto kChildBound = std::chrono::seconds(1800);

// The bare program: one label in a window, quitting once the label has been painted.
class BareLabel : public QLabel {
public:
    BareLabel() : QLabel("Checking for updates") {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (painted_) return;
        painted_ = true;
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    }

private:
    bool painted_ = false;
};

int RunBareLabel(int argc, char** argv) {
    QApplication app(argc, argv);
    BareLabel label;
    label.resize(800, 600);
    label.show();
    return app.exec();
}

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_app_memory: %s\n", why.c_str());
    return false;
}

// The child's own peak (sampled VmHWM: its ru_maxrss would also count this process's size when it started).
long Peak(const ChildResult& run) { return run.peakRssKb > 0 ? run.peakRssKb : run.maxRssKb; }

std::string MinAndMedian(std::vector<double> samples, int decimals, const std::string& unit) {
    return FormatNumber(Minimum(samples), decimals) + " / " + FormatNumber(Median(samples), decimals) + unit;
}

bool Run(const char* self) {
    ScratchFolder scratch;
    UpdaterFolders updater;
    if (const std::string failure = PrepareScratchUpdater(scratch, updater); !failure.empty()) return Fail(failure);
    VersionServer server("1.0");
    if (!server.ok()) return Fail("the loopback server did not start");
    const long bytes = WritePackages(updater.packages, kPackages,
                                     [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); });
    if (bytes < 0) return Fail("cannot write the packages");
    LetPackagesSettle();
    // The child inherits the limit: its transfers and this process's server sockets run at once.
    const FileLimit limit = RaiseOpenFileLimit(4 * kPackages);
    const std::string aside = updater.packages + ".aside";

    std::vector<double> bareKb, emptyKb, oneKb, fullKb, perPackage, perPackageFromEmpty, emptyRatio, floorRatio,
        seconds;
    for (int round = 0; round <= kRounds; ++round) {
        const ChildResult bare = RunChild({self, "--bare-label"}, kFloorBound);
        if (DescribeFailure(bare) != "ok") return Fail("the bare label " + DescribeFailure(bare));

        // The program's own floor: the same start with no package at all.
        std::error_code ec;
        fs::rename(updater.packages, aside, ec);
        fs::create_directories(updater.packages, ec);
        const ChildResult empty = RunChild({updater.program, "-check", "-nothingexit"}, kFloorBound);
        // The floor of a check: one package, so that the check sets up what every check needs.
        ChildResult one;
        for (const auto& first : fs::directory_iterator(aside, ec)) {
            fs::copy(first.path(), fs::path(updater.packages) / first.path().filename(), fs::copy_options::recursive,
                     ec);
            break;
        }
        if (!ec) one = RunChild({updater.program, "-check", "-nothingexit"}, kFloorBound);
        fs::remove_all(updater.packages, ec);
        fs::rename(aside, updater.packages, ec);
        if (ec) return Fail("cannot put the packages back");
        if (DescribeFailure(empty) != "ok") return Fail("trovix without packages " + DescribeFailure(empty));
        if (DescribeFailure(one) != "ok") return Fail("trovix with one package " + DescribeFailure(one));

        const ChildResult full = RunChild({updater.program, "-check", "-nothingexit"}, kChildBound);
        if (full.timedOut)
            std::fprintf(stderr, "bench_app_memory: trovix did not settle in %lld s; peak until then: %s\n",
                         static_cast<long long>(kChildBound.count()), FormatMiB(Peak(full)).c_str());
        if (DescribeFailure(full) != "ok") return Fail("trovix " + DescribeFailure(full));
        if (round == 0) continue;
        bareKb.push_back(static_cast<double>(Peak(bare)));
        emptyKb.push_back(static_cast<double>(Peak(empty)));
        oneKb.push_back(static_cast<double>(Peak(one)));
        fullKb.push_back(static_cast<double>(Peak(full)));
        perPackage.push_back(static_cast<double>(Peak(full) - Peak(one)) * 1024.0 / (kPackages - 1));
        perPackageFromEmpty.push_back(static_cast<double>(Peak(full) - Peak(empty)) * 1024.0 / kPackages);
        emptyRatio.push_back(static_cast<double>(Peak(empty)) / std::max(Peak(bare), 1L));
        floorRatio.push_back(static_cast<double>(Peak(one)) / std::max(Peak(bare), 1L));
        seconds.push_back(full.seconds);
    }
    // For information only: the server counts an answer after writing it, and the program can have the last
    // answers and quit before they are counted.
    const int served = server.RequestCount();

    ReportTable table("Peak memory: trovix -check -nothingexit, " + std::to_string(kPackages) +
                      " packages all up to date, loopback server, offscreen (minimum / median of " +
                      std::to_string(kRounds) + " rounds)");
    table.Row("description files on disk", FormatMiB(bytes / 1024) + " (" + std::to_string(bytes) + " bytes)");
    table.Row("version files served, all rounds (counted after the answer)", std::to_string(served));
    table.Row("open-file limit (soft)", std::to_string(limit.after));
    table.Row("run time to the quit", MinAndMedian(seconds, 2, " s"));
    table.Row("floor: bare Qt program showing a label, peak", MinAndMedian(bareKb, 0, " KiB"));
    table.Row("floor: trovix without packages, peak", MinAndMedian(emptyKb, 0, " KiB"));
    table.Row("floor: trovix checking one package, peak", MinAndMedian(oneKb, 0, " KiB"));
    table.Row("trovix with the packages, peak", MinAndMedian(fullKb, 0, " KiB"));
    table.Row("(peak - floor of one package) per further package (goal <= 3072 bytes)",
              MinAndMedian(perPackage, 0, " bytes"));
    table.Row("(peak - floor without packages) per package", MinAndMedian(perPackageFromEmpty, 0, " bytes"));
    table.Row("trovix without packages / bare label, ratios of each round", FormatRatios(emptyRatio));
    table.Row("trovix checking one package / bare label, ratios of each round", FormatRatios(floorRatio));
    // The median of the rounds' ratios: the bare label and the floor run side by side in each round.
    table.Ratio("floor (one package, a check) / bare label, median of the rounds (goal <= 1.6)", Median(floorRatio), 1);
    table.Ratio("median peak / description bytes", Median(fullKb) * 1024.0, static_cast<double>(bytes));
    table.Print();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-label") == 0) return RunBareLabel(argc, argv);
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return Fail("cannot find this program's file") ? 0 : 1;
    self[n] = '\0';
    return Run(self) ? 0 : 1;
}
