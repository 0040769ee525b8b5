// The program on a desktop of the test's own, where a real X server and a real notification area answer: what the
// offscreen tests can only take the window layer's word for. Its main window carries the menu entry's picture and
// the window class the menu entry names (so a task bar puts the running window under the entry), and closing it
// into the tray docks an icon that brings it back.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/XDesktop.h"

namespace {

const std::string kTrovix = std::string(TROVIX_BUILD_DIR) + "/trovix";

// What the control socket of the program started with the runtime folder `runtime` answers WINDOWS about its main
// window, as any other program of the user asks it: 1 shown, 0 hidden, -1 no answer. The program answers within its
// own bound for the window's thread (seconds on a busy machine), or refuses: the test waits for that, not a time.
int ListedVisible(const std::string& runtime, pid_t pid) {
  const std::string path = runtime + "/trovix/" + std::to_string(pid) + ".sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::write(fd, "WINDOWS\n", 8) == 8) {
    const auto start = std::chrono::steady_clock::now();
    while (reply.find("END\n") == std::string::npos && std::chrono::steady_clock::now() - start < kProgramBound) {
      pollfd p{fd, POLLIN, 0};
      char buffer[4096];
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // WINDOW <number> <visible> <class> <title>
  const std::size_t at = reply.find("\tTMainForm\t");
  return at == std::string::npos || at < 1 ? -1 : reply[at - 1] - '0';
}

TEST_F(AppTest, CloseToTrayDocksTheIconOnARealDesktopAndItsDoubleClickBringsTheWindowBack) {
  VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why();
  XDesktop desktop(display.name());
  ASSERT_TRUE(desktop.connected());
  ASSERT_TRUE(desktop.OwnTray());
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  // A runtime folder of its own, where its control socket is found whoever runs the test.
  const std::string runtime = dir_ / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  EnvironmentChanges environment = display.Environment();
  environment["XDG_RUNTIME_DIR"] = runtime;
  StartedProgram program(kTrovix, {"-nocheck"}, environment);
  ASSERT_TRUE(program.started());

  XDesktop::Window main = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        desktop.Serve();
        main = desktop.TopLevel(TrovixCaption);
        return main && desktop.Viewable(main);
      },
      30000));
  EXPECT_TRUE(desktop.Icons().empty()) << "a window that starts shown has no icon yet";
  EXPECT_EQ(ListedVisible(runtime, program.pid()), 1);

  desktop.Close(main);
  EXPECT_TRUE(WaitUntil([&] { return !desktop.Viewable(main) && desktop.Icons().size() == 1; }, 10000));
  EXPECT_FALSE(desktop.Viewable(main));
  ASSERT_EQ(desktop.Icons().size(), 1u) << "the icon docks in the tray";
  EXPECT_EQ(ListedVisible(runtime, program.pid()), 0) << "hidden for every program that asks";

  desktop.DoubleClick(desktop.Icons()[0]);
  EXPECT_TRUE(WaitUntil([&] { return desktop.Viewable(main); }, 10000));
  EXPECT_EQ(ListedVisible(runtime, program.pid()), 1);
}

struct IconImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;                  // rows top down, alpha in the high byte
  uint32_t At(double x64, double y64) const {  // a point of the 64-unit picture
    const int x = static_cast<int>(x64 * width / 64), y = static_cast<int>(y64 * height / 64);
    return argb[static_cast<std::size_t>(y * width + x)];
  }
};

// The images of a window's _NET_WM_ICON property: width, height and the pixels, one image after the other.
std::vector<IconImage> IconImages(const std::vector<std::uint32_t>& numbers) {
  std::vector<IconImage> images;
  for (std::size_t i = 0; i + 2 <= numbers.size();) {
    IconImage image;
    image.width = static_cast<int>(numbers[i]);
    image.height = static_cast<int>(numbers[i + 1]);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || i + 2 + pixels > numbers.size()) return {};
    const auto first = numbers.begin() + static_cast<std::ptrdiff_t>(i + 2);
    image.argb.assign(first, first + static_cast<std::ptrdiff_t>(pixels));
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
  VirtualDisplay x;
  if (!x.started()) GTEST_SKIP() << x.why();
  XDesktop desktop(x.name());
  ASSERT_TRUE(desktop.connected());
  std::filesystem::create_directories(dir_ / "none");
  // A runtime folder of its own: a program of whatever runs beside the test would otherwise take its start over.
  const std::string runtime = dir_ / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  EnvironmentChanges environment = x.Environment();
  environment["XDG_RUNTIME_DIR"] = runtime;
  StartedProgram program(kTrovix, {"-nocheck", "-scandir=" + (dir_ / "none")}, environment);
  ASSERT_TRUE(program.started());

  XDesktop::Window main = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        main = desktop.TopLevel(TrovixCaption);
        return main && desktop.Viewable(main);
      },
      30000))
      << "no main window shown on the display";

  // The menu entry says which window class is its program's.
  std::ifstream entry(std::string(TROVIX_FIXTURES) + "/../../../packaging/trovix.desktop");
  std::string line, entryClass;
  while (std::getline(entry, line))
    if (line.rfind("StartupWMClass=", 0) == 0) entryClass = line.substr(15);
  EXPECT_EQ(desktop.Class(main), entryClass);

  // The picture: a blue square with rounded corners and a white bar near its foot, on nothing. Looked at in the
  // largest image, where the edges blur least.
  const std::vector<IconImage> icons = IconImages(desktop.Cardinals(main, "_NET_WM_ICON"));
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
