#include "controls_support.h"

namespace controls_test {

std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor fill, TPixelFormat format) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(width, height);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(Rect(0, 0, width, height));
  return b;
}

TColor PixelOf(TBitmap& bitmap, int x, int y) { return bitmap.Canvas()->Pixels(x, y) & 0xFFFFFF; }

}  // namespace controls_test
