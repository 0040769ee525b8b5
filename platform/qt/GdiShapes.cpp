// Lines, shapes, rectangle fills, region painting and focus rectangles.

#include <QPolygon>
#include <QtMath>

#include <algorithm>
#include <vector>

#include "platform/qt/GdiRaster.h"

using namespace platform_detail::gdi;

namespace {

// FillRect and friends also accept a system colour index + 1 in place of a brush.
BrushObj* BrushArg(HBRUSH brush) {
  const auto v = reinterpret_cast<UINT_PTR>(brush);
  if (v > 0 && v <= 31) return AsBrush(GetSysColorBrush(static_cast<int>(v) - 1));
  return AsBrush(brush);
}

QRect Shrunk(const QRect& r, int by) { return r.adjusted(by, by, -by, -by); }

// Fills the interior and strokes the outline of a closed shape given as regions.
void Shape(HDC dc, const QRect& box, const std::function<QRegion(const QRect&)>& regionOf,
           const std::function<QPainterPath(const QRect&)>& pathOf) {
  Raster raster(dc);
  if (!raster.ok() || box.isEmpty()) return;
  PenObj* pen = dc->st.pen;
  if (NullPen(pen)) {
    raster.fill(regionOf(box.adjusted(0, 0, -1, -1)), dc->st.brush, dc->st.rop2);
    return;
  }
  const int w = PenWidth(pen);
  if (w == 1) {
    const QRegion outer = regionOf(box);
    const QRegion inner = regionOf(Shrunk(box, 1));
    raster.fill(inner, dc->st.brush, dc->st.rop2);
    BrushObj penBrush;
    penBrush.color = pen->color;
    raster.fill(outer - inner, &penBrush, dc->st.rop2);
    return;
  }
  // A wide pen is centred on the outline; an inside-frame pen stays within the box.
  const QRect outline = pen->dash() == PS_INSIDEFRAME ? Shrunk(box, w / 2) : box;
  raster.fill(regionOf(Shrunk(outline, (w + 1) / 2)), dc->st.brush, dc->st.rop2);
  raster.stroke(pen, pathOf(outline));
}

QRegion RectRegion(const QRect& r) { return QRegion(r); }
QRegion EllipseRegion(const QRect& r) { return r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse); }

QPainterPath RectPath(const QRect& r) {
  QPainterPath p;
  p.addRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  return p;
}
QPainterPath EllipsePath(const QRect& r) {
  QPainterPath p;
  p.addEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  return p;
}

void StrokePolyline(HDC dc, const std::vector<QPoint>& pts, bool closed) {
  Raster raster(dc);
  if (!raster.ok() || pts.size() < 2 || NullPen(dc->st.pen)) return;
  PenObj* pen = dc->st.pen;
  if (PenWidth(pen) > 1) {
    QPainterPath path(QPointF(pts[0]) + QPointF(0.5, 0.5));
    for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(QPointF(pts[i]) + QPointF(0.5, 0.5));
    if (closed) path.closeSubpath();
    raster.stroke(pen, path);
    return;
  }
  int phase = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) raster.line(pen, pts[i - 1], pts[i], true, phase);
  if (closed) raster.line(pen, pts.back(), pts.front(), true, phase);
}

std::vector<QPoint> ToImagePoints(HDC dc, const POINT* points, int count) {
  std::vector<QPoint> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(ToImage(dc, points[i].x, points[i].y));
  return out;
}

constexpr int kMaxPoints = 1000000;

}  // namespace

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFF;
  const QPoint p = ToImage(dc, x, y);
  if (!EffectiveClip(dc).contains(p)) return 0xFFFFFFFF;  // CLR_INVALID
  return ToColorRef(Target(dc)->pixel(p));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Raster raster(dc);
  if (!raster.ok()) return 0xFFFFFFFF;
  const QPoint p = ToImage(dc, x, y);
  if (!raster.visible(p.x(), p.y())) return 0xFFFFFFFF;
  raster.mix(p.x(), p.y(), ToRgb(Resolve(dc, color)), R2_COPYPEN);
  return ToColorRef(raster.image().pixel(p));
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != 0xFFFFFFFF; }

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  if (!IsLiveDc(dc)) return FALSE;
  if (old) *old = POINT{dc->st.pos.x(), dc->st.pos.y()};
  dc->st.pos = QPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!IsLiveDc(dc)) return FALSE;
  const QPoint from = ToImage(dc, dc->st.pos.x(), dc->st.pos.y());
  const QPoint to = ToImage(dc, x, y);
  dc->st.pos = QPoint(x, y);
  StrokePolyline(dc, {from, to}, false);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!IsLiveDc(dc) || !points || count < 2 || count > kMaxPoints) return FALSE;
  StrokePolyline(dc, ToImagePoints(dc, points, count), false);
  return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) {
  if (!IsLiveDc(dc) || !points || count == 0 || count > kMaxPoints) return FALSE;
  std::vector<QPoint> pts{ToImage(dc, dc->st.pos.x(), dc->st.pos.y())};
  for (DWORD i = 0; i < count; ++i) pts.push_back(ToImage(dc, points[i].x, points[i].y));
  dc->st.pos = QPoint(points[count - 1].x, points[count - 1].y);
  StrokePolyline(dc, pts, false);
  return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons) {
  if (!IsLiveDc(dc) || !points || !counts || polygons <= 0 || polygons > kMaxPoints) return FALSE;
  const Qt::FillRule rule = dc->st.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  QRegion area;
  std::vector<std::vector<QPoint>> outlines;
  long long total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2 || (total += counts[i]) > kMaxPoints) return FALSE;
  }
  const POINT* p = points;
  QPolygon all;
  for (int i = 0; i < polygons; ++i) {
    outlines.push_back(ToImagePoints(dc, p, counts[i]));
    QPolygon poly;
    for (const QPoint& q : outlines.back()) poly << q;
    area = rule == Qt::OddEvenFill ? area ^ QRegion(poly, rule) : area | QRegion(poly, rule);
    p += counts[i];
  }
  {
    Raster raster(dc);
    if (!raster.ok()) return FALSE;
    raster.fill(area, dc->st.brush, dc->st.rop2);
  }
  for (const auto& outline : outlines) StrokePolyline(dc, outline, true);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (count < 2) return FALSE;
  const INT counts[1] = {count};
  return PolyPolygon(dc, points, counts, 1);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!IsLiveDc(dc)) return FALSE;
  Shape(dc, ImageRect(dc, left, top, right, bottom), RectRegion, RectPath);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!IsLiveDc(dc)) return FALSE;
  Shape(dc, ImageRect(dc, left, top, right, bottom), EllipseRegion, EllipsePath);
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h) {
  if (!IsLiveDc(dc)) return FALSE;
  const double rx = std::abs(w) / 2.0, ry = std::abs(h) / 2.0;
  auto path = [rx, ry](const QRect& r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), rx, ry);
    return p;
  };
  auto region = [rx, ry](const QRect& r) {
    if (r.isEmpty()) return QRegion();
    QPainterPath p;
    p.addRoundedRect(QRectF(r), rx, ry);
    return QRegion(p.toFillPolygon().toPolygon(), Qt::WindingFill);
  };
  Shape(dc, ImageRect(dc, left, top, right, bottom), region, path);
  return TRUE;
}

namespace {

enum class ArcKind { Arc, Pie, Chord };

// Arcs run counter-clockwise from the radial through (x1, y1) to the radial through (x2, y2).
BOOL ArcShape(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, ArcKind kind) {
  if (!IsLiveDc(dc)) return FALSE;
  const QRect box = ImageRect(dc, left, top, right, bottom);
  if (box.isEmpty()) return TRUE;
  const QPointF c = QRectF(box).center();
  const QPoint p1 = ToImage(dc, x1, y1), p2 = ToImage(dc, x2, y2);
  const double a1 = qRadiansToDegrees(std::atan2(c.y() - p1.y(), p1.x() - c.x()));
  const double a2 = qRadiansToDegrees(std::atan2(c.y() - p2.y(), p2.x() - c.x()));
  double sweep = a2 - a1;
  if (sweep <= 0) sweep += 360;
  const QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(r.center());
    path.arcTo(r, a1, sweep);
    path.closeSubpath();
  } else {
    path.arcMoveTo(r, a1);
    path.arcTo(r, a1, sweep);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  if (kind != ArcKind::Arc) {
    raster.fill(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill), dc->st.brush, dc->st.rop2);
  }
  if (!NullPen(dc->st.pen)) {
    PenObj wide = *dc->st.pen;
    wide.width = PenWidth(dc->st.pen);
    raster.stroke(&wide, path);
  }
  return TRUE;
}

}  // namespace

BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, ArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, ArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, ArcKind::Chord);
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
  BrushObj* b = BrushArg(brush);
  if (!IsLiveDc(dc) || !r || !b) return 0;
  return PatternBlt(dc, ImageRect(dc, r->left, r->top, r->right, r->bottom), b, 0xF0);
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
  BrushObj* b = BrushArg(brush);
  if (!IsLiveDc(dc) || !r || !b) return 0;
  const QRect box = ImageRect(dc, r->left, r->top, r->right, r->bottom);
  if (box.isEmpty()) return 1;
  PatternBlt(dc, QRect(box.left(), box.top(), box.width(), 1), b, 0xF0);
  PatternBlt(dc, QRect(box.left(), box.bottom(), box.width(), 1), b, 0xF0);
  PatternBlt(dc, QRect(box.left(), box.top(), 1, box.height()), b, 0xF0);
  PatternBlt(dc, QRect(box.right(), box.top(), 1, box.height()), b, 0xF0);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* r) {
  if (!IsLiveDc(dc) || !r) return FALSE;
  return PatternBlt(dc, ImageRect(dc, r->left, r->top, r->right, r->bottom), nullptr, 0x55);
}

namespace {
QRegion ImageRegion(HDC dc, HRGN rgn) {
  RegionObj* r = AsRegion(rgn);
  if (!r) return {};
  return r->region.translated(ToImage(dc, 0, 0));
}
}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  BrushObj* b = BrushArg(brush);
  if (!IsLiveDc(dc) || !AsRegion(rgn) || !b) return FALSE;
  Raster raster(dc);
  raster.fill(ImageRegion(dc, rgn), b, R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  if (!IsLiveDc(dc) || !AsRegion(rgn)) return FALSE;
  Raster raster(dc);
  raster.fill(ImageRegion(dc, rgn), dc->st.brush, dc->st.rop2);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  BrushObj* b = BrushArg(brush);
  if (!IsLiveDc(dc) || !AsRegion(rgn) || !b || w < 1 || h < 1) return FALSE;
  const QRegion area = ImageRegion(dc, rgn);
  // The frame is the region minus the region shrunk by w horizontally and h vertically.
  QRegion inner = area;
  for (int dx = -w; dx <= w; dx += w) {
    for (int dy = -h; dy <= h; dy += h) inner &= area.translated(dx, dy);
  }
  Raster raster(dc);
  raster.fill(area - inner, b, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  if (!IsLiveDc(dc) || !AsRegion(rgn)) return FALSE;
  Raster raster(dc);
  BrushObj white;
  white.color = 0xFFFFFF;
  raster.fill(ImageRegion(dc, rgn), &white, R2_XORPEN);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
  if (!IsLiveDc(dc) || !r) return FALSE;
  const QRect box = ImageRect(dc, r->left, r->top, r->right, r->bottom);
  if (box.isEmpty()) return TRUE;
  // A one-pixel dotted frame inverted through a checkerboard of the text and background colours, starting
  // with an inverted pixel at the top left; each pixel is touched once, so drawing it again restores the image.
  const QRegion frame = QRegion(box) - QRegion(Shrunk(box, 1));
  Raster raster(dc);
  if (!raster.ok()) return FALSE;
  const QRgb on = ToRgb(Resolve(dc, dc->st.bk));
  const QRgb off = ToRgb(Resolve(dc, dc->st.text));
  for (const QRect& part : frame& raster.clip()) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      for (int x = part.left(); x <= part.right(); ++x) {
        raster.mix(x, y, ((x - box.left() + y - box.top()) & 1) ? off : on, R2_XORPEN);
      }
    }
  }
  return TRUE;
}
