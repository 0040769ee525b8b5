// The raster operations and brush patterns, applied pixel by pixel under the context's clip.
#include "platform/qt/GdiRaster.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cstdlib>

namespace platform_detail::gdi {

quint32 Rop2(int rop2, quint32 pen, quint32 dst) {
  switch (rop2) {
    case R2_COPYPEN: return pen;
    case R2_NOP: return dst;
    case R2_NOT: return ~dst & 0xFFFFFF;
    case R2_XORPEN: return (pen ^ dst) & 0xFFFFFF;
    case R2_NOTXORPEN: return ~(pen ^ dst) & 0xFFFFFF;
    default: break;
  }
  // General case: the code minus one is a truth table indexed by (pen bit, destination bit).
  const unsigned code = static_cast<unsigned>(rop2 - 1) & 0xF;
  quint32 r = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (code & (1u << i)) r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dst : ~dst);
  }
  return r & 0xFFFFFF;
}

quint32 Rop3(int code, quint32 pat, quint32 src, quint32 dst) {
  switch (code) {
    case 0xCC: return src;
    case 0xF0: return pat;
    case 0x55: return ~dst & 0xFFFFFF;
    case 0x66: return (src ^ dst) & 0xFFFFFF;
    case 0x88: return src & dst;
    case 0xEE: return src | dst;
    case 0x5A: return (pat ^ dst) & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  // The operation code is a truth table indexed by (pattern bit, source bit, destination bit).
  quint32 r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (code & (1u << i)) r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return r & 0xFFFFFF;
}

QRect ImageRect(HDC dc, int left, int top, int right, int bottom) {
  const QPoint a = ToImage(dc, std::min(left, right), std::min(top, bottom));
  const QPoint b = ToImage(dc, std::max(left, right), std::max(top, bottom));
  return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

namespace {

// 8×8 hatch patterns: is pixel (x, y) of the cell a hatch line?
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

int Mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

bool BrushColour(HDC dc, const BrushObj* b, int x, int y, QRgb& out) {
  const QPoint org = dc->origin + dc->st.brushOrg;
  switch (b->style) {
    case BS_SOLID: out = ToRgb(Resolve(dc, b->color)); return true;
    case BS_HATCHED:
      if (HatchBit(b->hatch, Mod(x - org.x(), 8), Mod(y - org.y(), 8))) {
        out = ToRgb(Resolve(dc, b->color));
        return true;
      }
      if (dc->st.bkMode != OPAQUE) return false;
      out = ToRgb(Resolve(dc, dc->st.bk));
      return true;
    case BS_PATTERN:
    case BS_PATTERN8X8: {
      if (b->pattern.isNull()) return false;
      const QRgb p = b->pattern.pixel(Mod(x - org.x(), b->pattern.width()), Mod(y - org.y(), b->pattern.height()));
      if (b->monoPattern) {
        // Set bits take the background colour, clear bits the text colour.
        out = ToRgb(Resolve(dc, (p & 0xFFFFFF) ? dc->st.bk : dc->st.text));
      } else {
        out = p | 0xFF000000u;
      }
      return true;
    }
    default: return false;
  }
}

Raster::Raster(HDC dc) : dc_(dc) {
  if (!IsLiveDc(dc)) return;
  img_ = Target(dc);
  if (!img_) return;
  clip_ = EffectiveClip(dc);
  box_ = clip_.boundingRect();
  simple_ = clip_.rectCount() <= 1;
}

Raster::~Raster() {
  if (img_ && !dirty_.isEmpty()) Drawn(dc_, dirty_ & img_->rect());
}

bool Raster::visible(int x, int y) const {
  if (!box_.contains(x, y)) return false;
  return simple_ || clip_.contains(QPoint(x, y));
}

void Raster::mix(int x, int y, QRgb colour, int rop2) {
  if (!visible(x, y)) return;
  auto* p = reinterpret_cast<QRgb*>(img_->scanLine(y)) + x;
  const quint32 out = Rop2(rop2, colour & 0xFFFFFF, *p & 0xFFFFFF);
  *p = out | 0xFF000000u;
  dirty_ |= QRect(x, y, 1, 1);
}

void Raster::fill(const QRegion& area, BrushObj* brush, int rop2) {
  if (!img_ || NullBrush(brush)) return;
  const QRegion todo = area & clip_;
  if (brush->style == BS_SOLID && rop2 == R2_COPYPEN) {
    // The common case, a plain fill, row by row.
    const QRgb solid = ToRgb(Resolve(dc_, brush->color));
    uchar* bits = img_->bits();
    const qsizetype stride = img_->bytesPerLine();
    for (const QRect& r : todo) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + r.left(), r.width(), solid);
      }
      dirty_ |= r;
    }
    return;
  }
  for (const QRect& r : todo) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img_->scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        QRgb c;
        if (!BrushColour(dc_, brush, x, y, c)) continue;
        row[x] = Rop2(rop2, c & 0xFFFFFF, row[x] & 0xFFFFFF) | 0xFF000000u;
      }
    }
    dirty_ |= r;
  }
}

namespace {

// Dash patterns of one-pixel pens, in pixels: on, off, on, off ...
const std::vector<int>& DashPattern(const PenObj* pen) {
  static const std::vector<int> solid;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  static const std::vector<int> alternate{1, 1};
  switch (pen->dash()) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
  }
}

bool DashOn(const std::vector<int>& pattern, int phase) {
  int total = 0;
  for (int v : pattern) total += v;
  if (total <= 0) return true;
  int p = phase % total;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return i % 2 == 0;
    p -= pattern[i];
  }
  return true;
}

}  // namespace

void Raster::line(PenObj* pen, QPoint a, QPoint b, bool skipLast, int& phase) {
  if (!img_ || NullPen(pen)) return;
  if (PenWidth(pen) > 1) {
    QPainterPath path(QPointF(a) + QPointF(0.5, 0.5));
    path.lineTo(QPointF(b) + QPointF(0.5, 0.5));
    stroke(pen, path);
    return;
  }
  const int rop2 = dc_->st.rop2;
  const QRgb colour = ToRgb(Resolve(dc_, pen->color));
  const QRgb gap = ToRgb(Resolve(dc_, dc_->st.bk));
  const bool opaqueGaps = dc_->st.bkMode == OPAQUE;
  const std::vector<int>& pattern = DashPattern(pen);
  // Bresenham from a towards b.
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  while (true) {
    const bool last = x == b.x() && y == b.y();
    if (last && skipLast) break;
    if (pattern.empty() || DashOn(pattern, phase)) {
      mix(x, y, colour, rop2);
    } else if (opaqueGaps) {
      mix(x, y, gap, rop2);
    }
    ++phase;
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Raster::stroke(PenObj* pen, const QPainterPath& path) {
  if (!img_ || NullPen(pen)) return;
  QPainterPathStroker stroker;
  stroker.setWidth(PenWidth(pen));
  const UINT cap = pen->style & PS_ENDCAP_MASK;
  const UINT join = pen->style & PS_JOIN_MASK;
  stroker.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
  stroker.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
  const QRegion area(stroker.createStroke(path).toFillPolygon().toPolygon(), Qt::WindingFill);
  BrushObj brush;
  brush.color = pen->color;
  fill(area, &brush, dc_->st.rop2);
}

}  // namespace platform_detail::gdi
