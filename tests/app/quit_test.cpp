// The quit: its order and files, close-to-tray, the control messages, the session end and a modal window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "components/NotifyTrayIcon.h"
#include "platform/testing/NotificationArea.h"
#include "platform/win/Messages.h"
#include "platform/win/Winuser.h"
#include "tests/app/app_support.h"

namespace {

TEST_F(AppTest, QuitWritesTheFilesAndDeletesTheEngineOnce) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  // "&Exit" again while the quit runs (its wait pumps messages) does nothing.
  W()->OnHide = TNotifyEvent([this](TObject*) {
    if (W()) W()->ItemExitClick(nullptr);
  });
  W()->ItemExitClick(nullptr);
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_));
  EXPECT_TRUE(Exists(settings_ + "updatefiles"));
  EXPECT_TRUE(Exists(configFolder_ + "DisabledPackages.txt"));
  EXPECT_EQ(O()->Manager, nullptr);
}

TEST_F(AppTest, CloseToTrayTable) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_TRUE(W()->get_shouldclosetotray());
  // The close box (WM_CLOSE with other parameters) goes to the tray.
  SendMessageA(W()->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(W()->Quitting);
  EXPECT_TRUE(W()->IsHiddenOrMinimized());
  // Already hidden: nothing more.
  SendMessageA(W()->Handle(), WM_CLOSE, 1, 2);
  EXPECT_FALSE(W()->Quitting);
  // 98/99 quits even so.
  SendMessageA(W()->Handle(), WM_CLOSE, 98, 99);
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_ + ".bak"));
}

TEST_F(AppTest, CloseExitsOverridesCloseToTray) {
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck", "-closexits"}));
  EXPECT_FALSE(W()->get_shouldclosetotray());
  O()->CheckBoxCloseToTray->SetChecked(false);
  O()->CheckBoxCloseToTray->SetChecked(true);
  EXPECT_FALSE(W()->NotifyTrayIcon->MinimizeToTray);
  // The close box quits, outside the close request.
  SendMessageA(W()->Handle(), WM_CLOSE, 0, 0);
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
}

TEST_F(AppTest, ControlMessagesRescanAndCheck) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_FALSE(W()->CheckStarted);
  Package(programFolder_ + "late/l.trovu", "Late");
  PostMessageA(W()->Handle(), WM_USER, 98, 97);
  Pump();
  EXPECT_TRUE(Labels().empty());
  EXPECT_FALSE(W()->CheckStarted);
  PostMessageA(W()->Handle(), WM_USER, 98, 96);
  WaitUntil([this] { return W()->CheckStarted; });
  EXPECT_EQ(Labels(), (std::multiset<std::string>{"Late"}));
  PostMessageA(W()->Handle(), WM_USER, 98, 99);
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_));
}

TEST_F(AppTest, TheSessionEndQuitsAtOnceAndAgrees) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  const LRESULT answer = SendMessageA(W()->Handle(), WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(answer, 1);
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
  EXPECT_NE(ReadFile(settings_).find("File Identification=loVantir"), std::string::npos);
}

int RunSelfAsChild(const char* filter);

TEST_F(AppTest, AQuitDuringTheModalOptionsDialogEndsTheDialogFirst) {
  // A modal loop ends at once in a process whose loop has ended before, as earlier tests' have: the test
  // runs in a fresh copy of this program.
  if (!std::getenv("TROVIX_APP_CHILD")) {
    EXPECT_EQ(RunSelfAsChild("AppTest.AQuitDuringTheModalOptionsDialogEndsTheDialogFirst"), 0);
    return;
  }
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_FALSE(Application->Terminated());
  TTimer* later = new TTimer(nullptr);
  later->SetInterval(20);
  later->SetOnTimer(TNotifyEvent([this, later](TObject*) {
    later->SetEnabled(false);
    if (W()) PostMessageA(W()->Handle(), WM_CLOSE, 98, 99);
  }));
  W()->ItemPreferencesClick(nullptr);  // returns only when the dialog's loop ends
  delete later;
  WaitUntil([this] { return Closed(); }, 3000);
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(O()->Visible());
  EXPECT_TRUE(Exists(settings_));
}

// The real program in a child process, with this test's folders.
pid_t StartProgram(const std::vector<std::string>& args) {
  const std::string program = std::string(TROVIX_BUILD_DIR) + "/trovix";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitForChild(pid_t pid, int limitMs) {
  int status = 0;
  for (int waited = 0; waited < limitMs; waited += 10) {
    Pump();
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -2;
}

TEST_F(AppTest, SigtermToTheProgramSavesAndExitsZero) {
  const std::string program = std::string(TROVIX_BUILD_DIR) + "/trovix";
  const pid_t pid = StartProgram({"-nocheck"});
  ASSERT_GT(pid, 0);
  // The program has started once its disabled list was read and its window found; the settings file
  // appears only at its quit.
  ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) != nullptr; }, 15000));
  ::kill(pid, SIGTERM);
  EXPECT_EQ(WaitForChild(pid, 15000), 0);
  EXPECT_TRUE(Exists(settings_));
  EXPECT_EQ(Mode(settings_), 0600);
}

TEST_F(AppTest, ASecondProgramHandsItsArgumentsOverAndExits) {
  Package(dir_ / "handed/h.trovu", "Handed");
  ASSERT_TRUE(Boot({"-nocheck"}));
  const pid_t pid = StartProgram({"-scandir=" + (dir_ / "handed")});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForChild(pid, 15000), 0);
  WaitUntil([this] { return Labels().count("Handed") == 1; });
  EXPECT_EQ(W()->ScanDirList, dir_ / "handed");
  EXPECT_EQ(Labels().count("Handed"), 1u);
}

}  // namespace

namespace {

int RunSelfAsChild(const char* filter) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string option = std::string("--gtest_filter=") + filter;
    ::setenv("TROVIX_APP_CHILD", "1", 1);
    ::execl(self, self, option.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace
