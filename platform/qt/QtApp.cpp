#include "platform/qt/QtApp.h"

#include <QApplication>
#include <QWidget>

#include "platform/qt/PlatformChoice.h"

namespace platform_detail::platform_qt {

namespace {
QCoreApplication*& Made() {
  static QCoreApplication* app = nullptr;
  return app;
}
}  // namespace

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  // Whoever comes first makes the application: the window system must be chosen before it.
  ChooseQtPlatform();
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "trovix";
  static char* argv[] = {name, nullptr};
  // Lives until the program ends, like the program's own application object.
  Made() = new QApplication(argc, argv);
}

void ShutDownApplication() {
  QCoreApplication* app = Made();
  if (!app || app != QCoreApplication::instance()) return;
  // The hosts of destroyed windows wait for the loop to delete them; there is no loop any more.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!QApplication::topLevelWidgets().isEmpty()) return;
  Made() = nullptr;
  delete app;
}

}  // namespace platform_detail::platform_qt
