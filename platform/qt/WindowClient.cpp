// Reaching the windows of the user's other processes: one short connection per request, every step bounded
// by the caller's time.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/KernelHandles.h"
#include "platform/qt/PeerCheck.h"
#include "platform/qt/RuntimeDir.h"

namespace platform_detail::ipc {

namespace {

bool IsDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Connection {
 public:
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }

  // False when the process does not listen (a file it left behind is removed) or is not ours.
  bool Open(DWORD processId) {
    const std::string path = SocketPath(processId);
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Never blocks: a process that accepts nobody (stopped, or its server busy) has its queue of connections full,
    // and a blocking connect would wait for it without any bound.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if ((errno == ECONNREFUSED || errno == ENOENT) && ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH)
        ::unlink(path.c_str());
      return false;
    }
    return AcceptPeer(PeerUid(fd_), ::getuid());
  }

  bool Write(const std::string& text, const platform_detail::kernel::Deadline& deadline) {
    std::size_t done = 0;
    while (done < text.size()) {
      if (!WaitFor(POLLOUT, deadline)) return false;
      const ssize_t put = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (put > 0) done += static_cast<std::size_t>(put);
    }
    return true;
  }

  // The next reply, or nothing on time-out, end of connection or a malformed line.
  std::optional<platform_detail::wire::Reply> Next(const platform_detail::kernel::Deadline& deadline) {
    while (lines_.empty()) {
      if (!WaitFor(POLLIN, deadline) || !ReadAvailable()) return std::nullopt;
    }
    return TakeReply();
  }

  // Reads what has come without waiting; false at the end of the connection, on failure or on a malformed line.
  bool ReadAvailable() {
    char chunk[4096];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    std::vector<std::string> lines;
    if (!platform_detail::wire::TakeLines(buffer_, lines)) return false;
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    return true;
  }

  bool HasReply() const { return !lines_.empty(); }
  std::optional<platform_detail::wire::Reply> TakeReply() {
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.erase(lines_.begin());
    return platform_detail::wire::ParseReply(line);
  }

  int fd() const { return fd_; }

 private:
  bool WaitFor(short events, const platform_detail::kernel::Deadline& deadline) {
    while (true) {
      struct pollfd p {
        fd_, events, 0
      };
      const DWORD left = deadline.Remaining();
      const int rc = ::poll(&p, 1, left == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(left, 0x7FFFFFFF)));
      if (rc > 0) return true;
      if (rc == 0 || errno != EINTR) return false;
    }
  }

  int fd_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
};

// Which process has which window, learnt from earlier requests.
struct OwnerCache {
  std::mutex lock;
  std::map<std::uint32_t, DWORD> owners;
};

OwnerCache& owners() {
  static OwnerCache* cache = new OwnerCache;
  return *cache;
}

// What a reply to a POST or SEND says.
DWORD Outcome(const platform_detail::wire::Reply& reply, LRESULT* result);

// One POST or SEND to one process. ERROR_INVALID_WINDOW_HANDLE also when the process cannot be reached.
DWORD Deliver(DWORD processId, const std::string& request, const platform_detail::kernel::Deadline& deadline,
              LRESULT* result) {
  Connection c;
  if (!c.Open(processId)) return ERROR_INVALID_WINDOW_HANDLE;
  if (!c.Write(request, deadline)) return ERROR_TIMEOUT;
  const auto reply = c.Next(deadline);
  if (!reply) return deadline.Remaining() == 0 ? ERROR_TIMEOUT : ERROR_BROKEN_PIPE;
  return Outcome(*reply, result);
}

DWORD Outcome(const platform_detail::wire::Reply& reply, LRESULT* result) {
  switch (reply.kind) {
    case platform_detail::wire::Reply::Ok: return ERROR_SUCCESS;
    case platform_detail::wire::Reply::Result:
      if (result) *result = static_cast<LRESULT>(reply.value);
      return ERROR_SUCCESS;
    case platform_detail::wire::Reply::Error: return static_cast<DWORD>(reply.value);
    default: return ERROR_BAD_PIPE;
  }
}

// What one process's word means to a request asked of every process at once: more is to come from it, it has
// said all it will, or the answer has been found and nobody else is waited for.
enum class PeerTurn { Wait, Done, Stop };
using PeerReply = std::optional<platform_detail::wire::Reply>;

// Writes `request` to every process of the user but `skip`, all at once, and hands `take` each reply as it comes
// (nullopt: a malformed one), or, with no reply, ERROR_TIMEOUT for a process that took no request and
// ERROR_BROKEN_PIPE for one that hung up. Asked one after the other, a process that takes the connection and then
// does not answer (stopped, or its server waiting on its busy window thread) would use up the whole time before the
// others were even asked. Answers ERROR_SUCCESS once every process is done or one said Stop, ERROR_TIMEOUT at the
// deadline, ERROR_BROKEN_PIPE when the wait itself fails.
DWORD AskPeersAtOnce(DWORD skip, const std::string& request, const platform_detail::kernel::Deadline& deadline,
                     const std::function<PeerTurn(DWORD pid, const PeerReply* reply, DWORD error)>& take) {
  struct Peer {
    DWORD pid;
    std::unique_ptr<Connection> connection;
  };
  std::vector<Peer> asked;
  for (DWORD pid : PeerProcesses()) {
    if (pid == skip) continue;
    auto c = std::make_unique<Connection>();
    if (!c->Open(pid)) continue;
    // A request is a short line: it fits into an empty connection at once, or the process is not taking any.
    if (!c->Write(request, platform_detail::kernel::Deadline(0))) {
      if (take(pid, nullptr, ERROR_TIMEOUT) == PeerTurn::Stop) return ERROR_SUCCESS;
      continue;
    }
    asked.push_back(Peer{pid, std::move(c)});
  }
  while (!asked.empty()) {
    std::vector<pollfd> fds;
    for (const Peer& p : asked) fds.push_back(pollfd{p.connection->fd(), POLLIN, 0});
    const DWORD left = deadline.Remaining();
    if (left == 0) return ERROR_TIMEOUT;
    const int rc =
        ::poll(fds.data(), fds.size(), left == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(left, 0x7FFFFFFF)));
    if (rc < 0 && errno != EINTR) return ERROR_BROKEN_PIPE;
    std::vector<Peer> waiting;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      Peer& p = asked[i];
      PeerTurn turn = PeerTurn::Wait;
      if (fds[i].revents != 0 && !p.connection->ReadAvailable()) {
        turn = take(p.pid, nullptr, ERROR_BROKEN_PIPE);
      } else {
        while (turn == PeerTurn::Wait && p.connection->HasReply()) {
          const PeerReply reply = p.connection->TakeReply();
          turn = take(p.pid, &reply, ERROR_SUCCESS);
        }
      }
      if (turn == PeerTurn::Stop) return ERROR_SUCCESS;
      if (turn == PeerTurn::Wait) waiting.push_back(std::move(p));
    }
    asked.swap(waiting);
  }
  return ERROR_SUCCESS;
}

// The request goes to every other process at once: only the window's owner acts on it, the others say at once
// that the window is not theirs. The owner's failure is reported when nobody has the window.
DWORD AskEveryPeer(DWORD skip, const std::string& request, const platform_detail::kernel::Deadline& deadline,
                   LRESULT* result, std::uint32_t window) {
  DWORD failure = ERROR_INVALID_WINDOW_HANDLE;
  std::optional<DWORD> answer;
  const DWORD asked = AskPeersAtOnce(skip, request, deadline, [&](DWORD pid, const PeerReply* reply, DWORD error) {
    if (!reply) {
      failure = error;
      return PeerTurn::Done;
    }
    const DWORD outcome = *reply ? Outcome(**reply, result) : ERROR_BAD_PIPE;
    if (outcome == ERROR_INVALID_WINDOW_HANDLE) return PeerTurn::Done;
    // A process whose window thread was too busy to tell whether the window is its own has not said that it is:
    // the owner may still answer.
    if (outcome == ERROR_TIMEOUT) {
      failure = outcome;
      return PeerTurn::Done;
    }
    if (outcome == ERROR_SUCCESS) {
      OwnerCache& cache = owners();
      std::lock_guard<std::mutex> hold(cache.lock);
      cache.owners[window] = pid;
    }
    answer = outcome;
    return PeerTurn::Stop;
  });
  if (answer) return *answer;
  return asked == ERROR_SUCCESS ? failure : asked;
}

DWORD Route(platform_detail::wire::Verb verb, std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam,
            DWORD timeoutMs, LRESULT* result) {
  if (!AcceptedFromOtherProcesses(message)) return ERROR_ACCESS_DENIED;
  const platform_detail::kernel::Deadline deadline(timeoutMs);
  const std::string request = platform_detail::wire::FormatMessageRequest(verb, window, message, wParam, lParam);
  OwnerCache& cache = owners();
  DWORD known = 0;
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = cache.owners.find(window);
    if (it != cache.owners.end()) known = it->second;
  }
  if (known) {
    const DWORD rc = Deliver(known, request, deadline, result);
    if (rc != ERROR_INVALID_WINDOW_HANDLE) return rc;
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.owners.erase(window);
  }
  return AskEveryPeer(known, request, deadline, result, window);
}

}  // namespace

std::string SocketPath(DWORD processId) {
  const std::string dir = RuntimeDir();
  return dir.empty() ? std::string() : dir + "/" + std::to_string(processId) + ".sock";
}

std::vector<DWORD> PeerProcesses() {
  std::vector<DWORD> pids;
  const std::string dir = RuntimeDir();
  DIR* d = dir.empty() ? nullptr : ::opendir(dir.c_str());
  if (!d) return pids;
  const DWORD self = static_cast<DWORD>(::getpid());
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
    const std::string digits = name.substr(0, name.size() - 5);
    if (!IsDigits(digits) || digits.size() > 9) continue;
    const DWORD pid = static_cast<DWORD>(std::stoul(digits));
    if (pid != self && pid != 0) pids.push_back(pid);
  }
  ::closedir(d);
  std::sort(pids.begin(), pids.end());
  return pids;
}

int RemoveSocketsOfGoneProcesses() {
  int removed = 0;
  const std::string dir = RuntimeDir();
  for (DWORD pid : PeerProcesses()) {
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = dir + "/" + std::to_string(pid) + ".sock";
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

// Every process is asked at once: one that takes the connection and does not answer (stopped, or its window thread
// busy) leaves the others' answers, the window that is sought among them, in time.
std::vector<RemoteWindow> ListRemoteWindows(DWORD timeoutMs) {
  std::vector<RemoteWindow> found;
  std::map<DWORD, std::vector<RemoteWindow>> listed;  // so far, taken once a process's END comes
  AskPeersAtOnce(0, platform_detail::wire::FormatWindowsRequest(), platform_detail::kernel::Deadline(timeoutMs),
                 [&](DWORD pid, const PeerReply* reply, DWORD) {
                   // Anything but a listing: nothing of this process is taken.
                   if (!reply || !*reply) return PeerTurn::Done;
                   if ((*reply)->kind == platform_detail::wire::Reply::Window) {
                     listed[pid].push_back(RemoteWindow{pid, (*reply)->window});
                     return PeerTurn::Wait;
                   }
                   if ((*reply)->kind == platform_detail::wire::Reply::End)
                     found.insert(found.end(), listed[pid].begin(), listed[pid].end());
                   return PeerTurn::Done;
                 });
  // In the order of the processes' numbers, as they were asked before.
  std::stable_sort(found.begin(), found.end(),
                   [](const RemoteWindow& a, const RemoteWindow& b) { return a.processId < b.processId; });
  return found;
}

DWORD PostRemote(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
  return Route(platform_detail::wire::Verb::Post, window, message, wParam, lParam, timeoutMs, nullptr);
}

DWORD SendRemote(std::uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result) {
  return Route(platform_detail::wire::Verb::Send, window, message, wParam, lParam, timeoutMs, &result);
}

DWORD RemoteWindowOwner(std::uint32_t window, DWORD timeoutMs) {
  {
    OwnerCache& cache = owners();
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = cache.owners.find(window);
    if (it != cache.owners.end()) return it->second;
  }
  for (const RemoteWindow& w : ListRemoteWindows(timeoutMs))
    if (w.window.window == window) return w.processId;
  // A window that is not listed answers a WM_NULL, which does nothing, and its owner is remembered.
  if (PostRemote(window, 0, 0, 0, timeoutMs) != ERROR_SUCCESS) return 0;
  OwnerCache& cache = owners();
  std::lock_guard<std::mutex> hold(cache.lock);
  auto it = cache.owners.find(window);
  return it != cache.owners.end() ? it->second : 0;
}

bool AcceptedFromOtherProcesses(UINT message) {
  constexpr UINT kNull = 0x0000, kClose = 0x0010, kQueryEndSession = 0x0011, kEndSession = 0x0016;
  constexpr UINT kUser = 0x0400, kLastApplication = 0xAFFF;
  return message == kNull || message == kClose || message == kQueryEndSession || message == kEndSession ||
         (message >= kUser && message <= kLastApplication);
}

}  // namespace platform_detail::ipc
