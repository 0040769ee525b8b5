// Device-independent bitmaps, DIB sections and palettes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/gui/Pixels.h"

namespace {

TEST(Dibs, GetDIBitsStoresRowsBottomUpUnlessTheHeightIsNegative) {
  Surface s(3, 2, RGB(0, 0, 0));
  SetPixel(s.dc(), 0, 0, RGB(10, 20, 30));  // top-left
  struct {
    BITMAPINFOHEADER h;
  } info;
  info.h.biWidth = 3;
  info.h.biHeight = 2;
  info.h.biBitCount = 24;
  std::vector<BYTE> bits(2 * 12);
  ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(bits[12 + 0], 30) << "the top row comes last, blue first";
  EXPECT_EQ(bits[12 + 2], 10);
  info.h.biHeight = -2;
  GetDIBits(s.dc(), s.bitmap(), 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  EXPECT_EQ(bits[0], 30) << "top-down: the top row first";
}

TEST(Dibs, EightBitRoundTripThroughSetDIBitsKeepsTheColourTable) {
  std::vector<BYTE> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
  info->bmiHeader = BITMAPINFOHEADER{};
  info->bmiHeader.biWidth = 4;
  info->bmiHeader.biHeight = 2;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biClrUsed = 2;
  info->bmiColors[0] = RGBQUAD{0, 0, 255, 0};        // red
  (&info->bmiColors[0])[1] = RGBQUAD{255, 0, 0, 0};  // blue
  const BYTE pixels[8] = {0, 1, 0, 1, 1, 1, 1, 1};   // bottom row first
  HBITMAP b = CreateBitmap(4, 2, 1, 32, nullptr);
  ASSERT_EQ(SetDIBits(nullptr, b, 0, 2, pixels, info, DIB_RGB_COLORS), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
}

TEST(Dibs, WritesIntoADibSectionShowWhenDrawn) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  auto* px = static_cast<DWORD*>(bits);
  px[0] = 0x00FF0000;  // bottom-left, red
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(0, 0, 255));
  GdiFlush();
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x0000FFu) << "drawing shows in the bits after a flush";
  DIBSECTION ds;
  ASSERT_EQ(GetObject(section, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  info.bmiHeader.biWidth = -5;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << "bad sizes are refused";
}

TEST(Palettes, KeepTheirEntriesAndMatchNearestColours) {
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  PALETTEENTRY* e = lp->palPalEntry;
  e[0] = PALETTEENTRY{0, 0, 0, 0};
  e[1] = PALETTEENTRY{255, 0, 0, 0};
  e[2] = PALETTEENTRY{0, 0, 250, PC_NOCOLLAPSE};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  WORD count = 0;
  GetObject(pal, sizeof(count), &count);
  EXPECT_EQ(count, 3);
  PALETTEENTRY out[3];
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, out), 2u);
  EXPECT_EQ(out[1].peBlue, 250);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(200, 30, 30)), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(0, 10, 255)), 2u);
  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(SelectPalette(dc, old, FALSE), pal);
  DeleteDC(dc);
  DeleteObject(pal);
  HPALETTE half = CreateHalftonePalette(nullptr);
  EXPECT_EQ(GetPaletteEntries(half, 0, 0, nullptr), 256u);
  DeleteObject(half);
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
}

}  // namespace
