// Raster operations and mix modes: every pixel combined by the operation's truth table.
#include <gtest/gtest.h>

#include "tests/support/gui/Pixels.h"

namespace {

struct BlitCase {
  const char* name;
  COLORREF dst;
  COLORREF src;
  COLORREF brush;
  DWORD rop;
  COLORREF expected;
};

class BlitRop : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitRop, CombinesDestinationSourceAndPattern) {
  const BlitCase& c = GetParam();
  Surface dst(8, 8, c.dst);
  Surface src(8, 8, c.src);
  HBRUSH brush = CreateSolidBrush(c.brush);
  HGDIOBJ old = SelectObject(dst.dc(), brush);
  ASSERT_TRUE(BitBlt(dst.dc(), 2, 2, 4, 4, src.dc(), 0, 0, c.rop));
  SelectObject(dst.dc(), old);
  DeleteObject(brush);
  EXPECT_EQ(dst.at(3, 3), c.expected) << c.name;
  EXPECT_EQ(dst.at(1, 1), c.dst) << c.name << ": outside the block stays";
  EXPECT_EQ(dst.at(6, 6), c.dst) << c.name << ": the block's far edge is excluded";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlitRop,
    ::testing::Values(BlitCase{"SRCCOPY", 0x123456, 0xABCDEF, 0, SRCCOPY, 0xABCDEF},
                      BlitCase{"SRCAND", 0x0F0F0F, 0x00FF33, 0, SRCAND, 0x000F03},
                      BlitCase{"SRCPAINT", 0x0F0000, 0x0000F0, 0, SRCPAINT, 0x0F00F0},
                      BlitCase{"SRCINVERT", 0xFF00FF, 0x0F0F0F, 0, SRCINVERT, 0xF00FF0},
                      BlitCase{"DSTINVERT", 0x102030, 0x999999, 0, DSTINVERT, 0xEFDFCF},
                      BlitCase{"NOTSRCCOPY", 0, 0x00FF00, 0, NOTSRCCOPY, 0xFF00FF},
                      BlitCase{"PATCOPY", 0x111111, 0x222222, 0x0000FF, PATCOPY, 0x0000FF},
                      BlitCase{"PATINVERT", 0x00FFFF, 0x222222, 0x0F0F0F, PATINVERT, 0x0FF0F0},
                      BlitCase{"MERGECOPY", 0x000000, 0x00FFFF, 0xFF00FF, MERGECOPY, 0x0000FF},
                      BlitCase{"BLACKNESS", 0x123456, 0x654321, 0, BLACKNESS, 0x000000},
                      BlitCase{"WHITENESS", 0x123456, 0x654321, 0, WHITENESS, 0xFFFFFF},
                      // "Destination where the source is clear, brush where it is set."
                      BlitCase{"DSPDxax white source", 0x112233, 0xFFFFFF, 0x00AA00, 0x00E20746, 0x00AA00},
                      BlitCase{"DSPDxax black source", 0x112233, 0x000000, 0x00AA00, 0x00E20746, 0x112233}),
    [](const ::testing::TestParamInfo<BlitCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

struct MixCase {
  int rop2;
  COLORREF dst;
  COLORREF pen;
  COLORREF expected;
};

class PenMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(PenMix, LinePixelsFollowTheMixMode) {
  const MixCase& c = GetParam();
  Surface s(10, 3, c.dst);
  HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
  HGDIOBJ old = SelectObject(s.dc(), pen);
  SetROP2(s.dc(), c.rop2);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 8, 1);
  SelectObject(s.dc(), old);
  DeleteObject(pen);
  EXPECT_EQ(s.at(4, 1), c.expected);
  EXPECT_EQ(s.at(4, 0), c.dst);
}

INSTANTIATE_TEST_SUITE_P(Table, PenMix,
                         ::testing::Values(MixCase{R2_COPYPEN, 0x808080, 0x0000FF, 0x0000FF},
                                           MixCase{R2_NOT, 0x00FF00, 0x0000FF, 0xFF00FF},
                                           MixCase{R2_XORPEN, 0x0F0F0F, 0xFF0000, 0xF00F0F},
                                           MixCase{R2_NOTXORPEN, 0x0F0F0F, 0xFF0000, 0x0FF0F0},
                                           MixCase{R2_MERGEPEN, 0x00000F, 0x0F0000, 0x0F000F},
                                           MixCase{R2_MASKPEN, 0x0F0F0F, 0x00FFFF, 0x000F0F},
                                           MixCase{R2_NOP, 0x123456, 0x0000FF, 0x123456},
                                           MixCase{R2_BLACK, 0x123456, 0x0000FF, 0x000000},
                                           MixCase{R2_WHITE, 0x123456, 0x0000FF, 0xFFFFFF}));

TEST(DragLines, InvertingPensDrawnTwiceLeaveNoTrace) {
  for (int mode : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
    Surface s(40, 40, RGB(200, 190, 180));
    HBRUSH b = CreateSolidBrush(RGB(10, 120, 30));
    RECT r{5, 5, 25, 30};
    FillRect(s.dc(), &r, b);
    DeleteObject(b);
    const std::string before = s.Snapshot();
    HPEN pen = CreatePen(PS_DOT, 1, RGB(50, 60, 70));
    SelectObject(s.dc(), pen);
    SetROP2(s.dc(), mode);
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(s.dc(), 2, 3, nullptr);
      LineTo(s.dc(), 37, 31);
      if (pass == 0) {
        EXPECT_NE(s.Snapshot(), before) << "mode " << mode << " drew something";
      }
    }
    EXPECT_EQ(s.Snapshot(), before) << "mode " << mode;
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(Lines, TheEndPixelIsLeftOutAndDotsLeaveGaps) {
  Surface s(20, 4);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 10, 1);
  EXPECT_EQ(s.at(0, 1), 0x000000u);
  EXPECT_EQ(s.at(9, 1), 0x000000u);
  EXPECT_EQ(s.at(10, 1), 0xFFFFFFu) << "GDI does not draw a line's last pixel";
  POINT pos;
  GetCurrentPositionEx(s.dc(), &pos);
  EXPECT_EQ(pos.x, 10);

  HPEN dot = CreatePen(PS_DOT, 1, 0);
  SelectObject(s.dc(), dot);
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 3, nullptr);
  LineTo(s.dc(), 20, 3);
  const int inked = 20 - s.CountNot(0x000000, 0, 3, 20, 4);
  EXPECT_GT(inked, 4);
  EXPECT_LT(inked, 16) << "a dotted pen leaves gaps";
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

TEST(Shapes, RectangleFramesWithThePenAndFillsWithTheBrush) {
  Surface s(20, 20);
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(s.dc(), b);
  Rectangle(s.dc(), 2, 2, 12, 10);
  EXPECT_EQ(s.at(2, 2), 0x000000u);
  EXPECT_EQ(s.at(11, 9), 0x000000u) << "the frame's right and bottom are the last pixels inside";
  EXPECT_EQ(s.at(12, 9), 0xFFFFFFu);
  EXPECT_EQ(s.at(5, 5), RGB(0, 0, 255));
  SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(Shapes, PolygonFillModesDifferInTheOverlap) {
  // A five-pointed star: its centre is inside twice, so only the winding rule fills it.
  const POINT star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
  for (int mode : {ALTERNATE, WINDING}) {
    Surface s(100, 100);
    SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(s.dc(), GetStockObject(NULL_PEN));
    SetPolyFillMode(s.dc(), mode);
    ASSERT_TRUE(Polygon(s.dc(), star, 5));
    EXPECT_EQ(s.at(50, 20), 0x000000u) << "a point of the star is filled";
    EXPECT_EQ(s.at(50, 55), mode == WINDING ? 0x000000u : 0xFFFFFFu);
  }
}

TEST(Blits, MonochromeAndColourConvertThroughTheContextColours) {
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  SetPixel(monoDc, 0, 0, RGB(255, 255, 255));  // bit set
  SetPixel(monoDc, 1, 0, RGB(0, 0, 0));        // bit clear
  Surface colour(4, 1, RGB(9, 9, 9));
  SetTextColor(colour.dc(), RGB(200, 0, 0));
  SetBkColor(colour.dc(), RGB(0, 0, 200));
  BitBlt(colour.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.at(0, 0), RGB(0, 0, 200)) << "set bits take the background colour";
  EXPECT_EQ(colour.at(1, 0), RGB(200, 0, 0)) << "clear bits take the text colour";

  // Colour to monochrome: the source's background colour becomes white, everything else black.
  colour.Fill(RGB(1, 2, 3));
  SetPixel(colour.dc(), 3, 0, RGB(50, 50, 50));
  SetBkColor(colour.dc(), RGB(1, 2, 3));
  BitBlt(monoDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 3, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(Blits, StretchAndMaskBlt) {
  Surface src(2, 2, RGB(255, 0, 0));
  SetPixel(src.dc(), 1, 1, RGB(0, 255, 0));
  Surface dst(8, 8, RGB(0, 0, 0));
  StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(6, 6), RGB(0, 255, 0)) << "each source pixel covers a 4 × 4 block";
  EXPECT_EQ(dst.at(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(dst.at(4, 4), RGB(0, 255, 0));

  // MaskBlt: where the mask is set the foreground operation (copy), elsewhere the background one (keep).
  HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC maskDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(maskDc, mask);
  PatBlt(maskDc, 0, 0, 8, 8, BLACKNESS);
  PatBlt(maskDc, 0, 0, 4, 8, WHITENESS);
  SelectObject(maskDc, old);
  DeleteDC(maskDc);
  Surface paint(8, 8, RGB(0, 0, 255));
  Surface target(8, 8, RGB(10, 10, 10));
  ASSERT_TRUE(MaskBlt(target.dc(), 0, 0, 8, 8, paint.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(target.at(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(target.at(6, 1), RGB(10, 10, 10));
  DeleteObject(mask);
}

TEST(Blits, TransparentBltLeavesTheKeyColourOut) {
  Surface src(4, 4, RGB(0, 255, 0));
  SetPixel(src.dc(), 1, 1, RGB(255, 0, 0));
  Surface dst(4, 4, RGB(1, 1, 1));
  TransparentBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, RGB(0, 255, 0));
  EXPECT_EQ(dst.at(0, 0), RGB(1, 1, 1));
  EXPECT_EQ(dst.at(1, 1), RGB(255, 0, 0));
}

}  // namespace
