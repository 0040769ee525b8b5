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
#include <deque>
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
// How long the exit waits for the server to answer what waits and to queue the refusals. Nothing waits for the
// GUI thread by then (its gate is closed), so this only bounds a server thread that the system does not run.
constexpr int kExitWait = 250;

using Clock = std::chrono::steady_clock;

// The answer to a request that the GUI thread carries out. The server thread never waits for it: the GUI thread
// fills it and wakes the server, or the server gives the other answer at its deadline or once the gate has closed.
// Meanwhile the server goes on answering everyone else.
struct GuiReply {
  std::optional<std::string> text;  // under the gate's lock
  std::string whenClosed;           // the GUI thread has left its loop: the request will never be carried out
  std::string whenLate;             // kGuiWait has passed
  Clock::time_point deadline;
};

// Whether the GUI thread still takes work. Once its loop has ended for good nothing it is asked will be done, so
// a request is refused at once instead of waiting kGuiWait for a thread that will never take it (and being dropped
// unanswered when the process ends).
struct GuiGate {
  std::mutex lock;
  bool closed = false;
  int wake = -1;  // the server's wake pipe: a reply came, or the gate closed
};

GuiGate& Gate() {
  static GuiGate* gate = new GuiGate;  // lives as long as the process, as the server's thread may
  return *gate;
}

void WakeLocked() {
  if (Gate().wake >= 0) (void)!::write(Gate().wake, "r", 1);
}

bool GuiClosed() {
  std::lock_guard<std::mutex> hold(Gate().lock);
  return Gate().closed;
}

void CloseGate() {
  std::lock_guard<std::mutex> hold(Gate().lock);
  Gate().closed = true;
  WakeLocked();
}

// Hands `work` to the GUI thread; its reply comes later (see GuiReply). The work may still run after the deadline;
// it then only fills the shared reply, which nobody reads any more.
std::shared_ptr<GuiReply> AskGuiThread(std::function<std::string()> work, std::string whenClosed,
                                       std::string whenLate) {
  auto reply = std::make_shared<GuiReply>();
  reply->whenClosed = std::move(whenClosed);
  reply->whenLate = std::move(whenLate);
  reply->deadline = Clock::now() + std::chrono::milliseconds(kGuiWait);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    reply->text = reply->whenLate;
    return reply;
  }
  QMetaObject::invokeMethod(
      app,
      [reply, work = std::move(work)] {
        if (GuiClosed()) return;
        std::string text;
        platform_detail::platform_qt::EntryScope scope;
        try {
          text = work();
        } catch (...) {
          platform_detail::platform_qt::ReportCurrentException();
          text = reply->whenLate;  // the request failed: the caller hears so now, not at the deadline
        }
        std::lock_guard<std::mutex> hold(Gate().lock);
        if (!reply->text) reply->text = std::move(text);
        WakeLocked();
      },
      Qt::QueuedConnection);
  return reply;
}

// The reply, once it is known: the GUI thread's, the refusal after the gate closed, or the time-out.
std::optional<std::string> Settled(GuiReply& reply, Clock::time_point now) {
  std::lock_guard<std::mutex> hold(Gate().lock);
  if (!reply.text && Gate().closed) reply.text = reply.whenClosed;
  if (!reply.text && now >= reply.deadline) reply.text = reply.whenLate;
  return reply.text;
}

struct Client {
  int fd = -1;
  platform_detail::wire::LineReader reader;
  std::string queued;   // replies not yet taken by the client
  bool hungUp = false;  // the client sends no more; it is kept until it has its replies
  // Replies go in the order of the requests: while one is carried out on the GUI thread, the client's later
  // requests wait here (at most what one read brought), and nothing more is read from it.
  std::shared_ptr<GuiReply> waiting;
  std::deque<std::string> backlog;

  bool Busy() const { return waiting || !backlog.empty(); }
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
    {
      std::lock_guard<std::mutex> gate(Gate().lock);
      Gate().wake = wake_[1];
    }
    listening_ = fd;
    directory_ = &directory;
    closeAnswered_ = false;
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

  // At exit the file goes; the thread ends with the process. What waits is answered first (refused, as the GUI
  // thread is gone) and what was being answered is queued: a posted WM_CLOSE can end this process before the
  // "OK" reaches the sender, who would then report a failed post although the window got it.
  void RemoveFile() {
    CloseGate();
    std::unique_lock<std::mutex> hold(lock_);
    if (listening_ >= 0)
      answered_.wait_for(hold, std::chrono::milliseconds(kExitWait), [this] { return closeAnswered_ || stopping_; });
    if (!path_.empty()) ::unlink(path_.c_str());
  }

 private:
  void Run() {
    std::vector<Client> clients;
    while (true) {
      std::vector<pollfd> fds{{listening_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      auto nextDeadline = Clock::now() + std::chrono::seconds(1);
      for (const Client& c : clients) {
        const bool reading = !c.hungUp && !c.Busy();
        fds.push_back({c.fd, static_cast<short>((reading ? POLLIN : 0) | (c.queued.empty() ? 0 : POLLOUT)), 0});
        if (c.waiting) nextDeadline = std::min(nextDeadline, c.waiting->deadline);
      }
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextDeadline - Clock::now());
      ::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(0, wait.count())));
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_) break;
      }
      char drain[64];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
      // A round that begins with the gate closed answers every request that waited for the GUI thread.
      const bool closed = GuiClosed();
      const auto now = Clock::now();
      for (std::size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        const short events = fds[i + 2].revents;
        const bool keep =
            ((events == 0 && !c.Busy()) || Serve(c, events, now)) && (c.Busy() || !c.reader.IdleFor(kIdle, now));
        if (!keep) {
          ::close(c.fd);
          c.fd = -1;
        }
      }
      clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                    clients.end());
      if (fds[0].revents & POLLIN) Accept(clients);
      if (closed) {
        std::lock_guard<std::mutex> hold(lock_);
        closeAnswered_ = true;
        answered_.notify_all();
      }
    }
    for (Client& c : clients) ::close(c.fd);
    {
      std::lock_guard<std::mutex> gate(Gate().lock);
      Gate().wake = -1;
    }
    ::close(listening_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    std::lock_guard<std::mutex> hold(lock_);
    listening_ = -1;
    stopping_ = false;
    answered_.notify_all();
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
      clients.push_back(Client{fd, platform_detail::wire::LineReader(Clock::now()), std::string(), false, nullptr, {}});
    }
  }

  // Takes a reply the GUI thread gave, answers what waited behind it, reads and answers what came, then sends what
  // the client takes of its replies; false when the connection is to be dropped.
  bool Serve(Client& c, short events, Clock::time_point now) {
    // A client gone for good while its request waits: nobody is left to answer (and its hang-up would wake the
    // poll at once, again and again, until the reply came).
    if (c.waiting && (events & (POLLHUP | POLLERR))) return false;
    if (c.waiting) {
      const std::optional<std::string> reply = Settled(*c.waiting, now);
      if (!reply) return Flush(c);
      c.waiting.reset();
      c.queued += *reply;
    }
    if (!AnswerBacklog(c)) return false;
    if (!c.Busy() && (events & (POLLIN | POLLHUP | POLLERR)) && !c.hungUp && !Read(c)) return false;
    if (!Flush(c)) return false;
    return !(c.hungUp && c.queued.empty() && !c.Busy());
  }

  // Reads what came and answers each complete request; false when the connection is to be dropped.
  bool Read(Client& c) {
    char chunk[4096];
    const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (got == 0) {
      c.hungUp = true;  // a client may close its sending side and still read the replies
      return true;
    }
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    std::vector<std::string> lines;
    const bool ok = c.reader.Feed(chunk, static_cast<std::size_t>(got), Clock::now(), lines);
    c.backlog.insert(c.backlog.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    return AnswerBacklog(c) && ok;
  }

  // Answers the waiting requests in order until one has to wait for the GUI thread; false when the client let
  // too many replies pile up.
  bool AnswerBacklog(Client& c) {
    while (!c.waiting && !c.backlog.empty()) {
      const std::string line = std::move(c.backlog.front());
      c.backlog.pop_front();
      Answer(line, c);
      if (c.queued.size() > kMaxQueued && (!Flush(c) || c.queued.size() > kMaxQueued)) return false;
    }
    return true;
  }

  // Queues the answer to one request, or leaves it waiting for the GUI thread.
  void Answer(const std::string& line, Client& c) {
    const auto request = platform_detail::wire::ParseRequest(line);
    if (!request) {
      c.queued += platform_detail::wire::FormatError(ERROR_INVALID_PARAMETER);
      return;
    }
    WindowDirectory* directory = directory_;
    // A process whose GUI thread has left its loop has no window left to list or to reach.
    const bool closed = GuiClosed();
    if (request->verb == platform_detail::wire::Verb::Windows) {
      if (closed) {
        c.queued += platform_detail::wire::FormatEnd();
        return;
      }
      c.waiting = AskGuiThread(
          [directory] {
            std::string reply;
            for (const platform_detail::wire::WindowLine& w : directory->TopLevelWindows())
              reply += platform_detail::wire::FormatWindow(w);
            return reply + platform_detail::wire::FormatEnd();
          },
          platform_detail::wire::FormatEnd(), platform_detail::wire::FormatError(ERROR_TIMEOUT));
      return;
    }
    const Request r = *request;
    if (!AcceptedFromOtherProcesses(r.message)) {
      c.queued += platform_detail::wire::FormatError(ERROR_ACCESS_DENIED);
      return;
    }
    if (closed) {
      c.queued += platform_detail::wire::FormatError(ERROR_INVALID_WINDOW_HANDLE);
      return;
    }
    const auto wParam = static_cast<WPARAM>(r.wParam);
    const auto lParam = static_cast<LPARAM>(r.lParam);
    if (r.verb == platform_detail::wire::Verb::Post) {
      const DWORD rc = directory->Post(r.window, r.message, wParam, lParam);
      c.queued += rc == ERROR_SUCCESS ? platform_detail::wire::FormatOk() : platform_detail::wire::FormatError(rc);
      return;
    }
    c.waiting = AskGuiThread(
        [directory, r, wParam, lParam] {
          LRESULT result = 0;
          const DWORD rc = directory->Send(r.window, r.message, wParam, lParam, result);
          return rc == ERROR_SUCCESS ? platform_detail::wire::FormatResult(static_cast<std::int64_t>(result))
                                     : platform_detail::wire::FormatError(rc);
        },
        platform_detail::wire::FormatError(ERROR_INVALID_WINDOW_HANDLE),
        platform_detail::wire::FormatError(ERROR_TIMEOUT));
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
  std::condition_variable answered_;  // the server has answered everything that waited when the gate closed
  bool closeAnswered_ = false;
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
