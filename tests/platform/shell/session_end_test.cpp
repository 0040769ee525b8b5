// The end of the session: SIGTERM, SIGHUP and SIGINT reach the windows of a program as WM_QUERYENDSESSION
// and WM_ENDSESSION, after which it ends in order; a program without windows ends as it always would.
#include <signal.h>

#include "platform/win/Messages.h"
#include "shell_support.h"

namespace {

class SessionEnd : public PrivateRuntimeTest {
 protected:
  std::unique_ptr<Child> StartWindow(const std::string& title) {
    auto child = std::make_unique<Child>(std::vector<std::string>{"window", UniqueName("TrovixEnd"), title});
    EXPECT_TRUE(child->started());
    EXPECT_EQ(child->ReadLine().rfind("ready ", 0), 0u);
    return child;
  }
  static DWORD ExitCodeOf(Child& child) {
    EXPECT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
    DWORD code = 1234;
    GetExitCodeProcess(child.process(), &code);
    return code;
  }
};

TEST_F(SessionEnd, ASignalAsksTheWindowsThenEndsTheProgramInOrder) {
  struct Case {
    int signal;
    std::string query;
  };
  const Case cases[] = {
      {SIGTERM, "query 0"},
      {SIGINT, "query 0"},
      {SIGHUP, "query " + std::to_string(ENDSESSION_LOGOFF)},  // the user logs off
  };
  for (const Case& c : cases) {
    auto child = StartWindow("Probe window");
    ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), c.signal), 0);
    EXPECT_EQ(child->ReadLine(), c.query) << c.signal;
    EXPECT_EQ(child->ReadLine(), "end 1") << c.signal;
    EXPECT_EQ(child->ReadLine(), "done") << "the message loop ended normally";
    EXPECT_EQ(ExitCodeOf(*child), 0u) << c.signal;
  }
}

TEST_F(SessionEnd, SigtermReachesTheMainFormWhichEndsTheProgramWithZero) {
  Child child({"form"});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.ReadLine(), "shown");
  ASSERT_EQ(kill(static_cast<pid_t>(child.pid()), SIGTERM), 0);
  EXPECT_EQ(child.ReadLine(), "form query 0");
  EXPECT_EQ(child.ReadLine(), "form end 1");
  EXPECT_EQ(child.ReadLine(), "done");
  EXPECT_EQ(ExitCodeOf(child), 0u);
}

TEST_F(SessionEnd, AWindowThatRefusesKeepsTheProgramRunning) {
  auto child = StartWindow("Refuses to end");
  ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), SIGTERM), 0);
  EXPECT_EQ(child->ReadLine(), "query 0");
  EXPECT_EQ(child->ReadLine(), "end 0");
  EXPECT_EQ(WaitForSingleObject(child->process(), 0), WAIT_TIMEOUT);
  // It goes on hearing later requests.
  ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), SIGHUP), 0);
  EXPECT_EQ(child->ReadLine(), "query " + std::to_string(ENDSESSION_LOGOFF));
}

TEST_F(SessionEnd, AProgramThatDoesNotEndIsEndedByTheNextSignal) {
  auto child = StartWindow("Keeps running");
  ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), SIGTERM), 0);
  EXPECT_EQ(child->ReadLine(), "query 0");
  EXPECT_EQ(child->ReadLine(), "end 1");
  EXPECT_EQ(child->ReadLine(), "still here");
  ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), SIGTERM), 0);
  EXPECT_EQ(ExitCodeOf(*child), 128u + SIGTERM);
}

// The next signal waits for a save under way (a quit that saves the settings), and ends the program after it.
TEST_F(SessionEnd, TheNextSignalWaitsForTheSaveUnderWay) {
  auto child = StartWindow("Saves after the end");
  ASSERT_EQ(kill(static_cast<pid_t>(child->pid()), SIGTERM), 0);
  EXPECT_EQ(child->ReadLine(), "query 0");
  EXPECT_EQ(child->ReadLine(), "end 1");
  EXPECT_EQ(child->ReadLine(), "still here");
  EXPECT_EQ(child->ReadLine(), "saving");
  EXPECT_EQ(child->ReadLine(), "saved") << "the signal ended the program in the middle of the save";
  EXPECT_EQ(ExitCodeOf(*child), 128u + SIGTERM);
}

TEST_F(SessionEnd, AProgramWithoutWindowsEndsTheDefaultWay) {
  Child child({"services"});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.ReadLine(), "ready");
  ASSERT_EQ(kill(static_cast<pid_t>(child.pid()), SIGTERM), 0);
  EXPECT_EQ(ExitCodeOf(child), 128u + SIGTERM);
}

}  // namespace
