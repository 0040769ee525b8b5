// Keeping a large update on another file system: an update that no install action takes, of 500 MiB, in the private
// temporary folder on disk, is kept in a folder of a memory file system (/dev/shm) while the window's two timers run.
// Printed: how long the KeepUpdateFile call holds the window's thread, the longest step of each timer until the
// copy has been told of (the window answers within 0.1 s while it runs), the copy's whole time, and for comparison
// the same copy made on the calling thread, which is how long the window would wait were the copy made there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/CountingBridge.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/Table.h"
#include "bench/support/WindowTimers.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kUpdateBytes = size_t{500} << 20;
constexpr auto kBound = std::chrono::seconds(300);

bool Fail(const std::string& why) {
    std::fprintf(stderr, "bench_keep_copy: %s\n", why.c_str());
    return false;
}

bool WriteUpdate(const std::string& path) {
    const KxFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    std::string chunk(size_t{1} << 20, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 % 251);
    for (size_t done = 0; fd.ok() && done < kUpdateBytes; done += chunk.size())
        if (!KxWriteAll(fd.get(), chunk.data(), chunk.size())) return false;
    return fd.ok();
}

bool Keep(const ScratchFolder& scratch, const std::string& shm) {
    struct stat here {
    }, there{};
    if (::stat(scratch.path().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        return Fail("/dev/shm is no other file system than the scratch folder's");
    CountingBridge bridge;
    KxUpdateManager manager;
    manager.SetDownloadFolderOptions(shm, false, false, false);
    KxUpdateEntry entry(&manager);
    const std::string update = KX_GetTempFolderPath() + "update.bin";
    if (!WriteUpdate(update)) return Fail("cannot write the update file");

    Stopwatch whole;
    manager.KeepUpdateFile(entry, "update.bin", update, false, "", "");
    const double held = whole.Seconds();
    const TimerRun timers = RunWindowTimers(
        manager, [&] { return manager.GetUnfinishedKeeps() == 0; }, kBound);
    const double copied = whole.Seconds();
    if (!timers.done) return Fail("the copy did not end in time");
    std::error_code ec;
    if (fs::file_size(shm + "/update.bin", ec) != kUpdateBytes)
        return Fail("the update was not kept whole; first error: " +
                    (bridge.firstErrors().empty() ? std::string("none") : bridge.firstErrors().front()));

    // The same copy on the calling thread.
    if (!WriteUpdate(update)) return Fail("cannot write the update file again");
    Stopwatch direct;
    const KxMoveOutcome outcome = KX_MoveFileInto(update, shm, "direct.bin", KxOnlyName(shm + "/direct.bin"), true);
    const double onThisThread = direct.Seconds();
    if (outcome.path.empty()) return Fail("the copy on the calling thread failed");

    ReportTable table(
        "Keeping a 500 MiB update in a folder on another file system (/dev/shm), the engine pumped "
        "every 10 ms / 50 ms; load " +
        LoadAverage());
    table.Row("KeepUpdateFile call (the window's thread)", FormatSeconds(held));
    table.Row("longest pump step while it copies (10 ms timer)", FormatSeconds(timers.longestPump));
    table.Row("longest tick while it copies (goal <= 0.1 s)", FormatSeconds(timers.longestTick));
    table.Row("until the keep was told of", FormatSeconds(copied));
    table.Row("the same copy on the calling thread", FormatSeconds(onThisThread));
    table.Ratio("copy on the calling thread / longest tick", onThisThread, timers.longestTick);
    table.Print();
    return true;
}

bool Run() {
    ScratchFolder scratch;
    if (!scratch.ok()) return Fail("cannot create a scratch folder");
    PrepareBenchEnvironment(scratch);
    char pattern[] = "/dev/shm/trovix-bench-keep-XXXXXX";
    if (!::mkdtemp(pattern)) return Fail("cannot make a folder in /dev/shm");
    const bool kept = Keep(scratch, pattern);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return kept;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
