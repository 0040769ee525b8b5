// The program's picture for its windows: drawn from the same SVG file the menu entry names, at every size the
// window system asks for, so the small title-bar icon is as sharp as the task switcher's large one. Qt's own SVG
// icon engine draws it; the plugin that holds it, and Qt's SVG library with it, are opened when a window system
// first asks for the picture, not at every start (the offscreen display never asks).
#include "platform/qt/ProgramIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/CompiledResources.h"

namespace platform_detail::platform_qt {

namespace {

const QString& IconFile() {
  static const QString path = QStringLiteral(":/trovix/icons/MAINICON.svg");
  return path;
}

// Hands every request to the icon Qt makes of the file, made at the first of them.
class DeferredIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QIconEngine* clone() const override { return new DeferredIconEngine; }
  QString key() const override { return QStringLiteral("trovix-deferred"); }

 private:
  const QIcon& Icon() {
    if (!made_) {
      made_ = true;
      icon_ = QIcon(IconFile());
    }
    return icon_;
  }

  bool made_ = false;
  QIcon icon_;
};

}  // namespace

QIcon ProgramIcon() {
  EnsureCompiledResources();
  if (!QFile::exists(IconFile())) return QIcon();
  return QIcon(new DeferredIconEngine);
}

}  // namespace platform_detail::platform_qt
