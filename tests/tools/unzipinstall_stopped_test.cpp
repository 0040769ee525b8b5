// A run of unzipinstall killed in the middle of an entry leaves that entry's part file behind. The next run into the
// folder removes it, and nothing else: the user's files, the part file of a run that is still writing, and links,
// folders and names that only look like part files stay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/Waits.h"
#include "unzip_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// When this process started, in clock ticks after boot (field 22 of its stat file).
std::string OwnStartTime() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number) fields >> field;
    return field;
}

bool IsPartFile(const std::string& name) {
    return name.rfind(".unzipinstall-", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
}

// The name of a part file in folder that has data, or "".
std::string PartFileWithData(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (IsPartFile(e.path().filename().string()) && e.file_size(ec) > 0) return e.path().filename();
    return "";
}

// Holds the unpacker at each of its system calls once `release` has let it go on, and kills it at the first after a
// part file in `folder` has data: the entry it writes is cut short there, as a crash or a kill leaves it, whatever
// the machine's speed. That part file's name, or "" when the unpacker ended first.
std::string KillWhileWriting(pid_t unpacker, const std::string& folder, const std::function<void()>& release) {
    Watchdog watchdog("unzipinstall writing its first entry", kProgramBound);
    std::string leftover;
    int status = 0;
    if (::ptrace(PTRACE_SEIZE, unpacker, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0 &&
        ::ptrace(PTRACE_INTERRUPT, unpacker, nullptr, nullptr) == 0 && ::waitpid(unpacker, &status, 0) == unpacker &&
        WIFSTOPPED(status)) {
        release();
        long signal = 0;
        while (::ptrace(PTRACE_SYSCALL, unpacker, nullptr, signal) == 0 &&
               ::waitpid(unpacker, &status, 0) == unpacker && WIFSTOPPED(status)) {
            // A signal on its way to the unpacker goes on to it; the stops of the tracing itself do not.
            signal = WSTOPSIG(status) != (SIGTRAP | 0x80) && status >> 16 == 0 ? WSTOPSIG(status) : 0;
            if (signal == 0 && !(leftover = PartFileWithData(folder)).empty()) break;
        }
    }
    ::kill(unpacker, SIGKILL);
    ::waitpid(unpacker, nullptr, 0);
    return leftover;
}

TEST(UnzipInstallStopped, TheNextRunRemovesWhatAKilledRunLeftAndNothingElse) {
    TempDir scratch;
    const std::string target = scratch / "target";
    std::string big;
    for (int i = 0; big.size() < (4u << 20); ++i) big += "line " + std::to_string(i) + "\n";
    const std::string archive = scratch / "p.zip";
    ASSERT_TRUE(WriteZip(archive, {{"lib/big.bin", big}, {"readme.txt", "read me"}}, true));

    // The run waits for a program to end before it unpacks; it is held there, and killed in the middle of
    // lib/big.bin once the program has ended.
    const std::string sleeper = "tvxs" + std::to_string(::getpid());
    const pid_t sleeping = StartNamedSleeper(scratch / sleeper, "600");
    ASSERT_GT(sleeping, 0);
    const pid_t killed = StartUnzipInstall({"-o", "-d", target, "-wc", sleeper, archive}, scratch.path());
    ASSERT_GT(killed, 0);
    EXPECT_TRUE(Eventually(
        [&] { return ReadAll(scratch / ".run.err").find("waiting for program") != std::string::npos; }, kProgramBound));
    const std::string leftover = KillWhileWriting(killed, target + "/lib", [&] {
        ::kill(sleeping, SIGKILL);
        ::waitpid(sleeping, nullptr, 0);
    });
    ASSERT_FALSE(leftover.empty()) << "no part file while the entry was written";
    ASSERT_TRUE(std::filesystem::exists(target + "/lib/" + leftover));
    EXPECT_NE(ReadAll(target + "/lib/" + leftover).size(), big.size());

    // Names like the leftover's, for another writer that is gone too.
    const std::string gone = leftover.substr(0, leftover.rfind('-')) + "-";
    const std::string running = ".unzipinstall-" + std::to_string(::getpid()) + "-" + OwnStartTime() + "-7.part";
    WriteAll(scratch / "outside.txt", "outside");
    WriteAll(target + "/lib/notes.part", "the user's");
    WriteAll(target + "/lib/" + running, "a run still writing");
    WriteAll(target + "/lib/.unzipinstall-12-34.part", "not a name of ours");
    ASSERT_EQ(::symlink((scratch / "outside.txt").c_str(), (target + "/lib/" + gone + "8.part").c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(target + "/lib/" + gone + "9.part"));
    std::filesystem::create_directories(target + "/docs");
    WriteAll(target + "/docs/" + gone + "5.part", "where this archive installs nothing");

    const RunResult r = RunUnzipInstall({"-o", "-d", target, archive}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("removed 'lib/" + leftover + "'"));
    std::vector<std::string> expected{"docs/" + gone + "5.part",
                                      "lib/.unzipinstall-12-34.part",
                                      "lib/" + gone + "8.part",
                                      "lib/" + running,
                                      "lib/big.bin",
                                      "lib/notes.part",
                                      "readme.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_THAT(ListTree(target), ElementsAreArray(expected));
    EXPECT_TRUE(std::filesystem::is_directory(target + "/lib/" + gone + "9.part"));
    EXPECT_EQ(ReadAll(target + "/lib/big.bin"), big);
    EXPECT_EQ(ReadAll(scratch / "outside.txt"), "outside");
}

}  // namespace
