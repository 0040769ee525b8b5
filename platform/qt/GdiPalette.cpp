// Logical palettes. Every device here has true colour, so selecting and realising a palette only keeps the
// table: colours are matched against it where a caller asks (GetNearestPaletteIndex) and for DIB tables.

#include <algorithm>

#include "platform/qt/GdiBackend.h"

using namespace platform_detail::gdi;

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  std::vector<PALETTEENTRY> e(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return RegisterPalette(std::move(e));
}

HPALETTE CreateHalftonePalette(HDC) {
  std::vector<PALETTEENTRY> e;
  for (const RGBQUAD& q : DefaultTable(8)) e.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  return RegisterPalette(std::move(e));
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
  PaletteObj* p = AsPalette(pal);
  if (!p) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (!out) return size;
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, out);
  return n;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
  PaletteObj* p = AsPalette(pal);
  if (!p || !in || p->stock) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(in, n, p->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
  PaletteObj* p = AsPalette(pal);
  if (!p || p->entries.empty()) return 0xFFFFFFFF;  // CLR_INVALID
  std::vector<RGBQUAD> table;
  table.reserve(p->entries.size());
  for (const PALETTEENTRY& e : p->entries) table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  return static_cast<UINT>(NearestIndex(table, ToRgb(color)));
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  if (!IsLiveDc(dc)) return 0xFFFFFFFF;
  if (dc->memory && dc->bitmap && dc->bitmap->bpp <= 8) {
    const RGBQUAD& q = dc->bitmap->table[static_cast<std::size_t>(NearestIndex(dc->bitmap->table, ToRgb(color)))];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return Resolve(dc, color);
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  PaletteObj* p = AsPalette(pal);
  if (!IsLiveDc(dc) || !p) return nullptr;
  HPALETTE old = dc->st.palette;
  Retain(p);
  Release(dc->st.palette);
  dc->st.palette = p;
  return old;
}

UINT RealizePalette(HDC dc) { return IsLiveDc(dc) ? 0 : 0xFFFFFFFF; }

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* out) {
  return GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), start, count, out);
}
