#include "platform/qt/QtApp.h"

#include <QApplication>

#include "platform/qt/PlatformChoice.h"

namespace platform_detail::platform_qt {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // Whoever comes first makes the application: the window system must be chosen before it.
  ChooseQtPlatform();
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "trovix";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends, like the program's own application object
}

}  // namespace platform_detail::platform_qt
