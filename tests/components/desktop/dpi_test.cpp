// The high-DPI fixes at the resolutions a desktop uses: image-list cells and pictures, button glyphs and colour
// boxes, read back pixel by pixel.
#include <gtest/gtest.h>

#include <memory>

#include "components/ButtonsNew.h"
#include "components/HighDpiFixes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/gui/FormTest.h"

namespace {

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00, Yellow = 0x00FFFF;

// 16 × 16 (times `images` wide): left half red, right half blue, the top-left pixel green, the bottom-right
// one yellow.
std::unique_ptr<TBitmap> Picture(int images = 1) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(16 * images, 16);
  for (int i = 0; i < images; ++i)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const TColor c = x == 0 && y == 0 ? Green : x == 15 && y == 15 ? Yellow : x < 8 ? Red : Blue;
        b->Canvas()->SetPixels(16 * i + x, y, c);
      }
  return b;
}

class DpiTest : public FormTest {
 protected:
  void TearDown() override {
    Screen->SetPixelsPerInch(96);
    FormTest::TearDown();
  }
};

TEST_F(DpiTest, ImageListCellsAndPictures) {
  struct Probe {
    int x, y;
    TColor colour;
  };
  const struct {
    int dpi, size;
    std::vector<Probe> probes;
  } cases[] = {
      {72, 12, {{0, 0, Red}, {11, 11, Blue}}},  // cut around the centre: cell (0, 0) is picture (2, 2)
      {96, 16, {{0, 0, Green}, {15, 15, Yellow}}},
      {120, 20, {{2, 2, Green}, {17, 17, Yellow}, {9, 10, Red}, {10, 10, Blue}}},
      {144, 24, {{4, 4, Green}, {19, 19, Yellow}}},
      {192, 32, {{0, 0, Green}, {1, 1, Green}, {30, 30, Yellow}, {31, 31, Yellow}, {15, 16, Red}, {16, 16, Blue}}},
  };
  for (const auto& c : cases) {
    Screen->SetPixelsPerInch(c.dpi);
    TImageList list(nullptr);
    list.SetMasked(false);
    list.Add(Picture().get(), nullptr);
    list.Add(Picture().get(), nullptr);
    ResizeImageListImagesforHighDPI(&list);
    EXPECT_EQ(list.Width(), c.size) << c.dpi;
    EXPECT_EQ(list.Height(), c.size) << c.dpi;
    ASSERT_EQ(list.Count(), 2) << c.dpi;
    TBitmap cell;
    list.GetBitmap(1, &cell);
    for (const Probe& p : c.probes)
      EXPECT_EQ(cell.Canvas()->Pixels(p.x, p.y), p.colour) << c.dpi << " dpi at " << p.x << "," << p.y;
  }
}

TEST_F(DpiTest, GlyphsAndColourBoxesOnlyAboveOneHalf) {
  const struct {
    int dpi;
    int speedWidth, bitWidth, bitHeight, boxHeight;
  } cases[] = {
      {72, 16, 32, 16, 22}, {96, 16, 32, 16, 22}, {120, 16, 32, 16, 22}, {144, 16, 32, 16, 22}, {192, 32, 64, 32, 44},
  };
  for (const auto& c : cases) {
    auto* panel = Add<TPanel>(TRect{0, 0, 300, 200});
    auto* speed = new TSpeedButton(form);
    speed->SetParent(panel);  // a grandchild: the walk goes down the tree
    speed->SetGlyph(Picture().get());
    auto* bit = Add<TBitBtn>(TRect{0, 0, 80, 30});
    bit->SetGlyph(Picture(2).get());
    auto* empty = Add<TSpeedButton>(TRect{0, 0, 23, 22});
    auto* own = Add<TBitBtnNew>(TRect{0, 0, 80, 30});
    own->SetGlyph(Picture().get());
    auto* box = Add<TColorBox>(TRect{0, 50, 100, 72});
    const int itemHeight = box->ItemHeight();
    Screen->SetPixelsPerInch(c.dpi);
    ResizeControlsforHighDPI(form);
    EXPECT_EQ(speed->Glyph()->Width(), c.speedWidth) << c.dpi;
    EXPECT_EQ(speed->Glyph()->Height(), c.speedWidth) << c.dpi;
    EXPECT_EQ(bit->Glyph()->Width(), c.bitWidth) << c.dpi;
    EXPECT_EQ(bit->Glyph()->Height(), c.bitHeight) << c.dpi;
    EXPECT_EQ(bit->NumGlyphs(), 2);
    EXPECT_TRUE(empty->Glyph()->Empty()) << "an empty glyph stays empty";
    EXPECT_EQ(own->GetGlyph()->Width(), 16) << "the program's own button keeps its glyph";
    EXPECT_EQ(box->Height(), c.boxHeight) << c.dpi;
    EXPECT_EQ(box->ItemHeight(), c.dpi == 192 ? 2 * itemHeight : itemHeight);
    if (c.dpi == 192) {
      // Stretched, not cut: the corners of the strip's second image are at the new corners.
      EXPECT_EQ(bit->Glyph()->Canvas()->Pixels(32, 0), Green);
      EXPECT_EQ(bit->Glyph()->Canvas()->Pixels(63, 31), Yellow);
    }
    Screen->SetPixelsPerInch(96);
    delete panel;
    delete bit;
    delete empty;
    delete own;
    delete box;
  }
}

}  // namespace
