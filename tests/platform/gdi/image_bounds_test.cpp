// Image files that ask for more memory than they are worth: the decoded pixels of one file are bounded, and an
// image whose pixels cannot be allocated is an invalid graphic, never a write through a null image.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/support/TempDir.h"

namespace {

void Put16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// A 1-bit DIB as icon files hold it: header of twice the height, two-colour table, colour rows, mask rows.
std::string IconDib(int w, int h) {
  std::string dib;
  Put32(dib, 40);
  Put32(dib, static_cast<std::uint32_t>(w));
  Put32(dib, static_cast<std::uint32_t>(2 * h));
  Put16(dib, 1);
  Put16(dib, 1);
  dib.append(24, '\0');
  Put32(dib, 0x00000000);
  Put32(dib, 0x00FFFFFF);
  const std::size_t stride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
  dib.append(2 * stride * static_cast<std::size_t>(h), '\x55');
  return dib;
}

// An icon file of `entries` directory entries that all point at the same image.
std::string IconFile(int entries, int w, int h) {
  const std::string dib = IconDib(w, h);
  std::string ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, static_cast<std::uint16_t>(entries));
  const std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(entries);
  for (int i = 0; i < entries; ++i) {
    ico += std::string{static_cast<char>(w & 0xFF), static_cast<char>(h & 0xFF), 0, 0};
    Put16(ico, 1);
    Put16(ico, 1);
    Put32(ico, static_cast<std::uint32_t>(dib.size()));
    Put32(ico, at);
  }
  return ico + dib;
}

// A 1-bit BMP file of w × h pixels.
std::string BmpFile(int w, int h) {
  const std::size_t stride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(h);
  std::string bmp = "BM";
  Put32(bmp, static_cast<std::uint32_t>(14 + 40 + 8 + pixels));
  Put32(bmp, 0);
  Put32(bmp, 14 + 40 + 8);
  Put32(bmp, 40);
  Put32(bmp, static_cast<std::uint32_t>(w));
  Put32(bmp, static_cast<std::uint32_t>(h));
  Put16(bmp, 1);
  Put16(bmp, 1);
  bmp.append(24, '\0');
  Put32(bmp, 0x00000000);
  Put32(bmp, 0x00FFFFFF);
  bmp.append(pixels, '\x0F');
  return bmp;
}

std::string Save(TempDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir.file(name), std::ios::binary) << bytes;
  return dir.file(name);
}

TEST(ImageBounds, IconEntriesTogetherAreBounded) {
  TempDir dir;
  // 100 entries on one 1024 × 1024 image: 100 million pixels from a quarter of a megabyte.
  TIcon bomb;
  EXPECT_THROW(bomb.LoadFromFile(Save(dir, "bomb.ico", IconFile(100, 1024, 1024))), EInvalidGraphic);
  // Real icons (a few images, up to 256 × 256, or one large one) are far inside the bound.
  TIcon plain;
  plain.LoadFromFile(Save(dir, "plain.ico", IconFile(3, 256, 256)));
  EXPECT_EQ(plain.Width(), 256);
  TIcon large;
  large.LoadFromFile(Save(dir, "large.ico", IconFile(1, 1024, 1024)));
  EXPECT_EQ(large.Width(), 1024);
}

TEST(ImageBounds, BitmapPixelsAreBounded) {
  TempDir dir;
  TBitmap huge;  // 32768 × 2049: over 64 million pixels from 8 MB of 1-bit rows
  EXPECT_THROW(huge.LoadFromFile(Save(dir, "huge.bmp", BmpFile(32768, 2049))), EInvalidGraphic);
  TBitmap fine;
  fine.LoadFromFile(Save(dir, "fine.bmp", BmpFile(640, 480)));
  EXPECT_EQ(fine.Width(), 640);
}

#if !defined(__SANITIZE_ADDRESS__)
// Address space just above what the process uses: the file's bytes still fit, its decoded pixels do not.
void LimitAddressSpace(std::size_t extraBytes) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + extraBytes;
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

TEST(ImageBounds, FailedPixelAllocationIsAnInvalidGraphic) {
  TempDir dir;
  const std::string bmpFile = Save(dir, "big.bmp", BmpFile(4096, 4096));      // 2 MB of rows, 64 MB of pixels
  const std::string icoFile = Save(dir, "big.ico", IconFile(1, 1024, 1024));  // 256 KB, 4 MB of pixels
  auto loadBoth = [&] {
    std::stringstream bmpBytes, icoBytes;
    bmpBytes << std::ifstream(bmpFile, std::ios::binary).rdbuf();
    icoBytes << std::ifstream(icoFile, std::ios::binary).rdbuf();
    TMemoryStream bmp, ico;
    bmp.WriteBuffer(bmpBytes.str().data(), static_cast<Int64>(bmpBytes.str().size()));
    ico.WriteBuffer(icoBytes.str().data(), static_cast<Int64>(icoBytes.str().size()));
    bmp.SetPosition(0);
    ico.SetPosition(0);
    int refused = 0;
    LimitAddressSpace(3 << 20);
    try {
      TBitmap b;
      b.LoadFromStream(&bmp);
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
    try {
      TIcon i;
      i.LoadFromStream(&ico);
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
    std::_Exit(refused == 2 ? 0 : 1);
  };
  // A fresh process: memory freed by earlier tests would otherwise serve the pixels within the limit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(loadBoth(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
