// The file format at the byte level: what the writer produces exactly, what the reader accepts, and the LZW
// codec against the reference codec.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "gif_support.h"

namespace {

Bytes Written(const std::function<void(TStream*)>& write) {
  TMemoryStream stream;
  write(&stream);
  return StreamBytes(stream);
}

TEST(GifHelpers, ArithmeticAndTextSubBlocks) {
  EXPECT_EQ(RowBytes(1, 1, 32), 4u);
  EXPECT_EQ(RowBytes(33, 8, 32), 36u);
  EXPECT_EQ(RowBytes(3, 24, 32), 12u);
  const int counts[] = {0, 1, 2, 3, 4, 5, 256, 257};
  const int bits[] = {0, 1, 1, 2, 2, 3, 8, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BitsForColorCount(counts[i]), bits[i]) << counts[i];

  TStringList lines;
  lines.Add("ab");
  lines.Add("");
  lines.Add("c");
  EXPECT_EQ(Written([&](TStream* s) { WriteTextSubBlocks(s, &lines); }), (Bytes{2, 'a', 'b', 1, 'c', 0}));
  TMemoryStream stream;
  SetBytes(stream, Bytes{2, 'a', 'b', 1, 'c', 0});
  TStringList back;
  ReadTextSubBlocks(&stream, &back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0], "ab");
  EXPECT_EQ(back[1], "c");

  // A 600-character line: 255 + 255 + 90.
  TStringList longLine;
  longLine.Add(String(600, 'x'));
  const Bytes blocks = Written([&](TStream* s) { WriteTextSubBlocks(s, &longLine); });
  ASSERT_EQ(blocks.size(), 600u + 4u);
  EXPECT_EQ(blocks[0], 255);
  EXPECT_EQ(blocks[256], 255);
  EXPECT_EQ(blocks[512], 90);
  EXPECT_EQ(blocks.back(), 0);

  SetBytes(stream, Bytes{3, 'a'});
  EXPECT_THROW(
      {
        try {
          ReadTextSubBlocks(&stream, &back);
        } catch (const GIFException& e) {
          EXPECT_STREQ(e.what(), "Premature end of data");
          throw;
        }
      },
      GIFException);
}

TEST(GifColorMap, CapacityOverflowAndPadding) {
  TGIFImage image;
  TGIFColorMap* map = image.ColorMap();
  const std::pair<int, int> capacities[] = {{5, 16}, {17, 32}, {200, 224}, {250, 256}};
  for (auto [asked, capacity] : capacities) {
    map->Clear();
    map->SetCapacity(asked);
    EXPECT_EQ(map->Capacity(), capacity) << asked;
  }
  map->Clear();
  for (int i = 0; i < 256; ++i) map->Add(static_cast<TColor>(i));
  EXPECT_THROW(map->Add(clRed), GIFException);

  map->Clear();
  for (int i = 0; i < 5; ++i) map->Add(static_cast<TColor>(i * 0x010101));
  const Bytes saved = Written([&](TStream* s) { map->SaveToStream(s); });
  ASSERT_EQ(saved.size(), 24u);
  EXPECT_EQ(Bytes(saved.begin() + 15, saved.end()), Bytes(9, 0));
  EXPECT_EQ(map->GetBitsPerPixel() - 1, 2);

  EXPECT_EQ(map->IndexOf(0x020202), 2);
  EXPECT_THROW(map->Delete(5), GIFException);
  EXPECT_THROW(map->SetColor(-1, clRed), GIFException);
  map->Clear();
  EXPECT_THROW(map->GetColor(0), GIFException);
}

TEST(GifWriter, ExactBytesOfExtensionsAndFrames) {
  TGIFImage image;
  auto* frame = new TGIFSubImage(&image);
  image.Images()->Add(frame);

  auto* loop = new TGIFAppExtNSLoop(frame);
  EXPECT_EQ(Written([&](TStream* s) { loop->SaveToStream(s); }), Hex("21 FF 0B 4E45545343415045322E30 03 01 00 00 00"));
  loop->SetLoops(0x0102);
  loop->SetBufferSize(0x01020304);
  EXPECT_EQ(Written([&](TStream* s) { loop->SaveToStream(s); }),
            Hex("21 FF 0B 4E45545343415045322E30 03 01 02 01 05 02 04 03 02 01 00"));
  delete loop;

  TGIFCommentExtension comment(frame);
  comment.Text()->Add(String(300, 'c'));
  const Bytes commentBytes = Written([&](TStream* s) { comment.SaveToStream(s); });
  ASSERT_EQ(commentBytes.size(), 2u + 1 + 255 + 1 + 45 + 1);
  EXPECT_EQ(commentBytes[2], 255);
  EXPECT_EQ(commentBytes[258], 45);
  TMemoryStream stream;
  SetBytes(stream, commentBytes);
  TGIFCommentExtension back(frame);
  back.LoadFromStream(&stream);
  ASSERT_EQ(back.Text()->Count(), 2);
  EXPECT_EQ(back.Text()->Strings(1).size(), 45u);

  // 1-pixel frames with 2 colours: code size 2; clear, the pixel, end in 3 bits each.
  image.ColorMap()->Add(clBlack);
  image.ColorMap()->Add(clWhite);
  frame->DoSetBounds(0, 0, 1, 1);
  for (Byte pixel : {0, 1}) {
    frame->Data()[0] = pixel;
    EXPECT_EQ(Written([&](TStream* s) { frame->Compress(s); }), pixel ? Hex("02 02 4C 01 00") : Hex("02 02 44 01 00"));
  }
  image.SetCompressionMethod(gcRLE);
  EXPECT_EQ(Written([&](TStream* s) { frame->Compress(s); }), Hex("02 02 4C 01 00"));

  // A pixel beyond the colour count cannot be written.
  frame->Data()[0] = 2;
  EXPECT_THROW(Written([&](TStream* s) { frame->Compress(s); }), GIFException);
}

TEST(GifWriter, VersionFollowsExtensions) {
  TGIFImage image;
  EXPECT_THROW(Written([&](TStream* s) { image.SaveToStream(s); }), GIFException);
  auto* frame = new TGIFSubImage(&image);
  image.ColorMap()->Add(clBlack);
  image.ColorMap()->Add(clWhite);
  frame->DoSetBounds(0, 0, 1, 1);
  image.Add(frame);
  Bytes file = Written([&](TStream* s) { image.SaveToStream(s); });
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), Hex("474946383761"));  // GIF87a
  frame->Extensions()->Add(new TGIFGraphicControlExtension(frame));
  file = Written([&](TStream* s) { image.SaveToStream(s); });
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), Hex("474946383961"));  // GIF89a
  // Header, 2-entry global map, the extension, the frame, the trailer.
  EXPECT_EQ(file, Hex("474946383961 0100 0100 80 00 00 000000 FFFFFF"
                      "21F9 04 00 0000 00 00"
                      "2C 0000 0000 0100 0100 00 02 02 44 01 00"
                      "3B"));
}

TEST(GifWriter, EightBitDibWriterHeader) {
  TBitmap bitmap;
  std::vector<Byte> buffer(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 16;
  for (int i = 0; i < 16; ++i) lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 16), 1, 2, 0};
  HPALETTE palette = CreatePalette(lp);
  {
    TDIBWriter writer(&bitmap, palette, 3, 2, pf8bit);
    auto* bottom = static_cast<Byte*>(writer.ScanLine(1));
    auto* top = static_cast<Byte*>(writer.ScanLine(0));
    // Rows are stored bottom-up: row 0 is the last row of the block.
    EXPECT_EQ(top - bottom, 4);
    std::memset(top, 5, 3);
    std::memset(bottom, 15, 3);
    EXPECT_THROW(writer.ScanLine(2), EInvalidGraphicOperation);
  }
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_EQ(static_cast<Byte*>(bitmap.ScanLine(0))[0], 5);
  EXPECT_EQ(static_cast<Byte*>(bitmap.ScanLine(1))[2], 15);
  RGBQUAD table[256];
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap.Handle());
  std::vector<Byte> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader = BITMAPINFOHEADER{};
  bmi->bmiHeader.biWidth = 3;
  bmi->bmiHeader.biHeight = 2;
  bmi->bmiHeader.biBitCount = 8;
  GetDIBits(dc, bitmap.Handle(), 0, 0, nullptr, bmi, DIB_RGB_COLORS);
  std::memcpy(table, bmi->bmiColors, sizeof(table));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(table[15].rgbRed, 240);
  EXPECT_EQ(table[15].rgbBlue, 2);
  EXPECT_EQ(table[16].rgbRed, 0);
  EXPECT_EQ(table[255].rgbGreen, 0);
  DeleteObject(palette);

  // A writer that never gave out a row leaves the bitmap as it was.
  { TDIBWriter idle(&bitmap, nullptr, 7, 7, pf24bit); }
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_THROW(TDIBWriter(&bitmap, nullptr, 0, 7, pf24bit), GIFException);
  EXPECT_THROW(TDIBWriter(&bitmap, nullptr, 7, 7, pf4bit), GIFException);
}

// ---- Reader tables --------------------------------------------------------------------------------------------
const char* const kOnePixel = "2C 0000 0000 0100 0100 00 02 02 4C 01 00";
const char* const kScreen = "0100 0100 80 00 00 000000 FFFFFF";

struct ReadCase {
  const char* name;
  std::string file;
  const char* error;    // nullptr: loads
  const char* warning;  // a warning the load must give (nullptr: none at all)
  int frames;
};

std::string Gif(const std::string& body) { return std::string("474946383961 ") + kScreen + " " + body; }

TEST(GifReader, AcceptsRejectsAndWarns) {
  const std::string frame = kOnePixel;
  const std::string netscape = "21 FF 0B 4E45545343415045322E30 03 01 00 00 00 ";
  const std::string animexts = "21 FF 0B 414E494D45585453312E30 03 01 05 00 00 ";
  const ReadCase cases[] = {
      {"plain", Gif(frame + " 3B"), nullptr, nullptr, 1},
      {"lower-case signature", "676966383961 " + std::string(kScreen) + " " + frame + " 3B", nullptr, nullptr, 1},
      {"other version", "474946393961 " + std::string(kScreen) + " " + frame + " 3B", nullptr, nullptr, 1},
      {"after four bytes", "01020304 " + Gif(frame + " 3B"), nullptr, nullptr, 1},
      {"no signature", "58494638396100000000", "Invalid GIF signature", nullptr, 0},
      {"short header", "474946383961 0100", "Premature end of data", nullptr, 0},
      {"no trailer", Gif(frame), nullptr, nullptr, 1},
      {"other trailer", Gif(frame + " 3A 3B"), nullptr, "Unknown GIF block type", 1},
      {"zero bytes between blocks", Gif(frame + " 00 00 " + frame + " 00 3B"), nullptr, nullptr, 2},
      {"label F8", Gif("21 F8 00 " + frame + " 3B"), "Unknown extension type", nullptr, 0},
      {"netscape", Gif(netscape + frame + " 3B"), nullptr, nullptr, 1},
      {"animexts", Gif(animexts + frame + " 3B"), nullptr, nullptr, 1},
      {"app block size 10", Gif("21 FF 0A 41424344454647483132 03 01 02 03 00 " + frame + " 3B"), nullptr, nullptr, 1},
      {"app block size 9", Gif("21 FF 09 414243444546474831 00 " + frame + " 3B"),
       "Unsupported Application Extension block size", nullptr, 0},
      {"app block size 12", Gif("21 FF 0C 4E45545343415045322E3000 03 01 00 00 00 " + frame + " 3B"),
       "Unsupported Application Extension block size", nullptr, 0},
      {"short loop block", Gif("21 FF 0B 4E45545343415045322E30 02 01 00 00 " + frame + " 3B"), "Invalid GIF data",
       nullptr, 0},
      {"short control block", Gif("21 F9 04 00"), nullptr, "Premature end of data", 1},
      // The descriptor is then read from the stray byte on: a 256 x 256 frame at left 44, on a screen that holds it.
      {"bad introducer", "474946383961 2C01 0001 80 00 00 000000 FFFFFF 21 F9 04 00 0000 00 00 77 " + frame + " 3B",
       nullptr, "Invalid extension introducer", 1},
      {"width 0", Gif("2C 0000 0000 0000 0100 00 02 02 4C 01 00 3B"), nullptr, "Image exceeds Logical Screen size", 1},
      {"truncated pixels", "474946383961 0400 0400 80 00 00 000000 FFFFFF 2C 0000 0000 0400 0400 00 02 05 4C 01",
       nullptr, "Premature end of data", 1},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Hex(c.file);
    if (c.error) {
      ExpectLoadError(file, c.error);
      continue;
    }
    Loaded loaded = LoadOurs(file);
    EXPECT_EQ(loaded.image->Images()->Count(), c.frames);
    if (c.warning)
      EXPECT_NE(std::find(loaded.warnings.begin(), loaded.warnings.end(), c.warning), loaded.warnings.end());
    else
      EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
  }
}

// The logical screen is what every frame is drawn on: a frame that reaches past it is refused as it is read, before
// its pixels are made. A screen of 3 x 2, wider than tall, so that a mixed-up width and height shows.
TEST(GifReader, AFrameReachesNoFurtherThanTheLogicalScreen) {
  struct Case {
    const char* name;
    const char* bounds;  // the descriptor's left, top, width and height
    bool loads;
  };
  const Case cases[] = {
      {"the whole screen", "0000 0000 0300 0200", true},
      {"one pixel wider", "0000 0000 0400 0200", false},
      {"one pixel taller", "0000 0000 0300 0300", false},
      {"up to the right edge", "0100 0000 0200 0200", true},
      {"one pixel further right", "0200 0000 0200 0200", false},
      {"up to the bottom edge", "0000 0100 0300 0100", true},
      {"one pixel further down", "0000 0200 0300 0100", false},
      {"the screen's size, moved right", "0100 0000 0000 0000", false},
      {"far wider, within the pixel caps", "0000 0000 FFFF 0004", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file =
        Hex(std::string("474946383961 0300 0200 80 00 00 000000 FFFFFF 2C ") + c.bounds + " 00 02 02 4C 01 00 3B");
    if (!c.loads) {
      ExpectLoadError(file, "Image exceeds Logical Screen size");
      continue;
    }
    Loaded loaded = LoadOurs(file);
    ASSERT_EQ(loaded.image->Images()->Count(), 1);
    EXPECT_EQ(loaded.image->Width(), 3);
    EXPECT_EQ(loaded.image->Height(), 2);
    EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
  }
}

TEST(GifReader, ExtensionsRoundTripByteForByte) {
  const std::string unknown = "21 FF 0B 4D59415050313233414243 03 010203 01 04 00 ";
  const std::string text = "21 01 0C 0100 0200 0300 0400 08 10 00 01 02 6869 00 ";
  const Bytes file = Hex(Gif(unknown + text + "21 FE 01 78 00 " + kOnePixel + " 3B"));
  Loaded loaded = LoadOurs(file);
  TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
  ASSERT_EQ(frame->Extensions()->Count(), 3);
  EXPECT_NE(dynamic_cast<TGIFUnknownAppExtension*>(frame->Extensions()->GetExtension(0)), nullptr);
  auto* plain = dynamic_cast<TGIFTextExtension*>(frame->Extensions()->GetExtension(1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Left(), 1);
  EXPECT_EQ(plain->Height(), 4);
  EXPECT_EQ(plain->GetColorIndex(2), 1);
  EXPECT_EQ(plain->Text()->Strings(0), "hi");
  TMemoryStream out;
  loaded.image->SaveToStream(&out);
  EXPECT_EQ(StreamBytes(out), file);
}

TEST(GifReader, LoopExtensionAndGraphicControl) {
  Loaded loaded = LoadOurs(SmallAnimation());
  ASSERT_EQ(loaded.image->Images()->Count(), 3);
  auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(loaded.image->Images()->GetImage(0)->Extensions()->GetExtension(0));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Loops(), 2);
  TGIFSubImage* second = loaded.image->Images()->GetImage(1);
  ASSERT_NE(second->GraphicControlExtension(), nullptr);
  EXPECT_EQ(second->GraphicControlExtension()->Delay(), 10);
  EXPECT_EQ(second->GetPixel(1, 1), 0);
  EXPECT_EQ(second->GetPixel(0, 0), 1);
  EXPECT_THROW(second->GetPixel(2, 0), GIFException);
}

// ---- The codec against the reference ------------------------------------------------------------------------
TEST(GifCodec, RoundTripsAgainstTheReference) {
  std::mt19937 rng(25);
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {17, 5}, {64, 64}, {300, 200}, {123, 77}};
  const int colourCounts[] = {2, 3, 16, 100, 256};
  for (auto [w, h] : sizes)
    for (int colours : colourCounts)
      for (bool interlaced : {false, true}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " colours " << colours << " interlaced " << interlaced);
        const Indexed picture = RandomIndexed(rng, w, h, colours, interlaced);
        for (TGIFCompression method : {gcLZW, gcRLE}) {
          const Bytes ours = SaveOurs(picture, method);
          // ours -> ours
          Loaded loaded = LoadOurs(ours);
          ASSERT_EQ(loaded.image->Images()->Count(), 1);
          TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
          ASSERT_EQ(Bytes(frame->Data(), frame->Data() + frame->DataSize()), picture.pixels);
          EXPECT_TRUE(loaded.warnings.empty());
          // ours -> reference
          const Indexed reference = DecodeReference(ours);
          ASSERT_EQ(reference.pixels, picture.pixels);
        }
        // reference -> ours
        const Bytes theirs = EncodeReference(picture);
        Loaded loaded = LoadOurs(theirs);
        TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
        ASSERT_EQ(Bytes(frame->Data(), frame->Data() + frame->DataSize()), picture.pixels);
        EXPECT_TRUE(loaded.warnings.empty());
      }
}

TEST(GifCodec, InterlacedRowOrderCodeSizeAndTableFull) {
  // 4 x 4 interlaced: rows arrive 0, 2, 1, 3.
  Indexed picture;
  picture.width = picture.height = 4;
  picture.interlaced = true;
  picture.colors = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.pixels.push_back(static_cast<Byte>(y));
  Indexed plain = picture;
  plain.interlaced = false;
  plain.pixels = {0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 1, 1, 3, 3, 3, 3};
  // The interlaced file's data equals the plain file's data of the rows in pass order.
  const Bytes a = SaveOurs(picture, gcLZW), b = SaveOurs(plain, gcLZW);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(Bytes(a.begin() + 35, a.end()), Bytes(b.begin() + 35, b.end()));
  EXPECT_EQ(LoadOurs(a).image->Images()->GetImage(0)->GetPixel(0, 2), 2);

  // Code size 9 decodes as 8: the same data with its size byte raised.
  std::mt19937 wideRng(3);
  Indexed wide = RandomIndexed(wideRng, 20, 20, 256, false);
  Bytes file = SaveOurs(wide, gcLZW);
  const std::size_t sizeAt = 13 + 256 * 3 + 10;
  ASSERT_EQ(file[sizeAt], 8);
  file[sizeAt] = 9;
  Loaded loaded = LoadOurs(file);
  TGIFSubImage* frame = loaded.image->Images()->GetImage(0);
  EXPECT_EQ(Bytes(frame->Data(), frame->Data() + frame->DataSize()), wide.pixels);

  // Noise fills the string table: the encoder clears after code 4094, and the reference reads it all.
  std::mt19937 rng(7);
  Indexed noise;
  noise.width = 256;
  noise.height = 256;
  for (int i = 0; i < 256; ++i) noise.colors.push_back(TGIFColor{static_cast<Byte>(i), 0, 0});
  for (int i = 0; i < 256 * 256; ++i) noise.pixels.push_back(static_cast<Byte>(rng()));
  EXPECT_EQ(DecodeReference(SaveOurs(noise, gcLZW)).pixels, noise.pixels);
}

TEST(GifCodec, TableFullTriggersClear) {
  // Count the clear codes in the data of a picture that assigns more than 4094 codes.
  std::mt19937 rng(11);
  Indexed noise;
  noise.width = 200;
  noise.height = 200;
  noise.colors.assign(4, TGIFColor{});
  for (int i = 0; i < 40000; ++i) noise.pixels.push_back(static_cast<Byte>(rng() % 4));
  const Bytes file = SaveOurs(noise, gcLZW);
  // Unpack the codes of the frame's data (code size 2).
  Bytes data;
  std::size_t at = 13 + 4 * 3 + 10 + 1;
  while (file[at] != 0) {
    const auto from = file.begin() + static_cast<long>(at) + 1;
    data.insert(data.end(), from, from + file[at]);
    at += file[at] + 1u;
  }
  int width = 3, next = 6, clears = 0, codes = 0;
  std::size_t bit = 0;
  bool first = true;
  while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    ++codes;
    if (code == 5) break;
    if (code == 4) {
      ++clears;
      width = 3;
      next = 6;
      first = true;
      continue;
    }
    if (!first && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    first = false;
  }
  EXPECT_GE(clears, 2);
  EXPECT_EQ(DecodeReference(file).pixels, noise.pixels);
}

TEST(GifCodec, CircularEntryFailsTheLoad) {
  // Code size 2 (clear 4, end 5): clear, 0, then code 7 while 6 is the next free entry. Code 6 gets defined as
  // (0, 0); 7 is past it and is replaced by the previous code 7 -> undefined and self-referring after the
  // emptied table; the decoder refuses rather than looping.
  // Codes (3 bits): 4, 0, 6, 6 -> defines 6 = (0,0) and 7 = (6, 0); then 7 refers to 6 -> fine. A self-reference
  // needs an entry whose prefix is itself: 4, 0, 7 defines 6 = (0, 0), previous = 7; next code 7 -> entry 7 =
  // (7, x): prefix itself.
  auto pack = [](std::initializer_list<int> codes) {
    Bytes out;
    Cardinal acc = 0;
    int bits = 0;
    int width = 3, next = 6;
    bool first = true;
    for (int c : codes) {
      acc |= static_cast<Cardinal>(c) << bits;
      bits += width;
      while (bits >= 8) {
        out.push_back(static_cast<Byte>(acc));
        acc >>= 8;
        bits -= 8;
      }
      if (c == 4) {
        first = true;
        continue;
      }
      if (!first && ++next == (1 << width) && width < 12) ++width;
      first = false;
    }
    if (bits) out.push_back(static_cast<Byte>(acc));
    return out;
  };
  const Bytes data = pack({4, 0, 7, 7, 7, 5});
  std::string hex;
  char b[4];
  std::snprintf(b, sizeof(b), "%02X", static_cast<int>(data.size()));
  hex += b;
  for (Byte d : data) {
    std::snprintf(b, sizeof(b), " %02X", d);
    hex += b;
  }
  const Bytes file =
      Hex("474946383961 0800 0800 81 00 00 000000 FFFFFF 808080 FF0000 "
          "2C 0000 0000 0800 0800 00 02 " +
          hex + " 00 3B");
  ExpectLoadError(file, "Circular decoder table entry");
}

}  // namespace
