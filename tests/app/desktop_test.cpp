// The program as a desktop sees it on a real X server of the test's own: its main window carries the menu
// entry's picture, and its window class is the one the menu entry names, so a task bar puts the running window
// under the entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/XServer.h"

namespace {

struct IconImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;                  // rows top down, alpha in the high byte
  uint32_t At(double x64, double y64) const {  // a point of the 64-unit picture
    const int x = static_cast<int>(x64 * width / 64), y = static_cast<int>(y64 * height / 64);
    return argb[static_cast<std::size_t>(y * width + x)];
  }
};

// The images of a window's _NET_WM_ICON property: width, height and the pixels, one after the other.
std::vector<IconImage> WindowIcons(const std::string& display, const std::string& window) {
  // "32c" reads the property as numbers, "$0+" prints them all, separated by commas.
  const ChildResult r =
      RunChildProgram("/usr/bin/xprop", {"-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON"},
                      {{"DISPLAY", display}}, 20);
  std::vector<uint64_t> numbers;
  const std::string::size_type equals = r.out.find('=');
  if (r.exitCode != 0 || equals == std::string::npos) return {};
  std::istringstream in(r.out.substr(equals + 1));
  for (std::string field; std::getline(in, field, ',');) {
    try {
      numbers.push_back(std::stoull(field));
    } catch (const std::exception&) {
      return {};
    }
  }
  std::vector<IconImage> images;
  for (std::size_t i = 0; i + 2 <= numbers.size();) {
    IconImage image;
    image.width = static_cast<int>(numbers[i]);
    image.height = static_cast<int>(numbers[i + 1]);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || i + 2 + pixels > numbers.size()) return {};
    for (std::size_t p = 0; p < pixels; ++p) image.argb.push_back(static_cast<uint32_t>(numbers[i + 2 + p]));
    images.push_back(std::move(image));
    i += 2 + pixels;
  }
  return images;
}

bool Near(uint32_t argb, uint32_t want) {
  for (int shift : {24, 16, 8, 0})
    if (std::abs(static_cast<int>((argb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 24)
      return false;
  return true;
}

TEST_F(AppTest, TheMainWindowCarriesTheMenuEntrysPictureAndClass) {
  if (!XServer::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  ASSERT_EQ(::access("/usr/bin/xprop", X_OK), 0) << "xprop and xwininfo (x11-utils) read the window's properties";
  XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  std::filesystem::create_directories(dir_ / "none");
  BackgroundProgram program({std::string(TROVIX_BUILD_DIR) + "/trovix", "-nocheck", "-scandir=" + (dir_ / "none")},
                            {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(program.started());

  // The window tree names each window with its title and class: 0x1400007 "Trovix - by ...": ("res" "Class").
  const std::regex mainWindow(R"re((0x[0-9a-f]+) "Trovix - by [^"]*": \("([^"]*)" "([^"]*)"\))re");
  std::smatch found;
  std::string tree;
  for (int i = 0; i < 200; ++i) {
    tree = RunChildProgram("/usr/bin/xwininfo", {"-root", "-tree"}, {{"DISPLAY", x.display()}}, 20).out;
    if (std::regex_search(tree, found, mainWindow)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(found.empty()) << "no main window on the display after 20 s:\n" << tree;
  const std::string window = found[1], windowClass = found[3];

  // The menu entry says which window class is its program's.
  std::ifstream entry(std::string(TROVIX_FIXTURES) + "/../../../packaging/trovix.desktop");
  std::string line, entryClass;
  while (std::getline(entry, line))
    if (line.rfind("StartupWMClass=", 0) == 0) entryClass = line.substr(15);
  EXPECT_EQ(windowClass, entryClass);

  // The picture: a blue square with rounded corners and a white bar near its foot, on nothing. Looked at in the
  // largest image, where the edges blur least.
  const std::vector<IconImage> icons = WindowIcons(x.display(), window);
  ASSERT_FALSE(icons.empty()) << "the main window carries no icon";
  const IconImage* largest = &icons[0];
  for (const IconImage& image : icons) {
    EXPECT_EQ(image.width, image.height);
    if (image.width > largest->width) largest = &image;
  }
  EXPECT_GE(largest->width, 32);
  EXPECT_TRUE(Near(largest->At(1, 1), 0x00000000)) << std::hex << largest->At(1, 1) << ": the rounded corner";
  EXPECT_TRUE(Near(largest->At(12, 12), 0xFF2F6FB3)) << std::hex << largest->At(12, 12) << ": the blue square";
  EXPECT_TRUE(Near(largest->At(32, 48.5), 0xFFFFFFFF)) << std::hex << largest->At(32, 48.5) << ": the white bar";
}

}  // namespace
