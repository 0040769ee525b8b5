// Regions and clipping. Region objects hold a QRegion; a context's clip region is kept in device
// coordinates, as GDI does, and applies together with the area the context may draw into.

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <mutex>

#include "platform/qt/GdiBackend.h"

namespace platform_detail::gdi {

namespace {

int Kind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect Normal(int l, int t, int r, int b) {
  return QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
}

// The whole area a context could draw into, in device coordinates.
QRegion DeviceArea(HDC dc) {
  QImage* img = Target(dc);
  if (!img) return {};
  QRegion r = dc->memory ? QRegion(0, 0, dc->bitmap->width, dc->bitmap->height) : QRegion(img->rect());
  if (!dc->memory && !dc->visible.isEmpty()) r &= dc->visible;
  return r.translated(-dc->origin);
}

QPoint LogicalToDevice(HDC dc, int x, int y) { return QPoint(x, y) - dc->st.windowOrg + dc->st.viewportOrg; }

int ClipKind(HDC dc) { return Kind(EffectiveClip(dc)); }

}  // namespace

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return RegisterRegion(QRegion(Normal(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return RegisterRegion(QRegion(Normal(left, top, right, bottom), QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  const QRect r = Normal(left, top, right, bottom);
  QPainterPath path;
  path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height()), std::abs(w) / 2.0, std::abs(h) / 2.0);
  return RegisterRegion(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0 || count > 1000000) return nullptr;
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return RegisterRegion(count < 3 ? QRegion() : QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  RegionObj* d = AsRegion(dst);
  RegionObj* ra = AsRegion(a);
  if (!d || !ra) return ERROR;
  if (mode == RGN_COPY) {
    d->region = ra->region;
    return Kind(d->region);
  }
  RegionObj* rb = AsRegion(b);
  if (!rb) return ERROR;
  switch (mode) {
    case RGN_AND: d->region = ra->region & rb->region; break;
    case RGN_OR: d->region = ra->region | rb->region; break;
    case RGN_XOR: d->region = ra->region ^ rb->region; break;
    case RGN_DIFF: d->region = ra->region - rb->region; break;
    default: return ERROR;
  }
  return Kind(d->region);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObj* r = AsRegion(rgn);
  if (!r) return FALSE;
  r->region = QRegion(Normal(left, top, right, bottom));
  return TRUE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObj* r = AsRegion(rgn);
  if (!r) return ERROR;
  r->region.translate(dx, dy);
  return Kind(r->region);
}

int GetRgnBox(HRGN rgn, RECT* out) {
  RegionObj* r = AsRegion(rgn);
  if (!r || !out) return ERROR;
  const QRect b = r->region.boundingRect();
  *out = r->region.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return Kind(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObj* r = AsRegion(rgn);
  return r && r->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  RegionObj* r = AsRegion(rgn);
  return r && rc && r->region.intersects(Normal(rc->left, rc->top, rc->right, rc->bottom));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj* ra = AsRegion(a);
  RegionObj* rb = AsRegion(b);
  return ra && rb && ra->region == rb->region;
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  if (!IsLiveDc(dc)) return ERROR;
  RegionObj* r = AsRegion(rgn);
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.clip.reset();  // no region: drawing is limited by the device only
    return ClipKind(dc);
  }
  const QRegion current = dc->st.clip ? *dc->st.clip : DeviceArea(dc);
  switch (mode) {
    case RGN_COPY: dc->st.clip = r->region; break;
    case RGN_AND: dc->st.clip = current & r->region; break;
    case RGN_OR: dc->st.clip = current | r->region; break;
    case RGN_XOR: dc->st.clip = current ^ r->region; break;
    case RGN_DIFF: dc->st.clip = current - r->region; break;
    default: return ERROR;
  }
  return ClipKind(dc);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int GetClipRgn(HDC dc, HRGN out) {
  RegionObj* r = AsRegion(out);
  if (!IsLiveDc(dc) || !r) return -1;
  if (!dc->st.clip) return 0;
  r->region = *dc->st.clip;
  return 1;
}

int GetClipBox(HDC dc, RECT* out) {
  if (!IsLiveDc(dc) || !out) return ERROR;
  const QRegion clip = EffectiveClip(dc);
  if (clip.isEmpty()) {
    *out = RECT{};
    return NULLREGION;
  }
  // Back from image to logical coordinates.
  const QRect b = clip.boundingRect().translated(-dc->origin - dc->st.viewportOrg + dc->st.windowOrg);
  *out = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return Kind(clip);
}

namespace {
int ClipWithRect(HDC dc, int left, int top, int right, int bottom, bool exclude) {
  if (!IsLiveDc(dc)) return ERROR;
  const QPoint a = LogicalToDevice(dc, left, top);
  const QPoint b = LogicalToDevice(dc, right, bottom);
  const QRegion rect(Normal(a.x(), a.y(), b.x(), b.y()));
  const QRegion current = dc->st.clip ? *dc->st.clip : DeviceArea(dc);
  dc->st.clip = exclude ? current - rect : current & rect;
  return ClipKind(dc);
}
}  // namespace

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, true);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipWithRect(dc, left, top, right, bottom, false);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (!IsLiveDc(dc)) return ERROR;
  if (dc->st.clip) dc->st.clip->translate(dx, dy);
  return ClipKind(dc);
}

BOOL PtVisible(HDC dc, int x, int y) {
  if (!IsLiveDc(dc)) return FALSE;
  return EffectiveClip(dc).contains(ToImage(dc, x, y));
}

BOOL RectVisible(HDC dc, const RECT* r) {
  if (!IsLiveDc(dc) || !r) return FALSE;
  const QPoint a = ToImage(dc, r->left, r->top);
  const QPoint b = ToImage(dc, r->right, r->bottom);
  return EffectiveClip(dc).intersects(Normal(a.x(), a.y(), b.x(), b.y()));
}
