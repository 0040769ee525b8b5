// Reading and writing DIB rows of every depth, with their colour tables and bit-field masks.
#include "platform/qt/DibCodec.h"

#include <bit>
#include <limits>
#include <unordered_map>

namespace platform_detail::gdi {

std::size_t DibStride(int width, int bpp) {
  if (width < 0 || bpp <= 0) return 0;
  const unsigned long long bits = static_cast<unsigned long long>(width) * static_cast<unsigned>(bpp);
  const unsigned long long bytes = ((bits + 31) / 32) * 4;
  if (bytes > std::numeric_limits<int>::max()) return 0;
  return static_cast<std::size_t>(bytes);
}

DibMasks DefaultMasks(int bpp) {
  if (bpp == 16) return DibMasks{0x7C00, 0x03E0, 0x001F, 0};
  return DibMasks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

namespace {

// Extracts a channel under `mask` and scales it to 0..255.
int Channel(DWORD value, DWORD mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const DWORD top = mask >> shift;
  const DWORD v = (value & mask) >> shift;
  return static_cast<int>((v * 255 + top / 2) / top);
}

DWORD Place(int v, DWORD mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const DWORD top = mask >> shift;
  return ((static_cast<DWORD>(v) * top + 127) / 255) << shift;
}

QRgb FromTable(const std::vector<RGBQUAD>& table, unsigned index) {
  if (index >= table.size()) return qRgb(0, 0, 0);
  const RGBQUAD& q = table[index];
  return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

const unsigned char* RowPtr(const DibLayout& l, const unsigned char* base, int y) {
  const std::size_t stride = DibStride(l.width, l.bpp);
  const int stored = l.topDown ? y : l.height - 1 - y;
  return base + stride * static_cast<std::size_t>(stored);
}

}  // namespace

void DecodeDib(const DibLayout& l, const unsigned char* pixels, const std::vector<RGBQUAD>& table, QImage& dst,
               int firstRow, int rows) {
  if (rows < 0) rows = l.height - firstRow;
  for (int y = firstRow; y < firstRow + rows && y < l.height; ++y) {
    const unsigned char* s = RowPtr(l, pixels, y);
    auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
    for (int x = 0; x < l.width; ++x) {
      switch (l.bpp) {
        case 1: d[x] = FromTable(table, (s[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: d[x] = FromTable(table, (x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)); break;
        case 8: d[x] = FromTable(table, s[x]); break;
        case 16: {
          const DWORD v = static_cast<DWORD>(s[2 * x] | (s[2 * x + 1] << 8));
          d[x] = qRgb(Channel(v, l.masks.red), Channel(v, l.masks.green), Channel(v, l.masks.blue));
          break;
        }
        case 24: d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
        case 32: {
          const DWORD v = static_cast<DWORD>(s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                                             (static_cast<DWORD>(s[4 * x + 3]) << 24));
          const int a = l.useAlpha ? static_cast<int>(v >> 24) : 255;
          d[x] = qRgba(Channel(v, l.masks.red), Channel(v, l.masks.green), Channel(v, l.masks.blue), a);
          break;
        }
        default: d[x] = qRgb(0, 0, 0);
      }
    }
  }
}

namespace {

// Nearest-colour lookups repeat the same few colours; a small cache keeps conversions fast.
class Matcher {
 public:
  explicit Matcher(const std::vector<RGBQUAD>& table) : table_(table) {}
  int operator()(QRgb c) {
    c |= 0xFF000000u;
    auto it = cache_.find(c);
    if (it != cache_.end()) return it->second;
    const int i = NearestIndex(table_, c);
    if (cache_.size() < 4096) cache_.emplace(c, i);
    return i;
  }

 private:
  const std::vector<RGBQUAD>& table_;
  std::unordered_map<QRgb, int> cache_;
};

}  // namespace

void EncodeDib(const DibLayout& l, const QImage& src, const std::vector<RGBQUAD>& table, unsigned char* pixels,
               int firstRow, int rows) {
  if (rows < 0) rows = l.height - firstRow;
  Matcher match(table);
  const std::size_t stride = DibStride(l.width, l.bpp);
  for (int y = firstRow; y < firstRow + rows && y < l.height; ++y) {
    auto* d = const_cast<unsigned char*>(RowPtr(l, pixels, y));
    std::fill(d, d + stride, 0);
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < l.width; ++x) {
      const QRgb c = s[x];
      switch (l.bpp) {
        case 1:
          if (match(c) & 1) d[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
          break;
        case 4: d[x >> 1] |= static_cast<unsigned char>((match(c) & 0x0F) << ((x & 1) ? 0 : 4)); break;
        case 8: d[x] = static_cast<unsigned char>(match(c)); break;
        case 16: {
          const DWORD v = Place(qRed(c), l.masks.red) | Place(qGreen(c), l.masks.green) | Place(qBlue(c), l.masks.blue);
          d[2 * x] = static_cast<unsigned char>(v);
          d[2 * x + 1] = static_cast<unsigned char>(v >> 8);
          break;
        }
        case 24:
          d[3 * x] = static_cast<unsigned char>(qBlue(c));
          d[3 * x + 1] = static_cast<unsigned char>(qGreen(c));
          d[3 * x + 2] = static_cast<unsigned char>(qRed(c));
          break;
        case 32: {
          DWORD v = Place(qRed(c), l.masks.red) | Place(qGreen(c), l.masks.green) | Place(qBlue(c), l.masks.blue);
          if (l.useAlpha) v = (v & 0x00FFFFFFu) | (static_cast<DWORD>(qAlpha(c)) << 24);
          d[4 * x] = static_cast<unsigned char>(v);
          d[4 * x + 1] = static_cast<unsigned char>(v >> 8);
          d[4 * x + 2] = static_cast<unsigned char>(v >> 16);
          d[4 * x + 3] = static_cast<unsigned char>(v >> 24);
          break;
        }
        default: break;
      }
    }
  }
}

std::vector<RGBQUAD> DefaultTable(int bpp) {
  auto q = [](int r, int g, int b) { return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; };
  if (bpp == 1) return {q(0, 0, 0), q(255, 255, 255)};
  if (bpp == 4) {
    return {q(0, 0, 0),     q(128, 0, 0),     q(0, 128, 0),     q(128, 128, 0),  q(0, 0, 128), q(128, 0, 128),
            q(0, 128, 128), q(192, 192, 192), q(128, 128, 128), q(255, 0, 0),    q(0, 255, 0), q(255, 255, 0),
            q(0, 0, 255),   q(255, 0, 255),   q(0, 255, 255),   q(255, 255, 255)};
  }
  if (bpp == 8) {
    // The halftone palette: the first ten static colours, a 6×6×6 colour cube, twenty greys, the last ten.
    std::vector<RGBQUAD> t = {q(0, 0, 0),     q(128, 0, 0),   q(0, 128, 0),     q(128, 128, 0),   q(0, 0, 128),
                              q(128, 0, 128), q(0, 128, 128), q(192, 192, 192), q(192, 220, 192), q(166, 202, 240)};
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) t.push_back(q(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 20; ++i) {
      const int v = i * 255 / 21;
      t.push_back(q(v, v, v));
    }
    for (auto c : {q(255, 251, 240), q(160, 160, 164), q(128, 128, 128), q(255, 0, 0), q(0, 255, 0), q(255, 255, 0),
                   q(0, 0, 255), q(255, 0, 255), q(0, 255, 255), q(255, 255, 255)}) {
      t.push_back(c);
    }
    return t;
  }
  return {};
}

int NearestIndex(const std::vector<RGBQUAD>& table, QRgb c) {
  int best = 0;
  long bestDist = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long dr = long(table[i].rgbRed) - qRed(c);
    const long dg = long(table[i].rgbGreen) - qGreen(c);
    const long db = long(table[i].rgbBlue) - qBlue(c);
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void Quantize(QImage& img, const QRect& area, int bpp, const std::vector<RGBQUAD>& table) {
  const QRect r = area.intersected(img.rect());
  if (r.isEmpty() || bpp == 32) return;
  Matcher match(table);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      if (bpp <= 8 && !table.empty()) {
        const RGBQUAD& q = table[static_cast<std::size_t>(match(p[x]))];
        p[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
      } else if (bpp == 16) {
        auto five = [](int v) { return (((v * 31 + 127) / 255) * 255 + 15) / 31; };
        p[x] = qRgb(five(qRed(p[x])), five(qGreen(p[x])), five(qBlue(p[x])));
      } else {
        p[x] |= 0xFF000000u;
      }
    }
  }
}

}  // namespace platform_detail::gdi
