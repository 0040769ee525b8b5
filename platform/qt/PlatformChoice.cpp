// Choosing Qt's platform from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY before Qt starts.
#include "platform/qt/PlatformChoice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>

#include "platform/qt/QtApp.h"

namespace platform_detail::platform_qt {

void ChooseQtPlatform() {
  if (QCoreApplication::instance()) return;
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return;
  }
  // A Wayland session without an X server: Qt picks its Wayland plugin.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool NoScreen() {
  EnsureApplication();
  static const bool none = [] {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
  }();
  return none;
}

}  // namespace platform_detail::platform_qt
