#include "platform/qt/PlatformChoice.h"

#include <QCoreApplication>

#include <cstdlib>

namespace platform_detail::platform_qt {

void ChooseQtPlatform() {
  if (QCoreApplication::instance()) return;
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  const char* display = std::getenv("DISPLAY");
  ::setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
}

}  // namespace platform_detail::platform_qt
