#pragma once
// Converting between device-independent bitmap rows (1, 4, 8, 16, 24 or 32 bits per pixel, DWORD-aligned,
// bottom-up or top-down) and 32-bit images. Shared by the bitmap objects, the DIB functions and BMP files.

#include <QImage>

#include <cstddef>
#include <vector>

#include "platform/win/Gdi.h"

namespace platform_detail::gdi {

// The most pixels one image file may decode to, all its images together (256 MiB as 32-bit pixels): a small
// file can otherwise ask for any amount (an icon's entries may all point at one large image).
constexpr std::size_t kMaxDecodedPixels = std::size_t{1} << 26;

// Bytes of one row of `width` pixels at `bpp` bits, padded to 32 bits. 0 when the size does not fit.
std::size_t DibStride(int width, int bpp);

// Bit masks of a 16- or 32-bit DIB; BI_RGB means 5-5-5 for 16 bits and 8-8-8 for 32.
struct DibMasks {
  DWORD red = 0;
  DWORD green = 0;
  DWORD blue = 0;
  DWORD alpha = 0;
};
DibMasks DefaultMasks(int bpp);

// The layout of a DIB's pixel block.
struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  int bpp = 0;
  bool topDown = false;
  DibMasks masks;
  bool useAlpha = false;  // 32-bit BI_RGB: keep the fourth byte as alpha
};

// Decodes `rows` rows starting at image row `firstRow` (counted from the top) into `dst`, which must be
// ARGB32 of the layout's size. `pixels` holds the rows in the layout's order. Indexes beyond the table
// give black.
void DecodeDib(const DibLayout& layout, const unsigned char* pixels, const std::vector<RGBQUAD>& table, QImage& dst,
               int firstRow = 0, int rows = -1);

// Encodes `src` (ARGB32) into `pixels` (DibStride × height bytes) in the layout's order; colours of
// indexed formats are matched to the nearest table entry.
void EncodeDib(const DibLayout& layout, const QImage& src, const std::vector<RGBQUAD>& table, unsigned char* pixels,
               int firstRow = 0, int rows = -1);

// The default colour tables: black and white; the 16 VGA colours; the 256-colour halftone palette.
std::vector<RGBQUAD> DefaultTable(int bpp);
int NearestIndex(const std::vector<RGBQUAD>& table, QRgb c);

// Keeps every pixel of `img` inside `r` to a colour the depth can hold (nearest table colour for 1, 4 and
// 8 bits, 5 bits per channel for 16); alpha becomes opaque except at 32 bits.
void Quantize(QImage& img, const QRect& r, int bpp, const std::vector<RGBQUAD>& table);

}  // namespace platform_detail::gdi
