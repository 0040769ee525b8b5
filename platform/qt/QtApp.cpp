// Making the one QApplication, the control style and palette it carries, and shutting it down.
#include "platform/qt/QtApp.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "platform/qt/HostWidget.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/win/Gdi.h"
#include "platform/win/Themes.h"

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
  // The desktop knows the program by its menu entry, trovix.desktop: task bars match the windows to the entry by
  // this name (on X11 by the window class, "trovix" from the name above), and every window, dialog and notice
  // shows the entry's picture instead of a generic one.
  QGuiApplication::setDesktopFileName(QStringLiteral("trovix"));
  QApplication::setWindowIcon(ProgramIcon());
  ApplyControlStyle();
  BeginKeyInput();
}

namespace {

// The classic look takes the layer's fixed system colours, so a wrapped control's bevels are those of the
// controls the layer draws itself.
QPalette ClassicPalette() {
  auto c = [](int index) {
    const COLORREF v = GetSysColor(index);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
  };
  QPalette p;
  const std::pair<QPalette::ColorRole, int> roles[] = {
      {QPalette::Window, COLOR_BTNFACE},      {QPalette::WindowText, COLOR_WINDOWTEXT},
      {QPalette::Base, COLOR_WINDOW},         {QPalette::AlternateBase, COLOR_BTNFACE},
      {QPalette::Text, COLOR_WINDOWTEXT},     {QPalette::Button, COLOR_BTNFACE},
      {QPalette::ButtonText, COLOR_BTNTEXT},  {QPalette::Light, COLOR_BTNHIGHLIGHT},
      {QPalette::Midlight, COLOR_3DLIGHT},    {QPalette::Mid, COLOR_BTNSHADOW},
      {QPalette::Dark, COLOR_BTNSHADOW},      {QPalette::Shadow, COLOR_3DDKSHADOW},
      {QPalette::Highlight, COLOR_HIGHLIGHT}, {QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT},
      {QPalette::ToolTipBase, COLOR_INFOBK},  {QPalette::ToolTipText, COLOR_INFOTEXT},
  };
  for (const auto& [role, index] : roles) p.setColor(role, c(index));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, c(COLOR_GRAYTEXT));
  }
  return p;
}

}  // namespace

void ApplyControlStyle() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const bool themed = IsAppThemed() != FALSE;
  const QString wanted = themed ? QStringLiteral("Fusion") : QStringLiteral("Windows");
  if (QApplication::style() && QApplication::style()->name().compare(wanted, Qt::CaseInsensitive) == 0) return;
  QApplication::setStyle(wanted);
  QApplication::setPalette(themed ? QApplication::style()->standardPalette() : ClassicPalette());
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
