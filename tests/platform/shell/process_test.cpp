// Child processes with redirected streams: reading without blocking, writing, exit codes, ending, priority; what
// every started program inherits, whoever starts it; children nobody waits for are collected.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/CommandLine.h"
#include "platform/win/Process.h"
#include "platform/win/Shell.h"
#include "shell_support.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_win.h"

namespace {

void WriteText(HANDLE pipe, const std::string& text) {
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  ASSERT_EQ(written, text.size());
}

TEST(Processes, OutputIsPolledWithoutBlockingAndSeparatedFromErrors) {
  Child child({"echo"});
  ASSERT_TRUE(child.started());
  // The child waits for input: nothing to read, and the peek answers at once.
  DWORD available = 123;
  ASSERT_TRUE(PeekNamedPipe(child.output(), nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(available, 0u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.process(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  WriteText(child.input(), "first\nsecond\n");
  EXPECT_EQ(child.ReadLine(), "out:first");
  EXPECT_EQ(child.ReadLine(), "out:second");
  EXPECT_EQ(child.ReadErrorLine(), "err:first");
  EXPECT_EQ(child.ReadErrorLine(), "err:second");

  child.CloseInput();
  ASSERT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(child.process(), &code));
  EXPECT_EQ(code, 3u);
  // Everything has been read and the writer is gone: the pipe reports its end.
  EXPECT_FALSE(PeekNamedPipe(child.output(), nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  char byte;
  DWORD got = 7;
  EXPECT_FALSE(ReadFile(child.output(), &byte, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  EXPECT_EQ(got, 0u);
}

TEST(Processes, APeekedCopyStaysInThePipe) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  WriteText(writeEnd, "abcdef");
  char peeked[4] = {0};
  DWORD copied = 0, available = 0;
  ASSERT_TRUE(PeekNamedPipe(readEnd, peeked, 3, &copied, &available, nullptr));
  EXPECT_EQ(copied, 3u);
  EXPECT_EQ(available, 6u);
  EXPECT_STREQ(peeked, "abc");
  ASSERT_TRUE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(available, 6u);

  char all[16] = {0};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(readEnd, all, 4, &got, nullptr));
  ASSERT_TRUE(ReadFile(readEnd, all + got, sizeof all - 1 - got, &got, nullptr));
  EXPECT_STREQ(all, "abcdef");
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

TEST(Processes, WritingToAPipeWithoutReaderFailsInsteadOfEndingTheProgram) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  CloseHandle(readEnd);
  DWORD written = 9;
  EXPECT_FALSE(WriteFile(writeEnd, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
  EXPECT_EQ(written, 0u);
  // The wrong direction is refused too.
  char byte;
  EXPECT_FALSE(ReadFile(writeEnd, &byte, 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(writeEnd);
}

TEST(Processes, TerminateEndsTheChildWithTheGivenCode) {
  Child child({"sleep"});
  ASSERT_TRUE(child.started());
  EXPECT_EQ(WaitForSingleObject(child.process(), 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(child.process(), 7));
  ASSERT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.process(), &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(TerminateProcess(child.process(), 1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Waits on the process and on its thread, from two threads at once, one of them begun before the end: each ends
// when the child does, and the exit code is the child's, not one lost to whichever wait collected it.
TEST(Processes, WaitsOnOneChildFromTwoThreadsAllSeeItsEndAndItsCode) {
  TempDir dir;
  const std::string go = dir.file("go");
  std::string line = JoinCommandLine({"/bin/sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exit 42", go});
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), WAIT_TIMEOUT) << "it waits for the test";
  DWORD onThread = WAIT_FAILED;
  std::thread waiter([&] { onThread = WaitForSingleObject(pi.hThread, 10000); });
  WriteAll(go, "");
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  waiter.join();
  EXPECT_EQ(onThread, WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0) << "an ended child stays ended";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Processes, PriorityClassesBecomeNiceValues) {
  Child child({"sleep"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(SetPriorityClass(child.process(), IDLE_PRIORITY_CLASS));
  errno = 0;
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(child.pid())), 19);
  EXPECT_FALSE(SetPriorityClass(child.process(), 0x1234));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetProcessId(child.process()), child.pid());
}

TEST(Processes, EnvironmentAndFolderAreHandedOver) {
  TempDir folder;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  STARTUPINFOA si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;  // no input and no error stream: those get /dev/null
  std::string line = JoinCommandLine({ChildProgram(), "env", "TROVIX_PROBE"});
  const char block[] = "TROVIX_PROBE=with spaces\0OTHER=1\0";
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, const_cast<char*>(block),
                             folder.path().c_str(), &si, &pi));
  CloseHandle(writeEnd);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  std::string out(4096, '\0');
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(readEnd, out.data(), static_cast<DWORD>(out.size()), &got, nullptr));
  out.resize(got);
  EXPECT_EQ(out, "with spaces\n" + folder.path() + "\n");
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readEnd);
}

TEST(Processes, AFailedStartIsReportedNeverTakenForSuccess) {
  TempDir folder;
  struct Case {
    std::string program;
    const char* directory;
    DWORD error;
  };
  const std::string missingFolder = folder.file("missing");
  const Case cases[] = {
      {folder.file("no-such-program"), nullptr, ERROR_FILE_NOT_FOUND},
      {"trovix-no-such-program-on-path", nullptr, ERROR_FILE_NOT_FOUND},
      {ChildProgram(), missingFolder.c_str(), ERROR_DIRECTORY},
  };
  for (const Case& c : cases) {
    std::string line = JoinCommandLine({c.program, "sleep"});
    PROCESS_INFORMATION pi;
    STARTUPINFOA si;
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, c.directory, &si, &pi))
        << c.program;
    EXPECT_EQ(GetLastError(), c.error) << c.program;
    EXPECT_EQ(pi.hProcess, nullptr);
  }
}

// While it lives, this process ignores signals and the calling thread blocks others, as a GUI program does with a
// broken pipe or a hang-up; none of it may reach what it starts.
class IgnoringAndBlockingSignals {
 public:
  IgnoringAndBlockingSignals() {
    for (std::size_t i = 0; i < std::size(kIgnored); ++i) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(kIgnored[i], &ignore, &before_[i]);
    }
    sigset_t block;
    sigemptyset(&block);
    for (int sig : {SIGTERM, SIGUSR1, SIGALRM}) sigaddset(&block, sig);
    ::pthread_sigmask(SIG_BLOCK, &block, &mask_);
  }
  ~IgnoringAndBlockingSignals() {
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    for (std::size_t i = 0; i < std::size(kIgnored); ++i) ::sigaction(kIgnored[i], &before_[i], nullptr);
  }
  IgnoringAndBlockingSignals(const IgnoringAndBlockingSignals&) = delete;
  IgnoringAndBlockingSignals& operator=(const IgnoringAndBlockingSignals&) = delete;

 private:
  static constexpr int kIgnored[] = {SIGPIPE, SIGHUP, SIGWINCH, SIGUSR2};
  struct sigaction before_[std::size(kIgnored)];
  sigset_t mask_;
};

TEST(Processes, AStartedProgramBeginsWithDefaultSignalsAndNothingBlockedWhoeverStartsIt) {
  TempDir dir;
  // The shell keeps what it inherits: ignored signals stay ignored, blocked ones blocked. It reads its own status
  // with builtins only: a shell blocks every signal while it forks, and a command it forked would see that.
  const std::string reporter = dir.file("report-signals");
  WriteAll(reporter,
           "#!/bin/sh\nwhile read -r l; do case $l in SigBlk:*|SigIgn:*) echo \"$l\";; esac; done < /proc/$$/status "
           "> \"$1.part\" && mv \"$1.part\" \"$1\"\n");
  ::chmod(reporter.c_str(), 0700);
  const struct {
    const char* caller;
    std::function<bool(const std::string& report)> start;
  } callers[] = {
      {"the engine's start",
       [&](const std::string& report) {
         return KX_StartProcess({reporter, report}, "");
       }},
      {"the engine's start and wait",
       [&](const std::string& report) {
         int code = -1;
         return KX_RunProcessAndWait({reporter, report}, "", 10000, &code) && code == 0;
       }},
      {"CreateProcess",
       [&](const std::string& report) {
         std::string line = JoinCommandLine({reporter, report});
         STARTUPINFOA si{};
         PROCESS_INFORMATION pi;
         if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
           return false;
         CloseHandle(pi.hThread);
         CloseHandle(pi.hProcess);
         return true;
       }},
      {"ShellExecute",
       [&](const std::string& report) {
         const std::string parameters = JoinCommandLine({report});
         return reinterpret_cast<UINT_PTR>(
                    ShellExecuteA(nullptr, "open", reporter.c_str(), parameters.c_str(), nullptr, SW_HIDE)) > 32;
       }},
  };
  // Every signal a program may use: the classic ones and the real-time range. The C library keeps the two below
  // SIGRTMIN for itself, and its posix_spawn leaves them ignored in every child it starts.
  std::uint64_t usable = (std::uint64_t{1} << 31) - 1;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) usable |= std::uint64_t{1} << (sig - 1);
  const IgnoringAndBlockingSignals unusual;
  int n = 0;
  for (const auto& c : callers) {
    SCOPED_TRACE(c.caller);
    const std::string report = dir.file("signals-" + std::to_string(++n));
    ASSERT_TRUE(c.start(report));
    ASSERT_TRUE(Eventually([&] { return ::access(report.c_str(), F_OK) == 0; }, kProgramBound))
        << "the program wrote no report";
    const std::string lines = ReadAll(report);
    unsigned long long blocked = ~0ull, ignored = ~0ull;
    ASSERT_EQ(std::sscanf(lines.c_str(), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored), 2) << lines;
    EXPECT_EQ(blocked, 0u) << lines;
    EXPECT_EQ(ignored & usable, 0u) << lines;
  }
}

TEST(Processes, AChildWhoseHandlesAreClosedWhileItRunsIsCollectedOnceItEnds) {
  TempDir dir;
  const std::string go = dir.file("go");
  std::string line = JoinCommandLine({"/bin/sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done", go});
  STARTUPINFOA si{};
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const pid_t pid = static_cast<pid_t>(pi.dwProcessId);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_EQ(::kill(pid, 0), 0) << "it waits for the test";
  WriteAll(go, "");
  // Gone means not even a zombie is left.
  EXPECT_TRUE(Eventually([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; }, kProgramBound))
      << "a zombie stayed behind";
}

TEST(CommandLine, SplitsLikeTheProgramsExpect) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {R"(prog "with space" x)", {"prog", "with space", "x"}},
      {R"("" empty)", {"", "empty"}},
      {R"(a\\b c\d)", {R"(a\\b)", R"(c\d)"}},
      {R"(say \"hi\")", {"say", R"("hi")"}},
      {R"("a\\" b)", {R"(a\)", "b"}},
      {R"("a\\\"b" c)", {R"(a\"b)", "c"}},
      {R"("in ""quotes"" here")", {R"(in "quotes" here)"}},
      {R"(ab"c d"e)", {"abc de"}},
      {R"("unterminated rest)", {"unterminated rest"}},
      {"; rm -rf / | cat", {";", "rm", "-rf", "/", "|", "cat"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform_detail::kernel::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, EnvironmentBlockEndsAtTheEmptyText) {
  const char block[] = "A=1\0B=two words\0\0C=ignored\0";
  const auto vars = platform_detail::kernel::SplitEnvironmentBlock(block);
  ASSERT_TRUE(vars.has_value());
  EXPECT_EQ(*vars, (std::vector<std::string>{"A=1", "B=two words"}));
}

}  // namespace
