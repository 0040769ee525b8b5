// ICO and CUR files: a directory of images, each a PNG or a DIB of twice the height whose lower half is the
// colour image and whose upper half is the one-bit AND mask (bottom-up, so the mask follows the colours).

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>

#include "platform/qt/ByteIo.h"
#include "platform/qt/DibCodec.h"
#include "platform/qt/IconBackend.h"

namespace platform_detail::gdi {

namespace {

constexpr const char* kInvalidIcon = "Icon image is not valid";

bool IsPng(const unsigned char* data, std::size_t size) { return size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0; }

// The pixel count an icon image declares (PNG header or DIB header), read without decoding; 0 when it is not an
// image this reader takes.
std::size_t DeclaredPixels(const unsigned char* data, std::size_t size) {
  if (IsPng(data, size)) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                               static_cast<qsizetype>(std::min<std::size_t>(size, 1u << 30)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize s = reader.size();
    return s.isValid() ? static_cast<std::size_t>(s.width()) * static_cast<std::size_t>(s.height()) : 0;
  }
  if (size < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof(h));
  if (h.biWidth <= 0 || h.biHeight / 2 <= 0) return 0;
  return static_cast<std::size_t>(h.biWidth) * static_cast<std::size_t>(h.biHeight / 2);
}

}  // namespace

bool DecodeIconDib(const unsigned char* data, std::size_t size, QImage& out, int& bpp, std::string& error,
                   std::size_t maxPixels) {
  if (IsPng(data, size)) {
    const std::size_t pixels = DeclaredPixels(data, size);
    if (pixels == 0 || pixels > maxPixels) {
      error = kInvalidIcon;
      return false;
    }
    out = QImage::fromData(data, static_cast<int>(std::min<std::size_t>(size, 1u << 30)), "PNG");
    if (out.isNull()) {
      error = kInvalidIcon;
      return false;
    }
    out = out.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) {
      error = kInvalidIcon;
      return false;
    }
    bpp = 32;
    return true;
  }
  if (size < sizeof(BITMAPINFOHEADER)) {
    error = kInvalidIcon;
    return false;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof(h));
  const int w = h.biWidth;
  const int ht = h.biHeight / 2;
  bpp = h.biBitCount;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || w <= 0 || ht <= 0 || w > 1024 || ht > 1024 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB) {
    error = kInvalidIcon;
    return false;
  }
  std::size_t offset = h.biSize;
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    const std::size_t n =
        h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, std::size_t{1} << bpp) : (std::size_t{1} << bpp);
    if (offset + n * 4 > size) {
      error = kInvalidIcon;
      return false;
    }
    table.resize(n);
    std::memcpy(table.data(), data + offset, n * 4);
    offset += n * 4;
  }
  const std::size_t xorSize = DibStride(w, bpp) * static_cast<std::size_t>(ht);
  const std::size_t andStride = DibStride(w, 1);
  const std::size_t andSize = andStride * static_cast<std::size_t>(ht);
  if (offset + xorSize > size) {
    error = kInvalidIcon;
    return false;
  }
  DibLayout l;
  l.width = w;
  l.height = ht;
  l.bpp = bpp;
  l.masks = DefaultMasks(bpp);
  l.useAlpha = bpp == 32;
  if (static_cast<std::size_t>(w) * static_cast<std::size_t>(ht) > maxPixels) {
    error = kInvalidIcon;
    return false;
  }
  out = QImage(w, ht, QImage::Format_ARGB32);
  if (out.isNull()) {  // the allocation failed
    error = kInvalidIcon;
    return false;
  }
  DecodeDib(l, data + offset, table, out);
  bool hasAlpha = false;
  if (bpp == 32) {
    for (int y = 0; y < ht && !hasAlpha; ++y)
      for (int x = 0; x < w; ++x)
        if (qAlpha(out.pixel(x, y)) != 0) {
          hasAlpha = true;
          break;
        }
  }
  const unsigned char* mask = offset + xorSize + andSize <= size ? data + offset + xorSize : nullptr;
  for (int y = 0; y < ht; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const unsigned char* m = mask ? mask + andStride * static_cast<std::size_t>(ht - 1 - y) : nullptr;
    for (int x = 0; x < w; ++x) {
      if (hasAlpha) continue;
      const bool transparent = m && ((m[x >> 3] >> (7 - (x & 7))) & 1);
      row[x] = transparent ? 0 : (row[x] | 0xFF000000u);
    }
  }
  return true;
}

bool DecodeIconFile(const unsigned char* data, std::size_t size, std::vector<IconImage>& out, std::string& error) {
  out.clear();
  if (!data || size < 6 || Read<WORD>(data) != 0 || (Read<WORD>(data + 2) != 1 && Read<WORD>(data + 2) != 2)) {
    error = kInvalidIcon;
    return false;
  }
  const bool cursor = Read<WORD>(data + 2) == 2;
  const int count = Read<WORD>(data + 4);
  if (count == 0 || 6 + static_cast<std::size_t>(count) * 16 > size) {
    error = kInvalidIcon;
    return false;
  }
  // The images together stay within the bound, counted from their headers before any is decoded: every entry
  // may point at the same large image.
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = data + 6 + 16 * i;
    const DWORD bytes = Read<DWORD>(e + 8);
    const DWORD at = Read<DWORD>(e + 12);
    if (at > size || bytes > size - at) continue;
    total += DeclaredPixels(data + at, bytes);
    if (total > kMaxDecodedPixels) {
      error = kInvalidIcon;
      return false;
    }
  }
  std::size_t left = kMaxDecodedPixels;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = data + 6 + 16 * i;
    const DWORD bytes = Read<DWORD>(e + 8);
    const DWORD at = Read<DWORD>(e + 12);
    if (at > size || bytes > size - at) continue;
    IconImage img;
    int bpp = 0;
    std::string why;
    if (!DecodeIconDib(data + at, bytes, img.image, bpp, why, left)) continue;
    left -= std::min(left, static_cast<std::size_t>(img.image.width()) * static_cast<std::size_t>(img.image.height()));
    img.bpp = bpp;
    if (cursor) img.hotspot = QPoint(Read<WORD>(e + 4), Read<WORD>(e + 6));
    out.push_back(img);
  }
  if (out.empty()) {
    error = kInvalidIcon;
    return false;
  }
  return true;
}

int BestIconImage(const std::vector<IconImage>& images, int want) {
  int best = -1;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const IconImage& a = images[i];
    const IconImage& b = images[static_cast<std::size_t>(best)];
    const int da = std::abs(a.image.width() - want), db = std::abs(b.image.width() - want);
    if (da < db || (da == db && a.bpp > b.bpp)) best = static_cast<int>(i);
  }
  return best;
}

std::vector<unsigned char> EncodeIconFile(const QImage& source, bool cursor, QPoint hotspot) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  const std::size_t xorStride = DibStride(w, 32), andStride = DibStride(w, 1);
  std::vector<unsigned char> dib;
  BITMAPINFOHEADER bih;
  bih.biWidth = w;
  bih.biHeight = h * 2;
  bih.biBitCount = 32;
  bih.biSizeImage = static_cast<DWORD>((xorStride + andStride) * static_cast<std::size_t>(h));
  const auto* hp = reinterpret_cast<const unsigned char*>(&bih);
  dib.insert(dib.end(), hp, hp + sizeof(bih));
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) Put<DWORD>(dib, row[x]);
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<unsigned char> bits(andStride, 0);
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) < 128) bits[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
    dib.insert(dib.end(), bits.begin(), bits.end());
  }
  std::vector<unsigned char> out;
  Put<WORD>(out, 0);
  Put<WORD>(out, cursor ? 2 : 1);
  Put<WORD>(out, 1);
  out.push_back(static_cast<unsigned char>(w >= 256 ? 0 : w));
  out.push_back(static_cast<unsigned char>(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  Put<WORD>(out, cursor ? static_cast<WORD>(hotspot.x()) : 1);
  Put<WORD>(out, cursor ? static_cast<WORD>(hotspot.y()) : 32);
  Put<DWORD>(out, static_cast<DWORD>(dib.size()));
  Put<DWORD>(out, 22);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace platform_detail::gdi
