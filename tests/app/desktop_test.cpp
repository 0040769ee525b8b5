// The program on a desktop of the test's own, where a real X server and a real notification area answer: what the
// offscreen tests can only take the window layer's word for.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/app_support.h"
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

}  // namespace
