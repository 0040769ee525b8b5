// Colour reduction: lookups, dither engines on tiny images worked out by hand, the octree bound, ReduceColors and
// the colour-map optimiser.
#include <gtest/gtest.h>

#include <set>

#include "gif_support.h"

namespace {

TBitmap* Grey24(int width, int height, Byte value) {
  auto* bitmap = new TBitmap;
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y) std::memset(bitmap->ScanLine(y), value, static_cast<std::size_t>(width) * 3);
  return bitmap;
}

Bytes Row(TBitmap* bitmap, int y) {
  const auto* p = static_cast<const Byte*>(bitmap->ScanLine(y));
  return Bytes(p, p + bitmap->Width());
}

TEST(GifReduce, Lookups) {
  Byte r, g, b;
  TNetscapeColorLookup web;
  EXPECT_EQ(web.Lookup(47, 48, 255, r, g, b), 11);
  EXPECT_EQ((Bytes{r, g, b}), (Bytes{0, 51, 255}));
  TMonochromeLookup mono;
  EXPECT_EQ(mono.Lookup(127, 127, 127, r, g, b), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(mono.Lookup(128, 127, 127, r, g, b), 1);
  EXPECT_EQ(g, 255);
  TGrayScaleLookup grey;
  EXPECT_EQ(grey.Lookup(255, 255, 255, r, g, b), 255);
  HPALETTE palette = WebPalette();
  TSlowColorLookup slow(palette);
  EXPECT_EQ(slow.Colors(), 216);
  EXPECT_EQ(slow.Lookup(250, 0, 0, r, g, b), 5 * 36);
  EXPECT_EQ(r, 255);
  DeleteObject(palette);
}

TEST(GifReduce, EnginesOnAGreyRow) {
  // A row of three pixels of grey 100 reduced to black and white: each engine's error diffusion, by hand.
  struct Case {
    TDitherMode mode;
    Bytes expected;
  };
  const Case cases[] = {
      {dmNearest, {0, 0, 0}}, {dmFloydSteinberg, {0, 1, 0}}, {dmStucki, {0, 0, 1}}, {dmSierra, {0, 0, 1}},
      {dmJaJuNI, {0, 0, 0}},  {dmSteveArche, {0, 0, 0}},     {dmBurkes, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::unique_ptr<TBitmap> source(Grey24(3, 1, 100));
    std::unique_ptr<TBitmap> result(ReduceColors(source.get(), rmMonochrome, c.mode, 8, nullptr));
    ASSERT_EQ(result->PixelFormat(), pf8bit);
    EXPECT_EQ(Row(result.get(), 0), c.expected);
  }
}

TEST(GifReduce, MonochromeWalksRowsBothWays) {
  // Rows alternate direction: the engine's column runs 0, 1, 2 then 2, 1, 0.
  TMonochromeLookup mono;
  TDitherEngine engine(3, &mono);
  std::vector<int> columns;
  for (int row = 0; row < 2; ++row) {
    Byte r, g, b;
    while (engine.Column >= 0 && engine.Column < 3) {
      columns.push_back(engine.Column);
      engine.Dither(0, 0, 0, r, g, b);
    }
    engine.NextLine();
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 2, 1, 0}));

  std::unique_ptr<TBitmap> source(Grey24(3, 2, 200));
  std::unique_ptr<TBitmap> result(ReduceColors(source.get(), rmMonochrome, dmNearest, 8, nullptr));
  EXPECT_EQ(Row(result.get(), 1), (Bytes{1, 1, 1}));
  TGIFImage image;
  TGIFSubImage frame(&image);
  frame.Assign(result.get());
  EXPECT_EQ(frame.ColorMap()->Count(), 256);  // the full table: two colours, then zero entries
  EXPECT_EQ(frame.ColorMap()->GetColor(1), clWhite);
  EXPECT_EQ(frame.ColorMap()->GetColor(2), clBlack);
}

TEST(GifReduce, DitheredRenderingUsesTheWebPalette) {
  // goDither without goAutoDither: the frame renders against the web palette.
  TGIFImage image;
  image.SetDrawOptions(TGIFDrawOptions{goDither});
  const TGIFColor colors[2] = {{10, 200, 90}, {255, 255, 255}};
  image.ColorMap()->ImportColorMap(colors, 2);
  auto* frame = new TGIFSubImage(&image);
  frame->DoSetBounds(0, 0, 4, 1);
  image.Add(frame);
  TBitmap* rendering = frame->GetBitmap();
  ASSERT_NE(rendering, nullptr);
  // (10, 200, 90) lies between web colours: (0, 153, 51) first, its error spread to the pixels after it.
  const TColor first = rendering->Canvas()->Pixels(0, 0);
  EXPECT_EQ(first, RGB(0, 153, 51));
  for (int x = 0; x < 4; ++x) {
    const auto c = static_cast<std::uint32_t>(rendering->Canvas()->Pixels(x, 0));
    for (int shift : {0, 8, 16}) EXPECT_EQ(((c >> shift) & 0xFF) % 51, 0u) << x;
  }
}

TEST(GifReduce, QuantizerKeepsItsBound) {
  TColorQuantizer quantizer(16, 8);
  for (int i = 0; i < 1000; ++i)
    quantizer.AddColor(static_cast<Byte>(i * 7), static_cast<Byte>(i * 13), static_cast<Byte>(i));
  EXPECT_LE(quantizer.LeafCount(), 16);
  EXPECT_LE(quantizer.ColorTable().size(), 16u);

  std::unique_ptr<TBitmap> source(Grey24(40, 25, 0));
  for (int y = 0; y < 25; ++y) {
    auto* row = static_cast<Byte*>(source->ScanLine(y));
    for (int x = 0; x < 40; ++x) {
      const int i = y * 40 + x;
      row[3 * x] = static_cast<Byte>(i);
      row[3 * x + 1] = static_cast<Byte>(i >> 8);
      row[3 * x + 2] = static_cast<Byte>(i * 3);
    }
  }
  std::unique_ptr<TBitmap> result(ReduceColors(source.get(), rmQuantize, dmNearest, 4, nullptr));
  std::set<Byte> used;
  for (int y = 0; y < 25; ++y)
    for (Byte p : Row(result.get(), y)) used.insert(p);
  EXPECT_LE(used.size(), 16u);
  EXPECT_THROW(CreateOptimizedPaletteFromManyBitmaps(nullptr, 16, 8, false), GIFException);
}

TEST(GifReduce, OptimizerMergesOneColourHeldTwice) {
  TGIFImage image;
  const TGIFColor first[2] = {{255, 0, 0}, {0, 255, 0}};
  const TGIFColor second[2] = {{0, 0, 255}, {255, 0, 0}};
  for (const TGIFColor* colors : {first, second}) {
    auto* frame = new TGIFSubImage(&image);
    frame->ColorMap()->ImportColorMap(colors, 2);
    frame->DoSetBounds(0, 0, 2, 1);
    frame->Data()[0] = colors == first ? 0 : 1;  // red in both
    frame->Data()[1] = colors == first ? 1 : 0;
    image.Add(frame);
  }
  image.OptimizeColorMap();
  ASSERT_EQ(image.ColorMap()->Count(), 3);
  TGIFSubImage* a = image.Images()->GetImage(0);
  TGIFSubImage* b = image.Images()->GetImage(1);
  EXPECT_EQ(a->ColorMap()->Count(), 0);
  EXPECT_EQ(a->GetPixel(0, 0), b->GetPixel(0, 0));
  EXPECT_EQ(image.ColorMap()->GetColor(a->GetPixel(0, 0)), clRed);
  EXPECT_EQ(image.ColorMap()->GetColor(a->GetPixel(1, 0)), clLime);
  EXPECT_EQ(image.ColorMap()->GetColor(b->GetPixel(1, 0)), clBlue);

  // A transparent frame keeps black for transparency at the end of the map.
  auto* gce = new TGIFGraphicControlExtension(b);
  b->Extensions()->Add(gce);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(b->GetPixel(1, 0));
  image.OptimizeColorMap();
  EXPECT_EQ(image.ColorMap()->Count(), 3);
  EXPECT_EQ(gce->TransparentColorIndex(), 2);
  EXPECT_EQ(image.ColorMap()->GetColor(2), clBlack);
}

}  // namespace
