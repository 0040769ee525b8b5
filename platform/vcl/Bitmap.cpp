// TBitmap: an image in one of the class library's pixel formats over a GDI bitmap, with its canvas,
// transparency, masks, scan lines and BMP files.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/BmpCodec.h"
#include "platform/qt/GdiBackend.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Resources.h"

using platform_detail::gdi::BitmapObj;

namespace {

// The canvas of a bitmap: a memory context with the bitmap selected, made when first drawn on.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  void FreeContext() {
    HDC dc = DcHandle();
    if (!dc) return;
    SetHandle(nullptr);
    SelectObject(dc, old_);
    DeleteDC(dc);
  }

 protected:
  void CreateHandle() override {
    if (!bitmap_->Handle()) bitmap_->SetSize(0, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc, bitmap_->Handle());
    SetHandle(dc);
  }

 private:
  TBitmap* bitmap_;
  HGDIOBJ old_ = nullptr;
};

int BitsOf(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

BitmapObj* Obj(HBITMAP h) { return platform_detail::gdi::AsBitmap(h); }

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  DetachCanvas();
  canvas_.reset();
  FreeMask();
  if (handle_) DeleteObject(handle_);
  if (palette_) DeleteObject(palette_);
}

void TBitmap::DetachCanvas() {
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
}

void TBitmap::FreeMask() {
  if (mask_) DeleteObject(mask_);
  mask_ = nullptr;
}

void TBitmap::Changed(TObject* Sender) {
  FreeMask();
  TGraphic::Changed(Sender);
}

void TBitmap::NewImage(HBITMAP bitmap) {
  DetachCanvas();
  FreeMask();
  if (handle_ && handle_ != bitmap) DeleteObject(handle_);
  handle_ = bitmap;
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    auto canvas = std::make_unique<TBitmapCanvas>(this);
    canvas->OnChange = TNotifyEvent([this](TObject*) { Changed(this); });
    canvas_ = std::move(canvas);
  }
  return canvas_.get();
}

bool TBitmap::Empty() const { return !handle_ || Width() == 0 || Height() == 0; }
int TBitmap::Width() const { return handle_ ? Obj(handle_)->width : 0; }
int TBitmap::Height() const { return handle_ ? Obj(handle_)->height : 0; }
void TBitmap::SetWidth(int Value) { SetSize(Value, Height()); }
void TBitmap::SetHeight(int Value) { SetSize(Width(), Value); }

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (handle_ && AWidth == Width() && AHeight == Height()) return;
  const bool wasEmpty = !handle_ || (Width() == 0 && Height() == 0);
  const TPixelFormat format = PixelFormat();
  HBITMAP fresh = CreateBitmap(AWidth, AHeight, 1, static_cast<UINT>(BitsOf(format)), nullptr);
  if (!fresh) throw EOutOfResources(graphicsmsg::OutOfResources);
  BitmapObj* n = Obj(fresh);
  if (handle_) {
    BitmapObj* o = Obj(handle_);
    n->table = o->table;
    n->masks = o->masks;
  }
  // New area is white, the old picture is kept at the top left.
  QImage& px = n->pixels();
  px.fill(qRgb(255, 255, 255));
  if (handle_) {
    BitmapObj* o = Obj(handle_);
    const QImage& old = o->pixels();
    const int w = std::min(AWidth, o->width), h = std::min(AHeight, o->height);
    for (int y = 0; y < h; ++y) std::memcpy(px.scanLine(y), old.constScanLine(y), static_cast<size_t>(w) * 4);
  }
  n->touched(px.rect());
  NewImage(fresh);
  if (!(wasEmpty && AWidth == 0 && AHeight == 0)) Changed(this);
}

TPixelFormat TBitmap::PixelFormat() const {
  if (device_) return pfDevice;
  if (!handle_) return pfDevice;
  const BitmapObj* b = Obj(handle_);
  switch (b->bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return b->masks.green == 0x07E0 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw EInvalidGraphic(graphicsmsg::InvalidPixelFormat);
  if (Value == PixelFormat() && handle_) return;
  device_ = Value == pfDevice;
  if (!handle_) {
    SetSize(0, 0);
    if (device_) return;
  }
  BitmapObj* b = Obj(handle_);
  const int bpp = BitsOf(Value);
  std::vector<RGBQUAD> table = platform_detail::gdi::DefaultTable(bpp);
  if (bpp <= 8 && palette_) {
    std::vector<PALETTEENTRY> e(std::size_t{1} << bpp);
    const UINT n = GetPaletteEntries(palette_, 0, static_cast<UINT>(e.size()), e.data());
    if (n > 0) {
      table.clear();
      for (UINT i = 0; i < n; ++i) table.push_back(RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0});
    }
  }
  DetachCanvas();
  b->reformat(bpp, table);
  if (Value == pf16bit) b->masks = platform_detail::gdi::DibMasks{0xF800, 0x07E0, 0x001F, 0};
  Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == handleType_) return;
  handleType_ = Value;
  Changed(this);
}

void* TBitmap::ScanLine(int Row) {
  if (!handle_ || Row < 0 || Row >= Height()) throw EInvalidGraphicOperation(graphicsmsg::ScanLine);
  // Rows of a device bitmap are reached through its 32-bit image.
  device_ = false;
  BitmapObj* b = Obj(handle_);
  unsigned char* bits = b->bits();
  const int stored = b->topDown ? Row : b->height - 1 - Row;  // stored bottom-up, as on the original platform
  return bits + static_cast<std::size_t>(stored) * static_cast<std::size_t>(b->stride());
}

bool TBitmap::Monochrome() const { return handle_ && Obj(handle_)->bpp == 1; }

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

HPALETTE TBitmap::Palette() {
  if (!palette_ && handle_ && Obj(handle_)->bpp <= 8) {
    const std::vector<RGBQUAD>& t = Obj(handle_)->table;
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + t.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(t.size());
    for (std::size_t i = 0; i < t.size(); ++i)
      lp->palPalEntry[i] = PALETTEENTRY{t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue, 0};
    palette_ = CreatePalette(lp);
  }
  return palette_;
}

void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == palette_) return;
  if (palette_) DeleteObject(palette_);
  palette_ = Value;  // the bitmap owns the palette from now on
  if (palette_ && handle_ && Obj(handle_)->bpp <= 8) {
    BitmapObj* b = Obj(handle_);
    std::vector<PALETTEENTRY> e(std::size_t{1} << b->bpp);
    const UINT n = GetPaletteEntries(palette_, 0, static_cast<UINT>(e.size()), e.data());
    std::vector<RGBQUAD> table;
    for (UINT i = 0; i < n; ++i) table.push_back(RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0});
    if (!table.empty()) {
      DetachCanvas();
      b->reformat(b->bpp, table);
    }
  }
  SetPaletteModified(true);
  Changed(this);
}

TColor TBitmap::TransparentColor() {
  if (transparentColor_ != clDefault) return ColorToRGB(transparentColor_);
  if (Monochrome()) return clWhite;
  if (Empty()) return clDefault;
  // The bottom-left pixel.
  const QRgb p = Obj(handle_)->pixels().pixel(0, Height() - 1);
  return static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == transparentColor_) return;
  transparentColor_ = Value;
  transparentMode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == transparentMode_) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

namespace {
// White where the bitmap shows `key`, black elsewhere.
void BuildMask(BitmapObj* src, BitmapObj* mask, TColor key) {
  const QImage& in = src->pixels();
  QImage& out = mask->pixels();
  const QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
  for (int y = 0; y < src->height; ++y)
    for (int x = 0; x < src->width; ++x)
      out.setPixel(x, y, (in.pixel(x, y) & 0xFFFFFF) == k ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  mask->touched(out.rect());
}
}  // namespace

void TBitmap::Mask(TColor TransparentColor) {
  if (Empty()) return;
  HBITMAP mono = CreateBitmap(Width(), Height(), 1, 1, nullptr);
  BuildMask(Obj(handle_), Obj(mono), static_cast<TColor>(ColorToRGB(TransparentColor)));
  NewImage(mono);
  device_ = false;
  Changed(this);
}

HBITMAP TBitmap::MaskHandle() {
  if (!mask_ && !Empty()) {
    mask_ = CreateBitmap(Width(), Height(), 1, 1, nullptr);
    BuildMask(Obj(handle_), Obj(mask_), TransparentColor());
  }
  return mask_;
}

HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP m = MaskHandle();
  mask_ = nullptr;
  return m;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == handle_) return;
  if (Value && !Obj(Value)) return;
  NewImage(Value);
  device_ = Value ? Obj(Value)->bpp == 32 && !Obj(Value)->dibSection : true;
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  DetachCanvas();
  FreeMask();
  HBITMAP h = handle_;
  handle_ = nullptr;
  return h;
}

void TBitmap::Dormant() { DetachCanvas(); }

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    NewImage(nullptr);
    Changed(this);
    return;
  }
  auto* src = dynamic_cast<TBitmap*>(Source);
  if (!src) {
    TGraphic::Assign(Source);
    return;
  }
  if (src == this) return;
  HBITMAP copy = nullptr;
  if (src->handle_) {
    BitmapObj* s = Obj(src->handle_);
    copy = CreateBitmap(s->width, s->height, 1, static_cast<UINT>(s->bpp), nullptr);
    BitmapObj* c = Obj(copy);
    c->table = s->table;
    c->masks = s->masks;
    c->pixels() = s->pixels().copy();
  }
  NewImage(copy);
  device_ = src->device_;
  handleType_ = src->handleType_;
  transparentColor_ = src->transparentColor_;
  transparentMode_ = src->transparentMode_;
  TGraphic::SetTransparent(src->Transparent());
  if (palette_) DeleteObject(palette_);
  palette_ = nullptr;
  Changed(this);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || !ACanvas) return;
  HDC dst = ACanvas->Handle();
  HDC src = Canvas()->Handle();
  const int w = Rect.right - Rect.left, h = Rect.bottom - Rect.top;
  // A monochrome image keeps black and white whatever the target's text and background colours are.
  const bool mono = Monochrome();
  const COLORREF oldText = mono ? SetTextColor(dst, 0x000000) : 0;
  const COLORREF oldBk = mono ? SetBkColor(dst, 0xFFFFFF) : 0;
  if (Transparent()) {
    TransparentBlt(dst, Rect.left, Rect.top, w, h, src, 0, 0, Width(), Height(),
                   static_cast<UINT>(ColorToRGB(TransparentColor())));
  } else {
    StretchBlt(dst, Rect.left, Rect.top, w, h, src, 0, 0, Width(), Height(), static_cast<DWORD>(ACanvas->CopyMode()));
  }
  if (mono) {
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
  }
}

namespace {
constexpr Int64 kMaxImageBytes = Int64{256} << 20;

std::vector<unsigned char> ReadAll(TStream* Stream, Int64 limit) {
  const Int64 available = std::max<Int64>(0, Stream->Size() - Stream->Position());
  const Int64 n = std::min(available, limit);
  std::vector<unsigned char> data(static_cast<std::size_t>(n));
  if (n > 0) Stream->ReadBuffer(data.data(), n);
  return data;
}
}  // namespace

void TBitmap::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  BITMAPFILEHEADER fh;
  const Int64 start = Stream->Position();
  if (Stream->Read(&fh, sizeof(fh)) != static_cast<Int64>(sizeof(fh)) || fh.bfType != 0x4D42) {
    throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  }
  Stream->SetPosition(start);
  const Int64 available = Stream->Size() - start;
  const Int64 want = fh.bfSize >= sizeof(fh) + 12 && fh.bfSize <= available ? Int64{fh.bfSize} : available;
  if (want > kMaxImageBytes) throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  const std::vector<unsigned char> data = ReadAll(Stream, want);
  std::string error;
  HBITMAP b = platform_detail::gdi::DecodeBmpToBitmap(data.data(), data.size(), error);
  if (!b) throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  NewImage(b);
  device_ = false;
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (!Stream || !handle_) return;
  const std::vector<unsigned char> data = platform_detail::gdi::EncodeBmp(Obj(handle_));
  Stream->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

namespace {
// A bitmap resource (a BMP file without its file header) as a new bitmap; `shown` names it in the error.
HBITMAP DecodeBitmapResource(HINSTANCE Instance, LPCSTR name, const String& shown) {
  HRSRC res = FindResourceA(Instance, name, RT_BITMAP);
  if (!res) throw EResNotFound(Format(graphicsmsg::ResNotFound, shown));
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(Instance, res)));
  std::string error;
  HBITMAP b = platform_detail::gdi::DecodeBmpToBitmap(data, SizeofResource(Instance, res), error, false);
  if (!b) throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  return b;
}
}  // namespace

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& ResName) {
  NewImage(DecodeBitmapResource(Instance, ResName.c_str(), ResName));
  device_ = false;
  Changed(this);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, int ResID) {
  NewImage(DecodeBitmapResource(Instance, MAKEINTRESOURCE(static_cast<UINT_PTR>(ResID)), IntToStr(ResID)));
  device_ = false;
  Changed(this);
}

TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor) {
  struct Pattern {
    TColor back;
    TColor fore;
    std::unique_ptr<TBitmap> bitmap;
  };
  // Never freed: callers keep the pointer, and the images must outlive every brush made from them.
  static auto& patterns = *new std::vector<Pattern>;
  for (const Pattern& p : patterns) {
    if (p.back == BkColor && p.fore == FgColor) return p.bitmap.get();
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) bitmap->Canvas()->SetPixels(x, y, (x + y) % 2 == 0 ? BkColor : FgColor);
  }
  bitmap->Dormant();
  patterns.push_back(Pattern{BkColor, FgColor, std::move(bitmap)});
  return patterns.back().bitmap.get();
}

void TBitmap::SaveToClipboardFormat(Word& AFormat, HANDLE& AData, HPALETTE& APalette) {
  TBitmap copy;
  copy.SetSize(Width(), Height());
  copy.Canvas()->Draw(0, 0, this);
  AFormat = CF_BITMAP;
  AData = copy.ReleaseHandle();
  APalette = nullptr;
}

void TBitmap::LoadFromClipboardFormat(Word AFormat, HANDLE AData, HPALETTE) {
  if (AFormat != CF_BITMAP || !AData) throw EInvalidGraphic(graphicsmsg::UnsupportedClipboardFormat);
  auto* source = static_cast<HBITMAP>(AData);
  BITMAP info{};
  if (GetObjectA(source, sizeof(info), &info) == 0) throw EInvalidGraphic(graphicsmsg::InvalidBitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, source);
  SetSize(info.bmWidth, info.bmHeight);
  BitBlt(Canvas()->Handle(), 0, 0, info.bmWidth, info.bmHeight, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}
