// Saving a window or the screen as a PNG, and the colour a window shows at a point.
#include "platform/qt/WindowCapture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"

namespace platform_detail::platform_qt {

bool SaveWindowImage(HWND window, const char* path) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !w->host || !path) return false;
  const QPixmap picture = w->host->grab();
  return !picture.isNull() && picture.save(QString::fromUtf8(path), "PNG");
}

COLORREF ShownPixel(HWND window, POINT client) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !w->host) return 0xFFFFFFFF;
  const QPoint at = w->client.topLeft() + QPoint(client.x, client.y);
  if (!w->client.contains(at)) return 0xFFFFFFFF;
  // A window cut by its region shows nothing outside it.
  if (w->shape && !w->shape->contains(at)) return 0xFFFFFFFF;
  const QImage picture = w->host->grab(QRect(at, QSize(1, 1))).toImage();
  if (picture.isNull()) return 0xFFFFFFFF;
  const QColor c = picture.pixelColor(0, 0);
  return RGB(c.red(), c.green(), c.blue());
}

bool SaveScreenImage(const char* path) {
  if (!path) return false;
  QRect covered;
  const auto& tops = platform_detail::wnd::TopLevels();
  for (HWND h : tops) {
    if (h->host && platform_detail::wnd::IsShowing(h) && !h->rect.isEmpty()) covered |= h->rect;
  }
  if (covered.isEmpty()) return false;
  covered.adjust(-8, -8, 8, 8);
  QImage screen(covered.size(), QImage::Format_RGB32);
  screen.fill(QColor(0x3A, 0x6E, 0xA5));
  QPainter p(&screen);
  // Back to front, so the windows in front cover the ones behind.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    HWND h = *it;
    if (!h->host || !platform_detail::wnd::IsShowing(h) || h->rect.isEmpty()) continue;
    QPixmap picture = h->host->grab();
    const QPoint at = h->rect.topLeft() - covered.topLeft();
    // A painter state of its own per window: a region set after switching the clip off did not cut the window.
    p.save();
    if (h->shape) p.setClipRegion(h->shape->translated(at));
    p.drawPixmap(at, picture);
    p.restore();
  }
  p.end();
  return screen.save(QString::fromUtf8(path), "PNG");
}

}  // namespace platform_detail::platform_qt
