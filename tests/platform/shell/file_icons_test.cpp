// File icons and the image lists that stand in for the system image lists.
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/qt/IconBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Shell.h"
#include "shell_support.h"
#include "tests/support/Waits.h"

namespace {

void WriteIconFile(const std::string& path, QColor colour) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(colour);
  const std::vector<unsigned char> bytes = platform_detail::gdi::EncodeIconFile(image, false, {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The colour in the middle of image `index` of a list.
QRgb Middle(HIMAGELIST list, int index) {
  HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
  if (!icon) return 0;
  const QRgb rgb = icon->image.pixel(icon->image.width() / 2, icon->image.height() / 2);
  DestroyIcon(icon);
  return rgb;
}

class FileIcons : public ::testing::Test {
 protected:
  void SetUp() override { platform_detail::platform_qt::EnsureApplication(); }

  DWORD_PTR Info(const std::string& path, UINT flags, DWORD attributes = 0) {
    info_ = SHFILEINFOA();
    return SHGetFileInfoA(path.c_str(), attributes, &info_, sizeof info_, flags);
  }

  TempDir dir_;
  SHFILEINFOA info_;
};

TEST_F(FileIcons, AnIconFileShowsItsOwnPictureInBothLists) {
  const std::string red = dir_.file("red.ico"), blue = dir_.file("blue.ico");
  WriteIconFile(red, Qt::red);
  WriteIconFile(blue, Qt::blue);
  const auto small = reinterpret_cast<HIMAGELIST>(Info("", SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  const auto large = reinterpret_cast<HIMAGELIST>(Info("", SHGFI_SYSICONINDEX));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(small, &cx, &cy);
  EXPECT_EQ(cx, 16);
  ImageList_GetIconSize(large, &cx, &cy);
  EXPECT_EQ(cx, 32);

  EXPECT_EQ(Info(red, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), reinterpret_cast<DWORD_PTR>(small));
  const int redIndex = info_.iIcon;
  EXPECT_EQ(Info(blue, SHGFI_SYSICONINDEX), reinterpret_cast<DWORD_PTR>(large));
  const int blueIndex = info_.iIcon;
  EXPECT_NE(redIndex, blueIndex);
  EXPECT_EQ(Info(red, SHGFI_SYSICONINDEX), reinterpret_cast<DWORD_PTR>(large));
  EXPECT_EQ(info_.iIcon, redIndex) << "the same icon is added once";
  EXPECT_EQ(Middle(small, redIndex), qRgb(255, 0, 0));
  EXPECT_EQ(Middle(large, redIndex), qRgb(255, 0, 0));
  EXPECT_EQ(Middle(large, blueIndex), qRgb(0, 0, 255));
}

// An icon file asked for again is not read again; once it changes on disk it shows its new picture.
TEST_F(FileIcons, AChangedIconFileShowsItsNewPicture) {
  const std::string icon = dir_.file("package.ico");
  WriteIconFile(icon, Qt::red);
  const auto large = reinterpret_cast<HIMAGELIST>(Info(icon, SHGFI_SYSICONINDEX));
  const int first = info_.iIcon;
  Info(icon, SHGFI_SYSICONINDEX);
  EXPECT_EQ(info_.iIcon, first);
  WriteIconFile(icon, Qt::blue);
  // A time stamp one second on, in case the file system keeps coarse times.
  const auto when = std::filesystem::last_write_time(icon) + std::chrono::seconds(1);
  std::filesystem::last_write_time(icon, when);
  Info(icon, SHGFI_SYSICONINDEX);
  EXPECT_NE(info_.iIcon, first);
  EXPECT_EQ(Middle(large, info_.iIcon), qRgb(0, 0, 255));
  EXPECT_EQ(Middle(large, first), qRgb(255, 0, 0)) << "the old picture stays for the rows that show it";
}

TEST_F(FileIcons, OtherFilesAndFoldersGetTheIconOfTheirKind) {
  std::filesystem::create_directory(dir_.file("one"));
  std::filesystem::create_directory(dir_.file("two"));
  WriteAll(dir_.file("broken.ico"), "not an icon at all");
  WriteAll(dir_.file("notes.txt"), "text");
  ASSERT_NE(Info(dir_.file("one"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  const int folder = info_.iIcon;
  ASSERT_NE(Info(dir_.file("two"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  EXPECT_EQ(info_.iIcon, folder);
  ASSERT_NE(Info(dir_.file("notes.txt"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  EXPECT_NE(info_.iIcon, folder);
  EXPECT_NE(Info(dir_.file("broken.ico"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u) << "a bad icon file is a file";
  // A name that does not exist is known by its name only when asked so.
  EXPECT_EQ(Info(dir_.file("missing.txt"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u);
  EXPECT_NE(Info(dir_.file("missing.txt"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES,
                 FILE_ATTRIBUTE_NORMAL),
            0u);
  EXPECT_NE(Info(dir_.file("missing"), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES,
                 FILE_ATTRIBUTE_DIRECTORY),
            0u);
  EXPECT_EQ(info_.iIcon, folder);
}

// A package may name a pipe, a device or a huge file as its icon: each gets an icon of its kind at once, without
// waiting for a writer that never comes.
TEST_F(FileIcons, APipeOrDeviceNamedAsIconIsNotWaitedOn) {
  const std::string pipeIco = dir_.file("pipe.ico"), pipePng = dir_.file("pipe.png"), huge = dir_.file("huge.ico");
  ASSERT_EQ(::mkfifo(pipeIco.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(pipePng.c_str(), 0600), 0);
  WriteAll(huge, "");
  std::filesystem::resize_file(huge, 5 << 20);
  const Watchdog watchdog("icons of a pipe, a device and an oversized file", std::chrono::seconds(30));
  for (const std::string& path : {pipeIco, pipePng, std::string("/dev/zero"), huge}) {
    EXPECT_NE(Info(path, SHGFI_SYSICONINDEX | SHGFI_SMALLICON), 0u) << path;
    EXPECT_GE(info_.iIcon, 0) << path;
  }
}

TEST_F(FileIcons, IconsAndNamesOnRequest) {
  const std::string red = dir_.file("red.ico");
  WriteIconFile(red, Qt::red);
  ASSERT_NE(Info(red, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME), 0u);
  ASSERT_NE(info_.hIcon, nullptr);
  EXPECT_EQ(info_.hIcon->image.width(), 16);
  EXPECT_EQ(info_.hIcon->image.pixel(8, 8), qRgb(255, 0, 0));
  DestroyIcon(info_.hIcon);
  EXPECT_STREQ(info_.szDisplayName, "red.ico");
  EXPECT_GT(std::strlen(info_.szTypeName), 0u);
  EXPECT_EQ(SHGetFileInfoA(red.c_str(), 0, nullptr, 0, SHGFI_SYSICONINDEX), 0u) << "no record to fill";
}

}  // namespace
