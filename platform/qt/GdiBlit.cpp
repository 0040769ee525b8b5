// Block transfers with raster operations: PatBlt, BitBlt, StretchBlt, MaskBlt, and GradientFill.
// Every pixel is combined by the operation's truth table, so any of the 256 operations works.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/GdiRaster.h"

namespace platform_detail::gdi {

namespace {

bool UsesSource(int rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }
bool UsesPattern(int rop3) { return (((rop3 >> 4) ^ rop3) & 0x0F) != 0; }

bool IsMono(HDC dc) { return dc->memory && dc->bitmap && dc->bitmap->bpp == 1; }
bool KeepsAlpha(HDC dc) { return dc->memory && dc->bitmap && dc->bitmap->bpp == 32; }

QRect Normalized(int x, int y, int w, int h) {
  return QRect(w < 0 ? x + w : x, h < 0 ? y + h : y, std::abs(w), std::abs(h));
}

// The source pixels a transfer reads, already scaled to the destination size, mirrored as the signs of the
// sizes say, and converted between monochrome and colour the way GDI does.
QImage SourcePixels(HDC dst, HDC src, int sx, int sy, int sw, int sh, int w, int h) {
  QImage* img = Target(src);
  const int aw = std::abs(w), ah = std::abs(h);
  QImage out(aw, ah, QImage::Format_ARGB32);
  out.fill(qRgb(0, 0, 0));
  if (!img || aw == 0 || ah == 0 || sw == 0 || sh == 0) return out;
  const QPoint base = ToImage(src, sw < 0 ? sx + sw : sx, sh < 0 ? sy + sh : sy);
  const int asw = std::abs(sw), ash = std::abs(sh);
  const bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
  const bool smooth = dst->st.stretchMode == HALFTONE && (asw != aw || ash != ah);
  const QRect srcArea = src->memory ? QRect(0, 0, src->bitmap->width, src->bitmap->height) : img->rect();
  QImage scaledSource;
  if (smooth) {
    QImage part(asw, ash, QImage::Format_ARGB32);
    part.fill(qRgb(0, 0, 0));
    for (int y = 0; y < ash; ++y)
      for (int x = 0; x < asw; ++x)
        if (srcArea.contains(base.x() + x, base.y() + y)) part.setPixel(x, y, img->pixel(base.x() + x, base.y() + y));
    scaledSource = part.scaled(aw, ah, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  const bool monoToColour = IsMono(src) && !IsMono(dst);
  const bool colourToMono = !IsMono(src) && IsMono(dst);
  const QRgb srcBk = ToRgb(Resolve(src, src->st.bk)) & 0xFFFFFF;
  const QRgb dstText = ToRgb(Resolve(dst, dst->st.text));
  const QRgb dstBk = ToRgb(Resolve(dst, dst->st.bk));
  for (int y = 0; y < ah; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const int vy = static_cast<int>((static_cast<long long>(y) * 2 + 1) * ash / (2LL * ah));
    const int syy = mirrorY ? ash - 1 - vy : vy;
    for (int x = 0; x < aw; ++x) {
      QRgb p;
      if (smooth) {
        p = scaledSource.pixel(mirrorX ? aw - 1 - x : x, mirrorY ? ah - 1 - y : y);
      } else {
        const int vx = static_cast<int>((static_cast<long long>(x) * 2 + 1) * asw / (2LL * aw));
        const int sxx = mirrorX ? asw - 1 - vx : vx;
        const QPoint at(base.x() + sxx, base.y() + syy);
        p = srcArea.contains(at) ? img->pixel(at) : qRgb(0, 0, 0);
      }
      if (monoToColour) {
        p = (p & 0xFFFFFF) ? dstBk : dstText;  // white takes the background colour, black the text colour
      } else if (colourToMono) {
        p = (p & 0xFFFFFF) == srcBk ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      }
      row[x] = p;
    }
  }
  return out;
}

// The shared transfer: `fore` applies where the mask is set (or everywhere without a mask), `back` where
// it is clear.
BOOL Transfer(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, int fore, int back,
              BitmapObj* mask, int mx, int my, std::optional<QRgb> key = std::nullopt) {
  if (!IsLiveDc(dst)) return FALSE;
  const bool needSource = UsesSource(fore) || (mask && UsesSource(back));
  if (needSource && !IsLiveDc(src)) return FALSE;
  Raster raster(dst);
  if (!raster.ok()) return FALSE;
  const QRect area = Normalized(ToImage(dst, x, y).x(), ToImage(dst, x, y).y(), w, h);
  if (area.isEmpty()) return TRUE;
  const QImage source = needSource ? SourcePixels(dst, src, sx, sy, sw, sh, w, h) : QImage();
  QImage maskPixels;
  if (mask) maskPixels = mask->pixels();
  BrushObj* brush = dst->st.brush;
  const bool keepAlpha = KeepsAlpha(dst);
  QImage& img = raster.image();
  for (const QRect& r : QRegion(area) & raster.clip()) {
    for (int py = r.top(); py <= r.bottom(); ++py) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(py));
      for (int px = r.left(); px <= r.right(); ++px) {
        const int ix = px - area.left(), iy = py - area.top();
        int code = fore;
        if (mask) {
          const int qx = mx + ix, qy = my + iy;
          const bool set =
              qx >= 0 && qy >= 0 && qx < mask->width && qy < mask->height && (maskPixels.pixel(qx, qy) & 0xFFFFFF) != 0;
          code = set ? fore : back;
        }
        const QRgb s = needSource ? reinterpret_cast<const QRgb*>(source.constScanLine(iy))[ix] : 0;
        if (key && (s & 0xFFFFFF) == *key) continue;
        if (code == 0xCC) {
          row[px] = keepAlpha ? s : (s | 0xFF000000u);
          continue;
        }
        if (code == 0xAA) continue;
        QRgb p = 0;
        if (UsesPattern(code) && !NullBrush(brush) && !BrushColour(dst, brush, px, py, p)) p = 0;
        row[px] = Rop3(code, p & 0xFFFFFF, s & 0xFFFFFF, row[px] & 0xFFFFFF) | 0xFF000000u;
      }
    }
    raster.touched(r);
  }
  return TRUE;
}

}  // namespace

BOOL PatternBlt(HDC dc, const QRect& area, BrushObj* brush, int rop3) {
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  if (!brush) brush = dc->st.brush;
  if (rop3 == 0xF0) {
    raster.fill(QRegion(area), brush, R2_COPYPEN);
    return TRUE;
  }
  if (rop3 == 0x55) {
    raster.fill(QRegion(area), AsBrush(GetStockObject(BLACK_BRUSH)), R2_NOT);
    return TRUE;
  }
  QImage& img = raster.image();
  for (const QRect& r : QRegion(area) & raster.clip()) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        QRgb p = 0;
        if (!NullBrush(brush) && !BrushColour(dc, brush, x, y, p)) p = 0;
        row[x] = Rop3(rop3, p & 0xFFFFFF, 0, row[x] & 0xFFFFFF) | 0xFF000000u;
      }
    }
    raster.touched(r);
  }
  return TRUE;
}

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!IsLiveDc(dc)) return FALSE;
  const int code = static_cast<int>((rop >> 16) & 0xFF);
  if (UsesSource(code)) return FALSE;
  const QPoint a = ToImage(dc, x, y);
  return PatternBlt(dc, Normalized(a.x(), a.y(), w, h), nullptr, code);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  const int code = static_cast<int>((rop >> 16) & 0xFF);
  return Transfer(dst, x, y, w, h, src, sx, sy, w, h, code, code, nullptr, 0, 0);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  const int code = static_cast<int>((rop >> 16) & 0xFF);
  return Transfer(dst, x, y, w, h, src, sx, sy, sw, sh, code, code, nullptr, 0, 0);
}

BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, HBITMAP mask, int mx, int my, DWORD rop4) {
  const int fore = static_cast<int>((rop4 >> 16) & 0xFF);
  const int back = static_cast<int>((rop4 >> 24) & 0xFF);
  BitmapObj* m = mask ? AsBitmap(mask) : nullptr;
  if (mask && (!m || m->bpp != 1)) return FALSE;
  return Transfer(dst, x, y, w, h, src, sx, sy, w, h, fore, m ? back : fore, m, mx, my);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT transparent) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  const QRgb key = ToRgb(static_cast<COLORREF>(transparent)) & 0xFFFFFF;
  return Transfer(dst, x, y, w, h, src, sx, sy, sw, sh, 0xCC, 0xCC, nullptr, 0, 0, key);
}

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG nVertices, const void* meshes, ULONG nMeshes, ULONG mode) {
  if (!IsLiveDc(dc) || !vertices || !meshes || nVertices > 100000 || nMeshes > 100000) return FALSE;
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(meshes);
  for (ULONG m = 0; m < nMeshes; ++m) {
    if (rects[m].UpperLeft >= nVertices || rects[m].LowerRight >= nVertices) return FALSE;
    const TRIVERTEX& a = vertices[rects[m].UpperLeft];
    const TRIVERTEX& b = vertices[rects[m].LowerRight];
    const QRect area = ImageRect(dc, a.x, a.y, b.x, b.y);
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    const int steps = horizontal ? area.width() : area.height();
    const bool flipped = horizontal ? a.x > b.x : a.y > b.y;
    for (const QRect& r : QRegion(area) & raster.clip()) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(raster.image().scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
          int i = horizontal ? x - area.left() : y - area.top();
          if (flipped) i = steps - 1 - i;
          auto lerp = [&](COLOR16 c1, COLOR16 c2) {
            return ((c1 >> 8) * (steps - i) + (c2 >> 8) * i) / std::max(1, steps);
          };
          row[x] = qRgb(lerp(a.Red, b.Red), lerp(a.Green, b.Green), lerp(a.Blue, b.Blue));
        }
      }
      raster.touched(r);
    }
  }
  return TRUE;
}
