// GDI objects: the handle table, creation, selection, deletion and GetObject for pens, brushes, fonts,
// bitmaps, palettes and regions.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/TextLayout.h"

namespace platform_detail::gdi {
namespace {

std::mutex& TableLock() {
  static std::mutex m;
  return m;
}
// Every live object by its handle, with its bookkeeping: a handle is looked up once per call, and its kind
// read from the bookkeeping rather than found by a cast.
std::unordered_map<const void*, ObjState*>& Live() {
  static std::unordered_map<const void*, ObjState*> live;
  return live;
}

template <class T>
T* Register(T* obj, DWORD type) {
  obj->type = type;
  std::lock_guard<std::mutex> lock(TableLock());
  Live().emplace(static_cast<HGDIOBJ>(obj), static_cast<ObjState*>(obj));
  return obj;
}

ObjState* State(const void* h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(TableLock());
  const auto found = Live().find(h);
  return found != Live().end() ? found->second : nullptr;
}

void Destroy(HGDIOBJ h) {
  {
    std::lock_guard<std::mutex> lock(TableLock());
    Live().erase(h);
  }
  delete h;
}

template <class T>
T* Stock(T* obj, DWORD type) {
  obj->stock = true;
  return Register(obj, type);
}

PenObj* MakePen(UINT style, int width, COLORREF color) {
  auto* p = new PenObj;
  p->style = style;
  p->width = std::max(0, width);
  p->color = color;
  return p;
}

BrushObj* MakeSolid(COLORREF c) {
  auto* b = new BrushObj;
  b->color = c;
  return b;
}

// Faces the forms ask for that are not installed here are replaced by metric-compatible free faces.
QString SubstituteFace(const QString& face) {
  const QString f = face.trimmed().toLower();
  if (f == "microsoft sans serif" || f == "ms sans serif" || f == "tahoma" || f == "arial" || f == "ms shell dlg" ||
      f == "ms shell dlg 2" || f.isEmpty() || f == "system") {
    return QStringLiteral("Liberation Sans");
  }
  return face.trimmed();
}

QFont MakeQFont(const LOGFONTA& lf) {
  platform_detail::platform_qt::EnsureApplication();
  QFont font;
  const QString face = QString::fromUtf8(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
  const QString family = SubstituteFace(face);
  font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  const BYTE pitchFamily = lf.lfPitchAndFamily & 0xF0;
  font.setStyleHint(pitchFamily == FF_ROMAN    ? QFont::Serif
                    : pitchFamily == FF_MODERN ? QFont::Monospace
                                               : QFont::SansSerif);
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  font.setKerning(false);
  font.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY
                            ? QFont::NoAntialias
                            : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  // A negative height is the character (em) height, a positive one the cell height (ascent + descent).
  int h = lf.lfHeight;
  if (h == 0) h = -11;
  h = std::clamp(h, -2000, 2000);
  if (h < 0) {
    font.setPixelSize(-h);
  } else {
    font.setPixelSize(h);
    const QFontMetrics fm(font);
    const int cell = fm.ascent() + fm.descent();
    if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * h / cell))));
  }
  return font;
}

// A font resolved for one description, kept: painting code makes a handle for the same few descriptions over
// and over, and resolving the face and loading the font is dear. Bounded (it starts afresh when full).
struct ResolvedFont {
  QFont font;
  std::shared_ptr<ShapedTexts> texts;
};

ResolvedFont Resolved(const LOGFONTA& lf) {
  static std::mutex lock;
  static std::unordered_map<std::string, ResolvedFont> resolved;
  // The description up to the face's end: what follows its terminator says nothing.
  std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONTA, lfFaceName));
  key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  std::lock_guard<std::mutex> guard(lock);
  if (const auto found = resolved.find(key); found != resolved.end()) return found->second;
  if (resolved.size() >= 256) resolved.clear();
  ResolvedFont made;
  made.font = MakeQFont(lf);
  made.texts = std::make_shared<ShapedTexts>(made.font);
  return resolved.emplace(std::move(key), std::move(made)).first->second;
}

FontObj* MakeFont(const LOGFONTA& lf) {
  auto* f = new FontObj;
  f->lf = lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  ResolvedFont resolved = Resolved(f->lf);
  f->font = std::move(resolved.font);
  f->texts = std::move(resolved.texts);
  return f;
}

LOGFONTA StockLogFont(const char* face, LONG height, LONG weight, BYTE pitchFamily) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfPitchAndFamily = pitchFamily;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

std::vector<PALETTEENTRY> SystemPaletteEntries() {
  // The 20 static colours every palette device reserves.
  static const BYTE c[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                                {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                                {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  std::vector<PALETTEENTRY> e(20);
  for (int i = 0; i < 20; ++i) e[i] = PALETTEENTRY{c[i][0], c[i][1], c[i][2], 0};
  return e;
}

HGDIOBJ MakeStock(int which) {
  switch (which) {
    case WHITE_BRUSH: return Stock(MakeSolid(RGB(255, 255, 255)), OBJ_BRUSH);
    case LTGRAY_BRUSH: return Stock(MakeSolid(RGB(192, 192, 192)), OBJ_BRUSH);
    case GRAY_BRUSH: return Stock(MakeSolid(RGB(128, 128, 128)), OBJ_BRUSH);
    case DKGRAY_BRUSH: return Stock(MakeSolid(RGB(64, 64, 64)), OBJ_BRUSH);
    case BLACK_BRUSH: return Stock(MakeSolid(RGB(0, 0, 0)), OBJ_BRUSH);
    case NULL_BRUSH: {
      auto* b = MakeSolid(0);
      b->style = BS_NULL;
      return Stock(b, OBJ_BRUSH);
    }
    case WHITE_PEN: return Stock(MakePen(PS_SOLID, 0, RGB(255, 255, 255)), OBJ_PEN);
    case BLACK_PEN: return Stock(MakePen(PS_SOLID, 0, 0), OBJ_PEN);
    case NULL_PEN: return Stock(MakePen(PS_NULL, 0, 0), OBJ_PEN);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return Stock(MakeFont(StockLogFont("Liberation Mono", -13, FW_NORMAL, FIXED_PITCH | FF_MODERN)), OBJ_FONT);
    case SYSTEM_FONT: return Stock(MakeFont(StockLogFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS)), OBJ_FONT);
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
      return Stock(MakeFont(StockLogFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS)), OBJ_FONT);
    case DEFAULT_PALETTE: {
      auto* p = new PaletteObj;
      p->entries = SystemPaletteEntries();
      return Stock(p, OBJ_PAL);
    }
    default: return nullptr;
  }
}

}  // namespace

// ---- handle checks ----------------------------------------------------------------------------------------
ObjState* StateOf(HGDIOBJ h) { return State(h); }

template <class T>
static T* As(HGDIOBJ h, DWORD type, DWORD alsoType = 0) {
  ObjState* s = State(h);
  return s && (s->type == type || (alsoType != 0 && s->type == alsoType)) ? static_cast<T*>(s) : nullptr;
}
PenObj* AsPen(HGDIOBJ h) { return As<PenObj>(h, OBJ_PEN, OBJ_EXTPEN); }
BrushObj* AsBrush(HGDIOBJ h) { return As<BrushObj>(h, OBJ_BRUSH); }
FontObj* AsFont(HGDIOBJ h) { return As<FontObj>(h, OBJ_FONT); }
BitmapObj* AsBitmap(HGDIOBJ h) { return As<BitmapObj>(h, OBJ_BITMAP); }
PaletteObj* AsPalette(HGDIOBJ h) { return As<PaletteObj>(h, OBJ_PAL); }
RegionObj* AsRegion(HGDIOBJ h) { return As<RegionObj>(h, OBJ_REGION); }

BitmapObj* NewBitmap(int width, int height, int bpp) {
  auto* b = new BitmapObj;
  b->width = std::max(0, width);
  b->height = std::max(0, height);
  b->bpp = bpp;
  b->table = DefaultTable(bpp);
  b->masks = DefaultMasks(bpp);
  b->surface_ = QImage(std::max(1, b->width), std::max(1, b->height), QImage::Format_ARGB32);
  b->surface_.fill(qRgb(0, 0, 0));
  return Register(b, OBJ_BITMAP);
}

HRGN RegisterRegion(const QRegion& r) {
  auto* obj = new RegionObj;
  obj->region = r;
  return Register(obj, OBJ_REGION);
}

HPALETTE RegisterPalette(std::vector<PALETTEENTRY> entries) {
  auto* obj = new PaletteObj;
  obj->entries = std::move(entries);
  return Register(obj, OBJ_PAL);
}

const QFont& QtFont(HFONT f) {
  if (FontObj* fo = AsFont(f)) return fo->font;
  return AsFont(GetStockObject(SYSTEM_FONT))->font;
}

ShapedTexts& FontTexts(HFONT f) {
  if (FontObj* fo = AsFont(f)) return *fo->texts;
  return *AsFont(GetStockObject(SYSTEM_FONT))->texts;
}

// Selection bookkeeping used by the device-context code.
void Retain(HGDIOBJ h) {
  if (ObjState* s = State(h)) ++s->selections;
}
void Release(HGDIOBJ h) {
  ObjState* s = State(h);
  if (!s) return;
  if (s->selections > 0) --s->selections;
  if (s->selections == 0 && s->deletePending && !s->stock) Destroy(h);
}

}  // namespace platform_detail::gdi

using namespace platform_detail::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) return nullptr;
  return Register(MakePen(static_cast<UINT>(style), width, color), OBJ_PEN);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush || (style & PS_STYLE_MASK) > PS_ALTERNATE) return nullptr;
  PenObj* p = MakePen(style, static_cast<int>(std::min<DWORD>(width, 10000)), brush->lbColor);
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE && styles) {
    p->userStyle.assign(styles, styles + std::min<DWORD>(styleCount, 16));
  }
  return Register(p, OBJ_EXTPEN);
}

HBRUSH CreateSolidBrush(COLORREF color) { return Register(MakeSolid(color), OBJ_BRUSH); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  BrushObj* b = MakeSolid(color);
  b->style = BS_HATCHED;
  b->hatch = hatch;
  return Register(b, OBJ_BRUSH);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObj* bm = AsBitmap(bitmap);
  if (!bm || bm->width == 0 || bm->height == 0) return nullptr;
  auto* b = new BrushObj;
  b->style = BS_PATTERN;
  b->pattern = bm->pixels().copy(0, 0, bm->width, bm->height);
  b->monoPattern = bm->bpp == 1;
  return Register(b, OBJ_BRUSH);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) { return lf ? Register(MakeFont(*lf), OBJ_FONT) : nullptr; }

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HGDIOBJ GetStockObject(int which) {
  static std::mutex m;
  static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  if (which < 0 || which > DEFAULT_GUI_FONT) return nullptr;
  std::lock_guard<std::mutex> lock(m);
  if (!stock[which]) stock[which] = MakeStock(which);
  return stock[which];
}

BOOL DeleteObject(HGDIOBJ obj) {
  ObjState* s = State(obj);
  if (!s) return FALSE;
  if (s->stock) return TRUE;
  if (s->selections > 0) {
    s->deletePending = true;  // freed when the last context that holds it lets go
    return TRUE;
  }
  Destroy(obj);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  if (IsLiveDc(reinterpret_cast<HDC>(obj))) return reinterpret_cast<HDC>(obj)->memory ? OBJ_MEMDC : OBJ_DC;
  ObjState* s = State(obj);
  return s ? s->type : 0;
}

namespace {

template <class T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return static_cast<int>(sizeof(T));
  const int n = std::min<int>(size, static_cast<int>(sizeof(T)));
  if (n <= 0) return 0;
  std::memcpy(out, &value, static_cast<size_t>(n));
  return n;
}

int BitmapInfo(BitmapObj* b, int size, void* out) {
  BITMAP bm;
  bm.bmWidth = b->width;
  bm.bmHeight = b->height;
  bm.bmBitsPixel = static_cast<WORD>(b->bpp);
  bm.bmWidthBytes = ((b->width * b->bpp + 15) / 16) * 2;  // plain bitmaps report WORD-aligned rows
  if (!b->dibSection) return CopyOut(bm, size, out);
  bm.bmWidthBytes = b->stride();
  if (size < static_cast<int>(sizeof(DIBSECTION)) || !out) {
    if (out) bm.bmBits = b->bits();
    return out ? CopyOut(bm, size, out) : static_cast<int>(sizeof(DIBSECTION));
  }
  DIBSECTION ds{};
  bm.bmBits = b->bits();
  ds.dsBm = bm;
  ds.dsBmih.biWidth = b->width;
  ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
  ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
  ds.dsBmih.biSizeImage = static_cast<DWORD>(b->stride() * b->height);
  ds.dsBmih.biClrUsed = b->bpp <= 8 ? static_cast<DWORD>(b->table.size()) : 0;
  if (b->bpp == 16) {
    ds.dsBitfields[0] = 0x7C00;
    ds.dsBitfields[1] = 0x03E0;
    ds.dsBitfields[2] = 0x001F;
  }
  return CopyOut(ds, size, out);
}

}  // namespace

int GetObjectA(HGDIOBJ obj, int size, void* out) {
  if (size < 0) return 0;
  if (PenObj* p = AsPen(obj)) {
    if (p->type == OBJ_EXTPEN) {
      EXTLOGPEN e;
      e.elpPenStyle = p->style;
      e.elpWidth = static_cast<DWORD>(p->width);
      e.elpColor = p->color;
      return CopyOut(e, size, out);
    }
    LOGPEN lp;
    lp.lopnStyle = p->style;
    lp.lopnWidth.x = p->width;
    lp.lopnColor = p->color;
    return CopyOut(lp, size, out);
  }
  if (BrushObj* b = AsBrush(obj)) {
    LOGBRUSH lb;
    lb.lbStyle = b->style;
    lb.lbColor = b->color;
    lb.lbHatch = static_cast<ULONG_PTR>(b->hatch);
    return CopyOut(lb, size, out);
  }
  if (FontObj* f = AsFont(obj)) return CopyOut(f->lf, size, out);
  if (BitmapObj* b = AsBitmap(obj)) return BitmapInfo(b, size, out);
  if (PaletteObj* p = AsPalette(obj)) {
    const WORD n = static_cast<WORD>(p->entries.size());
    return CopyOut(n, size, out);
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!IsLiveDc(dc)) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    case OBJ_BITMAP: return dc->memory ? dc->bitmap : nullptr;
    default: return nullptr;
  }
}

BOOL GdiFlush() {
  std::vector<BitmapObj*> all;
  {
    std::lock_guard<std::mutex> lock(TableLock());
    for (const auto& [h, s] : Live()) {
      if (s->type == OBJ_BITMAP) all.push_back(static_cast<BitmapObj*>(s));
    }
  }
  for (BitmapObj* b : all) b->flush();
  return TRUE;
}

// ---- system colours -----------------------------------------------------------------------------------------
namespace {
constexpr int kSysColorCount = 31;
const COLORREF kSysColors[kSysColorCount] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200)};
}  // namespace

DWORD GetSysColor(int index) { return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static HBRUSH brushes[kSysColorCount] = {};
  if (index < 0 || index >= kSysColorCount) return nullptr;
  std::lock_guard<std::mutex> lock(m);
  if (!brushes[index]) brushes[index] = Stock(MakeSolid(kSysColors[index]), OBJ_BRUSH);
  return brushes[index];
}
