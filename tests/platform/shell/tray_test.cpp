// Icons in the notification area: what the program is told when the user clicks them, balloons, the
// desktop without a notification area, and "TaskbarCreated" when one appears.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSystemTrayIcon>
#include <QThread>

#include <cstring>

#include "platform/qt/IconBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/TrayBackend.h"
#include "platform/win/ShellApi.h"
#include "shell_support.h"
#include "tests/support/gui/Loop.h"

namespace {

constexpr UINT kCallback = WM_USER + 1024;
constexpr UINT kIconId = 7;

std::vector<std::pair<UINT, LPARAM>>* heard = nullptr;  // (message, lParam) of every callback message
UINT taskbarCreated = 0;

LRESULT TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (heard && message == kCallback && wParam == kIconId) heard->emplace_back(message, lParam);
  if (heard && taskbarCreated && message == taskbarCreated) heard->emplace_back(message, 0);
  return DefWindowProcA(window, message, wParam, lParam);
}

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_detail::platform_qt::EnsureApplication();
    heard = &heard_;
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    const std::string cls = UniqueName("TrovixTray");
    WNDCLASSA wc;
    wc.lpfnWndProc = TrayWindowProc;
    wc.lpszClassName = cls.c_str();
    ASSERT_TRUE(RegisterClassA(&wc));
    window_ = CreateWindowExA(0, cls.c_str(), "Tray owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    icon_ = platform_detail::gdi::NewIcon(red, true, {});
    data_.hWnd = window_;
    data_.uID = kIconId;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = kCallback;
    data_.hIcon = icon_;
    std::strcpy(data_.szTip, "Trovix");
  }
  void TearDown() override {
    Shell_NotifyIconA(NIM_DELETE, &data_);
    platform_detail::tray::OverrideAvailability(std::nullopt);
    DestroyWindow(window_);
    DestroyIcon(icon_);
    heard = nullptr;
  }

  QSystemTrayIcon* QtIcon() const {
    const auto icons = qApp->findChildren<QSystemTrayIcon*>("trovix-tray-icon");
    return icons.isEmpty() ? nullptr : icons.back();
  }
  std::vector<std::pair<UINT, LPARAM>> Take() {
    Pump();
    std::vector<std::pair<UINT, LPARAM>> got;
    got.swap(heard_);
    return got;
  }
  static std::vector<std::pair<UINT, LPARAM>> Events(std::initializer_list<LPARAM> events) {
    std::vector<std::pair<UINT, LPARAM>> out;
    for (LPARAM e : events) out.emplace_back(kCallback, e);
    return out;
  }

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  NOTIFYICONDATAA data_;
  std::vector<std::pair<UINT, LPARAM>> heard_;
};

TEST_F(Tray, WithoutANotificationAreaIconsAreRefusedAndTheProgramCanTell) {
  platform_detail::tray::OverrideAvailability(false);
  EXPECT_FALSE(IsNotificationAreaAvailable());
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data_));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_SETFOCUS, &data_));
}

TEST_F(Tray, IconsAreAddedOnceChangedAndRemoved) {
  platform_detail::tray::OverrideAvailability(true);
  ASSERT_TRUE(IsNotificationAreaAvailable());
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data_));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data_)) << "added twice";
  ASSERT_NE(QtIcon(), nullptr);
  EXPECT_EQ(QtIcon()->toolTip().toStdString(), "Trovix");
  std::memset(data_.szTip, 'x', sizeof data_.szTip);  // no terminating zero: the first 127 count
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data_));
  EXPECT_EQ(QtIcon()->toolTip().size(), 127);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_SETFOCUS, &data_));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data_));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data_)) << "not there any more";
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data_));
}

TEST_F(Tray, ClicksComeBackAsTheCallbackMessageInTheSystemsOrder) {
  platform_detail::tray::OverrideAvailability(true);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data_));
  QSystemTrayIcon* icon = QtIcon();
  ASSERT_NE(icon, nullptr);
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    UINT version;
    std::vector<std::pair<UINT, LPARAM>> expected;
  };
  const Case cases[] = {
      {QSystemTrayIcon::Trigger, 0, Events({WM_LBUTTONDOWN, WM_LBUTTONUP})},
      {QSystemTrayIcon::DoubleClick, 0, Events({WM_LBUTTONDBLCLK, WM_LBUTTONUP})},
      {QSystemTrayIcon::Context, 0, Events({WM_RBUTTONDOWN, WM_RBUTTONUP})},
      {QSystemTrayIcon::MiddleClick, 0, Events({WM_MBUTTONDOWN, WM_MBUTTONUP})},
      {QSystemTrayIcon::Trigger, NOTIFYICON_VERSION, Events({WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT})},
      {QSystemTrayIcon::Context, NOTIFYICON_VERSION, Events({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU})},
  };
  for (const Case& c : cases) {
    data_.uVersion = c.version;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_SETVERSION, &data_));
    emit icon->activated(c.reason);
    EXPECT_EQ(Take(), c.expected) << c.reason << " version " << c.version;
  }
}

TEST_F(Tray, BalloonsReportShowingClickingHidingAndTimingOut) {
  platform_detail::tray::OverrideAvailability(true);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data_));
  data_.uFlags = NIF_INFO;
  std::strcpy(data_.szInfo, "Two updates are ready");
  std::strcpy(data_.szInfoTitle, "New Updates Available:");
  data_.dwInfoFlags = NIIF_INFO;
  data_.uTimeout = 10000;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data_));
  EXPECT_EQ(Take(), Events({NIN_BALLOONSHOW}));
  emit QtIcon()->messageClicked();
  EXPECT_EQ(Take(), Events({NIN_BALLOONUSERCLICK}));

  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data_));
  data_.szInfo[0] = '\0';  // an empty text hides the balloon
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data_));
  EXPECT_EQ(Take(), Events({NIN_BALLOONSHOW, NIN_BALLOONHIDE}));

  std::strcpy(data_.szInfo, "Gone soon");
  data_.uTimeout = 1;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data_));
  std::vector<std::pair<UINT, LPARAM>> got;
  QElapsedTimer waited;
  waited.start();
  while (got.size() < 2 && waited.elapsed() < 10000) {
    for (auto& e : Take()) got.push_back(e);
    QThread::msleep(1);
  }
  EXPECT_EQ(got, Events({NIN_BALLOONSHOW, NIN_BALLOONTIMEOUT}));
}

TEST_F(Tray, ANotificationAreaThatAppearsIsAnnouncedToTheWindows) {
  platform_detail::tray::OverrideAvailability(false);
  platform_detail::tray::CheckAvailability();
  platform_detail::tray::CheckAvailability();
  EXPECT_TRUE(Take().empty());
  platform_detail::tray::OverrideAvailability(true);
  platform_detail::tray::CheckAvailability();
  EXPECT_EQ(Take(), (std::vector<std::pair<UINT, LPARAM>>{{taskbarCreated, 0}}));
  platform_detail::tray::CheckAvailability();
  EXPECT_TRUE(Take().empty()) << "only when it appears";
}

}  // namespace
