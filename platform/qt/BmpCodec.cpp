// Decoding BMP files and packed DIBs into bitmap objects, and encoding a bitmap object as a BMP file.
#include "platform/qt/BmpCodec.h"

#include <cstring>

#include "platform/qt/ByteIo.h"
#include "platform/qt/DibCodec.h"

namespace platform_detail::gdi {

namespace {

constexpr const char* kInvalid = "Bitmap image is not valid";

HBITMAP Fail(std::string& error) {
  error = kInvalid;
  return nullptr;
}

}  // namespace

HBITMAP DecodeBmpToBitmap(const unsigned char* data, std::size_t size, std::string& error, bool hasFileHeader) {
  if (!data) return Fail(error);
  std::size_t base = 0;
  std::size_t pixelsAt = 0;
  if (hasFileHeader) {
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return Fail(error);
    pixelsAt = Read<DWORD>(data + 10);
    base = 14;
  }
  if (size < base + 4) return Fail(error);
  const DWORD headerSize = Read<DWORD>(data + base);
  if (headerSize < 12 || headerSize > size - base) return Fail(error);
  DibLayout l;
  int height = 0;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  std::size_t tableEntry = 4;
  if (headerSize == 12) {
    // The old core header: 16-bit sizes and three-byte colour entries.
    l.width = Read<WORD>(data + base + 4);
    height = Read<SHORT>(data + base + 6);
    l.bpp = Read<WORD>(data + base + 10);
    tableEntry = 3;
  } else {
    if (headerSize < 40) return Fail(error);
    l.width = Read<LONG>(data + base + 4);
    height = Read<LONG>(data + base + 8);
    l.bpp = Read<WORD>(data + base + 14);
    compression = Read<DWORD>(data + base + 16);
    clrUsed = Read<DWORD>(data + base + 32);
  }
  if (l.width <= 0 || l.width > 32768 || height == 0 || height < -32768 || height > 32768) return Fail(error);
  if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32) return Fail(error);
  l.height = std::abs(height);
  l.topDown = height < 0;
  l.masks = DefaultMasks(l.bpp);
  l.useAlpha = l.bpp == 32;
  std::size_t at = base + headerSize;
  if (compression == BI_BITFIELDS) {
    if (l.bpp != 16 && l.bpp != 32) return Fail(error);
    // The masks follow a 40-byte header; larger headers carry them inside.
    const std::size_t masksAt = headerSize >= 52 ? base + 40 : at;
    if (masksAt + 12 > size) return Fail(error);
    l.masks =
        DibMasks{Read<DWORD>(data + masksAt), Read<DWORD>(data + masksAt + 4), Read<DWORD>(data + masksAt + 8), 0};
    l.useAlpha = false;
    if (headerSize == 40) at += 12;
  } else if (compression != BI_RGB) {
    return Fail(error);
  }
  std::vector<RGBQUAD> table;
  if (l.bpp <= 8) {
    const std::size_t max = std::size_t{1} << l.bpp;
    const std::size_t n = clrUsed == 0 ? max : std::min<std::size_t>(clrUsed, max);
    if (at + n * tableEntry > size) return Fail(error);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char* e = data + at + i * tableEntry;
      table.push_back(RGBQUAD{e[0], e[1], e[2], 0});
    }
    at += n * tableEntry;
  }
  if (!hasFileHeader || pixelsAt < at || pixelsAt >= size) pixelsAt = at;
  const std::size_t need = DibStride(l.width, l.bpp) * static_cast<std::size_t>(l.height);
  if (need == 0 || pixelsAt + need > size) return Fail(error);
  if (static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height) > kMaxDecodedPixels) return Fail(error);
  BitmapObj* b = NewBitmap(l.width, l.height, l.bpp);
  if (b->surface_.isNull()) {  // the allocation failed
    DeleteObject(b);
    return Fail(error);
  }
  if (l.bpp <= 8) b->table = table;
  b->masks = l.masks;
  DecodeDib(l, data + pixelsAt, table, b->surface_);
  return b;
}

std::vector<unsigned char> EncodeBmp(BitmapObj* b) {
  const int bpp = b->bpp;
  const bool fields = (bpp == 16 || bpp == 32) &&
                      !(b->masks.red == DefaultMasks(bpp).red && b->masks.green == DefaultMasks(bpp).green &&
                        b->masks.blue == DefaultMasks(bpp).blue);
  const std::size_t tableBytes = bpp <= 8 ? b->table.size() * 4 : (fields ? 12 : 0);
  const std::size_t stride = DibStride(b->width, bpp);
  const std::size_t pixels = stride * static_cast<std::size_t>(b->height);
  BITMAPFILEHEADER fh;
  fh.bfOffBits = static_cast<DWORD>(14 + 40 + tableBytes);
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + pixels);
  BITMAPINFOHEADER ih;
  ih.biWidth = b->width;
  ih.biHeight = b->height;
  ih.biBitCount = static_cast<WORD>(bpp);
  ih.biCompression = fields ? BI_BITFIELDS : BI_RGB;
  ih.biSizeImage = static_cast<DWORD>(pixels);
  ih.biClrUsed = bpp <= 8 ? static_cast<DWORD>(b->table.size()) : 0;
  std::vector<unsigned char> out;
  out.reserve(fh.bfSize);
  Put(out, fh);
  Put(out, ih);
  if (bpp <= 8) {
    for (const RGBQUAD& q : b->table) Put(out, q);
  } else if (fields) {
    Put(out, b->masks.red);
    Put(out, b->masks.green);
    Put(out, b->masks.blue);
  }
  DibLayout l;
  l.width = b->width;
  l.height = b->height;
  l.bpp = bpp;
  l.masks = b->masks;
  l.useAlpha = bpp == 32 && !fields;
  const std::size_t start = out.size();
  out.resize(start + pixels);
  if (pixels) EncodeDib(l, b->pixels(), b->table, out.data() + start);
  return out;
}

}  // namespace platform_detail::gdi
