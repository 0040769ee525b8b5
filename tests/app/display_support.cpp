// Xvfb on a display number nobody else uses (-displayfd tells when it takes connections), and the top-level windows
// read over the X protocol.
#include "tests/app/display_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::string(name).size()), name), nullptr),
      std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
      std::free);
  if (!reply) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// Whether a mapped child of the root window has this title (the desktop's name for it, or the older one).
bool ShowsWindow(const std::string& display, const std::string& title) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  bool found = false;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), std::free);
    const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
    const int count = tree ? xcb_query_tree_children_length(tree.get()) : 0;
    for (int i = 0; i < count && !found; ++i) {
      const Reply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), std::free);
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      found = Property(c, children[i], netName) == title || Property(c, children[i], XCB_ATOM_WM_NAME) == title;
    }
  }
  xcb_disconnect(c);
  return found;
}

// Whether a display number is taken: its lock file, or a server on its socket in the abstract namespace (which
// clients try first, and which other users' servers share with us even where /tmp is not shared).
bool Taken(int number) {
  const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
  if (::access(lock.c_str(), F_OK) == 0) return true;
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const bool answered = ::connect(probe, reinterpret_cast<sockaddr*>(&address),
                                  static_cast<socklen_t>(sizeof(sa_family_t) + 1 + name.size())) == 0;
  ::close(probe);
  return answered;
}

// Starts Xvfb on the display number; its process id once it takes connections (it writes the number to the pipe
// then), or -1 when it ended or did not answer within the bound.
pid_t StartServer(int number) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    // Descriptor 3, without close-on-exec (which dup2 clears, unless there is nothing to copy).
    if (ready[1] == 3)
      ::fcntl(3, F_SETFD, 0);
    else
      ::dup2(ready[1], 3);
    const std::string display = ":" + std::to_string(number);
    // -noreset: the server would start afresh whenever its last client leaves, and refuse a program that connects
    // meanwhile; a look at its windows is such a client.
    ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
             "800x600x24", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  bool up = false;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (pid > 0 && !up && Clock::now() < deadline) {
    pollfd p{ready[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(ready[0], &c, 1) != 1) break;
    up = c == '\n';
  }
  ::close(ready[0]);
  if (pid > 0 && !up) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return up ? pid : -1;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  // Far above the numbers that desktops and xvfb-run take, so that servers of other programs on this machine, which
  // may be started at this very moment, do not meet this one.
  const long long seed = static_cast<long long>(::getpid()) * 7919 + Clock::now().time_since_epoch().count() % 30000;
  int number = 1000 + static_cast<int>(seed % 30000);
  for (int tries = 0; tries < 10 && pid_ <= 0; ++tries, number = 1000 + (number + 7) % 30000) {
    if (!Taken(number) && (pid_ = StartServer(number)) > 0) name_ = ":" + std::to_string(number);
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool VirtualDisplay::WaitForWindow(const std::string& title, int limitMs) const {
  if (name_.empty()) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  while (!ShowsWindow(name_, title)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}
