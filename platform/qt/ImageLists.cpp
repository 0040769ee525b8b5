// Image lists: each image kept as 32-bit colour with alpha (transparent where its mask is set).

#include <algorithm>
#include <optional>

#include "platform/qt/GdiRaster.h"
#include "platform/qt/IconBackend.h"
#include "platform/qt/LiveHandles.h"
#include "platform/win/CommCtrl.h"

struct HIMAGELIST__ {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<QImage> images;  // ARGB32, cx × cy
};

using namespace platform_detail::gdi;

namespace {

LiveHandles<HIMAGELIST__>& LiveLists() {
  static LiveHandles<HIMAGELIST__> s;
  return s;
}
bool IsLive(HIMAGELIST l) { return LiveLists().Contains(l); }

bool Masked(HIMAGELIST l) { return (l->flags & ILC_MASK) != 0; }

// Cuts `image` into list-sized images; the mask (white = transparent) or the key colour makes pixels clear.
std::vector<QImage> Slice(HIMAGELIST l, BitmapObj* image, BitmapObj* mask, std::optional<QRgb> key) {
  std::vector<QImage> out;
  if (!image || image->width < l->cx || image->height < 1) return out;
  const QImage& src = image->pixels();
  const QImage* m = mask ? &mask->pixels() : nullptr;
  const bool keepAlpha = image->bpp == 32 && (l->flags & 0xFE) == ILC_COLOR32;
  const int count = image->width / l->cx;
  for (int i = 0; i < count && out.size() < 100000; ++i) {
    QImage one(l->cx, l->cy, QImage::Format_ARGB32);
    one.fill(0);
    for (int y = 0; y < std::min(l->cy, image->height); ++y) {
      for (int x = 0; x < l->cx; ++x) {
        const int sx = i * l->cx + x;
        QRgb p = src.pixel(sx, y);
        if (!keepAlpha) p |= 0xFF000000u;
        bool clear = false;
        if (Masked(l)) {
          if (m && sx < mask->width && y < mask->height) clear = (m->pixel(sx, y) & 0xFFFFFF) != 0;
          if (key) clear = (p & 0xFFFFFF) == *key;
        }
        one.setPixel(x, y, clear ? 0u : p);
      }
    }
    out.push_back(one);
  }
  return out;
}

QRgb Blend(QRgb a, QRgb b, int weightOfB) {
  auto mix = [weightOfB](int x, int y) { return (x * (100 - weightOfB) + y * weightOfB) / 100; };
  return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), qAlpha(a));
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* l = new HIMAGELIST__;
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  LiveLists().Add(l);
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!LiveLists().Remove(list)) return FALSE;
  delete list;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return IsLive(list) ? static_cast<int>(list->images.size()) : 0; }

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  if (!IsLive(list) || count > 100000) return FALSE;
  QImage blank(list->cx, list->cy, QImage::Format_ARGB32);
  blank.fill(Masked(list) ? 0u : 0xFF000000u);
  list->images.resize(count, blank);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!IsLive(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  if (!IsLive(list) || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return FALSE;
  list->cx = cx;
  list->cy = cy;
  list->images.clear();
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!IsLive(list)) return -1;
  std::vector<QImage> parts = Slice(list, AsBitmap(image), mask ? AsBitmap(mask) : nullptr, std::nullopt);
  if (parts.empty()) return -1;
  const int first = static_cast<int>(list->images.size());
  list->images.insert(list->images.end(), parts.begin(), parts.end());
  return first;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  if (!IsLive(list)) return -1;
  std::vector<QImage> parts = Slice(list, AsBitmap(image), nullptr, ToRgb(maskColor) & 0xFFFFFF);
  if (parts.empty()) return -1;
  const int first = static_cast<int>(list->images.size());
  list->images.insert(list->images.end(), parts.begin(), parts.end());
  return first;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  if (!IsLive(list) || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::vector<QImage> parts = Slice(list, AsBitmap(image), mask ? AsBitmap(mask) : nullptr, std::nullopt);
  if (parts.empty()) return FALSE;
  list->images[static_cast<std::size_t>(index)] = parts.front();
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  if (!IsLive(list) || !IsLiveIcon(icon) || icon->image.isNull()) return -1;
  const QImage img = icon->image.scaled(list->cx, list->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
  if (index < 0) {
    list->images.push_back(img);
    return static_cast<int>(list->images.size()) - 1;
  }
  if (index >= static_cast<int>(list->images.size())) return -1;
  list->images[static_cast<std::size_t>(index)] = img;
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!IsLive(list)) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (!IsLive(list)) return CLR_NONE;
  const COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) { return IsLive(list) ? list->bk : CLR_NONE; }

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  if (!IsLive(list) || !IsLiveDc(dc) || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  const QImage& img = list->images[static_cast<std::size_t>(index)];
  const int w = dx > 0 ? std::min(dx, list->cx) : list->cx;
  const int h = dy > 0 ? std::min(dy, list->cy) : list->cy;
  if (bk == CLR_DEFAULT) bk = list->bk;
  const bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE || !Masked(list);
  const QRgb back = ToRgb(bk);
  const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  const QRgb blendColour = ToRgb(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  const QPoint at = ToImage(dc, x, y);
  QImage& target = raster.image();
  for (const QRect& part : QRegion(QRect(at, QSize(w, h))) & raster.clip()) {
    for (int py = part.top(); py <= part.bottom(); ++py) {
      auto* row = reinterpret_cast<QRgb*>(target.scanLine(py));
      for (int px = part.left(); px <= part.right(); ++px) {
        const QRgb s = img.pixel(px - at.x(), py - at.y());
        const int a = qAlpha(s);
        QRgb& d = row[px];
        if (style & ILD_MASK) {
          d = a == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);  // the mask: white where transparent
          continue;
        }
        QRgb c = blend ? Blend(s, blendColour, blend) : s;
        if (a == 0) {
          if (!transparent && Masked(list)) d = back | 0xFF000000u;
          continue;
        }
        const QRgb under = (!transparent && Masked(list)) ? back : d;
        d = qRgb((qRed(c) * a + qRed(under) * (255 - a) + 127) / 255,
                 (qGreen(c) * a + qGreen(under) * (255 - a) + 127) / 255,
                 (qBlue(c) * a + qBlue(under) * (255 - a) + 127) / 255);
      }
    }
    raster.touched(part);
  }
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  if (!IsLive(list) || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  return NewIcon(list->images[static_cast<std::size_t>(index)], true, {});
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
  if (!IsLive(list)) return nullptr;
  HIMAGELIST copy = ImageList_Create(list->cx, list->cy, list->flags, 0, 0);
  copy->bk = list->bk;
  copy->images = list->images;
  return copy;
}
