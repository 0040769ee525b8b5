// Device-independent bitmaps: reading and writing a bitmap's pixels in any DIB layout, DIB sections whose
// bits the caller writes directly, and stretching a DIB onto a context.

#include <algorithm>
#include <cstring>

#include "platform/qt/GdiBackend.h"

using namespace platform_detail::gdi;

namespace {

// What a BITMAPINFO describes, checked: sizes bounded, a known depth and compression.
struct DibInfo {
  DibLayout layout;
  std::vector<RGBQUAD> table;
};

bool ReadInfo(HDC dc, const BITMAPINFO* info, UINT usage, DibInfo& out) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biWidth <= 0 || h.biWidth > 32768 || h.biHeight == 0 || h.biHeight < -32768 || h.biHeight > 32768) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  DibLayout& l = out.layout;
  l.width = h.biWidth;
  l.height = std::abs(h.biHeight);
  l.bpp = bpp;
  l.topDown = h.biHeight < 0;
  l.masks = DefaultMasks(bpp);
  l.useAlpha = bpp == 32 && h.biCompression == BI_RGB;
  const auto* extra = reinterpret_cast<const unsigned char*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    DWORD m[3];
    std::memcpy(m, extra, sizeof(m));
    l.masks = DibMasks{m[0], m[1], m[2], 0};
  }
  if (bpp <= 8) {
    const DWORD max = 1u << bpp;
    const DWORD n = h.biClrUsed == 0 ? max : std::min<DWORD>(h.biClrUsed, max);
    out.table.resize(n);
    if (usage == DIB_PAL_COLORS) {
      // The table holds 16-bit indexes into the context's palette.
      const PaletteObj* pal = dc && IsLiveDc(dc) ? dc->st.palette : nullptr;
      for (DWORD i = 0; i < n; ++i) {
        WORD idx;
        std::memcpy(&idx, extra + 2 * i, 2);
        if (pal && idx < pal->entries.size()) {
          const PALETTEENTRY& e = pal->entries[idx];
          out.table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
      }
    } else {
      std::memcpy(out.table.data(), extra, n * sizeof(RGBQUAD));
    }
  }
  return true;
}

// The colour table GetDIBits hands out for a depth the bitmap may not have.
std::vector<RGBQUAD> OutputTable(HDC dc, const BitmapObj* b, int bpp) {
  if (b->bpp == bpp) return b->table;
  const PaletteObj* pal = dc && IsLiveDc(dc) ? dc->st.palette : nullptr;
  if (pal && !pal->stock && !pal->entries.empty()) {
    std::vector<RGBQUAD> t;
    for (const PALETTEENTRY& e : pal->entries) {
      if (t.size() >= (1u << bpp)) break;
      t.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    }
    return t;
  }
  return DefaultTable(bpp);
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT /*usage*/) {
  BitmapObj* b = AsBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits && h.biBitCount == 0) {
    // Only the bitmap's description is asked for.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(b->width, b->bpp) * static_cast<std::size_t>(b->height));
    h.biClrUsed = 0;
    return b->height > 0 ? 1 : 0;
  }
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (h.biCompression != BI_RGB) return 0;
  DibLayout l;
  l.width = b->width;
  l.height = b->height;
  l.bpp = bpp;
  l.topDown = h.biHeight < 0;
  l.masks = DefaultMasks(bpp);
  l.useAlpha = bpp == 32;
  const std::vector<RGBQUAD> table = bpp <= 8 ? OutputTable(dc, b, bpp) : std::vector<RGBQUAD>{};
  const std::size_t stride = DibStride(l.width, bpp);
  h.biWidth = b->width;
  h.biHeight = l.topDown ? -b->height : b->height;
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(b->height));
  if (bpp <= 8) {
    h.biClrUsed = 0;
    const std::size_t full = std::size_t{1} << bpp;
    for (std::size_t i = 0; i < full; ++i) info->bmiColors[i] = i < table.size() ? table[i] : RGBQUAD{};
  }
  if (!bits) return b->height > 0 ? 1 : 0;
  if (b->height <= 0 || start >= static_cast<UINT>(b->height)) return 0;
  const UINT n = std::min<UINT>(lines, static_cast<UINT>(b->height) - start);
  std::vector<unsigned char> all(stride * static_cast<std::size_t>(b->height));
  EncodeDib(l, b->pixels(), table, all.data());
  std::memcpy(bits, all.data() + stride * start, stride * n);
  return static_cast<int>(n);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObj* b = AsBitmap(bitmap);
  DibInfo d;
  if (!b || !bits || !ReadInfo(dc, info, usage, d)) return 0;
  const DibLayout& l = d.layout;
  if (start >= static_cast<UINT>(l.height)) return 0;
  const UINT n = std::min<UINT>(lines, static_cast<UINT>(l.height) - start);
  const std::size_t stride = DibStride(l.width, l.bpp);
  std::vector<unsigned char> all(stride * static_cast<std::size_t>(l.height));
  std::memcpy(all.data() + stride * start, bits, stride * n);
  QImage decoded(l.width, l.height, QImage::Format_ARGB32);
  decoded.fill(0);
  const int firstRow = l.topDown ? static_cast<int>(start) : l.height - static_cast<int>(start + n);
  DecodeDib(l, all.data(), d.table, decoded, firstRow, static_cast<int>(n));
  QImage& target = b->pixels();
  const int rows = std::min(b->height - firstRow, static_cast<int>(n));
  const int cols = std::min(b->width, l.width);
  for (int y = 0; y < rows; ++y) {
    if (firstRow + y < 0) continue;
    std::memcpy(target.scanLine(firstRow + y), decoded.constScanLine(firstRow + y), static_cast<size_t>(cols) * 4);
  }
  b->touched(QRect(0, firstRow, cols, rows));
  return static_cast<int>(n);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  DibInfo d;
  if (bits) *bits = nullptr;
  if (!ReadInfo(dc, info, usage, d)) return nullptr;
  BitmapObj* b = NewBitmap(d.layout.width, d.layout.height, d.layout.bpp);
  b->dibSection = true;
  b->topDown = d.layout.topDown;
  b->masks = d.layout.masks;
  if (d.layout.bpp <= 8) b->table = d.table;
  b->native_.assign(DibStride(b->width, b->bpp) * static_cast<std::size_t>(b->height), 0);
  b->newer_ = BitmapObj::Newer::Native;
  if (bits) *bits = b->native_.data();
  return b;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header || header->biWidth <= 0 || header->biWidth > 32768 || std::abs(header->biHeight) > 32768) return nullptr;
  HBITMAP b = CreateBitmap(header->biWidth, std::abs(header->biHeight), 1, 32, nullptr);
  if (b && (init & CBM_INIT) && bits && info) {
    SetDIBits(dc, b, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), bits, info, usage);
  }
  return b;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DibInfo d;
  if (!IsLiveDc(dc) || !bits || !ReadInfo(dc, info, usage, d)) return 0;
  HBITMAP tmp = CreateDIBSection(dc, info, usage, nullptr, nullptr, 0);
  if (!tmp) return 0;
  BitmapObj* b = AsBitmap(tmp);
  std::memcpy(b->native_.data(), bits, b->native_.size());
  b->newer_ = BitmapObj::Newer::Native;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, tmp);
  // Source rows count from the bottom of a bottom-up DIB.
  const int top = d.layout.topDown ? sy : d.layout.height - sy - sh;
  const BOOL ok = StretchBlt(dc, x, y, w, h, mem, sx, top, sw, sh, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok ? std::abs(h) : 0;
}
