// The program's picture for its windows: drawn from the same SVG file the menu entry names, at every size the
// window system asks for, so the small title-bar icon is as sharp as the task switcher's large one.
#include "platform/qt/ProgramIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace platform_detail::platform_qt {

namespace {

class SvgIconEngine : public QIconEngine {
 public:
  explicit SvgIconEngine(const QByteArray& svg) : svg_(svg), renderer_(svg) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    renderer_.render(painter, QRectF(rect));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    painter.end();
    return QPixmap::fromImage(image);
  }
  QIconEngine* clone() const override { return new SvgIconEngine(svg_); }
  QString key() const override { return QStringLiteral("trovix-svg"); }
  bool isNull() override { return !renderer_.isValid(); }

 private:
  QByteArray svg_;
  QSvgRenderer renderer_;
};

}  // namespace

QIcon ProgramIcon() {
  EnsureCompiledResources();
  QFile file(QStringLiteral(":/trovix/icons/MAINICON.svg"));
  if (!file.open(QIODevice::ReadOnly)) return QIcon();
  auto* engine = new SvgIconEngine(file.readAll());
  if (engine->isNull()) {
    delete engine;
    return QIcon();
  }
  return QIcon(engine);
}

}  // namespace platform_detail::platform_qt
