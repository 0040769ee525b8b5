// The progress tick on real checks against a loopback server, and the quit with a transfer that never ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "components/NotifyTrayIcon.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/testing/NotificationArea.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"

namespace {

class Progress : public AppTest {
 protected:
  Progress()
      : server_([this](httplib::Server& s, LoopbackServer&) {
          s.Get("/version.xml", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(
                "<?xml version=\"1.0\"?>\n<root>\n<Program_Version>" + remote_ + "</Program_Version>\n</root>\n",
                "text/xml");
          });
        }) {
    ClearProxyEnvironment();
  }
  void Remote(const std::string& path, const std::string& label, const std::string& url) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>" + label +
                        "</Label>\n<Version>1.0</Version>\n<VersionFileRemote>" + url +
                        "</VersionFileRemote>\n</Local>\n</root>\n");
  }
  // A package whose server has an update, and a program started hidden in the tray with one more option.
  void BootHiddenWithAnUpdate(const std::string& option) {
    remote_ = "2.0";
    Remote(programFolder_ + "p/p.trovu", "P", server_.Url("/version.xml"));
    WriteFile(settings_,
              "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxStartMinimized=1\n" + option + "\n");
    ASSERT_TRUE(Boot({"-check"}));
  }
  std::string remote_ = "1.0";
  LoopbackServer server_;
};

TEST_F(Progress, NothingExitQuitsWhenTheCheckFindsNothingNew) {
  Remote(programFolder_ + "p/p.trovu", "P", server_.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-check", "-nothingexit"}));
  EXPECT_TRUE(WaitUntil([this] { return Closed(); }, 10000));
  EXPECT_TRUE(Exists(settings_));
}

TEST_F(Progress, NothingExitStaysForANewUpdateAndMarksTheTray) {
  remote_ = "2.0";
  Remote(programFolder_ + "p/p.trovu", "P", server_.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-check", "-nothingexit"}));
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  EXPECT_FALSE(Closed());
  EXPECT_FALSE(W()->CmdNothingExit);
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 1);
  EXPECT_FALSE(W()->NotifyTrayIcon->CycleIcons());  // the window is shown
  EXPECT_TRUE(W()->Manager->GetUpdatesPending());
}

TEST_F(Progress, AHiddenWindowIsRestoredForANewUpdateWhenNoAlertIsWanted) {
  platform_testing::NotificationAreaOverride tray(true);
  ASSERT_NO_FATAL_FAILURE(BootHiddenWithAnUpdate("CheckBoxPopUpAlert=0"));
  ASSERT_FALSE(W()->Visible());
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  EXPECT_TRUE(W()->Visible());
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 0);  // the restore resets the tray icon
}

TEST_F(Progress, AHiddenWindowCyclesTheTrayWhenPopUpsAreOff) {
  platform_testing::NotificationAreaOverride tray(true);
  ASSERT_NO_FATAL_FAILURE(BootHiddenWithAnUpdate("CheckBoxPopupOnChanges=0"));
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  EXPECT_FALSE(W()->Visible());
  EXPECT_TRUE(W()->NotifyTrayIcon->CycleIcons());  // cycling starts again at image 0
}

// A check longer than one step goes on at each beat of the download pump; a package whose description no longer
// loads goes once the check has passed every package, and the rows follow at once, each still naming its package.
TEST_F(Progress, ACheckGoesOnAtEachPumpBeatAndDropsWhatNoLongerLoads) {
  for (int i = 0; i < 5; ++i)
    Remote(programFolder_ + "p" + std::to_string(i) + "/p.trovu", "P" + std::to_string(i), server_.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-nocheck", "-nothingexit"}));
  KxUpdateManager* manager = W()->Manager;
  ASSERT_EQ(manager->GetEntryCount(), 5);
  ASSERT_EQ(manager->GetEntry(2)->GetLocalLabel(), "P2");
  std::filesystem::remove(programFolder_ + "p2/p.trovu");
  // Two pieces of work a step.
  ScopedPassClock clock(std::chrono::milliseconds(4));
  W()->CheckUpdatesNow(true);
  std::vector<int> counts;  // the packages after each beat
  while (manager->GetPassKind() == KxPassKind::Check && counts.size() < 100) {
    counts.push_back(manager->GetEntryCount());
    EXPECT_EQ(W()->GsGridUpdates->GetRowCount(), manager->GetEntryCount());
    // Not settled while packages are still to be asked: -nothingexit does not quit.
    W()->TimerUpdateProgressTimer(nullptr);
    EXPECT_FALSE(W()->Quitting);
    W()->TimerCurlProcessTimer(nullptr);
  }
  ASSERT_GT(counts.size(), 2u);
  EXPECT_EQ(counts.front(), 5) << "the package goes only once every package has been checked";
  ASSERT_EQ(manager->GetEntryCount(), 4);
  ASSERT_EQ(W()->GsGridUpdates->GetRowCount(), 4);
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(W()->GsGridUpdates->GetCell(4, row)->GetAsString(), W()->GetEntryAtRow(row)->GetLocalLabel()) << row;
  EXPECT_TRUE(WaitUntil([this] { return Closed(); }, 10000)) << "-nothingexit quits once the check has settled";
}

// A check asked for during a rescan waits for its end: the status bar tells what the rescan found and then that the
// check goes on, and the check asks every package the rescan found.
TEST_F(Progress, ACheckAskedForDuringARescanBeginsWhenItEnds) {
  for (int i = 0; i < 5; ++i)
    Remote(programFolder_ + "p" + std::to_string(i) + "/p.trovu", "P" + std::to_string(i), server_.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  KxUpdateManager* manager = W()->Manager;
  // Eight pieces of work a step: the rescan of five packages takes a few.
  ScopedPassClock clock(std::chrono::milliseconds(1));
  W()->Rescan();
  ASSERT_EQ(manager->GetPassKind(), KxPassKind::Rescan);
  W()->CheckUpdatesNow(true);
  EXPECT_EQ(manager->GetPassKind(), KxPassKind::Rescan) << "the check waits";
  for (int beat = 0; beat < 100 && manager->GetPassKind() == KxPassKind::Rescan; ++beat)
    W()->TimerCurlProcessTimer(nullptr);
  ASSERT_EQ(manager->GetPassKind(), KxPassKind::Check);
  EXPECT_TRUE(W()->GsGridUpdates->Visible());
  EXPECT_EQ(W()->GsGridUpdates->GetRowCount(), 5);
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Checking for updates..");
  for (int beat = 0; beat < 100 && manager->GetPassKind() == KxPassKind::Check; ++beat)
    W()->TimerCurlProcessTimer(nullptr);
  EXPECT_EQ(manager->GetPassKind(), KxPassKind::None);
  for (int i = 0; i < manager->GetEntryCount(); ++i)
    EXPECT_NE(manager->GetEntry(i)->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck) << i;
}

// Clicks the tray menu's item with this caption.
void ClickTrayItem(const std::string& caption) {
  TMenuItem* items = ::MainForm->PopupMenuTray->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Caption() == caption) return items->Items(i)->Click();
  ADD_FAILURE() << "no tray item " << caption;
}

TEST_F(Progress, TheTraysCheckTellsAgainAboutUpdatesKnownBefore) {
  platform_testing::NotificationAreaOverride tray(true);
  ASSERT_NO_FATAL_FAILURE(BootHiddenWithAnUpdate("CheckBoxPopUpAlert=0"));
  // The first check finds an update nobody knew of: the hidden window comes back.
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  ASSERT_FALSE(W()->IsHiddenOrMinimized());
  // Back in the tray, an ordinary check finds the same update: nothing new, the window stays there.
  W()->MinimizeToTray();
  ASSERT_TRUE(W()->IsHiddenOrMinimized());
  W()->ButtonCheckNowClick(nullptr);
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  EXPECT_TRUE(W()->IsHiddenOrMinimized());
  // The tray's own check forgets what was known, so the same update brings the window back.
  ClickTrayItem("&Check for Updates Now");
  ASSERT_TRUE(WaitUntil([this] { return !W()->CheckStarted; }, 10000));
  EXPECT_FALSE(W()->IsHiddenOrMinimized());
  // "&Show Updater" and a double click on the icon bring it back too.
  W()->MinimizeToTray();
  ClickTrayItem("&Show Updater");
  EXPECT_FALSE(W()->IsHiddenOrMinimized());
  W()->MinimizeToTray();
  W()->NotifyTrayIcon->OnDblClick(W()->NotifyTrayIcon);
  EXPECT_FALSE(W()->IsHiddenOrMinimized());
}

// A check that ends in the banner's role it began in (the update found before still waiting, the package still up to
// date) ends as every check ends: the status bar says what the role says, not "Checking for updates.." for good;
// asked for from the window or from the tray, which forgets the updates known before.
TEST_F(Progress, ACheckEndsWithTheBannersWordsAlsoInTheRoleItBeganIn) {
  platform_testing::NotificationAreaOverride tray(true);
  Remote(programFolder_ + "p/p.trovu", "P", server_.Url("/version.xml"));
  const struct {
    const char* remote;
    const char* status;
  } cases[] = {{"2.0", "Ready to download updates."}, {"1.0", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    remote_ = c.remote;
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_EQ(W()->BannerMode, bmCheck);
    const struct {
      const char* what;
      std::function<void()> ask;
    } checks[] = {
        {"the first check, which changes the role", [this] { W()->ButtonCheckNowClick(nullptr); }},
        {"the window's check", [this] { W()->ButtonCheckNowClick(nullptr); }},
        {"the tray's check, the window in the tray",
         [this] {
           W()->MinimizeToTray();
           ClickTrayItem("&Check for Updates Now");
         }},
    };
    for (const auto& check : checks) {
      SCOPED_TRACE(check.what);
      check.ask();
      EXPECT_EQ(W()->StatusBar->SimpleText(), "Checking for updates..");
      ASSERT_TRUE(WaitUntil(
          [this] { return W()->Manager->GetPassKind() == KxPassKind::None && !W()->Manager->GetVersionsPending(); }));
      W()->TimerUpdateProgressTimer(nullptr);
      EXPECT_EQ(W()->StatusBar->SimpleText(), c.status);
    }
    Shutdown();
  }
}

TEST_F(Progress, TheQuitDoesNotWaitForeverForAStalledTransfer) {
  SilentListener silent;
  ASSERT_TRUE(silent.ok());
  Remote(programFolder_ + "s/s.trovu", "Stalled", silent.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->QuitWaitLimitMs = 200;
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([this] { return W()->Manager->GetActiveDownloadCount() > 0; }));
  W()->Quit(true);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(W()->Manager, nullptr);
  EXPECT_TRUE(Exists(settings_));
}

}  // namespace
