#include "platform/qt/QtApp.h"

#include <QApplication>

namespace platform_qt {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "trovix";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends, like the program's own application object
}

}  // namespace platform_qt
