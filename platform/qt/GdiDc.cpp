// Device contexts: creation over bitmaps and images, selected objects, the state SaveDC keeps, coordinates,
// device capabilities.

#include <QGuiApplication>
#include <QScreen>

#include <mutex>
#include <unordered_set>

#include "platform/qt/GdiBackend.h"

namespace platform_detail::gdi {
namespace {

std::mutex& DcLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<const HDC__*>& LiveDcs() {
  static std::unordered_set<const HDC__*> s;
  return s;
}

BitmapObj* StockBitmap() {
  static BitmapObj* b = [] {
    BitmapObj* x = NewBitmap(1, 1, 1);
    x->stock = true;
    return x;
  }();
  return b;
}

void RetainState(const DcState& s) {
  Retain(s.pen);
  Retain(s.brush);
  Retain(s.font);
  Retain(s.palette);
}
void ReleaseState(const DcState& s) {
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  Release(s.palette);
}

HDC NewDc() {
  auto* dc = new HDC__;
  dc->st.pen = AsPen(GetStockObject(BLACK_PEN));
  dc->st.brush = AsBrush(GetStockObject(WHITE_BRUSH));
  dc->st.font = AsFont(GetStockObject(SYSTEM_FONT));
  dc->st.palette = AsPalette(GetStockObject(DEFAULT_PALETTE));
  RetainState(dc->st);
  std::lock_guard<std::mutex> lock(DcLock());
  LiveDcs().insert(dc);
  return dc;
}

template <class T>
void Swap(T*& slot, T* obj) {
  if (obj == slot) return;  // selected again: nothing changes hands
  Retain(obj);
  Release(slot);
  slot = obj;
}

}  // namespace

bool IsLiveDc(HDC dc) {
  if (!dc) return false;
  std::lock_guard<std::mutex> lock(DcLock());
  return LiveDcs().count(dc) != 0;
}

HDC CreateImageDC(QImage* image, QPoint origin, const QRegion& visible, std::function<void(const QRect&)> onDrawn,
                  std::function<void()> needImage) {
  if (!image) return nullptr;
  HDC dc = NewDc();
  dc->image = image;
  dc->origin = origin;
  dc->visible = visible;
  dc->onDrawn = std::move(onDrawn);
  dc->needImage = std::move(needImage);
  return dc;
}

QImage* Target(HDC dc) {
  if (!dc) return nullptr;
  if (dc->memory) return dc->bitmap ? &dc->bitmap->pixels() : nullptr;
  if (dc->image && dc->image->isNull() && dc->needImage) dc->needImage();
  return dc->image;
}

QRegion EffectiveClip(HDC dc) {
  QImage* img = Target(dc);
  if (!img) return {};
  const QRect area = dc->memory ? QRect(0, 0, dc->bitmap->width, dc->bitmap->height) : img->rect();
  HDC__::ClipMemo& memo = dc->clipMemo;
  if (memo.valid && memo.area == area && memo.origin == dc->origin && memo.visible == dc->visible &&
      memo.clip == dc->st.clip) {
    return memo.result;
  }
  QRegion r(area);
  if (!dc->memory && !dc->visible.isEmpty()) r &= dc->visible;
  if (dc->st.clip) r &= dc->st.clip->translated(dc->origin);
  memo = HDC__::ClipMemo{true, area, dc->visible, dc->st.clip, dc->origin, r};
  return r;
}

QPoint ToImage(HDC dc, int x, int y) { return QPoint(x, y) - dc->st.windowOrg + dc->st.viewportOrg + dc->origin; }

void Drawn(HDC dc, const QRect& r) {
  if (r.isEmpty()) return;
  if (dc->memory) {
    if (dc->bitmap) dc->bitmap->touched(r);
  } else if (dc->onDrawn) {
    dc->onDrawn(r);
  }
}

COLORREF Resolve(HDC dc, COLORREF c) {
  const DWORD kind = c >> 24;
  if (kind == 1 || kind == 2) {
    // PALETTEINDEX / PALETTERGB: look the colour up in the selected palette.
    const PaletteObj* p = dc ? dc->st.palette : nullptr;
    if (kind == 1 && p && (c & 0xFFFF) < p->entries.size()) {
      const PALETTEENTRY& e = p->entries[c & 0xFFFF];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
  }
  return c & 0x00FFFFFF;
}

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

HDC CreateCompatibleDC(HDC) {
  HDC dc = NewDc();
  dc->memory = true;
  dc->bitmap = StockBitmap();
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!IsLiveDc(dc)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(DcLock());
    LiveDcs().erase(dc);
  }
  for (const DcState& s : dc->saved) ReleaseState(s);
  ReleaseState(dc->st);
  if (dc->memory && dc->bitmap && !dc->bitmap->stock) {
    dc->bitmap->selectedInto = nullptr;
    Release(dc->bitmap);
  }
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!IsLiveDc(dc)) return nullptr;
  ObjState* state = StateOf(obj);
  if (!state) return nullptr;
  if (state->type == OBJ_PEN || state->type == OBJ_EXTPEN) {
    HGDIOBJ old = dc->st.pen;
    Swap(dc->st.pen, static_cast<PenObj*>(state));
    return old;
  }
  if (state->type == OBJ_BRUSH) {
    HGDIOBJ old = dc->st.brush;
    Swap(dc->st.brush, static_cast<BrushObj*>(state));
    return old;
  }
  if (state->type == OBJ_FONT) {
    HGDIOBJ old = dc->st.font;
    Swap(dc->st.font, static_cast<FontObj*>(state));
    return old;
  }
  if (state->type == OBJ_BITMAP) {
    auto* b = static_cast<BitmapObj*>(state);
    if (!dc->memory) return nullptr;
    if (b == dc->bitmap) return b;
    // A bitmap can be selected into one memory context at a time.
    if (!b->stock && b->selectedInto && b->selectedInto != dc) return nullptr;
    BitmapObj* old = dc->bitmap;
    if (!b->stock) {
      b->selectedInto = dc;
      Retain(b);
    }
    if (old && !old->stock) {
      old->selectedInto = nullptr;
      Release(old);
    }
    dc->bitmap = b;
    return old;
  }
  if (state->type == OBJ_REGION) {
    return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(dc, static_cast<RegionObj*>(state))));
  }
  return nullptr;
}

int GetDeviceCaps(HDC dc, int index) {
  if (dc && !IsLiveDc(dc)) return 0;
  QSize screen(1920, 1080);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* s = app->primaryScreen()) screen = s->geometry().size();
  }
  const int bpp = dc && dc->memory && dc->bitmap ? dc->bitmap->bpp : 32;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return 1;  // raster display
    case HORZSIZE: return screen.width() * 254 / 960;
    case VERTSIZE: return screen.height() * 254 / 960;
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    default: return 0;
  }
}

int SaveDC(HDC dc) {
  if (!IsLiveDc(dc)) return 0;
  RetainState(dc->st);
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  if (!IsLiveDc(dc)) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  const int level = saved < 0 ? depth + 1 + saved : saved;  // -1 is the most recent
  if (level < 1 || level > depth) return FALSE;
  while (static_cast<int>(dc->saved.size()) > level) {
    ReleaseState(dc->saved.back());
    dc->saved.pop_back();
  }
  ReleaseState(dc->st);
  dc->st = dc->saved.back();  // its references move back into the live state
  dc->saved.pop_back();
  return TRUE;
}

#define DC_ACCESSOR(Type, SetName, GetName, field, bad) \
  Type SetName(HDC dc, Type value) {                    \
    if (!IsLiveDc(dc)) return bad;                      \
    Type old = dc->st.field;                            \
    dc->st.field = value;                               \
    return old;                                         \
  }                                                     \
  Type GetName(HDC dc) { return IsLiveDc(dc) ? dc->st.field : bad; }

DC_ACCESSOR(COLORREF, SetTextColor, GetTextColor, text, 0xFFFFFFFF)
DC_ACCESSOR(COLORREF, SetBkColor, GetBkColor, bk, 0xFFFFFFFF)
DC_ACCESSOR(UINT, SetTextAlign, GetTextAlign, textAlign, 0xFFFFFFFF)
#undef DC_ACCESSOR

namespace {
int SetMode(HDC dc, int& slot, int value, int lo, int hi) {
  if (!IsLiveDc(dc) || value < lo || value > hi) return 0;
  const int old = slot;
  slot = value;
  return old;
}
}  // namespace

int SetBkMode(HDC dc, int mode) { return IsLiveDc(dc) ? SetMode(dc, dc->st.bkMode, mode, TRANSPARENT, OPAQUE) : 0; }
int GetBkMode(HDC dc) { return IsLiveDc(dc) ? dc->st.bkMode : 0; }
int SetROP2(HDC dc, int rop2) { return IsLiveDc(dc) ? SetMode(dc, dc->st.rop2, rop2, R2_BLACK, R2_WHITE) : 0; }
int GetROP2(HDC dc) { return IsLiveDc(dc) ? dc->st.rop2 : 0; }
int SetPolyFillMode(HDC dc, int mode) {
  return IsLiveDc(dc) ? SetMode(dc, dc->st.polyFill, mode, ALTERNATE, WINDING) : 0;
}
int GetPolyFillMode(HDC dc) { return IsLiveDc(dc) ? dc->st.polyFill : 0; }
int SetStretchBltMode(HDC dc, int mode) {
  return IsLiveDc(dc) ? SetMode(dc, dc->st.stretchMode, mode, BLACKONWHITE, HALFTONE) : 0;
}
int GetStretchBltMode(HDC dc) { return IsLiveDc(dc) ? dc->st.stretchMode : 0; }

namespace {
BOOL SetPoint(HDC dc, QPoint& slot, QPoint value, POINT* old) {
  if (!IsLiveDc(dc)) return FALSE;
  if (old) *old = POINT{slot.x(), slot.y()};
  slot = value;
  return TRUE;
}
BOOL GetPoint(HDC dc, const QPoint& slot, POINT* out) {
  if (!IsLiveDc(dc) || !out) return FALSE;
  *out = POINT{slot.x(), slot.y()};
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return IsLiveDc(dc) && SetPoint(dc, dc->st.windowOrg, {x, y}, old);
}
BOOL GetWindowOrgEx(HDC dc, POINT* out) { return IsLiveDc(dc) && GetPoint(dc, dc->st.windowOrg, out); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return IsLiveDc(dc) && SetPoint(dc, dc->st.windowOrg, dc->st.windowOrg + QPoint(dx, dy), old);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return IsLiveDc(dc) && SetPoint(dc, dc->st.viewportOrg, {x, y}, old);
}
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return IsLiveDc(dc) && GetPoint(dc, dc->st.viewportOrg, out); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return IsLiveDc(dc) && SetPoint(dc, dc->st.viewportOrg, dc->st.viewportOrg + QPoint(dx, dy), old);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  return IsLiveDc(dc) && SetPoint(dc, dc->st.brushOrg, {x, y}, old);
}
BOOL GetBrushOrgEx(HDC dc, POINT* out) { return IsLiveDc(dc) && GetPoint(dc, dc->st.brushOrg, out); }
BOOL GetCurrentPositionEx(HDC dc, POINT* out) { return IsLiveDc(dc) && GetPoint(dc, dc->st.pos, out); }

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  if (!IsLiveDc(dc) || !points || count < 0) return FALSE;
  const QPoint d = dc->st.viewportOrg - dc->st.windowOrg;
  for (int i = 0; i < count; ++i) {
    points[i].x += d.x();
    points[i].y += d.y();
  }
  return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
  if (!IsLiveDc(dc) || !points || count < 0) return FALSE;
  const QPoint d = dc->st.windowOrg - dc->st.viewportOrg;
  for (int i = 0; i < count; ++i) {
    points[i].x += d.x();
    points[i].y += d.y();
  }
  return TRUE;
}
