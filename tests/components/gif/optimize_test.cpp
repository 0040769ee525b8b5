// Optimize: merging unchanged pixels into transparency, cropping, cleaning up extensions, and the reduction check.
#include <gtest/gtest.h>

#include "gif_support.h"

namespace {

// Two 4 x 4 frames on a 2-colour global map; frame 2 repeats frame 1 except where `changed` says.
std::unique_ptr<TGIFImage> TwoFrames(bool firstTransparent, const std::vector<TPoint>& changed) {
  auto image = std::make_unique<TGIFImage>();
  const TGIFColor colors[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  image->ColorMap()->ImportColorMap(colors, 4);
  for (int f = 0; f < 2; ++f) {
    auto* frame = new TGIFSubImage(image.get());
    auto* gce = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(gce);
    gce->SetDelay(10);
    frame->DoSetBounds(0, 0, 4, 4);
    for (int i = 0; i < 16; ++i) frame->Data()[i] = static_cast<Byte>(i % 2);
    if (f == 0 && firstTransparent) {
      gce->SetTransparent(true);
      gce->SetTransparentColorIndex(3);
    }
    if (f == 1)
      for (TPoint p : changed) frame->SetPixel(p.x, p.y, 2);
    image->Add(frame);
  }
  return image;
}

TEST(GifOptimize, MergeAndCrop) {
  // Merge: the repeated pixels of frame 2 become transparent, the changed one stays.
  auto image = TwoFrames(false, {{2, 1}});
  image->Optimize({ooMerge}, rmNone, dmNearest, 8);
  TGIFSubImage* second = image->Images()->GetImage(1);
  ASSERT_TRUE(second->Transparent());
  const int t = second->GraphicControlExtension()->TransparentColorIndex();
  EXPECT_EQ(second->GetPixel(0, 0), t);
  EXPECT_EQ(second->GetPixel(2, 1), 2);

  // Merge and crop: frame 2 shrinks to the pixel that changed.
  image = TwoFrames(false, {{2, 1}});
  image->Optimize({ooMerge, ooCrop}, rmNone, dmNearest, 8);
  second = image->Images()->GetImage(1);
  EXPECT_EQ(second->BoundsRect(), Rect(2, 1, 3, 2));
  EXPECT_EQ(second->GetPixel(0, 0), 2);

  // Nothing changed and frame 1 transparent: frame 2 goes, its delay added to frame 1's.
  image = TwoFrames(true, {});
  image->Optimize({ooMerge, ooCrop}, rmNone, dmNearest, 8);
  ASSERT_EQ(image->Images()->Count(), 1);
  EXPECT_EQ(image->Images()->GetImage(0)->GraphicControlExtension()->Delay(), 20);
}

TEST(GifOptimize, CleanupAndReductionCheck) {
  Loaded loaded =
      LoadOurs(Hex("474946383961 0100 0100 80 00 00 000000 FFFFFF"
                   "21 FF 0B 4E45545343415045322E30 03 01 00 00 00 21 FE 03 616263 00"
                   "21 F9 04 00 0000 00 00 2C 0000 0000 0100 0100 00 02 02 4C 01 00 3B"));
  TGIFImage& image = *loaded.image;
  ASSERT_EQ(image.Images()->GetImage(0)->Extensions()->Count(), 3);
  image.Optimize({ooCleanup}, rmNone, dmNearest, 8);
  ASSERT_EQ(image.Images()->Count(), 1);
  EXPECT_EQ(image.Images()->GetImage(0)->Extensions()->Count(), 0);
  EXPECT_EQ(image.Images()->GetImage(0)->GraphicControlExtension(), nullptr);

  EXPECT_THROW(image.Optimize({ooReduceColors}, rmPalette, dmNearest, 8), GIFException);
  EXPECT_NO_THROW(image.Optimize({ooReduceColors, ooCleanup}, rmPalette, dmNearest, 8));
}

}  // namespace
