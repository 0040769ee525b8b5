// Bitmap objects: their two pixel stores kept in step, conversion between depths, and creation.

#include <algorithm>
#include <cstring>

#include "platform/qt/GdiBackend.h"

namespace platform_detail::gdi {

namespace {
DibLayout LayoutOf(const BitmapObj& b) {
  DibLayout l;
  l.width = b.width;
  l.height = b.height;
  l.bpp = b.bpp;
  l.topDown = b.topDown;
  l.masks = b.masks;
  l.useAlpha = b.bpp == 32;
  return l;
}
}  // namespace

int BitmapObj::stride() const { return static_cast<int>(DibStride(width, bpp)); }

void BitmapObj::decode() {
  if (width > 0 && height > 0 && !native_.empty()) DecodeDib(LayoutOf(*this), native_.data(), table, surface_);
  newer_ = Newer::Same;
}

void BitmapObj::encode() {
  const std::size_t size = DibStride(width, bpp) * static_cast<std::size_t>(height);
  native_.resize(std::max<std::size_t>(size, 4));
  if (width > 0 && height > 0) EncodeDib(LayoutOf(*this), surface_, table, native_.data());
  newer_ = Newer::Same;
}

QImage& BitmapObj::pixels() {
  if (newer_ == Newer::Native) decode();
  return surface_;
}

unsigned char* BitmapObj::bits() {
  if (native_.empty() || newer_ == Newer::Surface) encode();
  newer_ = Newer::Native;  // whoever holds the pointer may write through it
  return native_.data();
}

void BitmapObj::flush() {
  if (newer_ == Newer::Surface) {
    encode();
    newer_ = Newer::Native;
  }
}

void BitmapObj::touched(const QRect& r) {
  Quantize(surface_, r, bpp, table);
  if (!native_.empty()) newer_ = Newer::Surface;
}

void BitmapObj::reformat(int newBpp, const std::vector<RGBQUAD>& newTable) {
  pixels();
  bpp = newBpp;
  table = newTable;
  masks = DefaultMasks(newBpp);
  native_.clear();
  newer_ = Newer::Same;
  Quantize(surface_, surface_.rect(), bpp, table);
  if (dibSection) encode();
}

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

namespace {
bool SaneSize(int w, int h) {
  // Bounded: at most 32768 on a side and 256 million pixels.
  return w >= 0 && h >= 0 && w <= 32768 && h <= 32768 && static_cast<long long>(w) * h <= (1LL << 28);
}
}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (!SaneSize(width, height) || planes != 1) return nullptr;
  int bpp = static_cast<int>(bitsPerPixel);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  BitmapObj* b = NewBitmap(width, height, bpp);
  if (bits && width > 0 && height > 0) {
    // Device-dependent bits are top-down with rows padded to 16 bits.
    const std::size_t rowIn = static_cast<std::size_t>(((width * bpp + 15) / 16) * 2);
    const std::size_t rowOut = DibStride(width, bpp);
    std::vector<unsigned char> dib(rowOut * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      std::memcpy(dib.data() + rowOut * y, static_cast<const unsigned char*>(bits) + rowIn * y, rowIn);
    }
    DibLayout l;
    l.width = width;
    l.height = height;
    l.bpp = bpp;
    l.topDown = true;
    l.masks = DefaultMasks(bpp);
    DecodeDib(l, dib.data(), b->table, b->surface_);
  }
  return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!SaneSize(width, height)) return nullptr;
  // As on Windows, a memory context still holding its initial one-pixel bitmap makes monochrome bitmaps.
  int bpp = 32;
  if (dc && IsLiveDc(dc) && dc->memory && dc->bitmap) bpp = dc->bitmap->bpp == 1 ? 1 : dc->bitmap->bpp;
  if (bpp != 1) bpp = 32;
  BitmapObj* b = NewBitmap(width, height, bpp);
  if (bpp == 1) b->surface_.fill(qRgb(0, 0, 0));
  return b;
}
