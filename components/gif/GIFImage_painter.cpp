// Drawing the image and the painters that animate it.
#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"

HPALETTE CopyPalette(HPALETTE Palette) {
  if (!Palette) return nullptr;
  WORD count = 0;
  GetObject(Palette, sizeof(count), &count);
  gif_detail::PaletteBuffer buffer(count);
  if (count > 0) GetPaletteEntries(Palette, 0, count, &buffer.Entry(0));
  return buffer.Create();
}

void TGIFImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (drawing_ || Empty()) return;
  drawing_ = true;
  try {
    const int frame = forceFrame_ >= 0 && forceFrame_ < images_->Count() ? forceFrame_ : 0;
    images_->GetImage(frame)->Draw(ACanvas, Rect, drawOptions_.Contains(goTransparent), drawOptions_.Contains(goTile));
  } catch (...) {
    drawing_ = false;
    throw;
  }
  drawing_ = false;
}

void TGIFImage::Paint(TCanvas*, const TRect&, TGIFDrawOptions) {}
TGIFPainter* TGIFImage::InternalPaint(TGIFPainter** Painter, TCanvas*, const TRect&, TGIFDrawOptions) {
  if (Painter) *Painter = nullptr;
  return nullptr;
}
void TGIFImage::PaintStart() {}
void TGIFImage::PaintPause() {}
void TGIFImage::PaintResume() {}
void TGIFImage::PaintRestart() {}
void TGIFImage::PaintStop() {}
void TGIFImage::StopDraw() {}
