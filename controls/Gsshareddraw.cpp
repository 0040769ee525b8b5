// The drawing routines: colour blends, pixel values, bitmaps drawn plain, grey or from resources, and texts;
// gradients and whole-bitmap fills are in Gsshareddraw_fills.cpp.
#include "controls/Gsshareddraw.h"

#include "controls/GssharedcommonInternal.h"
#include "controls/Gsthemessupport.h"

namespace Gsshareddraw {

using namespace Gssharedcommon::detail;
using Gssharedcommon::TGraphicsProvider;

TColor BlendColor(TColor Color1, TColor Color2, int Weight) {
  return TGraphicsProvider::BlendColor(Color1, Color2, Weight);
}

TColor BlendColor(TColor Color1, TColor Color2, double Fraction) {
  return TGraphicsProvider::BlendColor(Color1, Color2, Fraction);
}

TColor Lighten(TColor Color, int Amount) {
  const std::uint32_t c = Resolve(Color);
  return Rgb(Clamp255(Red(c) + Amount), Clamp255(Green(c) + Amount), Clamp255(Blue(c) + Amount));
}

TColor GetColor(TColorElement Element) {
  const bool themed = Gsthemessupport::IsThemed();
  switch (Element) {
    case ceMenuHighlight: return themed ? 0xC2EEFF : BlendColor(clHighlight, clWindow, 80);
    case ceTaskPaneHeadFromColor: return themed ? 0x8CD5FF : cl3DLight;
    case ceTaskPaneHeadToColor: return themed ? 0x4CA6FF : cl3DLight;
    case ceToolBtnBorder: return clHotLight;
    case ceToolBtnFromColor: return 0x8CD5FF;
    case ceToolBtnToColor: return 0x55ADFF;
    case ceToolBtnHFromColor: return 0xCCF4FF;
    case ceToolBtnHToColor: return 0x91D0FF;
    case ceToolBtnDFromColor: return themed ? 0x4E91FE : 0xB291FE;
    case ceToolBtnDToColor: return 0x8ED3FF;
    case ceToolbarFromColor: return themed ? clInactiveCaptionText : clWindow;
    case ceToolbarToColor: return themed ? BlendColor(clHighlight, clInactiveCaptionText, 132) : clBtnFace;
    case ceWhidbeyTabBorder: return themed ? 0xB99D7F : clGrayText;
  }
  return clNone;
}

// ---- Pixel cursors ----------------------------------------------------------------------------------------

void SetColorValues24(Byte*& Cursor, Byte& R, Byte& G, Byte& B) {
  B = Cursor[0], G = Cursor[1], R = Cursor[2];
  Cursor += 3;
}

void SetColorValues32(Byte*& Cursor, Byte& R, Byte& G, Byte& B) {
  B = Cursor[0], G = Cursor[1], R = Cursor[2];
  Cursor += 4;
}

void SetColorValues32(Byte*& Cursor, Byte& R, Byte& G, Byte& B, Byte& A) {
  B = Cursor[0], G = Cursor[1], R = Cursor[2], A = Cursor[3];
  Cursor += 4;
}

void PutColorValues24(Byte*& Cursor, Byte R, Byte G, Byte B) {
  Cursor[0] = B, Cursor[1] = G, Cursor[2] = R;
  Cursor += 3;
}

void PutColorValues32(Byte*& Cursor, Byte R, Byte G, Byte B) {
  Cursor[0] = B, Cursor[1] = G, Cursor[2] = R;
  Cursor += 4;
}

void GrayscaleValues24(Byte*& Cursor) {
  Cursor[0] = Cursor[1] = Cursor[2] = static_cast<Byte>((Cursor[0] + Cursor[1] + Cursor[2]) / 3);
  Cursor += 3;
}

void GrayscaleValues32(Byte*& Cursor) {
  Cursor[0] = Cursor[1] = Cursor[2] = static_cast<Byte>((Cursor[0] + Cursor[1] + Cursor[2]) / 3);
  Cursor += 4;
}

// ---- Bitmaps ----------------------------------------------------------------------------------------------

void ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap) { Gssharedcommon::ApplyBitmap(Canvas, X, Y, Bitmap); }

void DrawBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color) {
  Gssharedcommon::TDrawProvider::DrawBitmap(Canvas, X, Y, Bitmap, Color);
}

void BitmapInRect(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  const TPixelFormat format = Bitmap->PixelFormat();
  if (format != pf24bit && format != pf32bit) {
    Canvas->Draw(Rect.left, Rect.top, Bitmap);
    return;
  }
  const int width = std::min(Bitmap->Width(), Rect.right - Rect.left);
  const int height = std::min(Bitmap->Height(), Rect.bottom - Rect.top);
  if (width <= 0 || height <= 0) return;
  auto work = CopyCanvasArea(Canvas, Rect.left, Rect.top, width, height, pf24bit);
  for (int y = 0; y < height; ++y) {
    const Byte* s = static_cast<const Byte*>(Bitmap->ScanLine(y));
    Byte* w = static_cast<Byte*>(work->ScanLine(y));
    for (int x = 0; x < width; ++x, w += 3) {
      if (format == pf24bit) {
        w[0] = s[0], w[1] = s[1], w[2] = s[2];
        s += 3;
        continue;
      }
      const int a = s[3];
      for (int i = 0; i < 3; ++i) w[i] = static_cast<Byte>((s[i] * a + w[i] * (255 - a)) >> 8);
      s += 4;
    }
  }
  Canvas->Draw(Rect.left, Rect.top, work.get());
}

void DrawBitmapRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, bool Transparent) {
  TGraphicsProvider::DrawBitmapFromRes(Canvas, X, Y, ResourceName, Transparent);
}

void GrayscaleBitmap(TBitmap* Bitmap) {
  const TPixelFormat format = Bitmap->PixelFormat();
  if (format == pf4bit) {
    GrayscaleSimpleBitmap(Bitmap);
    return;
  }
  if (format != pf24bit && format != pf32bit) return;
  for (int y = 0; y < Bitmap->Height(); ++y) {
    Byte* p = static_cast<Byte*>(Bitmap->ScanLine(y));
    for (int x = 0; x < Bitmap->Width(); ++x) format == pf24bit ? GrayscaleValues24(p) : GrayscaleValues32(p);
  }
}

void GrayscaleSimpleBitmap(TBitmap* Bitmap) {
  const int width = Bitmap->Width(), height = Bitmap->Height();
  if (width == 0 || height == 0) return;
  TBitmap mask;
  mask.Assign(Bitmap);
  mask.Mask(Bitmap->Canvas()->Pixels(0, height - 1));  // white where transparent
  TCanvas* canvas = Bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, width, height));
  // The mask's black (the glyph) must arrive as white, all bits set, so that the raster operation paints the
  // brush there and keeps the face elsewhere. The canvas sets its own text and background colours whenever it
  // hands out its context, so they are set after that, for each pass.
  constexpr DWORD kPaintWhereSet = 0x00E20746;
  auto pass = [&](TColor colour, int offset) {
    canvas->Brush()->SetColor(colour);
    HDC dc = canvas->Handle();
    const COLORREF text = SetTextColor(dc, 0xFFFFFF), back = SetBkColor(dc, 0x000000);
    BitBlt(dc, offset, offset, width, height, mask.Canvas()->Handle(), 0, 0, kPaintWhereSet);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
  };
  pass(clBtnHighlight, 1);
  pass(clBtnShadow, 0);
}

// ---- Text -------------------------------------------------------------------------------------------------

namespace {

void DrawSingleLine(TCanvas* Canvas, const TRect& Rect, const String& Text, UINT format) {
  Canvas->Brush()->SetStyle(bsClear);
  RECT r = Rect;
  DrawTextW(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r,
            format | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_EXTERNALLEADING);
  Canvas->Brush()->SetStyle(bsSolid);
}

constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};

}  // namespace

void DrawText(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text, bool NoPrefix) {
  DrawSingleLine(Canvas, Rect, Text, kAlign[Alignment] | (NoPrefix ? DT_NOPREFIX : 0));
}

void DrawTextRect(TCanvas* Canvas, const TRect& Rect, const String& Text, TBiDiMode BiDiMode) {
  DrawSingleLine(Canvas, Rect, Text, DT_LEFT | DT_NOPREFIX | (BiDiMode == bdRightToLeft ? DT_RTLREADING : 0));
}

void DrawPrefixText(TCanvas* Canvas, const TRect& Rect, const String& Text) {
  DrawSingleLine(Canvas, Rect, Text, DT_LEFT);
}

void DrawDisabledText(TCanvas* Canvas, const TRect& Rect, const String& Text, TAlignment Alignment, bool NoPrefix) {
  Canvas->Font()->SetColor(clBtnHighlight);
  DrawText(Canvas, TRect{Rect.left + 1, Rect.top + 1, Rect.right + 1, Rect.bottom + 1}, Alignment, Text, NoPrefix);
  Canvas->Font()->SetColor(clBtnShadow);
  DrawText(Canvas, Rect, Alignment, Text, NoPrefix);
}

void SetClipRect(TCanvas* Canvas, const TRect& Rect) { Gssharedcommon::SetClipRect(Canvas, Rect); }

}  // namespace Gsshareddraw
