// The launcher by action word (argument lists recorded through the starter seam) and the two process
// primitives, which really start small scripts in a fresh folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util_support.h"

namespace {

using Args = std::vector<std::string>;

// ---- Action words, recorded ----

TEST(LaunchByAction, WordsThatDoNothingStartNothing) {
    RecordingStarter starter(false);
    for (const char* action : {"", "download", "nothing", "URL", "Execute", "HiddenExecute", "open"}) {
        EXPECT_TRUE(KX_LaunchFileByAction("/tmp/x/setup.bin", action, "browser $$1", "-q")) << action;
    }
    EXPECT_TRUE(starter.requests.empty());
}

struct UrlCase {
    const char* command;
    Args argv;
};

class UrlCommandTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlCommandTable, TargetBecomesOneArgument) {
    RecordingStarter starter;
    const std::string target = "https://example.org/a b?x=1&y=$(id);`id`";
    EXPECT_TRUE(KX_LaunchFileByAction(target, "url", GetParam().command, "ignored"));
    ASSERT_EQ(starter.requests.size(), 1u);
    Args expected = GetParam().argv;
    for (std::string& arg : expected) KX_ReplaceAll(arg, "TARGET", target, false);
    EXPECT_EQ(starter.requests[0].argv, expected);
    EXPECT_EQ(starter.requests[0].workdir, "");
    EXPECT_FALSE(starter.requests[0].wait);
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlCommandTable,
                         ::testing::Values(UrlCase{"", {"xdg-open", "TARGET"}}, UrlCase{" \t ", {"xdg-open", "TARGET"}},
                                           UrlCase{"browser", {"browser", "TARGET"}},
                                           UrlCase{"browser --new-window", {"browser", "--new-window", "TARGET"}},
                                           UrlCase{"browser $$1", {"browser", "TARGET"}},
                                           UrlCase{"browser --url=$$1 $$1", {"browser", "--url=TARGET", "TARGET"}},
                                           UrlCase{"\"/opt/my browser/run\"  -x \"\" $$1",
                                                   {"/opt/my browser/run", "-x", "", "TARGET"}},
                                           UrlCase{"\"$$1\"", {"TARGET"}}));

TEST(LaunchByAction, HiddenExecuteRunsInTheTargetsFolderWithItsParameters) {
    RecordingStarter starter;
    EXPECT_TRUE(KX_LaunchFileByAction("/srv/dl/setup.bin", "hiddenexecute", "", "-qq -o \"/opt/my app\" x"));
    EXPECT_TRUE(KX_LaunchFileByAction("/srv/dl/install.SH", "hiddenexecute", "", ""));
    EXPECT_TRUE(KX_LaunchFileByAction("/setup.bin", "hiddenexecute", "", ""));
    EXPECT_TRUE(KX_LaunchFileByAction("/srv/dl/tool", "execute", "", "not used"));
    ASSERT_EQ(starter.requests.size(), 4u);
    EXPECT_EQ(starter.requests[0].argv, (Args{"/srv/dl/setup.bin", "-qq", "-o", "/opt/my app", "x"}));
    EXPECT_EQ(starter.requests[0].workdir, "/srv/dl");
    EXPECT_EQ(starter.requests[1].argv, (Args{"/bin/sh", "/srv/dl/install.SH"}));
    EXPECT_EQ(starter.requests[1].workdir, "/srv/dl");
    EXPECT_EQ(starter.requests[2].workdir, "");
    EXPECT_EQ(starter.requests[3].argv, (Args{"/srv/dl/tool"}));
    EXPECT_EQ(starter.requests[3].workdir, "");
}

TEST(LaunchByAction, FailedStartIsReported) {
    RecordingStarter starter(false);
    EXPECT_FALSE(KX_LaunchFileByAction("/srv/dl/setup.bin", "hiddenexecute", "", ""));
    EXPECT_FALSE(KX_LaunchFileByAction("/srv/dl/tool", "execute", "", ""));
    EXPECT_FALSE(KX_LaunchFileByAction("https://example.org", "url", "", ""));
    EXPECT_EQ(starter.requests.size(), 3u);
}

TEST(ProcessStarter, SeesWaitingRequestsToo) {
    RecordingStarter starter;
    int code = -1;
    EXPECT_TRUE(KX_RunProcessAndWait({"unzipinstall", "-qq"}, "/work", 1000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(KX_StartProcess({}, "/work"));  // nothing to start never reaches a starter
    EXPECT_FALSE(KX_RunProcessAndWait({""}, "", 10, &code));
    ASSERT_EQ(starter.requests.size(), 1u);
    EXPECT_TRUE(starter.requests[0].wait);
    EXPECT_EQ(starter.requests[0].timeout_ms, 1000);
    EXPECT_EQ(starter.requests[0].argv, (Args{"unzipinstall", "-qq"}));
}

// ---- Real starts ----

class RealStartTest : public ::testing::Test {
protected:
    TempDir dir;

    // A script that reports its folder, arguments, standard streams and session into "<first argument>".
    std::string WriteReporter(const std::string& name) {
        const std::string path = dir / name;
        WriteAll(path,
                 "#!/bin/sh\n"
                 "out=\"$1\"; shift\n"
                 "streams=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
                 "{ pwd; for a in \"$@\"; do echo \"arg:$a\"; done\n"
                 "  echo \"streams:$streams\"\n"
                 "  echo \"pid:$$\"; echo \"parent:$PPID\"; echo \"session:$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                 "} > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // True once pid names no process at all, not even a zombie; false at the test kit's bound.
    static bool Gone(pid_t pid) {
        return Eventually([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; });
    }

    static std::string Field(const std::string& report, const std::string& key) {
        const size_t at = report.find(key + ":");
        if (at == std::string::npos) return std::string();
        const size_t start = at + key.size() + 1;
        return report.substr(start, report.find('\n', start) - start);
    }
};

TEST_F(RealStartTest, HiddenExecuteStartsDetachedInTheTargetsFolder) {
    MakeFolder(dir / "pkg");
    const std::string script = WriteReporter("pkg/setup.bin");
    const std::string marker = dir / "marker";
    ASSERT_TRUE(KX_LaunchFileByAction(script, "hiddenexecute", "", "\"" + marker + "\" \"two words\" $HOME;x"));
    ASSERT_TRUE(WaitForFile(marker));
    const std::string report = ReadAll(marker);
    EXPECT_EQ(report.substr(0, report.find('\n')), KX_GetCanonicalPath(dir / "pkg"));
    EXPECT_NE(report.find("arg:two words\narg:$HOME;x\n"), std::string::npos) << report;
    EXPECT_EQ(Field(report, "streams"), "/dev/null /dev/null /dev/null");
    EXPECT_EQ(Field(report, "session"), Field(report, "pid"));  // a session of its own
    // once it has ended it is collected without any further call: no zombie of it stays behind
    EXPECT_TRUE(Gone(static_cast<pid_t>(std::stoi(Field(report, "pid")))));
}

// Many programs started and ended are all collected, and only they: a child of this process that nobody handed
// over is still there for its own wait.
TEST_F(RealStartTest, StartedProgramsAreCollectedAndNoOtherChildIsTouched) {
    const pid_t own = ::fork();
    ASSERT_GE(own, 0);
    if (own == 0) ::_exit(7);
    const std::string script = WriteReporter("quick");
    constexpr int kStarts = 12;
    for (int i = 0; i < kStarts; ++i)
        ASSERT_TRUE(KX_StartProcess({script, dir / ("report" + std::to_string(i))}, "")) << i;
    for (int i = 0; i < kStarts; ++i) {
        const std::string marker = dir / ("report" + std::to_string(i));
        ASSERT_TRUE(WaitForFile(marker)) << i;
        const pid_t pid = static_cast<pid_t>(std::stoi(Field(ReadAll(marker), "pid")));
        EXPECT_TRUE(Gone(pid)) << "a zombie stayed behind: " << pid;
        errno = 0;
        EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(own, &status, 0), own);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

TEST_F(RealStartTest, BrowserCommandGetsTheAddressAsOneArgument) {
    const std::string script = WriteReporter("browser");
    const std::string marker = dir / "opened";
    ASSERT_TRUE(KX_LaunchFileByAction("https://example.org/a b?c=1&d=2", "url",
                                      "\"" + script + "\" \"" + marker + "\" --url=$$1", ""));
    ASSERT_TRUE(WaitForFile(marker));
    EXPECT_EQ(Field(ReadAll(marker), "arg"), "--url=https://example.org/a b?c=1&d=2");
}

TEST_F(RealStartTest, ProgramsThatCannotStartAreReportedAsFailures) {
    WriteAll(dir / "not-executable", "#!/bin/sh\nexit 0\n");
    ::chmod((dir / "not-executable").c_str(), 0644);
    EXPECT_FALSE(KX_StartProcess({dir / "missing"}, ""));
    EXPECT_FALSE(KX_StartProcess({"trovix-no-such-program-anywhere"}, ""));
    EXPECT_FALSE(KX_StartProcess({dir / "not-executable"}, ""));
    EXPECT_FALSE(KX_StartProcess({"/bin/true"}, dir / "no-such-folder"));
    EXPECT_FALSE(KX_LaunchFileByAction(dir / "missing", "hiddenexecute", "", ""));
    EXPECT_FALSE(KX_LaunchFileByAction(dir / "missing", "execute", "", ""));
    EXPECT_FALSE(KX_LaunchFileByAction("x", "url", dir / "missing-browser", ""));
    int code = -1;
    EXPECT_FALSE(KX_RunProcessAndWait({dir / "missing"}, "", 1000, &code));
    EXPECT_EQ(code, -1);
}

// What the user is told when a start fails: the program tried and the reason, for each way of starting; a
// program that starts leaves the text alone.
TEST_F(RealStartTest, AFailedStartNamesTheProgramAndTheReason) {
    const std::string missing = dir / "missing";
    WriteAll(dir / "no-run-bit", "#!/bin/sh\nexit 0\n");
    ::chmod((dir / "no-run-bit").c_str(), 0644);
    const std::string works = WriteReporter("works");
    struct Case {
        std::string program;
        const char* reason;  // empty: it starts
        int error;
    };
    const Case cases[] = {{missing, "No such file or directory", ENOENT},
                          {dir / "no-run-bit", "Permission denied", EACCES},
                          {works, "", 0},
                          {"trovix-no-such-program-anywhere", "No such file or directory", ENOENT}};
    int reports = 0;
    for (const Case& c : cases) {
        for (const char* action : {"url", "hiddenexecute"}) {
            SCOPED_TRACE(c.program + " by " + action);
            const bool url = std::string(action) == "url";
            const std::string marker = dir / ("report" + std::to_string(reports));
            // The reporter's first argument is the file it reports into: the address, when it is the browser.
            KxStartFailure failure{"untouched", -1};
            const bool started = url ? KX_LaunchFileByAction(marker, "url", "\"" + c.program + "\"", "", &failure)
                                     : KX_LaunchFileByAction(c.program, action, "", "\"" + marker + "\"", &failure);
            if (*c.reason == 0) {
                EXPECT_TRUE(started);
                EXPECT_EQ(failure.program, "untouched");
                EXPECT_TRUE(WaitForFile(marker));
                ++reports;
                continue;
            }
            EXPECT_FALSE(started);
            EXPECT_EQ(failure.program, c.program);
            EXPECT_EQ(failure.error, c.error);
            EXPECT_EQ(failure.Text(), c.program + ": " + c.reason);
        }
    }
}

// Without a browser of the user's, the desktop's opener is started; where there is none, that is what fails.
TEST(LaunchByAction, AMissingDesktopOpenerIsNamed) {
    TempDir empty;
    const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.path().c_str(), 1);
    KxStartFailure failure;
    const bool started = KX_LaunchFileByAction("https://example.org/", "url", "", "", &failure);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(failure.program, "xdg-open");
    EXPECT_EQ(failure.error, ENOENT);
    EXPECT_EQ(failure.Text(), "xdg-open: No such file or directory");
}

// A program looked at before it is started through a wrapper: the answer a start of it would give.
TEST_F(RealStartTest, CheckStartableAnswersAsAStartWould) {
    MakeFolder(dir / "bin");
    MakeFolder(dir / "only-unrunnable");
    MakeFolder(dir / "a-folder");
    WriteReporter("bin/tool");
    WriteAll(dir / "only-unrunnable/tool", "#!/bin/sh\n");
    ::chmod((dir / "only-unrunnable/tool").c_str(), 0644);
    WriteAll(dir / "only-unrunnable/other", "#!/bin/sh\n");
    ::chmod((dir / "only-unrunnable/other").c_str(), 0644);
    const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The unrunnable namesake comes first: the search goes on to the runnable one, as the start's does.
    ::setenv("PATH", (dir / "only-unrunnable" + ":" + dir / "bin").c_str(), 1);
    const std::pair<std::string, int> cases[] = {
        {dir / "bin/tool", 0},
        {dir / "missing", ENOENT},
        {dir / "only-unrunnable/tool", EACCES},
        {dir / "a-folder", EACCES},
        {"", ENOENT},
        {"tool", 0},
        {"other", EACCES},
        {"trovix-no-such-program-anywhere", ENOENT},
    };
    for (const auto& [program, error] : cases) EXPECT_EQ(KX_CheckStartable(program), error) << program;
    ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(RealStartTest, BareNameOfAFileHereMeansThatFile) {
    const std::string script = WriteReporter("true");  // shadows the program of the same name in PATH
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const bool started = KX_LaunchFileByAction("true", "hiddenexecute", "", "marker");
    ASSERT_EQ(::chdir(before), 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(WaitForFile(dir / "marker"));
}

TEST_F(RealStartTest, RunAndWaitReportsTheExitCode) {
    int code = -1;
    EXPECT_TRUE(KX_RunProcessAndWait({"/bin/sh", "-c", "exit 3"}, "", 10000, &code));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(KX_RunProcessAndWait({"/bin/sh", "-c", "kill -TERM $$"}, "", 10000, &code));
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_TRUE(KX_RunProcessAndWait({"sh", "-c", "pwd > here"}, dir.path(), -1, nullptr));
    EXPECT_EQ(ReadAll(dir / "here"), KX_GetCanonicalPath(dir.path()) + "\n");
}

TEST_F(RealStartTest, RunAndWaitLeavesASlowProgramRunningAndReapsItLater) {
    int code = -1;
    const std::string pidFile = dir / "pid";
    EXPECT_FALSE(KX_RunProcessAndWait({"/bin/sh", "-c", "echo $$ > \"$0\"; exec sleep 30", pidFile}, "", 100, &code));
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(WaitForFile(pidFile));
    const pid_t pid = static_cast<pid_t>(std::stoi(ReadAll(pidFile)));
    EXPECT_EQ(::kill(pid, 0), 0);  // still running: not killed at the time-out
    ASSERT_EQ(::kill(pid, SIGKILL), 0);

    // Once it has ended, a later start collects it, so no zombie stays behind.
    EXPECT_TRUE(Eventually([pid] {
        KX_RunProcessAndWait({"/bin/true"}, "", 10000, nullptr);
        return ::kill(pid, 0) != 0 && errno == ESRCH;
    }));
}

}  // namespace
