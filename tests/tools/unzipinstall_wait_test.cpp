// unzipinstall waits for a program it is told to wait for before unpacking.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "unzip_support.h"

namespace {

struct WaitCase {
    const char* name;
    const char* option;
    bool archiveCarriesProgram;
    const char* notice;
};

class UnzipInstallWaitFor : public ::testing::TestWithParam<WaitCase> {};

TEST_P(UnzipInstallWaitFor, WaitsUntilTheNamedProgramHasEnded) {
    const WaitCase& c = GetParam();
    TempDir scratch;
    const std::string name = "tvxw" + std::to_string(::getpid());
    std::vector<ZipItem> items{{"a.txt", "a"}};
    if (c.archiveCarriesProgram) items.push_back({"bin/" + name, "new program", ZipItem::File, 0755});
    ASSERT_TRUE(WriteZip(scratch / "p.zip", items));
    const pid_t sleeper = StartNamedSleeper(scratch / name, "1");
    ASSERT_GT(sleeper, 0);

    // A second thread reaps the sleeper as soon as it ends, as its parent would.
    int sleeperStatus = 0;
    std::thread reaper([&] { ::waitpid(sleeper, &sleeperStatus, 0); });
    const RunResult r =
        RunUnzipInstall({"-o", "-d", scratch / "target", c.option, name, scratch / "p.zip"}, scratch.path());
    // By the time unzipinstall is done, the sleeper must be gone: reaped, or a zombie about to be.
    const bool sleeperGone = ::kill(sleeper, 0) != 0 || [&] {
        const std::string stat = ReadAll("/proc/" + std::to_string(sleeper) + "/stat");
        return stat.empty() || stat.find(") Z") != std::string::npos;
    }();
    reaper.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(sleeperGone);
    EXPECT_NE(r.err.find(std::string(c.notice) + " '" + name + "'"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(scratch / "target/a.txt"), "a");
}

INSTANTIATE_TEST_SUITE_P(Options, UnzipInstallWaitFor,
                         ::testing::Values(WaitCase{"CloseForUpdate", "-wc", false, "waiting for program"},
                                           WaitCase{"UpdaterInTheArchive", "-wu", true, "waiting for updater"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnzipInstallWait, UpdaterIsWaitedForOnlyWhenTheArchiveCarriesIt) {
    TempDir scratch;
    const std::string name = "tvxu" + std::to_string(::getpid());
    const pid_t sleeper = StartNamedSleeper(scratch / name, "30");
    ASSERT_GT(sleeper, 0);
    ASSERT_TRUE(WriteZip(scratch / "other.zip", {{"a.txt", "a"}}));

    const RunResult r =
        RunUnzipInstall({"-o", "-d", scratch / "target", "-wu", name, scratch / "other.zip"}, scratch.path());
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("waiting"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(scratch / "target/a.txt"), "a");
}

}  // namespace
