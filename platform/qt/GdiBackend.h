#pragma once
// The GDI objects and device contexts behind the Win32 handles. Private to platform/: the window layer uses
// CreateImageDC to paint its backing images through the same device contexts as bitmaps use.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/DibCodec.h"
#include "platform/win/Gdi.h"

namespace platform_detail::gdi {

// Shared bookkeeping of every GDI object: its kind, whether it is a stock object (never deleted), how many
// device contexts hold it selected, and whether DeleteObject came while it was selected (it is then freed
// when the last context lets go, so a context never points at freed memory).
struct ObjState {
  virtual ~ObjState() = default;
  DWORD type = 0;
  bool stock = false;
  int selections = 0;
  bool deletePending = false;
};

template <class Handle>
struct Obj : Handle, ObjState {};

struct PenObj final : Obj<HPEN__> {
  UINT style = PS_SOLID;  // style bits as given (type, end cap, join, dash kind)
  int width = 0;
  COLORREF color = 0;
  std::vector<DWORD> userStyle;
  UINT dash() const { return style & PS_STYLE_MASK; }
};

struct BitmapObj;

struct BrushObj final : Obj<HBRUSH__> {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;            // copy of the pattern bitmap's pixels
  bool monoPattern = false;  // a 1-bit pattern takes the context's text and background colours
};

class ShapedTexts;

struct FontObj final : Obj<HFONT__> {
  LOGFONTA lf;
  QFont font;                          // resolved once: family substitution, pixel size, style
  std::shared_ptr<ShapedTexts> texts;  // shaped in `font`, shared by the handles of one description
};

struct PaletteObj final : Obj<HPALETTE__> {
  std::vector<PALETTEENTRY> entries;
};

struct RegionObj final : Obj<HRGN__> {
  QRegion region;
};

// A bitmap keeps its pixels twice only when asked for raw bits: `surface` (32-bit, what drawing uses) and
// `native` (the DIB layout of its own bit depth, what ScanLine, DIB sections and GetObject hand out). Which
// of the two is newer is tracked, and the other is brought up to date before it is used.
struct BitmapObj final : Obj<HBITMAP__> {
  int width = 0;
  int height = 0;
  int bpp = 32;                // 1, 4, 8, 16, 24 or 32
  bool dibSection = false;     // made by CreateDIBSection: `native` exists from the start
  bool topDown = false;        // native rows top-down (negative biHeight)
  std::vector<RGBQUAD> table;  // colour table for 1, 4 and 8 bits
  DibMasks masks;              // channel masks for 16 and 32 bits
  HDC selectedInto = nullptr;

  QImage& pixels();              // the surface, decoded from native bits when those are newer
  unsigned char* bits();         // the native bits, encoded from the surface when that is newer
  int stride() const;            // bytes per native row (DWORD aligned)
  void touched(const QRect& r);  // the surface changed inside r: keep it to colours the depth can hold
  void reformat(int newBpp, const std::vector<RGBQUAD>& newTable);  // convert the pixels in place
  void flush();                                                     // make native current (GdiFlush)

  QImage surface_;
  std::vector<unsigned char> native_;
  enum class Newer { Same, Surface, Native } newer_ = Newer::Same;

 private:
  void decode();
  void encode();
};

// Everything SaveDC keeps.
struct DcState {
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  PaletteObj* palette = nullptr;
  COLORREF text = 0x000000;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  QPoint windowOrg;
  QPoint viewportOrg;
  QPoint brushOrg;
  QPoint pos;
  std::optional<QRegion> clip;  // device coordinates; none = no clip region
};

}  // namespace platform_detail::gdi

struct HDC__ {
  bool memory = false;                                // a memory context: draws into the selected bitmap
  platform_detail::gdi::BitmapObj* bitmap = nullptr;  // memory contexts only
  QImage* image = nullptr;                            // other contexts: the image drawn into (a window's backing image)
  QPoint origin;                                      // device (0,0) in the image
  QRegion visible;                            // where this context may draw, in image coordinates (empty = whole image)
  std::function<void(const QRect&)> onDrawn;  // told about every changed area, in image coordinates
  // Makes `image` while it is still null, when the context first draws or reads: a context that only measures
  // text costs its window no picture.
  std::function<void()> needImage;
  platform_detail::gdi::DcState st;
  std::vector<platform_detail::gdi::DcState> saved;
  int deviceBpp = 32;
  // The last clip worked out and what it was worked out from: a context draws many times under one clip.
  struct ClipMemo {
    bool valid = false;
    QRect area;
    QRegion visible;
    std::optional<QRegion> clip;
    QPoint origin;
    QRegion result;
  } clipMemo;
};

namespace platform_detail::gdi {

// A context that draws into `image` (32-bit formats) with its device origin at `origin`, limited to `visible`
// (image coordinates; empty means the whole image). `onDrawn` may be empty; so may `needImage` (see HDC__). Release
// it with DeleteDC.
HDC CreateImageDC(QImage* image, QPoint origin = {}, const QRegion& visible = {},
                  std::function<void(const QRect&)> onDrawn = {}, std::function<void()> needImage = {});

// Handle checks: null when the handle is not a live object (of that kind).
ObjState* StateOf(HGDIOBJ h);
PenObj* AsPen(HGDIOBJ h);
BrushObj* AsBrush(HGDIOBJ h);
FontObj* AsFont(HGDIOBJ h);
BitmapObj* AsBitmap(HGDIOBJ h);
PaletteObj* AsPalette(HGDIOBJ h);
RegionObj* AsRegion(HGDIOBJ h);
bool IsLiveDc(HDC dc);

// The image a context draws into, and the rectangle of it the context covers.
QImage* Target(HDC dc);
// The clip of a context in image coordinates (visible area ∩ clip region).
QRegion EffectiveClip(HDC dc);
// Logical to image coordinates.
QPoint ToImage(HDC dc, int x, int y);
// Report a changed area (image coordinates) to the bitmap or the context's owner.
void Drawn(HDC dc, const QRect& r);

// Colour helpers shared by the drawing files.
inline QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
// Resolve a palette-index (0x01xxxxxx) or palette-relative (0x02xxxxxx) COLORREF to a plain one.
COLORREF Resolve(HDC dc, COLORREF c);
// The QFont of a font handle (the stock font when null), and the texts shaped in it.
const QFont& QtFont(HFONT f);
ShapedTexts& FontTexts(HFONT f);

// A new palette object holding `entries`.
HPALETTE RegisterPalette(std::vector<PALETTEENTRY> entries);
// A new region object holding `r`.
HRGN RegisterRegion(const QRegion& r);
// A new bitmap of the given depth with the default colour table, black.
BitmapObj* NewBitmap(int width, int height, int bpp);

// Selection bookkeeping: a selected object is not freed until the last context lets go of it.
void Retain(HGDIOBJ h);
void Release(HGDIOBJ h);

// ROP helpers: apply a 2-operand mix mode or a 3-operand raster operation to 24-bit colours.
quint32 Rop2(int rop2, quint32 pen, quint32 dst);
quint32 Rop3(int code, quint32 pat, quint32 src, quint32 dst);

}  // namespace platform_detail::gdi
