// The shared routines: HTML colour names, the rectangle arithmetic (TCalcProvider), bitmap copies and drawing,
// vertical and aligned text, clipping and focus marks; the other providers are in Gssharedcommon_providers.cpp
// and the HTML text renderer in Gssharedcommon_html.cpp.
#include "controls/Gssharedcommon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/Gsconsts.h"
#include "controls/GssharedcommonInternal.h"
#include "platform/rtl/SysUtils.h"

namespace Gssharedcommon {

using namespace detail;

bool IsUnicodeSupported = true;

std::unique_ptr<TBitmap> detail::CopyCanvasArea(TCanvas* Canvas, int X, int Y, int Width, int Height,
                                                TPixelFormat Format) {
  auto work = std::make_unique<TBitmap>();
  work->SetPixelFormat(Format);
  work->SetSize(Width, Height);
  BitBlt(work->Canvas()->Handle(), 0, 0, Width, Height, Canvas->Handle(), X, Y, SRCCOPY);
  return work;
}

std::unique_ptr<TBitmap> detail::CopyAs(TBitmap* Bitmap, TPixelFormat Format) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(Bitmap);
  copy->SetPixelFormat(Format);
  return copy;
}

// ---- Colour texts -----------------------------------------------------------------------------------------

String GetHTMLColorName(const String& Name) {
  const String lower = LowerCase(Name);
  for (const auto& row : Gsconsts::WebColorNames)
    if (lower == row[Gsconsts::cnColorName]) return row[Gsconsts::cnColorValue];
  return Name;
}

TColor GetColorFromHTML(const String& Text) {
  const String s = GetHTMLColorName(Text);
  // The first character is taken for the "#", whatever it is.
  const String digits = s.empty() ? String() : s.substr(1);
  if (digits.size() > 8) return clNone;
  std::uint32_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return clNone;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  // #RRGGBB reads as $00RRGGBB; the colour wants $00BBGGRR.
  value = (value & 0xFF00FF00u) | ((value >> 16) & 0xFF) | ((value & 0xFF) << 16);
  return static_cast<TColor>(value);
}

String HTMLColorToString(TColor Color) {
  const std::uint32_t c = Resolve(Color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", Red(c), Green(c), Blue(c));
  return text;
}

// ---- TCalcProvider ----------------------------------------------------------------------------------------

double TCalcProvider::GetRatio(double A, double B) {
  // A progress cell with a maximum of 0 asks this; it shows an empty bar rather than failing.
  if (B == 0) return 0;
  return A / B * 100;
}

bool TCalcProvider::IsRectInRect(const TRect& R1, const TRect& R2) {
  return !(R1.right < R2.left || R1.left > R2.right || R1.bottom < R2.top || R1.top > R2.bottom);
}

TPoint TCalcProvider::PosInRect(int Width, int Height, int Margin, const TRect& Rect, TAlignment Alignment,
                                TVerticalAlignment VerticalAlignment) {
  const TPoint centre = CenterPoint(Rect);
  TPoint p;
  switch (Alignment) {
    case taLeftJustify: p.x = Rect.left + Margin; break;
    case taRightJustify: p.x = Rect.right - Margin - Width; break;
    case taCenter: p.x = centre.x - Width / 2; break;
  }
  switch (VerticalAlignment) {
    case taAlignTop: p.y = Rect.top + Margin; break;
    case taAlignBottom: p.y = Rect.bottom - Margin - Height; break;
    case taVerticalCenter: p.y = centre.y - Height / 2; break;
  }
  return p;
}

TRect TCalcProvider::ResizeRect(const TRect& Rect, int DLeft, int DTop, int DRight, int DBottom) {
  TRect r = Rect;
  return Gsclasses::ResizeRect(r, DLeft, DTop, DRight, DBottom);
}

// ---- Free functions ---------------------------------------------------------------------------------------

void DrawBitmapFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, TColor TransparentColor) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, ResourceName);
  bitmap.SetTransparentColor(TransparentColor);
  bitmap.SetTransparent(true);
  Canvas->Draw(X, Y, &bitmap);
}

void ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap) {
  if (Bitmap->PixelFormat() != pf32bit) {
    Canvas->Draw(X, Y, Bitmap);
    return;
  }
  ComposeOverCanvas(Canvas, X, Y, Bitmap, [](const Byte* s, Byte* w) {
    const int a = s[3];
    for (int i = 0; i < 3; ++i) w[i] = static_cast<Byte>((s[i] * a + w[i] * (255 - a)) >> 8);
  });
}

void Save32BitBitmap(TBitmap* Bitmap, const String& FileName) {
  TBitmap copy;
  if (Bitmap->PixelFormat() == pf32bit) {
    copy.SetPixelFormat(pf32bit);
    copy.SetSize(Bitmap->Width(), Bitmap->Height());
    for (int y = 0; y < Bitmap->Height(); ++y)
      std::memcpy(copy.ScanLine(y), Bitmap->ScanLine(y), static_cast<size_t>(Bitmap->Width()) * 4);
  } else {
    // Four bytes per pixel would run past the rows of a narrower format.
    copy.Assign(Bitmap);
  }
  copy.SaveToFile(FileName);
}

void DrawVerticalText(TCanvas* Canvas, TRect Rect, const String& Text, bool Multiline) {
  Canvas->Brush()->SetStyle(bsClear);
  HDC dc = Canvas->Handle();
  LOGFONTA font{};
  GetObjectA(Canvas->Font()->Handle(), sizeof font, &font);
  font.lfEscapement = 900;
  font.lfOrientation = 900;
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  HFONT rotated = CreateFontIndirectA(&font);
  HGDIOBJ previous = SelectObject(dc, rotated);
  // Rotated a quarter turn counter-clockwise, a line starts at the rectangle's bottom-left and reads upwards.
  auto drawLine = [&](const String& line) {
    const RECT clip = Rect;
    ExtTextOutA(dc, Rect.left, Rect.bottom, ETO_CLIPPED, &clip, line.data(), static_cast<UINT>(line.size()), nullptr);
  };
  if (Multiline && Text.find('\r') != String::npos) {
    const int step = Canvas->TextHeight(Text);
    size_t start = 0;
    while (start <= Text.size()) {
      size_t end = Text.find('\r', start);
      if (end == String::npos) end = Text.size();
      drawLine(Text.substr(start, end - start));
      Rect.left += step;
      start = end + 1;
      if (start < Text.size() && Text[start] == '\n') ++start;
    }
  } else {
    drawLine(Text);
  }
  SelectObject(dc, previous);
  DeleteObject(rotated);
}

void DrawTextRect(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text, TBiDiMode BiDiMode) {
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXTERNALLEADING | kAlign[Alignment];
  if (BiDiMode != bdLeftToRight) format |= DT_RTLREADING;
  Canvas->Brush()->SetStyle(bsClear);
  RECT r = Rect;
  DrawTextW(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r, format);
  Canvas->Brush()->SetStyle(bsSolid);
}

void FlipPointsVert(std::vector<TPoint>& Points, const TRect& Rect) {
  const int middle = Rect.top + (Rect.bottom - Rect.top) / 2;
  for (TPoint& p : Points) p.y = 2 * middle - p.y;
}

void DrawPolyline(TCanvas* Canvas, const std::vector<TPoint>& Points, bool Flip, const TRect& Rect) {
  std::vector<TPoint> copy = Points;
  if (Flip) FlipPointsVert(copy, Rect);
  Canvas->Polyline(copy);
}

void SetClipPoly(TCanvas* Canvas, const std::vector<TPoint>& Points) {
  TGraphicsProvider::SetClipingPolygon(Canvas, Points.data(), static_cast<int>(Points.size()));
}

void SetClipRect(TCanvas* Canvas, const TRect& Rect) {
  HRGN region = CreateRectRgn(Rect.left, Rect.top, Rect.right, Rect.bottom);
  SelectClipRgn(Canvas->Handle(), region);
  DeleteObject(region);
}

void DrawFocusRect(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = Canvas->Handle();
  const COLORREF bk = SetBkColor(dc, 0x000000);
  const COLORREF text = SetTextColor(dc, 0xFFFFFF);
  const RECT r = Rect;
  ::DrawFocusRect(dc, &r);
  SetBkColor(dc, bk);
  SetTextColor(dc, text);
}

TRect NormalizeRect(const TRect& Rect) {
  TRect r = Rect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

SIZE GetTextSize(TCanvas* Canvas, const TRect& Rect, const String& Text) {
  RECT r = Rect;
  DrawTextW(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EXTERNALLEADING);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool PointOffset(const TPoint& P, const TPoint& Origin, int Distance) {
  return std::abs(P.x - Origin.x) > Distance || std::abs(P.y - Origin.y) > Distance;
}

}  // namespace Gssharedcommon
