// The banner's button under real mouse clicks on an X server of the test's own. Its role changes as soon as a
// check ends, and a check from a server on this machine ends within a double click: the second click of a double
// click must not carry out the role that the first one led to (download what was only checked, quit), nor cancel
// the download the first one started. The clicks carry the server's times, so the program's toolkit counts two of
// them as a double click by those times, however long the test takes between them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>

#include "components/ButtonsNew.h"
#include "engine/KxUpdateEntry.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/gui/XDesktop.h"

namespace fs = std::filesystem;

namespace {

const std::string kServed = std::string(TROVIX_FIXTURES) + "/e2e/served/";
const std::string kPackages = std::string(TROVIX_FIXTURES) + "/e2e/packages/";

class BannerClicks : public AppTest {
 protected:
  BannerClicks()
      : server_([this](httplib::Server& s, LoopbackServer& self) {
          s.Get(R"(/([\w-]+\.\w+))", [this, &self](const httplib::Request& q, httplib::Response& r) {
            const std::string name = q.matches[1];
            {
              std::lock_guard<std::mutex> lock(mutex_);
              ++requests_[name];
            }
            // The update's download goes on until the test has seen it survive the second click.
            if (name == "clockwork-update.sh") self.WaitForRelease(std::chrono::seconds(20));
            r.set_content(ReadFile(kServed + name), "application/octet-stream");
          });
        }) {
    ClearProxyEnvironment();
    marker_ = dir_ / "installed-marker";
    ::setenv("TROVIX_E2E_MARKER", marker_.c_str(), 1);
    // An installed package with an update on the server, and one not installed, on the second tab.
    for (const char* package : {"clockwork/clockwork.trovu", "mapmaker/mapmaker.trovu"}) {
      const fs::path target = programFolder_ + "packages/" + package;
      fs::create_directories(target.parent_path());
      WriteFile(target, std::regex_replace(ReadFile(kPackages + package), std::regex("@SERVER@"), server_.Url("")));
    }
  }
  ~BannerClicks() override { ::unsetenv("TROVIX_E2E_MARKER"); }

  int Requests(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_[name];
  }
  KxUpdateEntry* EntryOf(const std::string& label) const {
    for (int i = 0; W()->Manager && i < W()->Manager->GetEntryCount(); ++i)
      if (W()->Manager->GetEntry(i)->GetLocalLabel() == label) return W()->Manager->GetEntry(i);
    return nullptr;
  }
  std::string Caption() const { return W()->ButtonBanner->Caption(); }
  // The button's role has stood for twice the double-click time, with no work under way that could change it: a
  // click or a key now is meant for this role. The program's timers run in this thread, so the loop runs meanwhile;
  // a sleep would leave their work, and a change of role it brings, for the moment the click comes.
  ::testing::AssertionResult Settled() {
    const auto stand = std::chrono::milliseconds(2 * GetDoubleClickTime());
    std::string caption = Caption();
    auto since = std::chrono::steady_clock::now();
    const bool settled = WaitUntil([&] {
      if (Caption() != caption || W()->WorkUnderWay()) {
        caption = Caption();
        since = std::chrono::steady_clock::now();
      }
      return std::chrono::steady_clock::now() - since >= stand;
    });
    if (settled) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program never stood still at \"" << Caption() << "\"";
  }

  // The program's toolkit takes one display in a process, and a test may end with the quit, which ends the message
  // loop: each test runs in a fresh copy of this program (TROVIX_APP_CHILD set) on a display of its own.
  static void RunInACopy(const char* test) {
    VirtualDisplay display;
    if (!display.started()) GTEST_SKIP() << display.why();
    EnvironmentChanges environment = display.Environment();
    environment["TROVIX_APP_CHILD"] = "1";
    const ChildResult run = RunSelfAsChild(test, environment);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  }
  // Starts the program without a check and waits until its window shows on the display.
  void ShowTheWindow() {
    ASSERT_TRUE(server_.ok());
    const char* displayName = std::getenv("DISPLAY");
    ASSERT_NE(displayName, nullptr);
    desktop_ = std::make_unique<XDesktop>(displayName);
    ASSERT_TRUE(desktop_->connected());
    ASSERT_TRUE(desktop_->OwnTray());  // for the server's time
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_TRUE(WaitUntil(
        [&] {
          desktop_->Serve();
          main_ = desktop_->TopLevel(TrovixCaption);
          return main_ && desktop_->Viewable(main_) && W()->ButtonBanner->Showing();
        },
        30000))
        << "the main window never showed on the display";
  }
  // Lets the download of the update, which the server holds, go on; it ends installed.
  void ExpectTheUpdateInstalled() {
    EXPECT_TRUE(WaitUntil([&] { return Requests("clockwork-update.sh") == 1; }, 15000));
    server_.Release();
    EXPECT_TRUE(WaitUntil(
        [&] {
          return EntryOf("Clockwork")->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate && Exists(marker_) &&
                 ReadFile(marker_) == "installed\n";
        },
        15000))
        << "the update was not installed";
    EXPECT_EQ(Requests("clockwork-update.sh"), 1);
  }
  // A click on the second tab, whose package the button offers to check.
  void GoToTheSecondTab(std::uint32_t time) {
    const TRect tab = W()->TabControlMain->TabRect(1);
    POINT onTab{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ClientToScreen(W()->TabControlMain->Handle(), &onTab);
    desktop_->ClickAt(main_, onTab.x, onTab.y, time);
    ASSERT_TRUE(WaitUntil([&] { return W()->TabControlMain->TabIndex() == 1; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return Caption() == "CHECK NOW"; }, 15000)) << Caption();
  }

  std::unique_ptr<XDesktop> desktop_;
  XDesktop::Window main_ = 0;
  std::mutex mutex_;
  std::map<std::string, int> requests_;
  LoopbackServer server_;
  std::string marker_;
};

TEST_F(BannerClicks, ADoubleClickIsOneClickOnEitherTabAndASingleClickLaterDoesWhatTheNewRoleSays) {
  if (!std::getenv("TROVIX_APP_CHILD")) {
    RunInACopy("BannerClicks.ADoubleClickIsOneClickOnEitherTabAndASingleClickLaterDoesWhatTheNewRoleSays");
    return;
  }
  ShowTheWindow();
  if (HasFatalFailure()) return;
  XDesktop& desktop = *desktop_;
  const XDesktop::Window main = main_;
  // Each click, on the middle of the button, has reached it once the button has seen its release.
  int released = 0, sent = 0;
  W()->ButtonBanner->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++released; };
  auto click = [&](std::uint32_t time) {
    POINT middle{W()->ButtonBanner->Width() / 2, W()->ButtonBanner->Height() / 2};
    ClientToScreen(W()->ButtonBanner->Handle(), &middle);
    desktop.ClickAt(main, middle.x, middle.y, time);
    const int want = ++sent;
    EXPECT_TRUE(WaitUntil([&] { return released == want; }, 10000)) << "click " << want << " never reached the button";
    Pump();
  };
  // Real time for the program's clock and the server's for the clicks' times: neither counts as a double click.
  auto longAfter = [&] {
    EXPECT_TRUE(Settled());
    return desktop.ServerTime();
  };

  // 1. CHECK NOW clicked twice 300 ms apart on the first tab: one check, and nothing downloads.
  ASSERT_EQ(Caption(), "CHECK NOW");
  std::uint32_t first = longAfter();
  click(first);
  ASSERT_TRUE(WaitUntil([&] { return Caption() == "UPDATE NOW"; }, 15000)) << Caption();
  click(first + 300);
  EXPECT_EQ(Requests("clockwork.xml"), 1);
  EXPECT_FALSE(EntryOf("Clockwork")->IsBusyWithUpdate()) << "the second click started the download";
  EXPECT_EQ(Caption(), "UPDATE NOW");

  // 2. UPDATE NOW clicked once after the double-click time downloads; clicked twice 120 ms apart, the second
  // click does not cancel the download the first one started.
  first = longAfter();
  click(first);
  ASSERT_TRUE(WaitUntil([&] { return Caption() == "CANCEL"; }, 15000)) << Caption();
  click(first + 120);
  EXPECT_TRUE(EntryOf("Clockwork")->IsBusyWithUpdate()) << "the second click cancelled the download";
  ExpectTheUpdateInstalled();

  // 3. The second tab: CHECK NOW clicked twice 300 ms apart checks its package and leaves EXIT shown.
  GoToTheSecondTab(longAfter());
  if (HasFatalFailure()) return;
  first = longAfter();
  click(first);
  ASSERT_TRUE(WaitUntil([&] { return Caption() == "EXIT"; }, 15000)) << Caption();
  click(first + 300);
  EXPECT_EQ(Requests("mapmaker.xml"), 1);
  EXPECT_FALSE(W()->Quitting) << "the second click quit";
  EXPECT_TRUE(desktop.Viewable(main));

  // 4. A click of its own after the double-click time does what EXIT says.
  click(longAfter());
  EXPECT_TRUE(WaitUntil([this] { return Closed(); }, 10000)) << "EXIT did not quit";
}

// Enter held on the banner's button, pressed on the X server's own keyboard and held past its repeat delay, so that
// the server repeats it as a desktop does: the repeats came as presses of their own and each clicked the button,
// which had taken its next role meanwhile. One press is one click, on either tab and whatever the role.
TEST_F(BannerClicks, EnterHeldIsOneClickOnEitherTab) {
  if (!std::getenv("TROVIX_APP_CHILD")) {
    RunInACopy("BannerClicks.EnterHeldIsOneClickOnEitherTab");
    return;
  }
  ShowTheWindow();
  if (HasFatalFailure()) return;
  XDesktop& desktop = *desktop_;
  const XDesktop::Window main = main_;
  desktop.Focus(main);
  // The presses of Enter the program gets, and how many of them are the server's repeats.
  int presses = 0, repeats = 0, releases = 0;
  // Taken away again before the counts go, however the test ends.
  struct Unwatch {
    ~Unwatch() { Application->OnMessage = TMessageEvent(); }
  } unwatch;
  Application->OnMessage = [&](MSG& message, bool&) {
    if (message.wParam != VK_RETURN) return;
    if (message.message == WM_KEYDOWN) {
      ++presses;
      TWMKey key;
      key.LParam = message.lParam;
      if (key.Repeated()) ++repeats;
    }
    if (message.message == WM_KEYUP) ++releases;
  };
  // Enter held on the banner's button, which has the focus, long after its last change of role (a click too soon
  // after it is taken for one meant for the role before, which is not what this test is about).
  auto holdEnter = [&] {
    ASSERT_TRUE(Settled());
    W()->ButtonBanner->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return W()->ButtonBanner->Focused(); }, 10000));
    presses = repeats = releases = 0;
    // Held until two of its repeats have reached the program, however long a busy machine takes to send them.
    ASSERT_TRUE(desktop.HoldKey(0xFF0D, [&] {
      Pump();
      return repeats >= 2;
    })) << "the server has no XTEST to press keys with, or it did not repeat the held key: the test shows nothing";
    ASSERT_TRUE(WaitUntil([&] { return releases == 1; }, 10000)) << "the release never came";
    ASSERT_GT(presses, repeats) << "the first press never reached the program";
  };

  // 1. CHECK NOW on the first tab: one check, which offers the update, and nothing downloads.
  ASSERT_EQ(Caption(), "CHECK NOW");
  holdEnter();
  ASSERT_TRUE(WaitUntil([&] { return Caption() == "UPDATE NOW"; }, 15000)) << Caption();
  EXPECT_EQ(Requests("clockwork.xml"), 1);
  EXPECT_FALSE(EntryOf("Clockwork")->IsBusyWithUpdate()) << "a repeat started the download";
  EXPECT_EQ(Requests("clockwork-update.sh"), 0);

  // 2. UPDATE NOW: the download starts and keeps running; no repeat cancels it.
  holdEnter();
  EXPECT_EQ(Caption(), "CANCEL");
  EXPECT_TRUE(EntryOf("Clockwork")->IsBusyWithUpdate()) << "a repeat cancelled the download";
  ExpectTheUpdateInstalled();

  // 3. CHECK NOW on the second tab: one check, which leaves EXIT shown, and the program runs on.
  GoToTheSecondTab(desktop.ServerTime());
  if (HasFatalFailure()) return;
  holdEnter();
  ASSERT_TRUE(WaitUntil([&] { return Caption() == "EXIT"; }, 15000)) << Caption();
  EXPECT_EQ(Requests("mapmaker.xml"), 1);
  EXPECT_FALSE(W()->Quitting) << "a repeat quit";
  EXPECT_TRUE(desktop.Viewable(main));
}

}  // namespace
