// Damaged and hostile files: every one ends as a loaded image or a GIFException, within the size caps.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "gif_support.h"

namespace {

std::string Hex16(int v) {
  char b[8];
  std::snprintf(b, sizeof(b), "%02X%02X", v & 0xFF, (v >> 8) & 0xFF);
  return b;
}

// The fuzz target's entry: load, render the first frame, save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

void Exercise(const Bytes& file) { LLVMFuzzerTestOneInput(file.data(), file.size()); }

TEST(GifMalformed, SizesAreCapped) {
  // A logical screen of 65535 x 65535 would ask for 4 GB.
  ExpectLoadError(Hex("474946383961 FFFF FFFF 00 00 00 3B"), "Invalid image dimensions");
  // A frame of 65535 x 65535 on a small screen is larger than its screen.
  ExpectLoadError(Hex("474946383961 0100 0100 80 00 00 000000 FFFFFF 2C 0000 0000 FFFF FFFF 00 02 02 4C 01 00 3B"),
                  "Image exceeds Logical Screen size");
  // Width-0 frames take the screen's size, 2^26 pixels each: the sum over the image stops the flood.
  std::string flood = "474946383961 " + Hex16(8192) + Hex16(8192) + " 80 00 00 000000 FFFFFF";
  for (int i = 0; i < 6; ++i) flood += " 2C 0000 0000 0000 0000 00 02 02 4C 01 00";
  ExpectLoadError(Hex(flood + " 3B"), "Invalid image dimensions");
}

TEST(GifMalformed, PixelsPastTheColourMapRenderBlack) {
  // Two colours, code size 2: the pixel value 3 lies past the map.
  const Bytes file = Hex("474946383961 0200 0100 80 00 00 FFFFFF FFFFFF 2C 0000 0000 0200 0100 00 02 02 4C 01 00 3B");
  Loaded loaded = LoadOurs(file);
  TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
  frame->Data()[0] = 3;
  TBitmap* bitmap = frame->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clWhite);
}

TEST(GifMalformed, FirstCodeAfterClearEndsOrStops) {
  // Clear followed by the end code: no pixels, the rest keeps the fill; clear followed by an undefined code (7)
  // stops the filling like missing data. Code size 2, codes of 3 bits.
  const char* datas[] = {"01 2C 00", "01 3C 00"};  // 4,5 and 4,7
  for (const char* data : datas) {
    const Bytes file =
        Hex(std::string("474946383961 0200 0100 80 00 00 000000 FFFFFF 2C 0000 0000 0200 0100 00 02 ") + data + " 3B");
    Loaded loaded = LoadOurs(file);
    TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
    EXPECT_EQ(frame->GetPixel(0, 0), 0);
    EXPECT_EQ(frame->GetPixel(1, 0), 0);
  }
}

TEST(GifMalformed, EveryTruncationOfAnAnimation) {
  const Bytes file = SmallAnimation();
  for (std::size_t n = 0; n <= file.size(); ++n) Exercise(Bytes(file.begin(), file.begin() + static_cast<long>(n)));
  EXPECT_EQ(LoadOurs(file).image->Images()->Count(), 3);
}

Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(TROVIX_FIXTURES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GifMalformed, FixturesAndWhatFuzzingFound) {
  // The fuzz seeds load as they are.
  EXPECT_EQ(LoadOurs(Fixture("animation.gif")).image->Images()->Count(), 3);
  EXPECT_TRUE(LoadOurs(Fixture("interlaced.gif")).image->Images()->GetImage(0)->Interlaced());
  EXPECT_EQ(LoadOurs(Fixture("extensions.gif")).image->Images()->GetImage(0)->Extensions()->Count(), 4);
  // A 2 x 2 screen whose frame descriptor asks for 3071 x 17742 pixels (within the caps) around damaged
  // extensions, which took the reader most of a second to fill: it is refused before its pixels are made.
  ExpectLoadError(Fixture("tall-frame.gif"), "Image exceeds Logical Screen size");

  // A transparent 2 x 65535 frame on a screen of that size: its mask is more than the platform makes a bitmap of,
  // and rendering fails as the unit's error rather than with the platform's.
  Loaded thin = LoadOurs(Fixture("tall-render.gif"));
  try {
    thin.image->Images()->GetImage(0)->GetBitmap();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid image dimensions");
  }
  EXPECT_FALSE(thin.image->Images()->GetImage(0)->GetHasBitmap());
  Exercise(Fixture("tall-render.gif"));
}

TEST(GifMalformed, RandomByteFlips) {
  std::mt19937 rng(2025);
  Indexed picture = RandomIndexed(rng, 40, 30, 16, true);
  const Bytes base = SaveOurs(picture, gcLZW);
  const Bytes animation = SmallAnimation();
  for (int round = 0; round < 1500; ++round) {
    Bytes file = round % 2 ? base : animation;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) file[rng() % file.size()] = static_cast<Byte>(rng());
    Exercise(file);
  }
}

}  // namespace
