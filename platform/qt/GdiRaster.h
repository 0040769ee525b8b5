#pragma once
// Pixel-exact drawing for the GDI functions: every pixel goes through the context's clip and mix mode, so
// inverting pens, XOR focus rectangles and raster operations behave exactly as on Windows.

#include <QPainterPath>

#include "platform/qt/GdiBackend.h"

namespace platform_detail::gdi {

class Raster {
 public:
  explicit Raster(HDC dc);
  ~Raster();
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  bool ok() const { return img_ != nullptr; }
  HDC dc() const { return dc_; }
  QImage& image() { return *img_; }
  const QRegion& clip() const { return clip_; }
  bool visible(int x, int y) const;

  // One pixel (image coordinates) mixed with `colour` by the 2-operand mix mode.
  void mix(int x, int y, QRgb colour, int rop2);
  // Every pixel of `area` (image coordinates) in the brush's colour or pattern, mixed by `rop2`.
  void fill(const QRegion& area, BrushObj* brush, int rop2);
  // A line in the pen's style, width and colour from a to b (image coordinates). The end pixel is left out
  // when `skipLast`; `phase` carries the dash pattern from one segment to the next.
  void line(PenObj* pen, QPoint a, QPoint b, bool skipLast, int& phase);
  // A wide pen's outline of `path` (image coordinates, pixel centres at +0.5).
  void stroke(PenObj* pen, const QPainterPath& path);
  // Marks an area as changed (for drawing done directly on image()).
  void touched(const QRect& r) { dirty_ |= r; }

 private:
  HDC dc_;
  QImage* img_ = nullptr;
  QRegion clip_;
  QRect box_;
  bool simple_ = false;
  QRect dirty_;
};

// The colour of `brush` at image pixel (x, y); false where a hatch or pattern leaves the pixel alone.
bool BrushColour(HDC dc, const BrushObj* brush, int x, int y, QRgb& out);

// Fills `area` (image coordinates) by a raster operation that uses no source: the brush (the context's
// when null) and the destination.
BOOL PatternBlt(HDC dc, const QRect& area, BrushObj* brush, int rop3);

// Converts a rectangle given in logical coordinates (right and bottom excluded) to image coordinates.
QRect ImageRect(HDC dc, int left, int top, int right, int bottom);

// True when the pen draws nothing.
inline bool NullPen(const PenObj* p) { return !p || p->dash() == PS_NULL; }
inline bool NullBrush(const BrushObj* b) { return !b || b->style == BS_NULL; }
// Width of a pen in pixels (0 and 1 are both one pixel).
inline int PenWidth(const PenObj* p) { return p && p->width > 1 ? p->width : 1; }

}  // namespace platform_detail::gdi
