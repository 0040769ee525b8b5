// Frames: resizing, conversion from bitmaps, cropping, merging and transparent drawing.
#include <gtest/gtest.h>

#include "gif_support.h"
#include "platform/vcl/Clipbrd.h"

namespace {

TGIFSubImage* AddFrame(TGIFImage& image, int left, int top, int width, int height, std::vector<TGIFColor> colors) {
  auto* frame = new TGIFSubImage(&image);
  frame->ColorMap()->ImportColorMap(colors.data(), static_cast<int>(colors.size()));
  frame->DoSetBounds(left, top, width, height);
  image.Add(frame);
  return frame;
}

TGIFGraphicControlExtension* MakeTransparent(TGIFSubImage* frame, int index) {
  auto* gce = new TGIFGraphicControlExtension(frame);
  frame->Extensions()->Add(gce);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(index);
  return gce;
}

TEST(GifFrame, ResizeAndMove) {
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 0, 0, 4, 3, {{0, 0, 0}, {9, 9, 9}});
  frame->SetPixel(1, 1, 1);
  frame->SetBounds(1, 2);  // a move keeps the pixels
  EXPECT_EQ(frame->GetPixel(1, 1), 1);
  EXPECT_EQ(image.Width(), 6);
  frame->SetBounds(3, 5);  // a new width reallocates them, all 0
  EXPECT_EQ(frame->GetPixel(1, 1), 0);
  EXPECT_EQ(frame->DataSize(), 15);
  EXPECT_THROW(frame->GetPixel(5, 0), GIFException);
  EXPECT_THROW(frame->SetPixel(0, 0, 2), GIFException);
  EXPECT_THROW(image.SetWidth(3), GIFException);
  EXPECT_EQ(image.Width(), 7);
}

TEST(GifFrame, BitmapAssignments) {
  TGIFImage image;
  // 24 bits with three colours: a local map in the order met, red and blue in their places.
  TBitmap rgb;
  rgb.SetPixelFormat(pf24bit);
  rgb.SetSize(3, 1);
  const Byte bgr[9] = {0, 0, 255, 255, 0, 0, 0, 0, 255};  // red, blue, red
  std::memcpy(rgb.ScanLine(0), bgr, 9);
  TGIFSubImage frame(&image);
  frame.Assign(&rgb);
  ASSERT_EQ(frame.ColorMap()->Count(), 2);
  EXPECT_EQ(frame.ColorMap()->GetColor(0), clRed);
  EXPECT_EQ(frame.ColorMap()->GetColor(1), clBlue);
  EXPECT_EQ(frame.GetPixel(2, 0), 0);

  // 4 bits: the byte 0x3A gives the pixels 3 and 10.
  TBitmap nibbles;
  nibbles.SetPixelFormat(pf4bit);
  nibbles.SetSize(2, 1);
  static_cast<Byte*>(nibbles.ScanLine(0))[0] = 0x3A;
  TGIFSubImage four(&image);
  four.Assign(&nibbles);
  EXPECT_EQ(four.GetPixel(0, 0), 3);
  EXPECT_EQ(four.GetPixel(1, 0), 10);

  // A transparent bitmap: its transparent colour becomes the frame's transparency.
  TBitmap keyed;
  keyed.SetPixelFormat(pf24bit);
  keyed.SetSize(2, 1);
  const Byte two[6] = {0, 255, 0, 255, 255, 255};  // lime, white
  std::memcpy(keyed.ScanLine(0), two, 6);
  keyed.SetTransparentColor(clWhite);
  keyed.SetTransparent(true);
  TGIFSubImage masked(&image);
  masked.Assign(&keyed);
  ASSERT_NE(masked.GraphicControlExtension(), nullptr);
  EXPECT_TRUE(masked.Transparent());
  EXPECT_EQ(masked.GetPixel(1, 0), masked.GraphicControlExtension()->TransparentColorIndex());
  EXPECT_NE(masked.GetPixel(0, 0), masked.GraphicControlExtension()->TransparentColorIndex());
}

TEST(GifFrame, CropAndMerge) {
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 2, 3, 30, 30, {{0, 0, 0}, {255, 255, 255}});
  MakeTransparent(frame, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) frame->SetPixel(x, y, 1);
  frame->Crop();
  EXPECT_EQ(frame->BoundsRect(), Rect(12, 13, 22, 23));
  EXPECT_EQ(frame->GetPixel(0, 0), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) frame->SetPixel(x, y, 0);
  frame->Crop();
  EXPECT_TRUE(frame->Empty());

  // Merging into an identical previous frame turns every overlapping pixel transparent, unless the previous
  // frame goes away (dmBackground).
  for (TDisposalMethod disposal : {dmNone, dmBackground}) {
    TGIFImage pair;
    TGIFSubImage* a = AddFrame(pair, 0, 0, 4, 4, {{0, 0, 0}, {255, 255, 255}});
    TGIFSubImage* b = AddFrame(pair, 0, 0, 4, 4, {{0, 0, 0}, {255, 255, 255}});
    auto* gce = new TGIFGraphicControlExtension(a);
    a->Extensions()->Add(gce);
    gce->SetDisposal(disposal);
    for (int i = 0; i < 16; ++i) a->Data()[i] = b->Data()[i] = static_cast<Byte>(i % 2);
    b->Merge(a);
    if (disposal == dmNone) {
      ASSERT_TRUE(b->Transparent());
      const int t = b->GraphicControlExtension()->TransparentColorIndex();
      EXPECT_EQ(t, 2);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(b->Data()[i], t);
    } else {
      EXPECT_FALSE(b->Transparent());
    }
  }
}

TEST(GifFrame, TransparentDrawingLeavesTheTarget) {
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 0, 0, 2, 2, {{255, 0, 0}, {0, 0, 0}});
  MakeTransparent(frame, 1);
  frame->SetPixel(0, 0, 0);  // red, the rest transparent
  frame->SetPixel(1, 0, 1);
  frame->SetPixel(0, 1, 1);
  frame->SetPixel(1, 1, 1);
  struct Case {
    TRect rect;
    bool tile;
    std::vector<std::pair<TPoint, TColor>> probes;
  };
  const Case cases[] = {
      {Rect(0, 0, 2, 2), false, {{{0, 0}, clRed}, {{1, 0}, clLime}, {{1, 1}, clLime}}},
      {Rect(0, 0, 8, 8), false, {{{0, 0}, clRed}, {{3, 3}, clRed}, {{4, 0}, clLime}, {{6, 6}, clLime}}},
      {Rect(0, 0, 6, 6), true, {{{0, 0}, clRed}, {{2, 2}, clRed}, {{4, 2}, clRed}, {{1, 0}, clLime}, {{3, 3}, clLime}}},
  };
  for (const Case& c : cases) {
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(10, 10);
    target.Canvas()->Brush()->SetColor(clLime);
    target.Canvas()->FillRect(Rect(0, 0, 10, 10));
    frame->Draw(target.Canvas(), c.rect, true, c.tile);
    for (auto [point, colour] : c.probes)
      EXPECT_EQ(target.Canvas()->Pixels(point.x, point.y), colour) << point.x << "," << point.y << " tile " << c.tile;
  }
}

TEST(GifImage, SettingsAndLimits) {
  TGIFImage image;
  const std::pair<int, int> speeds[] = {{-5, 0}, {5000, 1000}, {250, 250}};
  for (auto [asked, stored] : speeds) {
    image.SetAnimationSpeed(asked);
    EXPECT_EQ(image.AnimationSpeed(), stored);
  }
  for (int bits : {2, 9}) EXPECT_THROW(image.SetReductionBits(bits), GIFException);
  for (int bits : {3, 8}) {
    image.SetReductionBits(bits);
    EXPECT_EQ(image.ReductionBits(), bits);
  }
  TStringList notAPicture;
  EXPECT_THROW(image.Add(&notAPicture), GIFException);
}

TEST(GifImage, AssignKeepsOwnSpeedBitsAndCompression) {
  Loaded source = LoadOurs(SmallAnimation());
  source.image->SetAnimationSpeed(300);
  source.image->SetForceFrame(1);
  TGIFImage copy;
  copy.SetReductionBits(5);
  copy.SetCompressionMethod(gcRLE);
  copy.Assign(source.image.get());
  EXPECT_EQ(copy.Images()->Count(), 3);
  EXPECT_EQ(copy.AnimationSpeed(), 100);
  EXPECT_EQ(copy.ReductionBits(), 5);
  EXPECT_EQ(copy.CompressionMethod(), gcRLE);
  EXPECT_EQ(copy.ForceFrame(), 1);
  EXPECT_FALSE(static_cast<bool>(copy.OnGIFWarning));
  EXPECT_EQ(copy.Images()->GetImage(2)->GetPixel(1, 1), source.image->Images()->GetImage(2)->GetPixel(1, 1));

  // Pack moves the only frame's local map to the empty global map.
  TGIFImage single;
  auto* frame = new TGIFSubImage(&single);
  const TGIFColor colors[2] = {{1, 2, 3}, {4, 5, 6}};
  frame->ColorMap()->ImportColorMap(colors, 2);
  frame->DoSetBounds(0, 0, 1, 1);
  single.Add(frame);
  single.Pack();
  EXPECT_EQ(single.ColorMap()->Count(), 2);
  EXPECT_EQ(frame->ColorMap()->Count(), 0);
}

TEST(GifImage, PictureFrameworkAndClipboard) {
  EXPECT_TRUE(static_cast<bool>(TPicture::FileFormat("GIF")));
  EXPECT_NE(CF_GIF, 0);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_GIF));

  Loaded loaded = LoadOurs(SmallAnimation());
  Clipboard()->Assign(loaded.image.get());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_GIF));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TPicture picture;
  picture.Assign(Clipboard());
  auto* back = dynamic_cast<TGIFImage*>(picture.Graphic());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Images()->Count(), 3);

  // An empty image puts nothing there.
  TGIFImage empty;
  Word format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  empty.SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(data, nullptr);
}

}  // namespace
