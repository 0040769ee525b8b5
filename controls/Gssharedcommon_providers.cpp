// The provider classes: colour blends, masks, check boxes, buttons, focus marks, gradients, texts and bitmaps.

#include "controls/Gssharedcommon.h"
#include "controls/GssharedcommonInternal.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/SysUtils.h"

namespace Gssharedcommon {

using namespace detail;

// ---- TGraphicsProvider ------------------------------------------------------------------------------------

TColor TGraphicsProvider::BlendColor(TColor Color1, TColor Color2, int Weight) {
  Assert(Weight < 256, "Weight must be below 256");
  const std::uint32_t c1 = Resolve(Color1), c2 = Resolve(Color2);
  const std::uint32_t w = static_cast<std::uint32_t>(Weight), rest = 255 - w;
  // Red and blue together, green apart: no channel can overflow into the next at weights below 256.
  const std::uint32_t rb = (((c1 & 0xFF00FF) * w + (c2 & 0xFF00FF) * rest) >> 8) & 0xFF00FF;
  const std::uint32_t g = (((c1 & 0x00FF00) * w + (c2 & 0x00FF00) * rest) >> 8) & 0x00FF00;
  return static_cast<TColor>(rb | g);
}

TColor TGraphicsProvider::BlendColor(TColor Color1, TColor Color2, double Fraction) {
  const std::uint32_t c1 = Resolve(Color1), c2 = Resolve(Color2);
  auto channel = [&](int a, int b) { return RoundEven(b * Fraction + a * (1 - Fraction)); };
  return Rgb(channel(Red(c1), Red(c2)), channel(Green(c1), Green(c2)), channel(Blue(c1), Blue(c2)));
}

void TGraphicsProvider::SetClipingRect(TCanvas* Canvas, const TRect& Rect) { SetClipRect(Canvas, Rect); }

void TGraphicsProvider::SetClipingPolygon(TCanvas* Canvas, const TPoint* Points, int Count) {
  HRGN region = CreatePolygonRgn(Points, Count, WINDING);
  SelectClipRgn(Canvas->Handle(), region);
  DeleteObject(region);
}

void TGraphicsProvider::DrawButton(TCanvas* Canvas, const TRect& Rect, bool Dark) {
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(TCalcProvider::ResizeRect(Rect, 1, 1, -1, -1));
  Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->MoveTo(Rect.left, Rect.bottom - 1);
  Canvas->LineTo(Rect.left, Rect.top);
  Canvas->LineTo(Rect.right - 1, Rect.top);
  Canvas->Pen()->SetColor(Dark ? clWindowFrame : clBtnShadow);
  Canvas->LineTo(Rect.right - 1, Rect.bottom - 1);
  Canvas->LineTo(Rect.left - 1, Rect.bottom - 1);
}

void TGraphicsProvider::DrawFocused(TCanvas* Canvas, const TRect& Rect, bool Solid) {
  if (!Solid) {
    DrawFocusRect(Canvas, Rect);
    return;
  }
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clHighlight);
  Canvas->FrameRect(Rect);
}

void TGraphicsProvider::DrawBitmapFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, bool Transparent) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, ResourceName);
  if (Transparent) {
    bitmap.SetTransparentColor(bitmap.Canvas()->Pixels(0, bitmap.Height() - 1));
    bitmap.SetTransparent(true);
  }
  Canvas->Draw(X, Y, &bitmap);
}

void TGraphicsProvider::DrawImageFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName) {
  DrawBitmapFromRes(Canvas, X, Y, ResourceName, true);
}

void TGraphicsProvider::DrawCheckBox(HWND Window, TCanvas* Canvas, const TRect& Rect, TAlignment Alignment,
                                     TVerticalAlignment VerticalAlignment, bool Checked, bool Pressed, bool Hover) {
  if (Gsthemessupport::IsThemed()) {
    const TPoint p = TCalcProvider::PosInRect(13, 13, 2, Rect, Alignment, VerticalAlignment);
    int state = Checked ? 5 : 1;
    if (Hover) state = Checked ? (Pressed ? 7 : 6) : (Pressed ? 3 : 2);
    Gsthemessupport::ThemeRect(Window, Canvas->Handle(), Bounds(p.x, p.y, 13, 13), "Button", 3, state);
    return;
  }
  const TPoint p = TCalcProvider::PosInRect(11, 11, 2, Rect, Alignment, VerticalAlignment);
  const TRect box = Bounds(p.x, p.y, 11, 11);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Pressed ? clBtnFace : clWindow);
  Canvas->FillRect(box);
  Canvas->Brush()->SetColor(clBtnShadow);
  Canvas->FrameRect(box);
  if (!Checked) return;
  Canvas->Pen()->SetColor(clWindowText);
  for (int k = 0; k < 3; ++k) {
    const TPoint tick[] = {{p.x + 2, p.y + 4 + k}, {p.x + 4, p.y + 6 + k}, {p.x + 9, p.y + 1 + k}};
    Canvas->Polyline(tick, 3);
  }
}

void TGraphicsProvider::DrawGradient(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2) {
  const int height = Rect.bottom - Rect.top;
  for (int y = Rect.top; y < Rect.bottom; ++y) {
    Canvas->Pen()->SetColor(BlendColor(Color1, Color2, static_cast<double>(y - Rect.top) / height));
    Canvas->MoveTo(Rect.left, y);
    Canvas->LineTo(Rect.right, y);
  }
}

void TGraphicsProvider::DrawVertGradient(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2) {
  const int width = Rect.right - Rect.left;
  for (int x = Rect.left; x < Rect.right; ++x) {
    Canvas->Pen()->SetColor(BlendColor(Color1, Color2, static_cast<double>(x - Rect.left) / width));
    Canvas->MoveTo(x, Rect.top);
    Canvas->LineTo(x, Rect.bottom);
  }
}

void TGraphicsProvider::DrawTextRect(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text,
                                     TBiDiMode BiDiMode) {
  Gssharedcommon::DrawTextRect(Canvas, Rect, Alignment, Text, BiDiMode);
}

void TGraphicsProvider::DrawWrapedTextRect(TCanvas* Canvas, TRect Rect, TAlignment Alignment,
                                           TVerticalAlignment VerticalAlignment, bool WordWrap, const String& Text,
                                           TBiDiMode BiDiMode) {
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT format = DT_NOPREFIX | kAlign[Alignment];
  HDC dc = Canvas->Handle();
  const int length = static_cast<int>(Text.size());
  if (WordWrap) {
    format |= DT_WORDBREAK;
    RECT measured = Rect;
    DrawTextExW(dc, Text.data(), length, &measured, format | DT_CALCRECT, nullptr);
    if (VerticalAlignment == taAlignBottom)
      Rect.top = Rect.bottom - (measured.bottom - measured.top);
    else if (VerticalAlignment == taVerticalCenter)
      Rect.top += RoundEven((Rect.bottom - measured.bottom) / 2.0);
  } else {
    format |= DT_SINGLELINE;
    if (VerticalAlignment == taAlignBottom)
      format |= DT_BOTTOM;
    else if (VerticalAlignment == taVerticalCenter)
      format |= DT_VCENTER;
  }
  if (BiDiMode == bdRightToLeft) format |= DT_RTLREADING;
  Canvas->Brush()->SetStyle(bsClear);
  RECT r = Rect;
  DrawTextExW(Canvas->Handle(), Text.data(), length, &r, format, nullptr);
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- TMaskProvider ----------------------------------------------------------------------------------------

TColor TMaskProvider::MixColors(TColor Color1, TColor Color2, int Weight) {
  return TGraphicsProvider::BlendColor(Color1, Color2, Weight);
}

int TMaskProvider::GetColorLevel(TColor Color) {
  const std::uint32_t c = Resolve(Color);
  return (Blue(c) * 28 + Green(c) * 151 + Red(c) * 77) >> 8;
}

void TMaskProvider::GetRGB(TColor Color, Byte& R, Byte& G, Byte& B) {
  const std::uint32_t c = Resolve(Color);
  R = static_cast<Byte>(Red(c));
  G = static_cast<Byte>(Green(c));
  B = static_cast<Byte>(Blue(c));
}

void TMaskProvider::DrawMaskedImage(TCanvas* Canvas, int X, int Y, TBitmap* Image, TBitmap* Mask) {
  if (Image->Width() != Mask->Width() || Image->Height() != Mask->Height())
    throw Exception("Image and Mask size differ");
  // 24-bit copies: the caller's images keep their format and alpha.
  auto image = CopyAs(Image, pf24bit);
  auto mask = CopyAs(Mask, pf24bit);
  auto work = CopyCanvasArea(Canvas, X, Y, Image->Width(), Image->Height(), pf24bit);
  for (int y = 0; y < work->Height(); ++y) {
    const Byte* i = static_cast<const Byte*>(image->ScanLine(y));
    const Byte* m = static_cast<const Byte*>(mask->ScanLine(y));
    Byte* w = static_cast<Byte*>(work->ScanLine(y));
    for (int x = 0; x < work->Width(); ++x, i += 3, m += 3, w += 3) {
      const int level = (m[0] * 28 + m[1] * 151 + m[2] * 77) >> 8;
      for (int c = 0; c < 3; ++c) w[c] = static_cast<Byte>((i[c] * level + w[c] * (255 - level)) >> 8);
    }
  }
  Canvas->Draw(X, Y, work.get());
}

// ---- TDrawProvider ----------------------------------------------------------------------------------------

void TDrawProvider::ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap) {
  if (Bitmap->PixelFormat() != pf32bit) {
    Canvas->Draw(X, Y, Bitmap);
    return;
  }
  ComposeOverCanvas(Canvas, X, Y, Bitmap, [](const Byte* s, Byte* w) {
    const double a = s[3];
    for (int i = 0; i < 3; ++i)
      w[i] = static_cast<Byte>(Clamp255(RoundEven(a * s[i] / 255) + RoundEven((1 - a / 255) * w[i])));
  });
}

void TDrawProvider::DrawBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color) {
  if (Bitmap->PixelFormat() != pf32bit) {
    Canvas->Draw(X, Y, Bitmap);
    return;
  }
  ComposeOverColour(Canvas, X, Y, Bitmap, Color, [](const Byte* s, int* colour) {
    for (int i = 0; i < 3; ++i) colour[i] = s[i];
  });
}

void TDrawProvider::GrayscaleBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color) {
  if (Bitmap->PixelFormat() == pf32bit) {
    ComposeOverColour(Canvas, X, Y, Bitmap, Color,
                      [](const Byte* s, int* colour) { colour[0] = colour[1] = colour[2] = (s[0] + s[1] + s[2]) / 3; });
    return;
  }
  // Other formats: a grey 24-bit copy is drawn; the caller's bitmap keeps its format and colours.
  auto grey = CopyAs(Bitmap, pf24bit);
  for (int y = 0; y < grey->Height(); ++y) {
    Byte* p = static_cast<Byte*>(grey->ScanLine(y));
    for (int x = 0; x < grey->Width(); ++x, p += 3) p[0] = p[1] = p[2] = static_cast<Byte>((p[0] + p[1] + p[2]) / 3);
  }
  Canvas->Draw(X, Y, grey.get());
}

// ---- TDisplayProvider -------------------------------------------------------------------------------------

void TDisplayProvider::DrawFontPreview(TCanvas* Canvas, const TRect& Rect, const String& FontName) {
  Canvas->Brush()->SetColor(clHighlight);
  Canvas->Font()->SetName(FontName);
  Canvas->Font()->SetSize(8);
  Canvas->Font()->SetColor(clHighlightText);
  Canvas->TextRect(Rect, Rect.left, Rect.top, "ab");
}

}  // namespace Gssharedcommon
