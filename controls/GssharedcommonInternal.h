#pragma once
// Pixel work shared by the shared-common and drawing units: channels of resolved colours, scan-line cursors and
// copies of canvas areas.

#include <cmath>
#include <memory>

#include "platform/vcl/Graphics.h"

namespace Gssharedcommon::detail {

inline std::uint32_t Resolve(TColor c) { return static_cast<std::uint32_t>(ColorToRGB(c)) & 0xFFFFFF; }
inline int Red(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// Nearest integer, halves to even (the default rounding mode).
inline int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The canvas area at (X, Y) of the given size as a bitmap of the given format.
std::unique_ptr<TBitmap> CopyCanvasArea(TCanvas* Canvas, int X, int Y, int Width, int Height, TPixelFormat Format);
// A copy of Bitmap in the given format; the original stays as it is.
std::unique_ptr<TBitmap> CopyAs(TBitmap* Bitmap, TPixelFormat Format);

// Per pixel of a 32-bit source over a 24-bit work bitmap of the same size: work := Mix(source BGRA, work BGR).
template <class Mix>
void Compose32(TBitmap* Source, TBitmap* Work, Mix mix) {
  for (int y = 0; y < Work->Height(); ++y) {
    const Byte* s = static_cast<const Byte*>(Source->ScanLine(y));
    Byte* w = static_cast<Byte*>(Work->ScanLine(y));
    for (int x = 0; x < Work->Width(); ++x, s += 4, w += 3) mix(s, w);
  }
}

// A 32-bit bitmap composed over what the canvas shows at (X, Y), pixel by pixel with `mix`, then drawn there.
template <class Mix>
void ComposeOverCanvas(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, Mix mix) {
  auto work = CopyCanvasArea(Canvas, X, Y, Bitmap->Width(), Bitmap->Height(), pf24bit);
  Compose32(Bitmap, work.get(), mix);
  Canvas->Draw(X, Y, work.get());
}

// A 32-bit bitmap composed over the solid Color, its colour taken through `colourOf` (BGRA in, BGR out).
template <class ColourOf>
void ComposeOverColour(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color, ColourOf colourOf) {
  const std::uint32_t c = Resolve(Color);
  const int back[3] = {Blue(c), Green(c), Red(c)};
  auto work = std::make_unique<TBitmap>();
  work->SetPixelFormat(pf24bit);
  work->SetSize(Bitmap->Width(), Bitmap->Height());
  Compose32(Bitmap, work.get(), [&](const Byte* s, Byte* w) {
    int source[3];
    colourOf(s, source);
    const int a = s[3];
    for (int i = 0; i < 3; ++i) w[i] = static_cast<Byte>((source[i] * a + back[i] * (255 - a)) >> 8);
  });
  Canvas->Draw(X, Y, work.get());
}

}  // namespace Gssharedcommon::detail
