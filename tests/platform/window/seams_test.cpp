// The clocks under a test's hand, a desktop panel of the test's choosing, the user's first day of the week,
// locale comparison, the reported system version and the caret.

#include "platform/qt/WindowCapture.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/testing/LocaleOverride.h"
#include "platform/testing/ManualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Ipc.h"
#include "platform/win/Metrics.h"
#include "platform/win/Shell.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinTimers.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

class SeamsTest : public FormTest {};

Strings g_ticks;
platform_testing::ManualClock* g_clock = nullptr;

void Record(HWND, UINT, UINT_PTR id, DWORD) {
  g_ticks.push_back(std::to_string(id) + "@" + std::to_string(g_clock->Now() % 100000));
}

}  // namespace

TEST_F(SeamsTest, TheManualClockFiresDueTimersInTimeOrderAndHandlesEachTicksMessagesFirst) {
  platform_testing::ManualClock clock;
  g_clock = &clock;
  g_ticks.clear();
  const unsigned long long start = clock.Now();
  const UINT_PTR a = SetTimer(nullptr, 0, 30, Record);
  const UINT_PTR b = SetTimer(nullptr, 0, 20, Record);
  EXPECT_EQ(GetTickCount64(), start);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start));
  clock.AdvanceTime(19);
  EXPECT_TRUE(g_ticks.empty());
  EXPECT_EQ(GetTickCount64(), start + 19);
  clock.AdvanceTime(41);
  auto at = [&](UINT_PTR id, int ms) { return std::to_string(id) + "@" + std::to_string((start + ms) % 100000); };
  // At 60 both are due; the one set first fires first.
  EXPECT_EQ(g_ticks, (Strings{at(b, 20), at(a, 30), at(b, 40), at(a, 60), at(b, 60)}));
  EXPECT_EQ(timeGetTime(), static_cast<DWORD>(start + 60));
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);

  // What a tick's handler posts is handled before the next tick.
  log.Clear();
  TRecorder* target = AddRecorder("r", TRect{0, 0, 10, 10}, {WM_USER + 1});
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) {
    log.Add("tick");
    PostMessageA(target->Handle(), WM_USER + 1, 0, 0);
    if (++fired == 2) timer.SetEnabled(false);  // a handler may stop its own timer
  });
  clock.AdvanceTime(100);
  EXPECT_EQ(log.Only({"tick", "r:WM_USER"}), (Strings{"tick", "r:WM_USER+1", "tick", "r:WM_USER+1"}));
  EXPECT_EQ(fired, 2);
  g_clock = nullptr;
}

TEST_F(SeamsTest, TimersRunInRealTimeAgainWhenTheManualClockGoes) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) { ++fired; });
  {
    platform_testing::ManualClock clock;
    Pump();
    const int before = fired;
    clock.AdvanceTime(35);
    EXPECT_EQ(fired, before + 3);
  }
  const int after = fired;
  EXPECT_TRUE(WaitUntil([&] { return fired > after; }));
}

TEST_F(SeamsTest, ADesktopPanelOfTheTestsChoosingIsWhatEveryWorkAreaQuestionSees) {
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  const RECT s = info.rcMonitor;
  RECT before;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &before, 0);
  struct Case {
    UINT edge;
    RECT panel;
    RECT work;
  };
  const Case cases[] = {
      {ABE_BOTTOM, {s.left, s.bottom - 40, s.right, s.bottom}, {s.left, s.top, s.right, s.bottom - 40}},
      {ABE_TOP, {s.left, s.top, s.right, s.top + 30}, {s.left, s.top + 30, s.right, s.bottom}},
      {ABE_LEFT, {s.left, s.top, s.left + 60, s.bottom}, {s.left + 60, s.top, s.right, s.bottom}},
      {ABE_RIGHT, {s.right - 50, s.top, s.right, s.bottom}, {s.left, s.top, s.right - 50, s.bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    platform_testing::DesktopPanelOverride panel(c.edge, c.panel);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, c.work);
    MONITORINFO mi;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    EXPECT_EQ(mi.rcWork, c.work);
    EXPECT_EQ(mi.rcMonitor, s);
    EXPECT_EQ(Screen->WorkAreaRect(), c.work);
    APPBARDATA bar;
    ASSERT_TRUE(SHAppBarMessage(ABM_GETTASKBARPOS, &bar));
    EXPECT_EQ(bar.uEdge, c.edge);
    EXPECT_EQ(bar.rc, c.panel);
  }
  RECT after;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &after, 0);
  EXPECT_EQ(after, before);
}

TEST(Locale, FirstDayOfWeekComesFromTheLocaleOrTheTestsOverride) {
  char day[4] = {};
  ASSERT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, day, sizeof day), 2);
  EXPECT_GE(day[0], '0');
  EXPECT_LE(day[0], '6');
  {
    platform_testing::FirstDayOfWeekOverride sunday(6);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, day, sizeof day), 2);
    EXPECT_STREQ(day, "6");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, nullptr, 0), 2);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, day, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  }
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x1234, day, sizeof day), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(Locale, CompareStringOrdersByTheUsersCollation) {
  struct Case {
    const char* a;
    const char* b;
    DWORD flags;
    int expected;
  } cases[] = {
      {"Options", "Options", 0, CSTR_EQUAL},
      {"options", "OPTIONS", NORM_IGNORECASE, CSTR_EQUAL},
      {"abc", "abd", 0, CSTR_LESS_THAN},
      {"b", "a", 0, CSTR_GREATER_THAN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected) << c.a << " " << c.b;
  }
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
}

TEST(SystemVersion, TheProgramRunsOnAModernNtSystem) {
  OSVERSIONINFOA info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GE(info.dwMajorVersion, 6u);  // "Vista or later"
  EXPECT_EQ(static_cast<DWORD>(Win32Platform), VER_PLATFORM_WIN32_NT);
  EXPECT_TRUE(NewStyleControls);
  OSVERSIONINFOA unsized;
  unsized.dwOSVersionInfoSize = 0;
  EXPECT_FALSE(GetVersionEx(&unsized));
  EXPECT_EQ(CenterPoint(TRect{10, 20, 31, 41}), (TPoint{20, 30}));
}

TEST_F(SeamsTest, TheCaretInvertsItsRectangleOnScreenWithoutTouchingThePicture) {
  TRecorder* r = AddRecorder("r", TRect{0, 0, 100, 50});
  Pump();
  HWND h = r->Handle();
  using platform_detail::platform_qt::ShownPixel;
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  EXPECT_FALSE(ShowCaret(h));  // no caret yet
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 12));
  ASSERT_TRUE(SetCaretPos(20, 10));
  EXPECT_EQ(ShownPixel(h, POINT{20, 10}), white);  // created hidden
  ASSERT_TRUE(ShowCaret(h));
  Pump();
  EXPECT_EQ(ShownPixel(h, POINT{20, 10}), black);
  EXPECT_EQ(ShownPixel(h, POINT{21, 21}), black);
  EXPECT_EQ(ShownPixel(h, POINT{22, 10}), white);
  HDC dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, 20, 10), white);  // the window's own picture is unchanged
  ReleaseDC(h, dc);
  POINT p;
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, (POINT{20, 10}));
  // Hidden twice, it needs two ShowCaret calls.
  HideCaret(h);
  HideCaret(nullptr);
  ShowCaret(h);
  Pump();
  EXPECT_EQ(ShownPixel(h, POINT{20, 10}), white);
  ShowCaret(h);
  SetCaretPos(40, 10);
  Pump();
  EXPECT_EQ(ShownPixel(h, POINT{20, 10}), white);
  EXPECT_EQ(ShownPixel(h, POINT{40, 10}), black);
  EXPECT_FALSE(HideCaret(form->Handle()));  // not the owner
  ASSERT_TRUE(DestroyCaret());
  Pump();
  EXPECT_EQ(ShownPixel(h, POINT{40, 10}), white);
  EXPECT_FALSE(ShowCaret(h));
}

TEST(Names, SystemCallsAreFunctionsSoMembersOfTheSameNameKeepTheirNames) {
  // Were the short names macros for the "A" functions, these members would be renamed and the calls below
  // would not compile.
  struct Holder {
    int SendMessage() const { return 1; }
    int MessageBox() const { return 2; }
    int GetMessage() const { return 3; }
    int LoadBitmap() const { return 4; }
  } holder;
  EXPECT_EQ(holder.SendMessage() + holder.MessageBox() + holder.GetMessage() + holder.LoadBitmap(), 10);
  EXPECT_EQ(::SendMessage(nullptr, WM_NULL, 0, 0), 0);  // the function is still there under its name
}
