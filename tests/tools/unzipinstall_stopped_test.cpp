// A run of unzipinstall killed in the middle of an entry leaves that entry's part file behind. The next run into the
// folder removes it, and nothing else: the user's files, the part file of a run that is still writing, and links,
// folders and names that only look like part files stay.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "unzip_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The writing end of a FIFO once a reader has opened it (within the bound); -1 when none did.
int OpenWritingEnd(const std::string& fifo, int seconds) {
    int fd = -1;
    WaitUntil([&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, seconds);
    return fd;
}

// Writes all of data to a non-blocking descriptor while the reader takes it, within the bound.
bool WriteWithin(int fd, const std::string& data, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    size_t done = 0;
    while (done < data.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLOUT, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno != EAGAIN) return false;
        if (n > 0) done += static_cast<size_t>(n);
    }
    return true;
}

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

TEST(UnzipInstallStopped, TheNextRunRemovesWhatAKilledRunLeftAndNothingElse) {
    ::signal(SIGPIPE, SIG_IGN);
    TempDir scratch;
    const std::string target = scratch / "target";
    std::string big;
    for (int i = 0; big.size() < (4u << 20); ++i) big += "line " + std::to_string(i) + "\n";
    const std::string archive = scratch / "p.zip";
    ASSERT_TRUE(WriteZip(archive, {{"lib/big.bin", big}, {"readme.txt", "read me"}}, true));
    const std::string zip = ReadAll(archive);

    // The archive comes through a FIFO: whole for the listing, then half for the unpacking, which then waits for the
    // rest in the middle of lib/big.bin and is killed there.
    const std::string fifo = scratch / "fifo.zip";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t killed = StartUnzipInstall({"-qq", "-o", "-d", target, fifo}, scratch.path());
    ASSERT_GT(killed, 0);
    int listing = OpenWritingEnd(fifo, 30);
    ASSERT_GE(listing, 0);
    EXPECT_TRUE(WriteWithin(listing, zip, 30));
    ::close(listing);
    // The target folder is made once the listing has closed the FIFO.
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::is_directory(target); }, 30));
    const int unpacking = OpenWritingEnd(fifo, 30);
    ASSERT_GE(unpacking, 0);
    EXPECT_TRUE(WriteWithin(unpacking, zip.substr(0, zip.size() / 2), 30));
    std::string leftover;
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(target + "/lib", ec))
                if (IsPartFile(e.path().filename().string()) && e.file_size(ec) > 0) leftover = e.path().filename();
            return !leftover.empty();
        },
        30));
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ::close(unpacking);
    ASSERT_FALSE(leftover.empty()) << "no part file while the entry was written";
    ASSERT_TRUE(std::filesystem::exists(target + "/lib/" + leftover));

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
