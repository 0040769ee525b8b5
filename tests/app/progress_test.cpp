// The progress tick on real checks against a loopback server, and the quit with a transfer that never ends.
#include <gtest/gtest.h>

#include <filesystem>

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
            r.set_content("<?xml version=\"1.0\"?>\n<root>\n<Program_Version>" + remote_ +
                              "</Program_Version>\n</root>\n",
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
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxStartMinimized=1\n" +
                             option + "\n");
    ASSERT_TRUE(Boot({"-check"}));
  }
  // Five packages P0..P4, a program started without a check, and checks taken two packages a slice.
  void BootWithFivePackagesTwoASlice() {
    for (int i = 0; i < 5; ++i)
      Remote(programFolder_ + "p" + std::to_string(i) + "/p.trovu", "P" + std::to_string(i), server_.Url("/version.xml"));
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_EQ(W()->Manager->GetEntryCount(), 5);
    W()->CheckSliceEntries = 2;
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

// A check of more packages than one slice takes a slice at once and the next at each progress tick; a package
// whose description no longer loads goes when the check has passed them all.
TEST_F(Progress, ACheckOfManyPackagesTakesASlicePerTick) {
  ASSERT_NO_FATAL_FAILURE(BootWithFivePackagesTwoASlice());
  KxUpdateManager* manager = W()->Manager;
  ASSERT_EQ(manager->GetEntry(2)->GetLocalLabel(), "P2");
  std::filesystem::remove(programFolder_ + "p2/p.trovu");
  const auto asked = [manager] {
    std::vector<std::string> labels;
    for (int i = 0; i < manager->GetEntryCount(); ++i)
      if (manager->GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusRetrievingVersion)
        labels.push_back(manager->GetEntry(i)->GetLocalLabel());
    return labels;
  };
  using Labels = std::vector<std::string>;
  W()->CheckUpdatesNow(true);
  EXPECT_EQ(asked(), (Labels{"P0", "P1"}));
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(asked(), (Labels{"P0", "P1", "P3"}));
  EXPECT_EQ(manager->GetEntryCount(), 5);
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(asked(), (Labels{"P0", "P1", "P3", "P4"}));
  ASSERT_EQ(manager->GetEntryCount(), 4);
  EXPECT_EQ(W()->GsGridUpdates->GetRowCount(), 4);
  ASSERT_TRUE(WaitUntil([manager] {
    for (int i = 0; i < manager->GetEntryCount(); ++i)
      if (manager->GetEntry(i)->GetStatusCode() != KxUpdateEntry::StatusGotVersion) return false;
    return true;
  }, 10000));
}

// The download pump's step takes the next slice too, one slice per step of either timer, in the same order.
TEST_F(Progress, EachStepOfEitherEngineTimerTakesOneSlice) {
  ASSERT_NO_FATAL_FAILURE(BootWithFivePackagesTwoASlice());
  KxUpdateManager* manager = W()->Manager;
  // Entries asked so far: those whose state moved on since the boot.
  std::vector<int> before;
  for (int i = 0; i < manager->GetEntryCount(); ++i) before.push_back(manager->GetEntry(i)->GetStatusCode());
  const auto asked = [manager, &before] {
    int n = 0;
    for (int i = 0; i < manager->GetEntryCount(); ++i)
      n += manager->GetEntry(i)->GetStatusCode() != before[static_cast<size_t>(i)] ? 1 : 0;
    return n;
  };
  W()->CheckUpdatesNow(true);
  EXPECT_EQ(asked(), 2);
  W()->TimerCurlProcessTimer(nullptr);
  EXPECT_EQ(asked(), 4);
  EXPECT_EQ(W()->CheckPassNext, 4);
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(asked(), 5);
  EXPECT_EQ(W()->CheckPassNext, -1);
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

TEST_F(Progress, TheQuitDoesNotWaitForeverForAStalledTransfer) {
  SilentListener silent;
  ASSERT_TRUE(silent.ok());
  Remote(programFolder_ + "s/s.trovu", "Stalled", silent.Url("/version.xml"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->QuitWaitLimitMs = 200;
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([this] { return W()->Manager->GetActiveDownloadCount() > 0; }, 5000));
  W()->Quit(true);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(W()->Manager, nullptr);
  EXPECT_TRUE(Exists(settings_));
}

}  // namespace
