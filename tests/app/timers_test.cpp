// The window's engine timers on real checks and installs against a loopback server: asleep while nothing is under
// way, woken at once by each kind of work, and asleep again only once that work is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RunningTimers.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"

namespace {

constexpr int kPackages = 6;

class Timers : public AppTest {
 protected:
  Timers()
      : server_([this](httplib::Server& s, LoopbackServer& server) {
          s.Get(R"(/v/(\d+)\.xml)", [this, &server](const httplib::Request&, httplib::Response& r) {
            if (hold_) server.WaitForRelease(std::chrono::seconds(30));
            r.set_content("<?xml version=\"1.0\"?>\n<root>\n<Program_Version>1.0</Program_Version>\n</root>\n",
                          "text/xml");
          });
          s.Get("/setup.sh", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("#!/bin/sh\nexit 0\n", "application/octet-stream");
          });
        }) {
    ClearProxyEnvironment();
    // Packages "P0".."P5", each up to date on the server, each with an update that runs.
    for (int i = 0; i < kPackages; ++i) {
      const std::string name = "p" + std::to_string(i);
      const std::string path = programFolder_ + name + "/" + name + ".trovu";
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      WriteFile(path, "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>P" + std::to_string(i) +
                          "</Label>\n<Version>1.0</Version>\n<VersionFileRemote>" +
                          server_.Url("/v/" + std::to_string(i) + ".xml") + "</VersionFileRemote>\n<UpdateFile>" +
                          server_.Url("/setup.sh") + "</UpdateFile>\n<UpdateMethod>run</UpdateMethod>\n" +
                          "</Local>\n</root>\n");
    }
  }

  KxUpdateEntry* EntryOf(const std::string& label) const {
    for (int i = 0; i < W()->Manager->GetEntryCount(); ++i)
      if (W()->Manager->GetEntry(i)->GetLocalLabel() == label) return W()->Manager->GetEntry(i);
    return nullptr;
  }
  int RowOf(const std::string& label) const {
    for (int row = 0; row < W()->GsGridUpdates->GetRowCount(); ++row)
      if (W()->GetEntryAtRow(row) == EntryOf(label)) return row;
    return -1;
  }
  // Every package up to date, every row showing its package's status, no transfer left.
  bool Settled() const {
    if (W()->Manager->GetEntryCount() != kPackages || W()->GsGridUpdates->GetRowCount() != kPackages ||
        W()->Manager->GetActiveDownloadCount() != 0)
      return false;
    for (int i = 0; i < kPackages; ++i) {
      const KxUpdateEntry* entry = EntryOf("P" + std::to_string(i));
      const int row = RowOf("P" + std::to_string(i));
      if (!entry || !entry->IsIdle() || entry->GetResultCode() != KxUpdateEntry::ResultUpToDate || row < 0 ||
          W()->GsGridUpdates->GetCell(9, row)->GetAsString() != entry->GetStatusText())
        return false;
    }
    return true;
  }

  static std::string Set() {
    std::string text;
    for (unsigned ms : platform_testing::RunningTimerIntervals()) text += std::to_string(ms) + " ms; ";
    return text.empty() ? "none" : text;
  }
  // No window timer is set at all: nothing wakes the program.
  static bool Asleep() { return platform_testing::RunningTimerIntervals().empty(); }
  // The pump (10 ms) and the progress tick (50 ms) are set.
  static bool Awake() {
    const std::vector<unsigned> set = platform_testing::RunningTimerIntervals();
    return std::count(set.begin(), set.end(), 10u) == 1 && std::count(set.begin(), set.end(), 50u) == 1;
  }

  // The server holds its answers back until released.
  std::atomic<bool> hold_{false};
  LoopbackServer server_;
};

// Each kind of work wakes the timers in the call that begins it, not at some later beat, and the timers sleep again
// only once the work has reached its end: a sleep too early would leave the work standing, and the wait fail.
TEST_F(Timers, SleepWhileNothingIsUnderWayAndWakeWithEachKindOfWork) {
  ASSERT_TRUE(Boot({"-check"}));
  ASSERT_TRUE(WaitUntil([this] { return Asleep() && Settled(); }, 10000))
      << "after the check at start the timers set are " << Set();
  // Two pieces of work a step: a rescan, a check and the rows of a rebuild each take several beats of the pump.
  ScopedPassClock clock(std::chrono::milliseconds(4));

  int asked = server_.RequestCount();
  // Every package was asked for its version again.
  auto askedAgain = [&] { return server_.RequestCount() >= asked + kPackages; };
  const std::string last = "P" + std::to_string(kPackages - 1);
  struct Step {
    const char* work;
    std::function<void()> begin;
    std::function<bool()> done;
  };
  const std::vector<Step> steps = {
      {"the check button", [this] { W()->ButtonCheckNowClick(nullptr); }, [&] { return askedAgain() && Settled(); }},
      {"the rescan of the File menu", [this] { W()->ItemRescanCheckFilesClick(nullptr); },
       [this] {
         return W()->Manager->GetPassKind() == KxPassKind::None && W()->GsGridUpdates->Visible() &&
                W()->Manager->GetEntryCount() == kPackages && W()->GsGridUpdates->GetRowCount() == kPackages;
       }},
      {"another program's rescan and check", [this] { SendMessageA(W()->Handle(), WM_USER, 98, 98); },
       [&] { return askedAgain() && Settled(); }},
      // The download, then the start of the update, whose outcome the tick hands back to the package.
      {"an install from the web of the entry menu",
       [&] {
         W()->GsGridUpdates->SetSelectedRow(RowOf(last));
         W()->ItemForceUpdateNow->Click();
       },
       [&] { return EntryOf(last)->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate; }},
      {"a package unticked in the grid",
       [&] { W()->GsGridUpdates->OnAfterEdit(W()->GsGridUpdates, 1, RowOf(last), "False"); },
       [&] { return !EntryOf(last)->IsEnabled() && W()->CountShown == kPackages - 1; }},
      // The window's own work: the rows it fills in again.
      {"hiding the disabled packages", [this] { W()->ItemHideDisabled->Click(); },
       [&] { return W()->GsGridUpdates->GetRowCount() == kPackages - 1 && RowOf(last) == -1; }},
      {"the tab of packages not installed",
       [this] {
         W()->SelectTab(1);
         W()->TabControlMainChange(W()->TabControlMain);
       },
       [this] { return W()->GsGridUpdates->GetRowCount() == 0 && W()->RowFillNext == -1; }},
      {"the tab of installed packages",
       [this] {
         W()->SelectTab(0);
         W()->TabControlMainChange(W()->TabControlMain);
       },
       [this] { return W()->GsGridUpdates->GetRowCount() == kPackages - 1 && W()->RowFillNext == -1; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.work);
    asked = server_.RequestCount();
    step.begin();
    EXPECT_TRUE(Awake()) << "the timers set are " << Set();
    EXPECT_TRUE(WaitUntil([&] { return Asleep() && step.done(); }, 10000))
        << "the timers set are " << Set() << (step.done() ? "" : "; the work did not reach its end");
  }
}

// A transfer under way keeps the timers awake although nothing else changes: the pump is what moves it on.
TEST_F(Timers, StayAwakeWhileTheServerHoldsTheAnswersBack) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  platform_testing::ManualClock clock;
  // The first beats, and the stress check's one.
  clock.AdvanceTime(1100);
  ASSERT_TRUE(Asleep()) << "the timers set are " << Set();
  hold_ = true;
  const int asked = server_.RequestCount();
  W()->ButtonCheckNowClick(nullptr);
  ASSERT_TRUE(WaitUntil(
      [&] {
        clock.AdvanceTime(10);
        return server_.RequestCount() >= asked + kPackages;
      },
      10000))
      << "the questions did not reach the server";
  // Twenty ticks find every transfer waiting for its answer, and no pass, no changed package, no row to fill.
  clock.AdvanceTime(1000);
  EXPECT_TRUE(Awake()) << "the timers set are " << Set();
  server_.Release();
  EXPECT_TRUE(WaitUntil(
      [&] {
        clock.AdvanceTime(10);
        return Asleep() && Settled();
      },
      10000))
      << "the timers set are " << Set();
}

}  // namespace
