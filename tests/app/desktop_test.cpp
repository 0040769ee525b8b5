// The program on a desktop of the test's own, where a real X server and a real notification area answer: what the
// offscreen tests can only take the window layer's word for. Its main window carries the menu entry's picture and
// the window class the menu entry names (so a task bar puts the running window under the entry), and closing it
// into the tray docks an icon that brings it back.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/gui/XDesktop.h"

namespace {

// A program of the build shown on the virtual display, ended (SIGTERM; killed after 10 s) with the object.
class ProgramOnDisplay {
 public:
  ProgramOnDisplay(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env) {
    const std::string program = std::string(TROVIX_BUILD_DIR) + "/trovix";
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : env) {
        if (value)
          ::setenv(name.c_str(), value->c_str(), 1);
        else
          ::unsetenv(name.c_str());
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~ProgramOnDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int waited = 0; waited < 10000; waited += 10) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProgramOnDisplay(const ProgramOnDisplay&) = delete;
  ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// What the program's control socket answers WINDOWS about its main window, as any other program of the user
// asks it: 1 shown, 0 hidden, -1 no answer.
int ListedVisible(pid_t pid) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return -1;
  const std::string path = std::string(runtime) + "/trovix/" + std::to_string(pid) + ".sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::write(fd, "WINDOWS\n", 8) == 8) {
    const auto start = std::chrono::steady_clock::now();
    while (reply.find("END\n") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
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
  ProgramOnDisplay program({"-nocheck"}, display.Environment());
  ASSERT_GT(program.pid(), 0);

  XDesktop::Window main = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        desktop.Serve();
        main = desktop.TopLevel(TrovixCaption);
        return main && desktop.Viewable(main);
      },
      30000));
  EXPECT_TRUE(desktop.Icons().empty()) << "a window that starts shown has no icon yet";
  EXPECT_EQ(ListedVisible(program.pid()), 1);

  desktop.Close(main);
  EXPECT_TRUE(WaitUntil([&] { return !desktop.Viewable(main) && desktop.Icons().size() == 1; }, 10000));
  EXPECT_FALSE(desktop.Viewable(main));
  ASSERT_EQ(desktop.Icons().size(), 1u) << "the icon docks in the tray";
  EXPECT_EQ(ListedVisible(program.pid()), 0) << "hidden for every program that asks";

  desktop.DoubleClick(desktop.Icons()[0]);
  EXPECT_TRUE(WaitUntil([&] { return desktop.Viewable(main); }, 10000));
  EXPECT_EQ(ListedVisible(program.pid()), 1);
}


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
  VirtualDisplay x;
  if (!x.started()) GTEST_SKIP() << x.why();
  ASSERT_EQ(::access("/usr/bin/xprop", X_OK), 0) << "xprop and xwininfo (x11-utils) read the window's properties";
  std::filesystem::create_directories(dir_ / "none");
  ProgramOnDisplay program({"-nocheck", "-scandir=" + (dir_ / "none")}, x.Environment());
  ASSERT_GT(program.pid(), 0);

  // The window tree names each window with its title and class: 0x1400007 "Trovix - by ...": ("res" "Class").
  const std::regex mainWindow(R"re((0x[0-9a-f]+) "Trovix - by [^"]*": \("([^"]*)" "([^"]*)"\))re");
  std::smatch found;
  std::string tree;
  for (int i = 0; i < 200; ++i) {
    tree = RunChildProgram("/usr/bin/xwininfo", {"-root", "-tree"}, {{"DISPLAY", x.name()}}, 20).out;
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
  const std::vector<IconImage> icons = WindowIcons(x.name(), window);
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
