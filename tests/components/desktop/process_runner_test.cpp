// The process runner: idle with the main window's settings, its value tables, the line splitter, the error
// text, and one real child polled to its end through the same machinery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/ProcAppRunner.h"
#include "tests/support/gui/Loop.h"

namespace {

using proc_app_runner::ProcAppRunner;

// A runner that keeps what its hooks report.
class RecordingRunner : public ProcAppRunner {
 public:
  RecordingRunner() { PipesOpen = true; }
  ~RecordingRunner() override { PipesOpen = false; }
  void LineReady(const String& Line) override { lines.push_back(Line); }
  void ProcessExited() override { ++exits; }
  void ErrorAdded() override { ++errors; }
  std::vector<std::string> lines;
  int exits = 0, errors = 0;
};

TEST(ProcessRunner, MadeAndDestroyedWithTheMainWindowsSettingsRaisesNothing) {
  int events = 0;
  {
    TProcAppRunner runner(nullptr);
    runner.SetRedirectStdio(true);
    runner.SetWindowShowState(ShowWindow_Hidden);
    runner.SetSleepTime(50);
    runner.SetKillThreadOnExit(true);
    auto count = [&](TObject*) { ++events; };
    runner.SetOnProcessBegins(count);
    runner.SetOnProcessExits(count);
    runner.SetOnError(count);
    EXPECT_FALSE(runner.roIsRunning());
    EXPECT_EQ(runner.roExitCode(), 0);
    EXPECT_FALSE(runner.roAnyErrors());
    EXPECT_EQ(runner.WindowShowState(), ShowWindow_Hidden);
    EXPECT_EQ(runner.roRunningTime(), 0.0);
  }
  EXPECT_EQ(events, 0);
}

TEST(ProcessRunner, ValueTables) {
  TProcAppRunner runner(nullptr);
  const struct {
    int raw;
    TVAR_WindowState expected;
  } shows[] = {{1, ShowWindow_Normal},     {7, ShowWindow_Minimized}, {3, ShowWindow_Maximized}, {0, ShowWindow_Hidden},
               {9872, ShowWindow_Paneled}, {5, ShowWindow_Normal},    {31416, ShowWindow_Normal}};
  for (const auto& c : shows) {
    runner.SetRawWindowShowState(c.raw);
    EXPECT_EQ(runner.WindowShowState(), c.expected) << c.raw;
  }
  const struct {
    int raw;
    TVAR_Priority expected;
  } priorities[] = {{0x20, ProcessPriority_Normal},
                    {0x40, ProcessPriority_Idle},
                    {0x80, ProcessPriority_High},
                    {0x100, ProcessPriority_Realtime},
                    {0x8000, ProcessPriority_Normal}};
  for (const auto& c : priorities) {
    runner.SetRawPriority(c.raw);
    EXPECT_EQ(runner.Priority(), c.expected) << c.raw;
  }
  runner.SetPriority(ProcessPriority_High);
  EXPECT_EQ(runner.Priority(), ProcessPriority_High);
}

TEST(ProcessRunner, LineSplitterAcrossChunks) {
  const std::string a2500(2500, 'a');
  const struct {
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::string pending;
  } cases[] = {
      {{"a\r\nb\n\nc"}, {"a", "b"}, "c"},
      {{"a\r", "\nb"}, {"a"}, "b"},  // CR LF split over two chunks still ends one line
      {{"x\r\r"}, {"x", ""}, ""},    // CR CR: an empty line
      {{"x\n\n\ny"}, {"x"}, "y"},    // a run of line feeds ends one line
      {{a2500}, {a2500.substr(0, 2000)}, a2500.substr(2000)},
      {{std::string("a\0b\nc", 5)}, {std::string("a\0b", 3)}, "c"},  // a zero byte cuts nothing away
  };
  for (const auto& c : cases) {
    RecordingRunner runner;
    for (const auto& chunk : c.chunks) runner.SplitOutput(chunk.data(), chunk.size());
    EXPECT_EQ(runner.lines, c.lines) << c.chunks[0].substr(0, 20);
    EXPECT_EQ(runner.CurrentLineBuffer, c.pending);
    runner.FlushLine();
    EXPECT_TRUE(runner.CurrentLineBuffer.empty());
  }
  RecordingRunner closed;
  closed.PipesOpen = false;
  closed.SplitOutput("a\n", 2);
  EXPECT_TRUE(closed.lines.empty());
}

TEST(ProcessRunner, ErrorTextIsHandedOutOnceAndBounded) {
  TProcAppRunner component(nullptr);
  auto& runner = *component.Thread()->Runner();
  runner.AddError("first");
  EXPECT_TRUE(component.roAnyErrors());
  EXPECT_EQ(component.roErrorStrings(), "first");
  EXPECT_EQ(component.roErrorStrings(), "");
  EXPECT_FALSE(component.roAnyErrors());

  RecordingRunner bounded;
  bounded.AddError(std::string(996, 'e'));
  bounded.AddError("xy");  // "\r\nxy" would make 1000: neither the separator nor the message goes in
  bounded.AddError("x");   // 996 + 3 = 999 fits
  EXPECT_EQ(bounded.ErrorText, std::string(996, 'e') + "\r\nx");
  EXPECT_EQ(bounded.errors, 3);
  EXPECT_LT(bounded.ErrorText.size(), ProcAppRunner::ErrorCapacity);
}

TEST(ProcessRunner, PollsARealChildToItsEnd) {
  RecordingRunner runner;
  HANDLE childOut = nullptr;
  ASSERT_TRUE(CreatePipe(&runner.StdOutRead, &childOut, nullptr, 0));
  STARTUPINFOA si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = childOut;
  char line[] = "printf \"one\\r\\ntwo\\n\\nthree\"";
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &runner.ProcessInfo));
  CloseHandle(childOut);
  runner.SleepTime = 1;
  runner.Running = runner.HandlesOpen = runner.BeginReported = true;
  EXPECT_TRUE(runner.PollLoop());
  runner.Stop(true);
  EXPECT_EQ(runner.lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(runner.ExitCode, 0);
  EXPECT_EQ(runner.exits, 1);
  EXPECT_FALSE(runner.HandlesOpen);
  CloseHandle(runner.StdOutRead);
  runner.StdOutRead = nullptr;
}

}  // namespace
