// Drawing helpers: blends, gradient, glass and fade rows, the colour table themed and classic, pixel cursors,
// greyscale per pixel format, bitmaps cut to a rectangle and a parent's background painted into a canvas.

#include "controls/Gsshareddraw.h"
#include "controls_support.h"
#include "platform/rtl/SysUtils.h"

using namespace controls_test;
using namespace Gsshareddraw;

namespace {

TEST(Colours, BlendsAndLighten) {
  EXPECT_EQ(BlendColor(clWhite, clBlack, 255), 0xFEFEFE);
  EXPECT_THROW(BlendColor(clWhite, clBlack, 256), EAssertionFailed);
  EXPECT_EQ(BlendColor(static_cast<TColor>(0x102030), clWhite, 0.0), 0x102030);
  EXPECT_EQ(BlendColor(static_cast<TColor>(0x102030), clWhite, 1.0), clWhite);
  EXPECT_EQ(BlendColor(clHighlight, clBlack, 255), BlendColor(ColorToRGB(clHighlight), clBlack, 255))
      << "system colours resolved first";
  EXPECT_EQ(Lighten(static_cast<TColor>(0x10F080), 20), 0x24FF94);
  EXPECT_EQ(Lighten(static_cast<TColor>(0x10F080), -20), 0x00DC6C);
}

TEST(Colours, ElementTableThemedAndClassic) {
  {
    ThemesOn themed(true);
    EXPECT_EQ(GetColor(ceToolBtnDFromColor), 0x4E91FE);
    EXPECT_EQ(GetColor(ceMenuHighlight), 0xC2EEFF);
    EXPECT_EQ(GetColor(ceToolbarToColor), BlendColor(clHighlight, clInactiveCaptionText, 132));
  }
  ThemesOn classic(false);
  EXPECT_EQ(GetColor(ceToolBtnDFromColor), 0xB291FE);
  EXPECT_EQ(GetColor(ceMenuHighlight), BlendColor(clHighlight, clWindow, 80));
  EXPECT_EQ(GetColor(ceWhidbeyTabBorder), clGrayText);
  EXPECT_EQ(GetColor(ceToolBtnBorder), clHotLight);
  EXPECT_EQ(GetColor(static_cast<TColorElement>(13)), clNone);
}

TEST(PixelCursors, ReadWriteAndAdvance) {
  Byte pixels[7] = {1, 2, 3, 4, 5, 6, 7};
  Byte* cursor = pixels;
  Byte r, g, b, a;
  SetColorValues32(cursor, r, g, b, a);
  EXPECT_EQ(cursor, pixels + 4);
  EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{3, 2, 1, 4}));
  SetColorValues24(cursor, r, g, b);
  EXPECT_EQ(cursor, pixels + 7);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{7, 6, 5}));
  cursor = pixels;
  PutColorValues32(cursor, 10, 20, 30);
  EXPECT_EQ((std::array<int, 4>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::array<int, 4>{30, 20, 10, 4}))
      << "alpha kept";
  cursor = pixels;
  GrayscaleValues32(cursor);
  EXPECT_EQ(pixels[0], 20);
  EXPECT_EQ(pixels[3], 4);
  GrayscaleValues24(cursor);
  EXPECT_EQ(cursor, pixels + 7);
  EXPECT_EQ(pixels[4], 6);
}

TEST(Fills, GradientRowsAndColumns) {
  auto b = MakeBitmap(10, 10, clRed);
  DrawVertGradient(b->Canvas(), Rect(0, 0, 10, 0), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 0, 0), clRed) << "height 0 draws nothing";
  DrawVertGradient(b->Canvas(), Rect(0, 0, 10, 1), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 3, 0), clBlack) << "height 1: one row of the first colour";
  EXPECT_EQ(PixelOf(*b, 3, 1), clRed);
  DrawVertGradient(b->Canvas(), Rect(0, 0, 10, 4), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 9, 3), BlendColor(clBlack, clWhite, 0.75)) << "the last row short of the second colour";
  DrawHorzGradient(b->Canvas(), Rect(0, 5, 10, 10), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 0, 7), clBlack);
  EXPECT_EQ(PixelOf(*b, 5, 9), 0x808080);
  DrawHorzReflectGrad(b->Canvas(), Rect(0, 0, 10, 5), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 5, 2), clBlack) << "the first colour in the middle";
  EXPECT_EQ(PixelOf(*b, 0, 2), clWhite) << "the second at the edges, nothing beyond";
  EXPECT_EQ(PixelOf(*b, 3, 2), PixelOf(*b, 7, 2)) << "mirrored";
}

TEST(Fills, GlassShineAndToolbarRows) {
  auto b = MakeBitmap(200, 22, clRed);
  const TColor top = 0x808080, bottom = 0x404040;
  DrawVertGlass(b->Canvas(), Rect(0, 0, 200, 22), top, bottom, 8);
  EXPECT_EQ(PixelOf(*b, 50, 0), 0xFEFEFE) << "whitest at the top";
  const int lum4 = PixelOf(*b, 50, 4) & 0xFF, lum7 = PixelOf(*b, 50, 7) & 0xFF;
  EXPECT_GT(lum4, lum7) << "the highlight fades";
  EXPECT_EQ(PixelOf(*b, 50, 8), BlendColor(bottom, top, 93)) << "below the highlight: the base row";
  EXPECT_EQ(PixelOf(*b, 0, 12), PixelOf(*b, 199, 12));
  DrawVertShine(b->Canvas(), Rect(0, 0, 200, 22), top, bottom, 8);
  EXPECT_GT(PixelOf(*b, 100, 15) & 0xFF, PixelOf(*b, 20, 15) & 0xFF) << "palest in the middle column";
  DrawVistaToolbar(b->Canvas(), Rect(0, 0, 200, 22), top, bottom);
  EXPECT_EQ(PixelOf(*b, 5, 0), BlendColor(BlendColor(bottom, top, 0), clWhite, 75));
  EXPECT_EQ(PixelOf(*b, 5, 11), BlendColor(bottom, top, 128)) << "the highlight covers the upper half";
  auto empty = MakeBitmap(4, 4, clRed);
  DrawVertGlass(empty->Canvas(), Rect(0, 0, 4, 0), top, bottom, 2);
  EXPECT_EQ(PixelOf(*empty, 0, 0), clRed);
}

TEST(Fills, FadeWhitensTheTop22Rows) {
  auto b = MakeBitmap(10, 100, clBlack);
  DrawVertFade(b->Canvas(), Rect(0, 0, 10, 100));
  EXPECT_EQ(PixelOf(*b, 4, 0), 0x959595) << "255 × 150 div 256";
  EXPECT_EQ(PixelOf(*b, 4, 21), 0x020202) << "weight 3";
  EXPECT_EQ(PixelOf(*b, 4, 22), clBlack);
  EXPECT_GT(PixelOf(*b, 4, 10) & 0xFF, PixelOf(*b, 4, 11) & 0xFF);
}

TEST(Bitmaps, GreyscalePerFormat) {
  auto b24 = MakeBitmap(2, 1, clRed, pf24bit);
  GrayscaleBitmap(b24.get());
  EXPECT_EQ(PixelOf(*b24, 0, 0), 0x555555);
  auto b32 = MakeBitmap(2, 1, clRed, pf32bit);
  static_cast<Byte*>(b32->ScanLine(0))[3] = 77;
  GrayscaleBitmap(b32.get());
  EXPECT_EQ(PixelOf(*b32, 1, 0), 0x555555);
  EXPECT_EQ(static_cast<Byte*>(b32->ScanLine(0))[3], 77) << "alpha untouched";
  auto b8 = MakeBitmap(2, 1, clRed, pf8bit);
  GrayscaleBitmap(b8.get());
  EXPECT_EQ(PixelOf(*b8, 0, 0), clRed) << "8-bit bitmaps are left alone";

  // A 4-bit glyph: a black square on a white (transparent, bottom-left) ground, embossed.
  auto b4 = MakeBitmap(8, 8, clWhite, pf4bit);
  b4->Canvas()->Brush()->SetColor(clBlack);
  b4->Canvas()->FillRect(Rect(2, 2, 5, 5));
  GrayscaleBitmap(b4.get());
  // 16 colours hold the system colours only approximately.
  auto inFourBits = [](TColor c) { return PixelOf(*MakeBitmap(1, 1, c, pf4bit), 0, 0); };
  EXPECT_EQ(b4->PixelFormat(), pf4bit);
  EXPECT_EQ(PixelOf(*b4, 0, 7), inFourBits(clBtnFace)) << "the ground becomes the face";
  EXPECT_EQ(PixelOf(*b4, 6, 6), inFourBits(clBtnFace));
  EXPECT_EQ(PixelOf(*b4, 2, 2), inFourBits(clBtnShadow)) << "the glyph in shadow";
  EXPECT_EQ(PixelOf(*b4, 5, 5), inFourBits(clBtnHighlight)) << "its highlight one pixel right and down";
}

// The embossed form in a format that holds the system colours exactly.
TEST(Bitmaps, EmbossIn24Bits) {
  auto b = MakeBitmap(8, 8, clFuchsia, pf24bit);
  b->Canvas()->Brush()->SetColor(clNavy);
  b->Canvas()->FillRect(Rect(2, 2, 5, 5));
  GrayscaleSimpleBitmap(b.get());
  EXPECT_EQ(b->PixelFormat(), pf24bit);
  EXPECT_EQ(PixelOf(*b, 0, 7), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(*b, 6, 6), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(*b, 6, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(*b, 2, 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(*b, 5, 5), ColorToRGB(clBtnHighlight));
}

TEST(Bitmaps, BitmapInRectCutsAndBlends) {
  auto glyph = MakeBitmap(6, 6, clRed, pf24bit);
  auto canvas = MakeBitmap(10, 10, clWhite);
  BitmapInRect(canvas->Canvas(), Rect(1, 1, 4, 4), glyph.get());
  EXPECT_EQ(PixelOf(*canvas, 3, 3), clRed);
  EXPECT_EQ(PixelOf(*canvas, 4, 4), clWhite) << "cut to the rectangle";
  auto alpha = MakeBitmap(6, 6, clBlue, pf32bit);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) static_cast<Byte*>(alpha->ScanLine(y))[x * 4 + 3] = 0;
  BitmapInRect(canvas->Canvas(), Rect(5, 5, 10, 10), alpha.get());
  EXPECT_EQ(PixelOf(*canvas, 6, 6), 0xFEFEFE) << "a transparent pixel keeps the canvas (integer blend)";
}

TEST(Text, DisabledTextIsEmbossed) {
  auto b = MakeBitmap(120, 30, clRed);
  b->Canvas()->Font()->SetName("Liberation Sans");
  b->Canvas()->Font()->SetHeight(-16);
  DrawDisabledText(b->Canvas(), Rect(0, 0, 120, 30), "IIII", taLeftJustify, true);
  int highlight = 0, shadow = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      highlight += PixelOf(*b, x, y) == ColorToRGB(clBtnHighlight);
      shadow += PixelOf(*b, x, y) == ColorToRGB(clBtnShadow);
    }
  EXPECT_GT(highlight, 0);
  EXPECT_GT(shadow, 0);
  EXPECT_EQ(b->Canvas()->Brush()->Style(), bsSolid);
}

// A control whose own paint shows red left of x = 50 and blue from there on.
class TwoTone : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, 50, Height()));
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(50, 0, Width(), Height()));
  }
};

class Transparent : public FormTest {};

TEST_F(Transparent, TheParentPaintsItsBackgroundAtTheControlsOffset) {
  auto* parent = new TwoTone(form);
  parent->SetBounds(0, 0, 200, 100);
  parent->SetParent(form);
  auto* child = new TPaintCounter(form);
  child->SetBounds(40, 10, 30, 30);
  child->SetParent(parent);
  Pump();
  auto b = MakeBitmap(30, 30, clWhite);
  DrawTransparent(child, b->Canvas());
  EXPECT_EQ(PixelOf(*b, 0, 0), clRed);
  EXPECT_EQ(PixelOf(*b, 9, 20), clRed);
  EXPECT_EQ(PixelOf(*b, 10, 20), clBlue) << "the parent's x = 50";
  EXPECT_EQ(PixelOf(*b, 29, 29), clBlue);

  auto orphan = std::make_unique<TPaintCounter>(nullptr);
  auto untouched = MakeBitmap(4, 4, clWhite);
  DrawTransparent(orphan.get(), untouched->Canvas());
  EXPECT_EQ(PixelOf(*untouched, 0, 0), clWhite) << "no parent: nothing";
}

}  // namespace
