// This process's end of the window sockets: a thread that accepts the user's other processes and answers
// their requests (docs-wire.md).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/KernelHandles.h"
#include "platform/qt/PeerCheck.h"

namespace platform_detail::ipc {

namespace {

constexpr std::size_t kMaxConnections = 16;
constexpr std::chrono::milliseconds kIdle(10000);  // a client that sends no complete line for this long is dropped
// Replies wait in a queue of their connection until the client takes them; the server never waits for one client
// to read. A client that asks for more than this without reading is dropped.
constexpr std::size_t kMaxQueued = 64 * 1024;
// How long the exit waits for a request being answered. Answers no longer wait for the GUI thread by then (its gate
// is closed), so this only bounds the writing of what is queued.
constexpr int kExitWait = 250;

// Whether the GUI thread still takes work. Once its loop has ended for good nothing it is asked will be done, so
// a request is refused at once instead of waiting kGuiWait for a thread that will never take it (and being dropped
// unanswered when the process ends). Every wait for the GUI thread waits here.
struct GuiGate {
  std::mutex lock;
  std::condition_variable changed;  // a result came, or the gate closed
  bool closed = false;
};

GuiGate& Gate() {
  static GuiGate* gate = new GuiGate;  // lives as long as the process, as the server's thread may
  return *gate;
}

bool GuiClosed() {
  std::lock_guard<std::mutex> hold(Gate().lock);
  return Gate().closed;
}

void CloseGate() {
  std::lock_guard<std::mutex> hold(Gate().lock);
  Gate().closed = true;
  Gate().changed.notify_all();
}

// Runs `work` on the GUI thread and waits for its result at most `ms`; no result once the GUI thread has left its
// loop. The work may still run after a time-out; it then only fills the shared state, which outlives the wait.
template <class R>
std::optional<R> OnGuiThread(std::function<R()> work, DWORD ms) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return std::nullopt;
  auto result = std::make_shared<std::optional<R>>();
  QMetaObject::invokeMethod(
      app,
      [result, work = std::move(work)] {
        if (GuiClosed()) return;
        std::optional<R> value;
        platform_detail::platform_qt::EntryScope scope;
        try {
          value = work();
        } catch (...) {
          platform_detail::platform_qt::ReportCurrentException();  // the caller gets no result
        }
        std::lock_guard<std::mutex> hold(Gate().lock);
        *result = std::move(value);
        Gate().changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> hold(Gate().lock);
  Gate().changed.wait_for(hold, std::chrono::milliseconds(ms), [&] { return result->has_value() || Gate().closed; });
  return *result;
}

struct Client {
  int fd = -1;
  platform_detail::wire::LineReader reader;
  std::string queued;   // replies not yet taken by the client
  bool hungUp = false;  // the client sends no more; it is kept until it has its replies
};

class Server {
 public:
  bool Start(WindowDirectory& directory) {
    std::lock_guard<std::mutex> hold(lock_);
    if (listening_ >= 0) return true;
    path_ = SocketPath(static_cast<DWORD>(::getpid()));
    sockaddr_un addr{};
    if (path_.empty() || path_.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path_.c_str());  // a dead namesake's
    RemoveSocketsOfGoneProcesses();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path_.c_str(), 0600) != 0 ||
        ::listen(fd, static_cast<int>(kMaxConnections)) != 0) {
      ::close(fd);
      return false;
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
      ::close(fd);
      ::unlink(path_.c_str());
      return false;
    }
    listening_ = fd;
    directory_ = &directory;
    std::thread([this] { Run(); }).detach();  // ends with Stop, or with the process
    return true;
  }

  void Stop() {
    std::lock_guard<std::mutex> hold(lock_);
    if (listening_ < 0) return;
    ::unlink(path_.c_str());
    stopping_ = true;
    (void)!::write(wake_[1], "x", 1);
  }

  // At exit the file goes; the thread ends with the process. A request being answered is finished first: a
  // posted WM_CLOSE can end this process before the "OK" reaches the sender, who would then report a failed
  // post although the window got it. Nothing waits for the exiting GUI thread any more: that is refused now.
  void RemoveFile() {
    CloseGate();
    const bool finished = serving_.try_lock_for(std::chrono::milliseconds(kExitWait));
    if (!path_.empty()) ::unlink(path_.c_str());
    if (finished) serving_.unlock();
  }

 private:
  void Run() {
    std::vector<Client> clients;
    while (true) {
      std::vector<pollfd> fds{{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      for (const Client& c : clients) {
        fds.push_back({c.fd, static_cast<short>((c.hungUp ? 0 : POLLIN) | (c.queued.empty() ? 0 : POLLOUT)), 0});
      }
      ::poll(fds.data(), fds.size(), 1000);
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_) break;
      }
      const auto now = std::chrono::steady_clock::now();
      for (std::size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        const short events = fds[i + 2].revents;
        const bool keep = (events == 0 || ServeLocked(c, events)) && !c.reader.IdleFor(kIdle, now);
        if (!keep) {
          ::close(c.fd);
          c.fd = -1;
        }
      }
      clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                    clients.end());
      if (fds[0].revents & POLLIN) Accept(clients);
    }
    for (Client& c : clients) ::close(c.fd);
    ::close(listening_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    std::lock_guard<std::mutex> hold(lock_);
    listening_ = -1;
    stopping_ = false;
  }

  void Accept(std::vector<Client>& clients) {
    while (true) {
      const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      // Only our own user is served; anybody else is hung up on at once.
      if (!AcceptPeer(PeerUid(fd), ::getuid())) {
        ::close(fd);
        continue;
      }
      // With every slot taken, the client that has gone longest without asking anything makes room. Turning
      // newcomers away instead would let sixteen clients that each say something now and then shut out
      // everybody else for as long as they like.
      if (clients.size() >= kMaxConnections) {
        const auto idlest = std::min_element(clients.begin(), clients.end(), [](const Client& a, const Client& b) {
          return a.reader.LastLine() < b.reader.LastLine();
        });
        ::close(idlest->fd);
        clients.erase(idlest);
      }
      clients.push_back(
          Client{fd, platform_detail::wire::LineReader(std::chrono::steady_clock::now()), std::string(), false});
    }
  }

  // Reads and answers what came, then sends what the client takes of its replies; false when the connection is
  // to be dropped.
  bool ServeLocked(Client& c, short events) {
    std::lock_guard<std::timed_mutex> hold(serving_);
    if ((events & (POLLIN | POLLHUP | POLLERR)) && !c.hungUp && !Serve(c)) return false;
    if (!Flush(c)) return false;
    return !(c.hungUp && c.queued.empty());
  }

  // Reads what came and queues the answer to each complete request; false when the connection is to be dropped.
  bool Serve(Client& c) {
    char chunk[4096];
    const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (got == 0) {
      c.hungUp = true;  // a client may close its sending side and still read the replies
      return true;
    }
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    std::vector<std::string> lines;
    const bool ok = c.reader.Feed(chunk, static_cast<std::size_t>(got), std::chrono::steady_clock::now(), lines);
    for (const std::string& line : lines) {
      c.queued += Answer(line);
      if (c.queued.size() > kMaxQueued && (!Flush(c) || c.queued.size() > kMaxQueued)) return false;
    }
    return ok;
  }

  std::string Answer(const std::string& line) {
    const auto request = platform_detail::wire::ParseRequest(line);
    if (!request) return platform_detail::wire::FormatError(ERROR_INVALID_PARAMETER);
    WindowDirectory* directory = directory_;
    // A process whose GUI thread has left its loop has no window left to list or to reach.
    const bool closed = GuiClosed();
    if (request->verb == platform_detail::wire::Verb::Windows) {
      if (closed) return platform_detail::wire::FormatEnd();
      const auto windows = OnGuiThread<std::vector<platform_detail::wire::WindowLine>>(
          [directory] { return directory->TopLevelWindows(); }, kGuiWait);
      if (!windows)
        return GuiClosed() ? platform_detail::wire::FormatEnd() : platform_detail::wire::FormatError(ERROR_TIMEOUT);
      std::string reply;
      for (const platform_detail::wire::WindowLine& w : *windows) reply += platform_detail::wire::FormatWindow(w);
      return reply + platform_detail::wire::FormatEnd();
    }
    const Request r = *request;
    if (!AcceptedFromOtherProcesses(r.message)) return platform_detail::wire::FormatError(ERROR_ACCESS_DENIED);
    if (closed) return platform_detail::wire::FormatError(ERROR_INVALID_WINDOW_HANDLE);
    const auto wParam = static_cast<WPARAM>(r.wParam);
    const auto lParam = static_cast<LPARAM>(r.lParam);
    if (r.verb == platform_detail::wire::Verb::Post) {
      const DWORD rc = directory->Post(r.window, r.message, wParam, lParam);
      return rc == ERROR_SUCCESS ? platform_detail::wire::FormatOk() : platform_detail::wire::FormatError(rc);
    }
    struct Outcome {
      DWORD rc;
      LRESULT result;
    };
    const auto outcome = OnGuiThread<Outcome>(
        [directory, r, wParam, lParam] {
          Outcome o{ERROR_SUCCESS, 0};
          o.rc = directory->Send(r.window, r.message, wParam, lParam, o.result);
          return o;
        },
        kGuiWait);
    if (!outcome) return platform_detail::wire::FormatError(GuiClosed() ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TIMEOUT);
    if (outcome->rc != ERROR_SUCCESS) return platform_detail::wire::FormatError(outcome->rc);
    return platform_detail::wire::FormatResult(static_cast<std::int64_t>(outcome->result));
  }

  using Request = platform_detail::wire::Request;

  // Sends as much of the queued replies as the client's socket takes now, without waiting; false when the
  // connection failed.
  static bool Flush(Client& c) {
    std::size_t done = 0;
    while (done < c.queued.size()) {
      const ssize_t put = ::send(c.fd, c.queued.data() + done, c.queued.size() - done, MSG_NOSIGNAL);
      if (put > 0) {
        done += static_cast<std::size_t>(put);
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else if (put < 0 && errno == EAGAIN) {
        break;
      } else {
        return false;
      }
    }
    c.queued.erase(0, done);
    return true;
  }

  std::mutex lock_;
  std::timed_mutex serving_;  // held while a request is read and answered
  int listening_ = -1;
  int wake_[2] = {-1, -1};
  bool stopping_ = false;
  std::string path_;
  WindowDirectory* directory_ = nullptr;
};

Server& server() {
  static Server* s = [] {
    auto* created = new Server;  // lives as long as the process: its thread may run until the very end
    std::atexit([] { server().RemoveFile(); });
    return created;
  }();
  return *s;
}

}  // namespace

bool StartWindowServer(WindowDirectory& directory) { return server().Start(directory); }

void StopWindowServer() { server().Stop(); }

void RefuseGuiRequests() { CloseGate(); }

}  // namespace platform_detail::ipc
