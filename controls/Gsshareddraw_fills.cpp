// Gradients and the fills that rewrite every pixel of a work bitmap through its scan lines.

#include "controls/GssharedcommonInternal.h"
#include "controls/Gsshareddraw.h"
#include "platform/win/Winuser.h"

namespace Gsshareddraw {

using namespace Gssharedcommon::detail;

namespace {

// One pen line per row (Vertical) or column, colour by the row's or column's fraction of the extent.
template <class ColourAt>
void LinePerStep(TCanvas* Canvas, const TRect& Rect, bool rows, ColourAt colourAt) {
  const int from = rows ? Rect.top : Rect.left, to = rows ? Rect.bottom : Rect.right;
  TPen* pen = Canvas->Pen();
  for (int i = from; i < to; ++i) {
    pen->SetColor(colourAt(i));
    if (rows) {
      Canvas->MoveTo(Rect.left, i);
      Canvas->LineTo(Rect.right, i);
    } else {
      Canvas->MoveTo(i, Rect.top);
      Canvas->LineTo(i, Rect.bottom);
    }
  }
}

// The toolbar, glass and shine fills: row colours from the two colours and a white highlight over the top rows;
// `pixel` may vary a row's colour across the width.
template <class RowColour, class Pixel>
void FillRows(TCanvas* Canvas, const TRect& Rect, RowColour rowColour, Pixel pixel) {
  const int width = Rect.right - Rect.left, height = Rect.bottom - Rect.top;
  if (width <= 0 || height <= 0) return;
  auto work = CopyCanvasArea(Canvas, Rect.left, Rect.top, width, height, pf24bit);
  for (int y = 0; y < height; ++y) {
    const TColor row = rowColour(y, height);
    Byte* p = static_cast<Byte*>(work->ScanLine(y));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = Resolve(pixel(row, x, width));
      PutColorValues24(p, static_cast<Byte>(Red(c)), static_cast<Byte>(Green(c)), static_cast<Byte>(Blue(c)));
    }
  }
  Canvas->Draw(Rect.left, Rect.top, work.get());
}

TColor BaseRow(TColor Color1, TColor Color2, int y, int height) {
  return BlendColor(Color2, Color1, RoundEven(static_cast<double>(y) / height * 255));
}

// White over the first `size` rows, fading to about half strength.
TColor Highlight(TColor base, int y, int size, int extra) {
  if (y >= size) return base;
  return BlendColor(base, clWhite, RoundEven(static_cast<double>(y) / (2 * size) * 255) + extra);
}

TColor AsIs(TColor row, int, int) { return row; }

}  // namespace

void DrawVertGradient(TCanvas* Canvas, const TRect& Rect, TColor FromColor, TColor ToColor) {
  const double height = Rect.bottom - Rect.top;
  LinePerStep(Canvas, Rect, true, [&](int y) { return BlendColor(FromColor, ToColor, (y - Rect.top) / height); });
}

void DrawHorzGradient(TCanvas* Canvas, const TRect& Rect, TColor FromColor, TColor ToColor) {
  const double width = Rect.right - Rect.left;
  LinePerStep(Canvas, Rect, false, [&](int x) { return BlendColor(FromColor, ToColor, (x - Rect.left) / width); });
}

void DrawHorzReflectGrad(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2) {
  // Mirrored about the middle: Color1 there, Color2 at both edges, every channel between the two.
  const int width = Rect.right - Rect.left;
  const int middle = Rect.left + width / 2;
  const double half = std::max(1, width / 2);
  LinePerStep(Canvas, Rect, false,
              [&](int x) { return BlendColor(Color1, Color2, std::min(1.0, std::abs(x - middle) / half)); });
}

void DrawVistaToolbar(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2) {
  FillRows(
      Canvas, Rect, [&](int y, int height) { return Highlight(BaseRow(Color1, Color2, y, height), y, height / 2, 75); },
      AsIs);
}

void DrawVertGlass(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, int GlassHeight) {
  FillRows(
      Canvas, Rect, [&](int y, int height) { return Highlight(BaseRow(Color1, Color2, y, height), y, GlassHeight, 0); },
      AsIs);
}

void DrawVertShine(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, int ShineHeight) {
  FillRows(
      Canvas, Rect, [&](int y, int height) { return Highlight(BaseRow(Color1, Color2, y, height), y, ShineHeight, 0); },
      [](TColor row, int x, int width) {
        return BlendColor(row, clWhite, Clamp255(std::abs(width / 2 - x) * 2 + 100));
      });
}

void DrawVertFade(TCanvas* Canvas, const TRect& Rect) {
  const int width = Rect.right - Rect.left, height = Rect.bottom / 2;
  if (width <= 0 || height <= 0) return;
  auto work = CopyCanvasArea(Canvas, Rect.left, Rect.top, width, height, pf24bit);
  for (int y = 0, weight = 150; y < height && weight >= 0; ++y, weight -= 7) {
    Byte* p = static_cast<Byte*>(work->ScanLine(y));
    for (int x = 0; x < width; ++x, p += 3)
      for (int i = 0; i < 3; ++i) p[i] = static_cast<Byte>((255 * weight + p[i] * (255 - weight)) >> 8);
  }
  Canvas->Draw(Rect.left, Rect.top, work.get());
}

void DrawTransparent(TControl* Control, TCanvas* Canvas) {
  TWinControl* parent = Control->Parent();
  if (!parent || !parent->HandleAllocated()) return;
  const TPoint origin = parent->ScreenToClient(Control->ClientOrigin());
  HDC dc = Canvas->Handle();
  const int saved = SaveDC(dc);
  OffsetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  POINT brush{};
  GetBrushOrgEx(dc, &brush);
  SetBrushOrgEx(dc, brush.x - origin.x, brush.y - origin.y, nullptr);
  SendMessage(parent->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessage(parent->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
}

}  // namespace Gsshareddraw
