// Icon and cursor handles: creation from colour and mask bitmaps, taking them apart again, drawing.

#include "platform/qt/GdiRaster.h"
#include "platform/qt/IconBackend.h"
#include "platform/qt/LiveHandles.h"

namespace platform_detail::gdi {

namespace {
LiveHandles<HICON__>& LiveIcons() {
  static LiveHandles<HICON__> s;
  return s;
}
}  // namespace

HICON NewIcon(const QImage& image, bool icon, QPoint hotspot, int stockId) {
  auto* h = new HICON__;
  h->image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
  h->icon = icon;
  h->hotspot = hotspot;
  h->stockId = stockId;
  LiveIcons().Add(h);
  return h;
}

bool IsLiveIcon(HICON icon) { return LiveIcons().Contains(icon); }

void FreeSharedIcon(HICON icon) {
  if (LiveIcons().Remove(icon)) delete icon;
}

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

HICON CreateIconIndirect(ICONINFO* info) {
  if (!info) return nullptr;
  BitmapObj* mask = AsBitmap(info->hbmMask);
  BitmapObj* colour = info->hbmColor ? AsBitmap(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !colour)) return nullptr;
  const QImage& m = mask->pixels();
  QImage image;
  if (colour) {
    image = colour->pixels().copy(0, 0, colour->width, colour->height);
    bool alpha = false;
    if (colour->bpp == 32) {
      for (int y = 0; y < image.height() && !alpha; ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qAlpha(image.pixel(x, y)) != 255) {
            alpha = true;
            break;
          }
    }
    if (!alpha) {
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const bool clear = x < mask->width && y < mask->height && (m.pixel(x, y) & 0xFFFFFF) != 0;
          image.setPixel(x, y, clear ? 0u : (image.pixel(x, y) | 0xFF000000u));
        }
    }
  } else {
    // A monochrome icon: the mask bitmap is twice as high, AND mask on top, image below.
    const int h = mask->height / 2;
    image = QImage(mask->width, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < mask->width; ++x) {
        const bool clear = (m.pixel(x, y) & 0xFFFFFF) != 0;
        image.setPixel(x, y, clear ? 0u : (m.pixel(x, y + h) | 0xFF000000u));
      }
  }
  return NewIcon(image, info->fIcon != 0, QPoint(static_cast<int>(info->xHotspot), static_cast<int>(info->yHotspot)));
}

BOOL GetIconInfo(HICON icon, ICONINFO* out) {
  if (!IsLiveIcon(icon) || !out || icon->image.isNull()) return FALSE;
  const QImage& img = icon->image;
  BitmapObj* colour = AsBitmap(CreateBitmap(img.width(), img.height(), 1, 32, nullptr));
  BitmapObj* mask = AsBitmap(CreateBitmap(img.width(), img.height(), 1, 1, nullptr));
  colour->pixels() = img.copy();
  QImage& m = mask->pixels();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      m.setPixel(x, y, qAlpha(img.pixel(x, y)) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  out->fIcon = icon->icon ? TRUE : FALSE;
  out->xHotspot = static_cast<DWORD>(icon->hotspot.x());
  out->yHotspot = static_cast<DWORD>(icon->hotspot.y());
  out->hbmColor = colour;
  out->hbmMask = mask;
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  if (!IsLiveIcon(icon)) return nullptr;
  return NewIcon(icon->image, icon->icon, icon->hotspot, icon->stockId);
}

BOOL DestroyIcon(HICON icon) {
  if (!IsLiveIcon(icon)) return FALSE;
  if (icon->shared) return TRUE;
  if (!LiveIcons().Remove(icon)) return FALSE;  // destroyed by another thread meanwhile
  delete icon;
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int w, int h, UINT, HBRUSH flicker, UINT flags) {
  if (!IsLiveDc(dc) || !IsLiveIcon(icon)) return FALSE;
  if (icon->image.isNull()) return TRUE;
  if (w <= 0) w = icon->image.width();
  if (h <= 0) h = icon->image.height();
  if (flags == 0) flags = DI_NORMAL;
  const QImage img = (w == icon->image.width() && h == icon->image.height())
                         ? icon->image
                         : icon->image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (flicker) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, flicker);
  }
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  const QPoint at = ToImage(dc, x, y);
  QImage& target = raster.image();
  for (const QRect& part : QRegion(QRect(at, QSize(w, h))) & raster.clip()) {
    for (int py = part.top(); py <= part.bottom(); ++py) {
      auto* row = reinterpret_cast<QRgb*>(target.scanLine(py));
      const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(py - at.y()));
      for (int px = part.left(); px <= part.right(); ++px) {
        const QRgb s = src[px - at.x()];
        const int a = qAlpha(s);
        QRgb& d = row[px];
        if ((flags & DI_NORMAL) == DI_NORMAL) {
          d = qRgb((qRed(s) * a + qRed(d) * (255 - a) + 127) / 255, (qGreen(s) * a + qGreen(d) * (255 - a) + 127) / 255,
                   (qBlue(s) * a + qBlue(d) * (255 - a) + 127) / 255);
        } else if (flags & DI_IMAGE) {
          d = s | 0xFF000000u;
        } else if (flags & DI_MASK) {
          if (a != 0) d = qRgb(0, 0, 0);  // AND with the mask: opaque pixels go black
        }
      }
    }
    raster.touched(part);
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
