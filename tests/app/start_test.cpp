// Start-up on a prepared folder and the command line, at start and from a second start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>

#include "components/NotifyTrayIcon.h"
#include "platform/testing/NotificationArea.h"
#include "tests/app/app_support.h"

namespace {

const char* const Signed = "[Information]\nFile Identification=loVantir\n";

TEST_F(AppTest, ExitClosesBeforeLoadingAndWritesNothing) {
  WriteFile(programFolder_ + "Trovix.ini.unused", "");
  EXPECT_FALSE(Boot({"-check", "-exit", "-nocheck"}));
  EXPECT_TRUE(W() == nullptr || W()->Quitting);
  Shutdown();
  for (const char* name : {"Trovix.ini", "Trovix.iniupdatefiles", "DisabledPackages.txt", "Trovix.ini.bak"})
    EXPECT_FALSE(Exists(configFolder_ + name)) << name;
}

TEST_F(AppTest, ControlHintsGoToTheStatusBar) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  Application->SetHint("Check if any known programs have updates available");
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Check if any known programs have updates available");
  // Once the window is gone the application's hints reach nothing of it.
  Shutdown();
  Application->SetHint("after the window");
}

TEST_F(AppTest, StartMinimisedStoredNeverShowsAndStartsTimersAtTheEndOfLoading) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, std::string(Signed) + "[Settings]\nCheckBoxStartMinimized=1\nCheckBoxCheckOnStartup=1\n");
  ASSERT_TRUE(Boot());
  EXPECT_FALSE(W()->Visible());
  EXPECT_TRUE(W()->NotifyTrayIcon->IconVisible());
  EXPECT_TRUE(W()->TimerUpdateProgress->Enabled());
  EXPECT_TRUE(W()->TimerCurlProcess->Enabled());
  EXPECT_TRUE(W()->TimerStress->Enabled());
  EXPECT_TRUE(W()->CheckStarted);
}

TEST_F(AppTest, StartMinimisedWithoutANotificationAreaMinimisesInstead) {
  platform_testing::NotificationAreaOverride tray(false);
  WriteFile(settings_, std::string(Signed) + "[Settings]\nCheckBoxStartMinimized=1\n");
  ASSERT_TRUE(Boot());
  EXPECT_TRUE(W()->Visible());
  EXPECT_EQ(W()->WindowState(), wsMinimized);
  EXPECT_FALSE(W()->NotifyTrayIcon->MinimizeToTray);
}

TEST_F(AppTest, AShownWindowStartsOnItsFirstShowOnly) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_TRUE(W()->Visible());
  EXPECT_TRUE(W()->TimerUpdateProgress->Enabled());
  // A later hide and show does not repeat the first-show step (the stress timer would be re-armed).
  W()->TimerStress->SetEnabled(false);
  W()->Hide();
  W()->Show();
  EXPECT_FALSE(W()->TimerStress->Enabled());
  EXPECT_FALSE(W()->CheckStarted);
  EXPECT_EQ(W()->Caption(), TrovixCaption);
}

struct StartCheckCase {
  const char* argument;
  bool optionTicked;
  bool checks;
};

class StartCheck : public AppTest, public ::testing::WithParamInterface<StartCheckCase> {};

TEST_P(StartCheck, FollowsTheSwitchesAndTheOption) {
  const StartCheckCase& c = GetParam();
  WriteFile(settings_,
            std::string(Signed) + "[Settings]\nCheckBoxCheckOnStartup=" + (c.optionTicked ? "1" : "0") + "\n");
  std::vector<std::string> args;
  if (*c.argument) args.push_back(c.argument);
  ASSERT_TRUE(Boot(args));
  EXPECT_EQ(W()->CheckStarted, c.checks);
}

INSTANTIATE_TEST_SUITE_P(Table, StartCheck,
                         ::testing::Values(StartCheckCase{"", true, true}, StartCheckCase{"", false, false},
                                           StartCheckCase{"-check", false, true}, StartCheckCase{"-check", true, true},
                                           StartCheckCase{"-nocheck", true, false},
                                           StartCheckCase{"-nocheck", false, false}));

// ---- The command line ----------------------------------------------------------------------------------------
struct Members {
  bool startMinimized = false, showNew = false, check = false, noCheck = false, closeExits = false, nothingExit = false,
       defaultDirs = true, selfDir = true, explicitFiles = false;
  std::string scanDirList, title;
};

Members Read(const TMainForm* w) {
  Members m;
  m.startMinimized = w->CmdStartMinimized;
  m.showNew = w->CmdShowNew;
  m.check = w->CmdCheck;
  m.noCheck = w->CmdNoCheck;
  m.closeExits = w->CmdCloseExits;
  m.nothingExit = w->CmdNothingExit;
  m.defaultDirs = w->ScanDefaultDirs;
  m.selfDir = w->ScanSelfDir;
  m.explicitFiles = w->ExplicitFileTabs;
  m.scanDirList = w->ScanDirList;
  m.title = w->RestrictionTitle;
  return m;
}

void ExpectMembers(const Members& got, const Members& want) {
  EXPECT_EQ(got.startMinimized, want.startMinimized);
  EXPECT_EQ(got.showNew, want.showNew);
  EXPECT_EQ(got.check, want.check);
  EXPECT_EQ(got.noCheck, want.noCheck);
  EXPECT_EQ(got.closeExits, want.closeExits);
  EXPECT_EQ(got.nothingExit, want.nothingExit);
  EXPECT_EQ(got.defaultDirs, want.defaultDirs);
  EXPECT_EQ(got.selfDir, want.selfDir);
  EXPECT_EQ(got.explicitFiles, want.explicitFiles);
  EXPECT_EQ(got.scanDirList, want.scanDirList);
  EXPECT_EQ(got.title, want.title);
}

TEST_F(AppTest, CommandLineTable) {
  const std::string tools = dir_ / "My Tools";
  Package(tools + "/t.trovu", "T");
  const std::string file = tools + "/t.trovu";
  struct Case {
    std::vector<std::string> args;
    Members want;
  };
  auto with = [](auto change) {
    Members m;
    change(m);
    return m;
  };
  const std::vector<Case> cases = {
      {{}, Members{}},
      {{"-SCANDIR=" + tools}, with([&](Members& m) {
         m.scanDirList = tools, m.defaultDirs = false, m.closeExits = true, m.title = "My Tools";
       })},
      {{"-scandefaultdirs", "-scandir=" + tools},
       with([&](Members& m) { m.scanDirList = tools, m.closeExits = true, m.title = "My Tools"; })},
      {{"-scandir=" + tools, "-scandefaultdirs"},
       with([&](Members& m) { m.scanDirList = tools, m.closeExits = true, m.title = "My Tools"; })},
      // Values written on another system keep their text but use our separator.
      {{"-scandir=C:\\Apps\\Tools\\"}, with([&](Members& m) {
         m.scanDirList = "C:/Apps/Tools/", m.defaultDirs = false, m.closeExits = true, m.title = "Tools";
       })},
      {{"-shownew", "-show"}, with([](Members& m) { m.showNew = true; })},
      {{"-shownew"}, with([](Members& m) { m.showNew = m.startMinimized = true; })},
      {{"-nocheck", "-closexits", "-closetotray"}, with([](Members& m) { m.noCheck = true; })},
      {{"-nothingexit", "-noselfdir", "-nodefaultdirs"},
       with([](Members& m) { m.nothingExit = m.closeExits = true, m.selfDir = false, m.defaultDirs = false; })},
      // Text that names nothing on disk is ignored, so an unknown switch changes nothing and "-rtitle=" works.
      {{"-foo", "no-such-file.trovu"}, Members{}},
      {{"-rtitle=Office Tools", "-scandir=" + tools}, with([&](Members& m) {
         m.scanDirList = tools, m.defaultDirs = false, m.closeExits = true, m.title = "Office Tools";
       })},
      {{file, file}, with([&](Members& m) { m.scanDirList = file, m.check = m.closeExits = m.explicitFiles = true; })},
      {{"-dontoffertrovixpage", "-silenterror", "-check"}, with([](Members& m) { m.check = true; })},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ASSERT_TRUE(Boot(c.args));
    ExpectMembers(Read(W()), c.want);
    EXPECT_EQ(W()->RestrictionWarningPanel->Visible(), !c.want.title.empty());
    Shutdown();
  }
}

TEST_F(AppTest, RelativePathsMeanTheStartFolder) {
  Package(dir_ / "here/p.trovu", "P");
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  const bool booted = Boot({"here/p.trovu"});
  std::filesystem::current_path(before);
  ASSERT_TRUE(booted);
  EXPECT_EQ(W()->ScanDirList, dir_ / "here/p.trovu");
  EXPECT_EQ(Labels(), (std::multiset<std::string>{"P"}));
}

TEST_F(AppTest, GotoNewTabSurvivesTheTabSetUp) {
  ASSERT_TRUE(Boot({"-gotonewtab", "-nocheck"}));
  EXPECT_EQ(W()->TabControlMain->TabIndex(), 1);
  W()->SetupTabs();
  EXPECT_EQ(W()->TabControlMain->TabIndex(), 0);
}

TEST_F(AppTest, SecondStartTable) {
  const std::string tools = dir_ / "Tools";
  Package(tools + "/t.trovu", "T");
  struct Case {
    std::vector<std::string> args;
    bool defaultDirs;
    bool noCheck;
  };
  const std::vector<Case> cases = {
      {{"-scandefaultdirs", "-scandir=" + tools}, false, false},
      {{"-scandir=" + tools, "-scandefaultdirs"}, true, false},
      // Not switches from a second start: names of nothing, so ignored.
      {{"-nocheck", "-exit"}, true, false},
      {{}, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Boot({"-nocheck", "-shownew", "-rtitle=Old"}));
    W()->CmdNoCheck = false;
    O()->CheckBoxCheckOnStartup->SetChecked(false);
    TStringList params;
    for (const auto& a : c.args) params.Add(a);
    W()->OneInstanceInstanceStarted(nullptr, &params);
    EXPECT_FALSE(W()->CmdStartMinimized);
    EXPECT_EQ(W()->ScanDefaultDirs, c.defaultDirs);
    EXPECT_EQ(W()->CmdNoCheck, c.noCheck);
    EXPECT_TRUE(W()->CmdShowNew);  // kept from the start
    EXPECT_NE(W()->RestrictionTitle, "Old");
    EXPECT_EQ(W()->StatusBar->SimpleText().rfind("Found ", 0), 0u);
    Shutdown();
  }
}

// Holds the removal of killed copies' folders before it begins, until the object lets it go (at its end at the
// latest); a removal held longer than kThreadBound goes on by itself, so no fault here hangs the test.
class HeldSweep {
 public:
  HeldSweep() {
    if (::pipe2(gate_, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    before_ = KxSetSweepGate(+[] {
      pollfd p{gate_[0], POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(kThreadBound.count())) != 1) ADD_FAILURE() << "the sweep was held too long";
    });
  }
  ~HeldSweep() {
    LetGo();
    KxSetSweepGate(before_);
    // Whatever sweep still runs is done with the gate once the window's end has waited for it.
    ::close(gate_[0]);
    ::close(gate_[1]);
  }
  void LetGo() { (void)!::write(gate_[1], "go", 2); }

 private:
  static inline int gate_[2] = {-1, -1};
  KxSweepGate before_ = nullptr;
};

// A start shows its window while the folders that killed copies left are still being removed, beside it; they are
// gone soon after.
TEST_F(AppTest, TheWindowShowsBeforeTheFoldersOfKilledCopiesAreRemoved) {
  const char* cacheBefore = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> savedCache = cacheBefore ? std::optional<std::string>(cacheBefore) : std::nullopt;
  const std::string cache = dir_ / "cache";
  std::filesystem::create_directories(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const std::string shared = cache + "/trovix-tvx";
  for (int copy = 0; copy < 3; ++copy) {
    // A copy that made a download and was killed (at the holder's end).
    ForkedHolder killed([] {
      const std::string download = KX_CreateTempFile();
      std::ofstream(download, std::ios::binary) << "a killed copy's download";
      return download.empty() ? 'x' : 'l';
    });
    ASSERT_EQ(killed.Report(), 'l');
  }
  std::vector<std::string> leftovers;
  for (const auto& folder : std::filesystem::directory_iterator(shared)) leftovers.push_back(folder.path());
  ASSERT_EQ(leftovers.size(), 3u);
  const auto left = [&] {
    int count = 0;
    for (const std::string& folder : leftovers) count += Exists(folder) ? 1 : 0;
    return count;
  };
  {
    HeldSweep held;
    ASSERT_TRUE(Boot({"-nocheck"}));
    EXPECT_TRUE(W()->Visible());
    EXPECT_EQ(left(), 3) << "removed beside the window, not before it";
    held.LetGo();
    EXPECT_TRUE(Eventually([&] { return left() == 0; })) << left() << " left";
    Shutdown();
  }
  if (savedCache)
    ::setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
