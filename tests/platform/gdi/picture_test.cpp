// Pictures and their formats: the registry by extension, icons and PNG files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/PngImage.h"
#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/Pixels.h"

namespace {

TEST(Picture, LoadsEachRegisteredFormatByExtension) {
  TempDir dir;
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(5, 3);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(0, 0, 5, 3));
  b.SaveToFile(dir.file("a.bmp"));

  TPngImage png;
  png.Assign(&b);
  png.SaveToFile(dir.file("a.PNG"));

  TIcon icon;
  ICONINFO ii{};
  ii.hbmColor = b.Handle();
  ii.hbmMask = CreateBitmap(5, 3, 1, 1, nullptr);
  icon.SetHandle(CreateIconIndirect(&ii));
  DeleteObject(ii.hbmMask);
  icon.SaveToFile(dir.file("a.ico"));

  TPicture pic;
  int changes = 0;
  pic.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  for (const char* name : {"a.bmp", "a.PNG", "a.ico"}) {
    pic.LoadFromFile(dir.file(name));
    ASSERT_NE(pic.Graphic(), nullptr) << name;
    EXPECT_EQ(pic.Width(), 5) << name;
    EXPECT_EQ(pic.Height(), 3) << name;
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(5, 3);
    target.Canvas()->Draw(0, 0, pic.Graphic());
    EXPECT_EQ(target.Canvas()->Pixels(2, 1), clRed) << name;
  }
  EXPECT_GE(changes, 3);
  EXPECT_NE(dynamic_cast<TIcon*>(pic.Graphic()), nullptr);
  try {
    pic.LoadFromFile(dir.file("a.xyz"));
    FAIL() << "an unknown extension is refused";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
}

// A picture's file may be named by a package: a pipe, a device or a file far too large is refused at once.
TEST(Picture, OnlyARegularFileOfBoundedSizeIsLoaded) {
  TempDir dir;
  const std::string pipe = dir.file("pipe.png"), huge = dir.file("huge.bmp");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::ofstream(huge, std::ios::binary).put('B');
  std::filesystem::resize_file(huge, std::uintmax_t(65) << 20);
  const Watchdog watchdog("loading a pipe or an oversized file as a picture", std::chrono::seconds(30));
  for (const std::string& path : {pipe, huge, dir.file("missing.png")}) {
    TPicture pic;
    EXPECT_THROW(pic.LoadFromFile(path), EFOpenError) << path;
    EXPECT_EQ(pic.Graphic(), nullptr) << path;
  }
  TPngImage png;
  EXPECT_THROW(png.LoadFromFile(pipe), EFOpenError);
}

TEST(Picture, RegistryAcceptsNewFormatsAndCopiesGraphics) {
  class TFakeImage : public TBitmap {};
  TPicture::RegisterFileFormat("FAKE", "Fake pictures", TGraphicClass::Of<TFakeImage>());
  EXPECT_TRUE(TPicture::FileFormat(".fake") == TGraphicClass::Of<TFakeImage>());
  TFakeImage fake;
  fake.SetSize(2, 2);
  TPicture pic;
  pic.SetGraphic(&fake);
  EXPECT_NE(dynamic_cast<TFakeImage*>(pic.Graphic()), nullptr) << "a copy of the same class";
  EXPECT_NE(pic.Graphic(), &fake);
  TPicture::UnregisterGraphicClass(TGraphicClass::Of<TFakeImage>());
  EXPECT_FALSE(TPicture::FileFormat("fake"));
  EXPECT_NE(GraphicFilter(TGraphicClass()).find("*.bmp"), std::string::npos);
  pic.Bitmap()->SetSize(3, 3);
  EXPECT_EQ(pic.Width(), 3);
}

TEST(Icon, DamagedFilesAreRefused) {
  TempDir dir;
  std::ofstream(dir.file("bad.ico"), std::ios::binary) << std::string("\0\0\1\0\1\0garbage", 13);
  TIcon icon;
  EXPECT_THROW(icon.LoadFromFile(dir.file("bad.ico")), EInvalidGraphic);
  EXPECT_THROW(icon.SetWidth(3), EInvalidGraphicOperation);
  TPngImage png;
  std::ofstream(dir.file("bad.png"), std::ios::binary) << "\x89PNG not really";
  EXPECT_THROW(png.LoadFromFile(dir.file("bad.png")), EInvalidGraphic);
}

}  // namespace
