// One frame of a GIF image: its descriptor, pixels, rendering, drawing, conversion from other pictures and the
// pixel editing that optimisation uses.
#include <algorithm>
#include <cstring>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"

using gif_detail::ColorOf;

TGIFSubImage::TGIFSubImage(TGIFImage* GIFImage)
    : TGIFItem(GIFImage),
      colorMap_(std::make_unique<TGIFLocalColorMap>(this)),
      extensions_(std::make_unique<TGIFExtensionList>(this)) {
  descriptor_.Separator = 0x2C;
}

TGIFSubImage::~TGIFSubImage() {
  if (image_) image_->Images()->Remove(this);
  Clear();
  extensions_.reset();
  if (palette_) DeleteObject(palette_);
}

void TGIFSubImage::Clear() {
  extensions_->Clear();
  colorMap_->Clear();
  FreeImage();
  descriptor_.Width = descriptor_.Height = 0;
  transparent_ = false;
  gce_ = nullptr;
  FreeBitmap();
  FreeMask();
}

void TGIFSubImage::AllocatePixels(Int64 Size, Byte Fill) {
  FreeImage();
  if (Size <= 0) return;
  if (Size > GIFMaxFramePixels) GIFError(gifmsg::InvalidDimensions);
  if (image_) image_->ReservePixels(Size);
  try {
    gif_detail::AllocateBytes(data_, Size, Fill);
  } catch (...) {
    if (image_) image_->ReleasePixels(Size);
    throw;
  }
}

void TGIFSubImage::NewImage() { AllocatePixels(Int64{Width()} * Height(), 0); }

void TGIFSubImage::FreeImage() {
  if (image_) image_->ReleasePixels(static_cast<Int64>(data_.size()));
  std::vector<Byte>().swap(data_);
}

void TGIFSubImage::NeedImage() {
  if (data_.empty()) NewImage();
  if (data_.empty()) GIFError(gifmsg::ImageEmpty);
}

bool TGIFSubImage::GetEmpty() const { return data_.empty() || Width() == 0 || Height() == 0; }

int TGIFSubImage::GetBounds(int Index) const {
  switch (Index) {
    case 1: return Left();
    case 2: return Top();
    case 3: return Width();
    case 4: return Height();
    default: return 0;
  }
}

void TGIFSubImage::SetBounds(int Index, int Value) {
  switch (Index) {
    case 1: DoSetBounds(Value, Top(), Width(), Height()); break;
    case 2: DoSetBounds(Left(), Value, Width(), Height()); break;
    case 3: DoSetBounds(Left(), Top(), Value, Height()); break;
    case 4: DoSetBounds(Left(), Top(), Width(), Value); break;
    default: break;
  }
}

void TGIFSubImage::SetBoundsRect(const TRect& R) {
  DoSetBounds(R.left, R.top, R.right - R.left + 1, R.bottom - R.top + 1);
}

void TGIFSubImage::DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool resized = AWidth != Width() || AHeight != Height();
  descriptor_.Left = static_cast<Word>(ALeft);
  descriptor_.Top = static_cast<Word>(ATop);
  if (resized) {
    FreeBitmap();
    FreeMask();
    FreeImage();
    descriptor_.Width = static_cast<Word>(AWidth);
    descriptor_.Height = static_cast<Word>(AHeight);
    NewImage();
  }
  if (!image_) return;
  bool warned = false;
  if (image_->Width() < Left() + Width()) {
    if (image_->Width() > 0) {
      Warning(gsWarning, gifmsg::WidthTooSmall);
      warned = true;
    }
    image_->Header()->SetWidth(Left() + Width());
  }
  if (image_->Height() < Top() + Height()) {
    if (image_->Height() > 0) {
      Warning(gsWarning, gifmsg::HeightTooSmall);
      warned = true;
    }
    image_->Header()->SetHeight(Top() + Height());
  }
  if (warned) Warning(gsWarning, gifmsg::ExceedsScreen);
}

TGIFColorMap* TGIFSubImage::GetActiveColorMap() const {
  if (colorMap_->Count() > 0) return colorMap_.get();
  if (image_ && image_->ColorMap()->Count() > 0) return image_->ColorMap();
  return colorMap_.get();
}

void TGIFSubImage::SetInterlaced(bool Value) {
  const Byte packed = descriptor_.PackedFields;
  descriptor_.PackedFields = static_cast<Byte>(Value ? packed | 0x40 : packed & ~0x40);
}

TGIFVersion TGIFSubImage::GetVersion() { return colorMap_->Optimized() || extensions_->Count() > 0 ? gv89a : gv87a; }

Byte TGIFSubImage::GetPixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height() || data_.empty()) GIFError(gifmsg::InvalidPixel);
  return data_[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(X)];
}

void TGIFSubImage::SetPixel(int X, int Y, Byte Value) {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) GIFError(gifmsg::InvalidPixel);
  if (Value >= GetActiveColorMap()->Count()) GIFError(gifmsg::InvalidColorIndex);
  NeedImage();
  data_[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(X)] = Value;
}

Byte* TGIFSubImage::GetScanline(int Y) {
  if (Y < 0 || Y >= Height()) GIFError(gifmsg::InvalidPixel);
  NeedImage();
  return data_.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width());
}

// ---- File ---------------------------------------------------------------------------------------------------
void TGIFSubImage::Prepare() {
  Byte packed = descriptor_.PackedFields;
  if (colorMap_->Count() == 0) {
    packed &= static_cast<Byte>(~(0x80 | 0x20 | 0x07));
  } else {
    packed = 0x80;
    if (colorMap_->Optimized()) packed |= 0x20;
    packed |= static_cast<Byte>((colorMap_->GetBitsPerPixel() - 1) & 7);
  }
  descriptor_.PackedFields = packed;
}

void TGIFSubImage::SaveToStream(TStream* Stream) {
  extensions_->SaveToStream(Stream);
  if (Empty()) return;
  Prepare();
  Stream->WriteBuffer(&descriptor_, sizeof(descriptor_));
  colorMap_->SaveToStream(Stream);
  Compress(Stream);
}

void TGIFSubImage::LoadFromStream(TStream* Stream) {
  Clear();
  extensions_->LoadFromStream(Stream, this);
  Byte next = 0;
  if (Stream->Read(&next, 1) != 1) return;
  Stream->Seek(-1, soCurrent);
  if (next == 0x3B || next == 0) return;
  StreamReadExact(Stream, &descriptor_, sizeof(descriptor_));
  if ((descriptor_.Width == 0 || descriptor_.Height == 0) && image_) {
    descriptor_.Width = static_cast<Word>(image_->Width());
    descriptor_.Height = static_cast<Word>(image_->Height());
    Warning(gsWarning, gifmsg::ExceedsScreen);
  }
  // Every frame is drawn on the logical screen: one that reaches past it is a damaged or hostile file (a few hundred
  // bytes can ask for millions of pixels), refused before its pixels are made and decoded.
  if (image_ && (Left() + Width() > image_->Width() || Top() + Height() > image_->Height()))
    GIFError(gifmsg::ExceedsScreen);
  if (descriptor_.PackedFields & 0x80) colorMap_->LoadFromStream(Stream, 1 << ((descriptor_.PackedFields & 7) + 1));
  Decompress(Stream);
  if (GIFImageRenderOnLoad) GetBitmap();
}

// ---- Palette and rendering ----------------------------------------------------------------------------------
HPALETTE TGIFSubImage::GetPalette() {
  if (bitmap_ && bitmap_->Palette()) return bitmap_->Palette();
  if (palette_) return palette_;
  if (image_ && image_->DoDither()) return palette_ = WebPalette();
  if (colorMap_->Count() == 0) return image_ ? image_->GetPalette() : nullptr;
  return palette_ = colorMap_->ExportPalette();
}

void TGIFSubImage::SetPalette(HPALETTE Value) {
  if (Value == palette_) return;
  if (palette_) DeleteObject(palette_);
  palette_ = Value;
  FreeBitmap();
}

void TGIFSubImage::NewBitmap() { bitmap_ = std::make_unique<TBitmap>(); }

void TGIFSubImage::FreeBitmap() { bitmap_.reset(); }

void TGIFSubImage::FreeMask() {
  if (mask_) DeleteObject(mask_);
  mask_ = nullptr;
  needMask_ = true;
}

bool TGIFSubImage::HasMask() {
  if (transparent_ && needMask_) {
    FreeBitmap();
    GetBitmap();
  }
  return mask_ != nullptr;
}

void TGIFSubImage::SetHasBitmap(bool Value) {
  if (Value)
    GetBitmap();
  else
    FreeBitmap();
}

void TGIFSubImage::SetBitmap(TBitmap* Value) {
  FreeBitmap();
  if (Value) {
    NewBitmap();
    bitmap_->Assign(Value);
  }
}

TBitmap* TGIFSubImage::GetBitmap() {
  if (bitmap_) return bitmap_.get();
  if (Empty()) return nullptr;
  if (image_) image_->ReportProgress(this, psStarting, 0, false, gifmsg::Rendering);
  bool ok = false;
  try {
    bitmap_ = Render();
    ok = true;
  } catch (const EAbort&) {
    bitmap_.reset();
  } catch (const Exception& e) {
    // A rendering whose memory or GDI objects cannot be had (a valid file may ask for a frame the platform
    // cannot make a bitmap of) fails as the unit's own error.
    bitmap_.reset();
    if (image_) image_->ReportProgress(this, psEnding, 0, image_->PaletteModified(), gifmsg::Rendering);
    if (dynamic_cast<const EOutOfResources*>(&e) || dynamic_cast<const EOutOfMemory*>(&e))
      GIFError(gifmsg::InvalidDimensions);
    throw;
  } catch (...) {
    bitmap_.reset();
    if (image_) image_->ReportProgress(this, psEnding, 0, image_->PaletteModified(), gifmsg::Rendering);
    throw;
  }
  if (image_) {
    image_->ReportProgress(this, psEnding, ok ? 100 : 0, image_->PaletteModified(), gifmsg::Rendering);
    if (image_->PaletteModified()) image_->NotifyChanged();
  }
  return bitmap_.get();
}

// The frame's pixels as an 8-bit bitmap over a full 256-entry palette: indexes past the active colour map (valid
// files carry them) show black instead of reading past a table. The transparency mask is collected alongside.
std::unique_ptr<TBitmap> TGIFSubImage::Render() {
  auto bitmap = std::make_unique<TBitmap>();
  const int w = Width(), h = Height();
  TGIFColorMap* map = GetActiveColorMap();
  // Dithered: every colour goes to the web palette with error diffusion; transparent pixels are skipped.
  const bool dither = image_ && image_->DoDither();
  HPALETTE palette = nullptr;
  if (dither) {
    palette = WebPalette();
  } else {
    gif_detail::PaletteBuffer entries(256);
    for (int i = 0; i < map->Count(); ++i) {
      const TGIFColor c = map->Entry(i);
      entries.Entry(i) = PALETTEENTRY{c.Red, c.Green, c.Blue, 0};
    }
    palette = entries.Create();
  }
  const bool wantMask = transparent_ && needMask_ && gce_;
  const int transparentIndex = transparent_ && gce_ ? gce_->TransparentColorIndex() : -1;
  const Cardinal maskRow = RowBytes(static_cast<Cardinal>(w), 1, 16);
  std::vector<Byte> mask;
  bool anyMasked = false;
  if (wantMask) gif_detail::AllocateBytes(mask, Int64{maskRow} * h, 0);
  TNetscapeColorLookup lookup;
  std::unique_ptr<TFloydSteinbergDitherer> ditherer;
  if (dither) ditherer = std::make_unique<TFloydSteinbergDitherer>(w, &lookup);
  try {
    TDIBWriter writer(bitmap.get(), palette, w, h, pf8bit);
    for (int y = 0; y < h; ++y) {
      const Byte* src = data_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      auto* dst = static_cast<Byte*>(writer.ScanLine(y));
      if (!dither) {
        std::memcpy(dst, src, static_cast<std::size_t>(w));
      } else {
        Byte r, g, b;
        while (ditherer->Column >= 0 && ditherer->Column < w) {
          const int x = ditherer->Column;
          if (src[x] == transparentIndex || src[x] >= map->Count()) {
            dst[x] = 0;
            ditherer->NextColumn();
            continue;
          }
          const TGIFColor c = map->Entry(src[x]);
          dst[x] = static_cast<Byte>(ditherer->Dither(c.Red, c.Green, c.Blue, r, g, b));
        }
        ditherer->NextLine();
      }
      if (wantMask)
        for (int x = 0; x < w; ++x)
          if (src[x] == transparentIndex) {
            mask[static_cast<std::size_t>(y) * maskRow + static_cast<std::size_t>(x / 8)] |=
                static_cast<Byte>(0x80 >> (x % 8));
            anyMasked = true;
          }
      if (image_ && y % 32 == 0)
        image_->ReportProgress(this, psRunning, static_cast<Byte>(y * 100 / h), false, gifmsg::Rendering);
    }
  } catch (...) {
    DeleteObject(palette);
    throw;
  }
  DeleteObject(palette);
  if (wantMask) {
    FreeMask();
    if (anyMasked) mask_ = CheckGDIResult(CreateBitmap(w, h, 1, 1, mask.data()));
    needMask_ = false;
  }
  return bitmap;
}

// ---- Drawing ------------------------------------------------------------------------------------------------
TRect TGIFSubImage::ScaleRect(const TRect& DestRect) const {
  const int lw = image_ && image_->Width() > 0 ? image_->Width() : std::max(1, Width());
  const int lh = image_ && image_->Height() > 0 ? image_->Height() : std::max(1, Height());
  const Int64 rw = DestRect.right - DestRect.left, rh = DestRect.bottom - DestRect.top;
  auto scale = [](Int64 v, Int64 num, Int64 den) { return static_cast<int>((v * num + den / 2) / den); };
  return Rect(DestRect.left + scale(Left(), rw, lw), DestRect.top + scale(Top(), rh, lh),
              DestRect.left + scale(Left() + Width(), rw, lw), DestRect.top + scale(Top() + Height(), rh, lh));
}

void TGIFSubImage::Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile) {
  StretchDraw(ACanvas, DoTile ? Rect : ScaleRect(Rect), DoTransparent, DoTile);
}

void TGIFSubImage::DrawMasked(TCanvas* ACanvas, const TRect& Dest, int SrcW, int SrcH) {
  HDC target = ACanvas->Handle();
  HDC source = CheckGDIResult(CreateCompatibleDC(target));
  HGDIOBJ oldSource = SelectObject(source, bitmap_->Handle());
  const int dw = Dest.right - Dest.left, dh = Dest.bottom - Dest.top;
  if (dw == SrcW && dh == SrcH) {
    MaskBlt(target, Dest.left, Dest.top, dw, dh, source, 0, 0, mask_, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
  } else {
    // Stretched: the target is cleared through the mask where the frame is opaque, then the frame with its
    // transparent pixels made black is ORed on top.
    HDC maskDc = CheckGDIResult(CreateCompatibleDC(target));
    HGDIOBJ oldMask = SelectObject(maskDc, mask_);
    HDC work = CheckGDIResult(CreateCompatibleDC(target));
    HBITMAP prepared = CheckGDIResult(CreateCompatibleBitmap(target, SrcW, SrcH));
    HGDIOBJ oldWork = SelectObject(work, prepared);
    BitBlt(work, 0, 0, SrcW, SrcH, source, 0, 0, SRCCOPY);
    const COLORREF oldText = SetTextColor(work, 0), oldBack = SetBkColor(work, 0xFFFFFF);
    BitBlt(work, 0, 0, SrcW, SrcH, maskDc, 0, 0, 0x00220326 /* destination AND NOT source */);
    SetTextColor(work, oldText);
    SetBkColor(work, oldBack);
    const COLORREF targetText = SetTextColor(target, 0), targetBack = SetBkColor(target, 0xFFFFFF);
    StretchBlt(target, Dest.left, Dest.top, dw, dh, maskDc, 0, 0, SrcW, SrcH, SRCAND);
    StretchBlt(target, Dest.left, Dest.top, dw, dh, work, 0, 0, SrcW, SrcH, SRCPAINT);
    SetTextColor(target, targetText);
    SetBkColor(target, targetBack);
    SelectObject(work, oldWork);
    DeleteObject(prepared);
    DeleteDC(work);
    SelectObject(maskDc, oldMask);
    DeleteDC(maskDc);
  }
  SelectObject(source, oldSource);
  DeleteDC(source);
}

void TGIFSubImage::StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile) {
  TBitmap* bitmap = GetBitmap();
  if (!bitmap) return;
  const bool masked = DoTransparent && transparent_ && HasMask();
  bitmap = GetBitmap();
  if (!bitmap) return;
  auto place = [&](const TRect& dest) {
    if (masked)
      DrawMasked(ACanvas, dest, Width(), Height());
    else
      ACanvas->StretchDraw(dest, bitmap);
  };
  if (DoTile) {
    const int lw = std::max(1, image_ && image_->Width() > 0 ? image_->Width() : Width());
    const int lh = std::max(1, image_ && image_->Height() > 0 ? image_->Height() : Height());
    for (int y = Rect.top + Top(); y < Rect.bottom; y += lh)
      for (int x = Rect.left + Left(); x < Rect.right; x += lw) place(Bounds(x, y, Width(), Height()));
  } else {
    place(Rect);
  }
  if (masked) ACanvas->Refresh();
}

// ---- Conversion ---------------------------------------------------------------------------------------------
void TGIFSubImage::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    bitmap->Assign(GetBitmap());
    return;
  }
  TGIFItem::AssignTo(Dest);
}

void TGIFSubImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    Clear();
    return;
  }
  if (auto* frame = dynamic_cast<TGIFSubImage*>(Source)) {
    Clear();
    if (frame->Empty()) return;
    descriptor_ = frame->descriptor_;
    transparent_ = frame->transparent_;
    AllocatePixels(frame->DataSize(), 0);
    std::memcpy(data_.data(), frame->data_.data(), data_.size());
    colorMap_->Assign(frame->colorMap_.get());
    TMemoryStream stream;
    frame->extensions_->SaveToStream(&stream);
    stream.SetPosition(0);
    extensions_->LoadFromStream(&stream, this);
    if (frame->bitmap_) SetBitmap(frame->bitmap_.get());
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    AssignFromBitmap(bitmap);
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    AssignFromGraphic(graphic);
    return;
  }
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    Assign(picture->Graphic());
    return;
  }
  TGIFItem::Assign(Source);
}

void TGIFSubImage::AssignFromBitmap(TBitmap* Source) {
  Clear();
  if (Source->Empty()) return;
  const int w = Source->Width(), h = Source->Height();
  if (Int64{w} * h > GIFMaxFramePixels) GIFError(gifmsg::InvalidDimensions);
  DoSetBounds(Left(), Top(), w, h);
  TBitmap work;
  work.Assign(Source);
  TPixelFormat format = work.PixelFormat();
  if (format == pf1bit || format == pf4bit || format == pf8bit) {
    SetBitmap(&work);
  } else {
    format = pf24bit;
    std::unique_ptr<TBitmap> reduced(ReduceColors(&work, image_ ? image_->ReductionMethod() : rmNetscape,
                                                  image_ ? image_->DitherStyle() : dmNearest,
                                                  image_ ? image_->ReductionBits() : 8, nullptr));
    FreeBitmap();
    bitmap_ = std::move(reduced);
  }
  NewImage();
  if (image_) image_->ReportProgress(this, psStarting, 0, false, gifmsg::Converting);
  TDIBReader reader(&work, format);
  if (format != pf24bit) {
    // The colour table of a palette bitmap: from its palette, or from its own DIB colour table.
    HPALETTE palette = work.Palette();
    if (palette) {
      colorMap_->ImportPalette(palette);
    } else {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, work.Handle());
      colorMap_->ImportDIBColors(dc);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
  }
  std::array<TGIFColor, 8> cache{};
  std::array<int, 8> cacheIndex{};
  int cacheCount = 0, lastHit = 0;
  for (int y = 0; y < h; ++y) {
    const auto* src = static_cast<const Byte*>(reader.ScanLine(y));
    Byte* dst = data_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    switch (format) {
      case pf8bit: std::memcpy(dst, src, static_cast<std::size_t>(w)); break;
      case pf4bit:
        for (int x = 0; x < w; ++x) dst[x] = static_cast<Byte>(x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F);
        break;
      case pf1bit:
        for (int x = 0; x < w; ++x) dst[x] = static_cast<Byte>((src[x / 8] >> (7 - x % 8)) & 1);
        break;
      default:
        for (int x = 0; x < w; ++x) {
          // Pixels arrive blue-green-red: the map is built that way and swapped once at the end.
          const TGIFColor c{src[3 * x], src[3 * x + 1], src[3 * x + 2]};
          int index = -1;
          for (int k = 0; k < cacheCount && index < 0; ++k) {
            const int at = (lastHit - k + 8) % 8;
            if (std::memcmp(&cache[static_cast<std::size_t>(at)], &c, 3) == 0) {
              index = cacheIndex[static_cast<std::size_t>(at)];
              lastHit = at;
            }
          }
          if (index < 0) {
            index = colorMap_->AddUnique(ColorOf(c));
            lastHit = (lastHit + 1) % 8;
            cache[static_cast<std::size_t>(lastHit)] = c;
            cacheIndex[static_cast<std::size_t>(lastHit)] = index;
            cacheCount = std::min(8, cacheCount + 1);
          }
          dst[x] = static_cast<Byte>(index);
        }
        break;
    }
    if (image_ && y % 32 == 0)
      image_->ReportProgress(this, psRunning, static_cast<Byte>(y * 100 / h), false, gifmsg::Converting);
  }
  if (format == pf24bit)
    for (int i = 0; i < colorMap_->Count(); ++i) std::swap(colorMap_->Data()[i].Red, colorMap_->Data()[i].Blue);
  if (Source->Transparent()) {
    TBitmap mask;
    mask.Assign(Source);
    mask.Mask(Source->TransparentColor());
    MaskToTransparency(&mask);
  }
  if (image_) image_->ReportProgress(this, psEnding, 100, image_->PaletteModified(), gifmsg::Converting);
}

void TGIFSubImage::AssignFromGraphic(TGraphic* Graphic) {
  Clear();
  if (Graphic->Empty()) return;
  TBitmap bitmap;
  auto drawOnto = [&] {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(Graphic->Width(), Graphic->Height());
    bitmap.Canvas()->Draw(0, 0, Graphic);
  };
  const bool drawn = dynamic_cast<TIcon*>(Graphic) != nullptr;
  if (drawn) {
    try {
      drawOnto();
    } catch (const Exception&) {
      bitmap.Assign(Graphic);
    }
  } else {
    try {
      bitmap.Assign(Graphic);
    } catch (const Exception&) {
      drawOnto();
    }
  }
  AssignFromBitmap(&bitmap);
  if (auto* icon = dynamic_cast<TIcon*>(Graphic)) {
    ICONINFO info{};
    if (GetIconInfo(icon->Handle(), &info)) {
      TBitmap mask;
      mask.SetHandle(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      MaskToTransparency(&mask);
    }
  }
}

void TGIFSubImage::MaskToTransparency(TBitmap* Mask) {
  colorMap_->Optimize();
  const int count = colorMap_->Count();
  if (count < 1 || count > 255) return;
  const int t = colorMap_->Add(clBlack);
  TBitmap mask8;
  mask8.Assign(Mask);
  TDIBReader reader(&mask8, pf8bit);
  bool any = false;
  for (int y = 0; y < Height() && y < mask8.Height(); ++y) {
    const auto* m = static_cast<const Byte*>(reader.ScanLine(y));
    Byte* p = GetScanline(y);
    for (int x = 0; x < Width() && x < mask8.Width(); ++x)
      if (m[x] != 0) {
        p[x] = static_cast<Byte>(t);
        any = true;
      }
  }
  if (!any) {
    colorMap_->Delete(t);
    return;
  }
  auto* gce = new TGIFGraphicControlExtension(this);
  extensions_->Add(gce);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(t);
}

// ---- Editing ------------------------------------------------------------------------------------------------
void TGIFSubImage::Crop() {
  if (!transparent_ || Empty() || !gce_) return;
  const Byte t = static_cast<Byte>(gce_->TransparentColorIndex());
  const int w = Width(), h = Height();
  auto opaqueColumn = [&](int x) {
    for (int y = 0; y < h; ++y)
      if (data_[static_cast<std::size_t>(y * w + x)] != t) return true;
    return false;
  };
  int left = 0;
  while (left < w && !opaqueColumn(left)) ++left;
  if (left == w) {
    FreeImage();
    descriptor_.Width = descriptor_.Height = 0;
    FreeBitmap();
    FreeMask();
    return;
  }
  int right = w - 1;
  while (right > left && !opaqueColumn(right)) --right;
  auto opaqueRow = [&](int y) {
    for (int x = left; x <= right; ++x)
      if (data_[static_cast<std::size_t>(y * w + x)] != t) return true;
    return false;
  };
  int top = 0;
  while (!opaqueRow(top)) ++top;
  int bottom = h - 1;
  while (bottom > top && !opaqueRow(bottom)) --bottom;
  const int nw = right - left + 1, nh = bottom - top + 1;
  if (nw == w && nh == h) return;
  std::vector<Byte> cropped(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
  for (int y = 0; y < nh; ++y)
    std::memcpy(cropped.data() + static_cast<std::size_t>(y * nw),
                data_.data() + static_cast<std::size_t>((y + top) * w + left), static_cast<std::size_t>(nw));
  FreeImage();
  if (image_) image_->ReservePixels(static_cast<Int64>(cropped.size()));
  data_ = std::move(cropped);
  descriptor_.Left = static_cast<Word>(Left() + left);
  descriptor_.Top = static_cast<Word>(Top() + top);
  descriptor_.Width = static_cast<Word>(nw);
  descriptor_.Height = static_cast<Word>(nh);
  FreeBitmap();
  FreeMask();
}

void TGIFSubImage::Merge(TGIFSubImage* Previous) {
  if (!Previous || Empty() || Previous->Empty()) return;
  if (Previous->gce_ && (Previous->gce_->Disposal() == dmBackground || Previous->gce_->Disposal() == dmPrevious))
    return;
  TRect overlap;
  const TRect a = BoundsRect(), b = Previous->BoundsRect();
  overlap.left = std::max(a.left, b.left);
  overlap.top = std::max(a.top, b.top);
  overlap.right = std::min(a.right, b.right);
  overlap.bottom = std::min(a.bottom, b.bottom);
  if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) return;
  const bool ownTransparency = transparent_ && gce_;
  TGIFColorMap* map = GetActiveColorMap();
  if (!ownTransparency && map->Count() >= 256) return;
  int t = ownTransparency ? gce_->TransparentColorIndex() : -1;
  bool made = false;
  TGIFColorMap* prevMap = Previous->GetActiveColorMap();
  const int prevT = Previous->transparent_ && Previous->gce_ ? Previous->gce_->TransparentColorIndex() : -1;
  for (int y = overlap.top; y < overlap.bottom; ++y)
    for (int x = overlap.left; x < overlap.right; ++x) {
      Byte& p = data_[static_cast<std::size_t>((y - Top()) * Width() + (x - Left()))];
      const Byte q =
          Previous->data_[static_cast<std::size_t>((y - Previous->Top()) * Previous->Width() + (x - Previous->Left()))];
      if (p == t || q == prevT) continue;
      bool same = map == prevMap && p == q;
      if (!same && p < map->Count() && q < prevMap->Count()) {
        const TGIFColor c1 = map->Entry(p), c2 = prevMap->Entry(q);
        same = c1.Red == c2.Red && c1.Green == c2.Green && c1.Blue == c2.Blue;
      }
      if (!same) continue;
      if (t < 0) {
        // The new transparent index: another frame's on the same global map when there is one, else black.
        if (colorMap_->Count() == 0 && image_) {
          for (int i = 0; i < image_->Images()->Count() && t < 0; ++i) {
            TGIFSubImage* other = image_->Images()->GetImage(i);
            if (other != this && other->transparent_ && other->gce_ && other->colorMap_->Count() == 0)
              t = other->gce_->TransparentColorIndex();
          }
        }
        if (t < 0) t = map->Add(clBlack);
        made = true;
      }
      p = static_cast<Byte>(t);
    }
  if (made) {
    if (!gce_) extensions_->Add(new TGIFGraphicControlExtension(this));
    gce_->SetTransparent(true);
    gce_->SetTransparentColorIndex(t);
  }
  FreeBitmap();
  FreeMask();
}

// ---- Local colour map ---------------------------------------------------------------------------------------
void TGIFLocalColorMap::Warning(TGIFSeverity Severity, const String& Message) { subImage_->Warning(Severity, Message); }

void TGIFLocalColorMap::BuildHistogram(std::vector<Int64>& Histogram) {
  if (subImage_->Empty()) return;
  for (Int64 i = 0; i < subImage_->DataSize(); ++i) {
    const Byte p = subImage_->Data()[i];
    if (p < Histogram.size()) ++Histogram[p];
  }
}

void TGIFLocalColorMap::MapImages(const std::array<Byte, 256>& Map) {
  if (Byte* p = subImage_->Data())
    for (Int64 i = 0; i < subImage_->DataSize(); ++i) p[i] = Map[p[i]];
  if (subImage_->Transparent() && subImage_->GraphicControlExtension()) {
    auto* gce = subImage_->GraphicControlExtension();
    gce->SetTransparentColorIndex(Map[static_cast<std::size_t>(gce->TransparentColorIndex())]);
  }
}

bool TGIFLocalColorMap::Optimize() { return DoOptimize(); }

void TGIFLocalColorMap::Changed() { subImage_->SetPalette(nullptr); }
