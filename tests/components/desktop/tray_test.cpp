// The notification-area icon: the click state machine as the shell's callback messages, minimising into the
// tray (with and without a tray), cycling, and the light timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/NotifyTrayIcon.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/NotificationArea.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/gui/FormTest.h"

namespace {

// The application's main form (there is one per process), which the icon hides and shows.
TForm* MainForm() {
  static TForm* main = nullptr;
  if (!main) {
    Pump();
    Application->CreateForm(main);
    main->SetBounds(100, 100, 300, 200);
  }
  return main;
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = MainForm();
    form->SetWindowState(wsNormal);
    form->Show();
    Pump();
    tray = new TNotifyTrayIcon(form);
    tray->OnClick = [this](TObject*) { events.push_back("click"); };
    tray->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
      events.push_back(b == mbLeft ? "down" : b == mbRight ? "rdown" : "mdown");
    };
    tray->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
      events.push_back(b == mbLeft ? "up" : b == mbRight ? "rup" : "mup");
    };
  }
  void TearDown() override {
    delete tray;
    Pump();
  }
  // The shell's callback for the icon.
  void Shell(UINT mouseMessage) {
    SendMessageA(tray->IconData().hWnd, TNotifyTrayIcon::CallbackMessage, tray->IconData().uID, LPARAM(mouseMessage));
  }
  platform_testing::NotificationAreaOverride trayArea{true};  // the offscreen desktop has none of its own
  TForm* form = nullptr;
  TNotifyTrayIcon* tray = nullptr;
  std::vector<std::string> events;
};

TEST_F(TrayTest, ClicksWithoutADoubleClickHandlerAreReportedAtOnce) {
  EXPECT_EQ(tray->IconData().uCallbackMessage, 2048u);
  Shell(WM_LBUTTONDOWN);
  Shell(WM_LBUTTONUP);
  Shell(WM_RBUTTONDOWN);
  Shell(WM_RBUTTONUP);
  Shell(WM_MBUTTONDOWN);
  Shell(WM_MBUTTONUP);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up", "rdown", "rup", "mdown", "mup"}));
  // A disabled icon ignores the mouse, not the balloon notifications.
  events.clear();
  int balloons = 0;
  tray->OnBalloonHintClick = [&](TObject*) { ++balloons; };
  tray->Enabled = false;
  Shell(WM_LBUTTONDOWN);
  Shell(WM_LBUTTONUP);
  Shell(NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(balloons, 1);
}

TEST_F(TrayTest, MinimisingIntoTheTray) {
  int raised = 0;
  tray->MinimizeToTray = true;
  tray->OnMinimizeToTray = [&](TObject*) { ++raised; };
  form->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(tray->IconVisible());
  tray->ShowMainForm();
  EXPECT_TRUE(form->Visible());

  // Without a tray the form could not come back: it is minimised, not hidden.
  trayArea.Set(false);
  tray->SetIconVisible(false);
  form->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->WindowState(), wsMinimized);
  EXPECT_EQ(tray->GetTooltipHandle(), nullptr);
  EXPECT_EQ(tray->GetBalloonHintHandle(), nullptr);
}

// The application's own minimise (what the main window's close-to-tray and its title bar use) reaches the icon
// without any event of the program's: the form goes into the tray, or is only minimised when the icon leaves it.
TEST_F(TrayTest, TheApplicationsMinimiseGoesIntoTheTray) {
  ASSERT_EQ(Application->MainForm(), form);
  tray->MinimizeToTray = true;
  Application->Minimize();
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(tray->IconVisible());
  tray->ShowMainForm();
  Pump();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_FALSE(IsIconic(form->Handle()));
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "brought back in front, with the keyboard";

  tray->SetIconVisible(false);
  tray->MinimizeToTray = false;
  Application->Minimize();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(IsIconic(form->Handle()));
  EXPECT_FALSE(tray->IconVisible());
}

TEST_F(TrayTest, IconIndexStaysInTheList) {
  TImageList list(nullptr, 16, 16);
  for (int i = 0; i < 2; ++i) {
    TBitmap b;
    b.SetSize(16, 16);
    list.Add(&b, nullptr);
  }
  tray->SetIconList(&list);
  tray->SetIconIndex(5);
  EXPECT_EQ(tray->IconIndex(), 1) << "an index past the list is the last";
  tray->SetIconList(nullptr);
  EXPECT_EQ(tray->IconIndex(), 0);
}

TEST_F(TrayTest, CyclingThroughTheList) {
  platform_testing::ManualClock clock;
  TImageList list(nullptr, 16, 16);
  for (int i = 0; i < 2; ++i) {
    TBitmap b;
    b.SetSize(16, 16);
    list.Add(&b, nullptr);
  }
  std::vector<int> next;
  tray->OnCycle = [&](TObject*, int n) { next.push_back(n); };
  tray->SetIconList(&list);
  tray->SetCycleInterval(500);
  tray->SetIconIndex(1);
  tray->SetCycleIcons(true);
  std::vector<int> shown{tray->IconIndex()};
  for (int i = 0; i < 3; ++i) {
    clock.AdvanceTime(500);
    shown.push_back(tray->IconIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1})) << "the cycle starts at image 0";
  EXPECT_EQ(next, (std::vector<int>{1, 0, 1}));
  tray->SetCycleIcons(false);
  clock.AdvanceTime(2000);
  EXPECT_EQ(tray->IconIndex(), 1) << "switched off, the last image stays";
  tray->SetIconList(nullptr);
}

TEST_F(TrayTest, ASingleClickWaitsForTheDoubleClickTime) {
  platform_testing::ManualClock clock;
  tray->OnDblClick = [this](TObject*) { events.push_back("dblclick"); };
  Shell(WM_LBUTTONDOWN);
  Shell(WM_LBUTTONUP);
  clock.AdvanceTime(GetDoubleClickTime() - 1);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  clock.AdvanceTime(1);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
  events.clear();
  Shell(WM_LBUTTONDOWN);
  Shell(WM_LBUTTONUP);
  Shell(WM_LBUTTONDBLCLK);
  Shell(WM_LBUTTONUP);
  clock.AdvanceTime(GetDoubleClickTime() * 2);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "dblclick", "up"})) << "no click after a double click";
}

TEST(SimpleTimer, TicksOnTheClock) {
  platform_testing::ManualClock clock;
  int ticks = 0;
  TSimpleTimer timer(100, [&](TObject*) { ++ticks; });
  ASSERT_TRUE(timer.Start());
  clock.AdvanceTime(350);
  EXPECT_EQ(ticks, 3);
  timer.SetInterval(0);
  clock.AdvanceTime(1000);
  EXPECT_EQ(ticks, 3) << "interval 0 stops the ticks";
  EXPECT_TRUE(timer.Enabled());
  timer.SetInterval(200);
  clock.AdvanceTime(400);
  EXPECT_EQ(ticks, 5) << "a later interval starts it again";
  timer.SetOneShot(true);
  timer.Start();
  clock.AdvanceTime(1000);
  EXPECT_EQ(ticks, 6);
  EXPECT_FALSE(timer.Enabled());
}

TEST(SimpleTimer, AnIntervalOfZeroStopsTheTicksAndKeepsItEnabled) {
  const int before = GetSimpleTimerCount();
  {
    TSimpleTimer timer(50, [](TObject*) {});
    EXPECT_EQ(GetSimpleTimerCount(), before + 1);
    EXPECT_TRUE(timer.Start());
    EXPECT_EQ(GetSimpleTimerActiveCount(), 1);
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0);
    timer.SetInterval(20);
    EXPECT_EQ(GetSimpleTimerActiveCount(), 1);
    EXPECT_TRUE(timer.Stop(true));
    EXPECT_FALSE(timer.Enabled());
    TSimpleTimer idle;
    EXPECT_EQ(idle.Interval(), 1000u);
    idle.SetInterval(0);
    EXPECT_FALSE(idle.Start());
  }
  EXPECT_EQ(GetSimpleTimerCount(), before);
}

}  // namespace
