// Window timers against painting and other messages: a timer's message comes last, after the posted
// messages and the painting, and a timer that fell due several times while its handler was busy fires once.

#include "platform/testing/ManualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinTimers.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class TimersTest : public FormTest {};

}  // namespace

TEST_F(TimersTest, ABusyTimerLeavesRoomForPaintingAtEveryTick) {
  // A 10 ms timer whose handler takes longer than its interval is due again by the time it returns.
  for (const int busyMs : {12, 30}) {
    SCOPED_TRACE(busyMs);
    TRecorder* shown = AddRecorder("shown", TRect{0, 0, 50, 50});
    Pump();
    const int paintsBefore = shown->Paints;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) {
      ++ticks;
      shown->Invalidate();
      Sleep(static_cast<DWORD>(busyMs));
    });
    // A timer that stops ticking is caught by a second one, which wakes the loop at the bound.
    bool late = false;
    TTimer limit(nullptr);
    limit.SetInterval(10000);
    limit.SetOnTimer([&](TObject*) { late = true; });
    while (ticks < 8 && !late) Application->HandleMessage();
    timer.SetEnabled(false);
    ASSERT_EQ(ticks, 8) << "the busy timer stopped ticking";
    // Each tick's invalidation is painted before the next tick.
    EXPECT_GE(shown->Paints - paintsBefore, ticks - 1);
    delete shown;
  }
}

TEST_F(TimersTest, UnderTheManualClockATimerComesAfterPostsAndPaintsAndOnceHoweverLateItIs) {
  platform_testing::ManualClock clock;
  TRecorder* shown = AddRecorder("shown", TRect{0, 0, 50, 50}, {WM_USER + 1, WM_PAINT});
  Pump();
  log.Clear();
  TTimer timer(nullptr);
  timer.SetInterval(10);
  std::vector<unsigned long long> at;
  timer.SetOnTimer([&](TObject*) {
    log.Add("tick");
    at.push_back(clock.Now());
    PostMessageA(shown->Handle(), WM_USER + 1, 0, 0);
    shown->Invalidate();
    clock.Elapse(35);  // busy past three more ticks
  });
  const unsigned long long start = clock.Now();
  clock.AdvanceTime(100);
  timer.SetEnabled(false);
  ASSERT_GE(at.size(), 2u);
  // 10, then 45 (one tick for the three that fell due while busy), then 80.
  EXPECT_EQ(at, (std::vector<unsigned long long>{start + 10, start + 45, start + 80}));
  EXPECT_EQ(log.Only({"tick", "shown:WM_USER+1", "shown:Paint"}),
            (Strings{"tick", "shown:WM_USER+1", "shown:Paint", "tick", "shown:WM_USER+1", "shown:Paint", "tick",
                     "shown:WM_USER+1", "shown:Paint"}));
}

TEST_F(TimersTest, PeekMessageFindsADueTimerOnlyWhenNothingElseWaitsAndKillTimerForgetsIt) {
  platform_testing::ManualClock clock;
  HWND h = form->Handle();
  ASSERT_TRUE(SetTimer(h, 7, 10, nullptr));
  clock.Elapse(25);  // due (once), with nothing pumped yet
  PostMessageA(h, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 7u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));   // still there after PM_NOREMOVE
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));  // never twice
  clock.Elapse(10);
  KillTimer(h, 7);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}
