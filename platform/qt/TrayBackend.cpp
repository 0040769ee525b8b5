// Notification-area icons over QSystemTrayIcon. Clicks come back to the icon's window as its callback
// message, in the order the system produces them: a click as button down and up (and NIN_SELECT for version
// 3), a double click as double click and up, a right click as right down and up (and WM_CONTEXTMENU for
// version 3). Qt tells of no mouse movement over an icon and of no balloon that closes by itself: the
// balloon's time-out is timed here.

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/qt/IconBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/TrayBackend.h"
#include "platform/win/Messages.h"
#include "platform/win/ShellApi.h"
#include "platform/win/Winuser.h"

namespace {

constexpr int kAvailabilityCheckMs = 3000;
constexpr UINT kMaxBalloonMs = 60000;

std::string Bounded(const char* text, std::size_t capacity) { return std::string(text, ::strnlen(text, capacity - 1)); }

QIcon ToQIcon(HICON icon) {
  if (!platform_detail::gdi::IsLiveIcon(icon) || icon->image.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(icon->image));
}

class TrayIcon {
 public:
  TrayIcon(HWND window, UINT id) : window_(window), id_(id) {
    icon_ = new QSystemTrayIcon(QCoreApplication::instance());
    icon_->setObjectName("trovix-tray-icon");
    QObject::connect(icon_, &QSystemTrayIcon::activated, icon_,
                     [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    QObject::connect(icon_, &QSystemTrayIcon::messageClicked, icon_, [this] { BalloonEnded(NIN_BALLOONUSERCLICK); });
    balloonTimer_ = new QTimer(icon_);
    balloonTimer_->setSingleShot(true);
    QObject::connect(balloonTimer_, &QTimer::timeout, icon_, [this] { BalloonEnded(NIN_BALLOONTIMEOUT); });
  }
  ~TrayIcon() {
    balloonTimer_->stop();
    balloonTimer_->disconnect();
    icon_->disconnect();  // nothing may reach this object any more
    icon_->hide();
    icon_->deleteLater();  // it may be the sender of the signal being handled
  }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void Apply(const NOTIFYICONDATAA& d) {
    if (d.uFlags & NIF_MESSAGE) callback_ = d.uCallbackMessage;
    if (d.uFlags & NIF_ICON) icon_->setIcon(ToQIcon(d.hIcon));
    if (d.uFlags & NIF_TIP) icon_->setToolTip(QString::fromStdString(Bounded(d.szTip, sizeof d.szTip)));
    if (d.uFlags & NIF_INFO) Balloon(d);
  }
  void Show() { icon_->show(); }
  bool Visible() const { return icon_->isVisible(); }
  void SetVersion(UINT version) { version_ = version; }

 private:
  void Notify(UINT event) {
    if (callback_) PostMessageA(window_, callback_, id_, static_cast<LPARAM>(event));
  }

  void Activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        Notify(WM_LBUTTONDOWN);
        Notify(WM_LBUTTONUP);
        if (version_ >= NOTIFYICON_VERSION) Notify(NIN_SELECT);
        break;
      case QSystemTrayIcon::DoubleClick:
        Notify(WM_LBUTTONDBLCLK);
        Notify(WM_LBUTTONUP);
        break;
      case QSystemTrayIcon::Context:
        Notify(WM_RBUTTONDOWN);
        Notify(WM_RBUTTONUP);
        if (version_ >= NOTIFYICON_VERSION) Notify(WM_CONTEXTMENU);
        break;
      case QSystemTrayIcon::MiddleClick:
        Notify(WM_MBUTTONDOWN);
        Notify(WM_MBUTTONUP);
        break;
      default: break;
    }
  }

  void Balloon(const NOTIFYICONDATAA& d) {
    const std::string text = Bounded(d.szInfo, sizeof d.szInfo);
    if (text.empty()) {
      if (balloonShown_) BalloonEnded(NIN_BALLOONHIDE);
      return;
    }
    const std::string title = Bounded(d.szInfoTitle, sizeof d.szInfoTitle);
    const UINT ms = std::min(d.uTimeout, kMaxBalloonMs);
    const QString qTitle = QString::fromStdString(title), qText = QString::fromStdString(text);
    switch (d.dwInfoFlags & NIIF_ICON_MASK) {
      case NIIF_INFO: icon_->showMessage(qTitle, qText, QSystemTrayIcon::Information, static_cast<int>(ms)); break;
      case NIIF_WARNING: icon_->showMessage(qTitle, qText, QSystemTrayIcon::Warning, static_cast<int>(ms)); break;
      case NIIF_ERROR: icon_->showMessage(qTitle, qText, QSystemTrayIcon::Critical, static_cast<int>(ms)); break;
      case NIIF_USER: icon_->showMessage(qTitle, qText, ToQIcon(d.hIcon), static_cast<int>(ms)); break;
      default: icon_->showMessage(qTitle, qText, QSystemTrayIcon::NoIcon, static_cast<int>(ms)); break;
    }
    balloonShown_ = true;
    Notify(NIN_BALLOONSHOW);
    balloonTimer_->start(static_cast<int>(ms));
  }

  void BalloonEnded(UINT how) {
    if (!balloonShown_) return;
    balloonShown_ = false;
    balloonTimer_->stop();
    Notify(how);
  }

  const HWND window_;
  const UINT id_;
  QSystemTrayIcon* icon_;
  QTimer* balloonTimer_;
  UINT callback_ = 0;
  UINT version_ = 0;
  bool balloonShown_ = false;
};

struct Tray {
  std::map<std::pair<HWND, UINT>, std::unique_ptr<TrayIcon>> icons;
  std::optional<bool> overridden;
  bool lastSeen = false;
  QTimer* watcher = nullptr;
};

Tray& TrayState() {
  static Tray* t = new Tray;
  return *t;
}

bool Available() {
  Tray& t = TrayState();
  return t.overridden ? *t.overridden : QSystemTrayIcon::isSystemTrayAvailable();
}

BOOL TellWindow(HWND window, LPARAM message) {
  PostMessageA(window, static_cast<UINT>(message), 0, 0);
  return TRUE;
}

// Watching starts with the first question about the tray, so a program that never uses one never polls.
void Watch() {
  Tray& t = TrayState();
  if (t.watcher) return;
  t.lastSeen = Available();
  t.watcher = new QTimer(QCoreApplication::instance());
  QObject::connect(t.watcher, &QTimer::timeout, [] { platform_detail::tray::CheckAvailability(); });
  t.watcher->start(kAvailabilityCheckMs);
}

}  // namespace

namespace platform_detail::tray {

void OverrideAvailability(std::optional<bool> available) {
  platform_detail::platform_qt::EnsureApplication();
  Watch();
  TrayState().overridden = available;
}

void CheckAvailability() {
  Tray& t = TrayState();
  const bool now = Available();
  const bool appeared = now && !t.lastSeen;
  t.lastSeen = now;
  if (appeared) EnumWindows(TellWindow, static_cast<LPARAM>(RegisterWindowMessageA("TaskbarCreated")));
}

}  // namespace platform_detail::tray

BOOL IsNotificationAreaAvailable() {
  platform_detail::platform_qt::EnsureApplication();
  Watch();
  return Available() ? TRUE : FALSE;
}

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
  if (!data) return FALSE;
  platform_detail::platform_qt::EnsureApplication();
  Watch();
  Tray& t = TrayState();
  const auto key = std::make_pair(data->hWnd, data->uID);
  auto it = t.icons.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != t.icons.end() || !Available()) return FALSE;
      auto icon = std::make_unique<TrayIcon>(data->hWnd, data->uID);
      icon->Apply(*data);
      icon->Show();
      t.icons.emplace(key, std::move(icon));
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == t.icons.end()) return FALSE;
      it->second->Apply(*data);
      return TRUE;
    case NIM_DELETE:
      if (it == t.icons.end()) return FALSE;
      t.icons.erase(it);
      return TRUE;
    case NIM_SETVERSION:
      if (it == t.icons.end()) return FALSE;
      it->second->SetVersion(data->uVersion);
      return TRUE;
    case NIM_SETFOCUS: return it != t.icons.end() && it->second->Visible() ? TRUE : FALSE;
    default: return FALSE;
  }
}
