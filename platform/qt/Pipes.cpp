// Anonymous pipes: reading without blocking after a peek, and writing without being killed by SIGPIPE.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/PipeHandles.h"
#include "platform/win/Process.h"

namespace {

class Pipe : public platform_detail::kernel::Object {
 public:
  Pipe(int fd, bool readEnd) : fd_(fd), readEnd_(readEnd) {}
  ~Pipe() override { ::close(fd_); }
  int fd() const { return fd_; }

  BOOL Peek(void* buffer, DWORD size, DWORD* copied, DWORD* available) {
    if (!readEnd_) return platform_detail::kernel::Fail(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> hold(lock_);
    int queued = 0;
    if (::ioctl(fd_, FIONREAD, &queued) != 0 || queued < 0) queued = 0;
    const std::size_t total = pending_.size() + static_cast<std::size_t>(queued);
    if (total == 0 && WriterGone()) return platform_detail::kernel::Fail(ERROR_BROKEN_PIPE);
    std::size_t want = 0;
    if (buffer) {
      want = std::min<std::size_t>(size, total);
      // Bytes the pipe already holds can be read without waiting; they are kept for the next ReadFile.
      while (pending_.size() < want) {
        char chunk[4096];
        const ssize_t got = ::read(fd_, chunk, std::min(sizeof chunk, want - pending_.size()));
        if (got <= 0) {
          if (got < 0 && errno == EINTR) continue;
          want = pending_.size();
          break;
        }
        pending_.append(chunk, static_cast<std::size_t>(got));
      }
      std::memcpy(buffer, pending_.data(), want);
    }
    if (copied) *copied = static_cast<DWORD>(want);
    if (available) *available = static_cast<DWORD>(std::min<std::size_t>(total, 0xFFFFFFFFu));
    return TRUE;
  }

  BOOL Read(void* buffer, DWORD size, DWORD* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!readEnd_) return platform_detail::kernel::Fail(ERROR_ACCESS_DENIED);
    if (size == 0) return TRUE;
    std::lock_guard<std::mutex> hold(lock_);
    if (!pending_.empty()) {
      const std::size_t n = std::min<std::size_t>(size, pending_.size());
      std::memcpy(buffer, pending_.data(), n);
      pending_.erase(0, n);
      if (bytesRead) *bytesRead = static_cast<DWORD>(n);
      return TRUE;
    }
    ssize_t got;
    while ((got = ::read(fd_, buffer, size)) < 0 && errno == EINTR) {
    }
    if (got < 0) return platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(errno));
    if (got == 0) return platform_detail::kernel::Fail(ERROR_BROKEN_PIPE);
    if (bytesRead) *bytesRead = static_cast<DWORD>(got);
    return TRUE;
  }

  BOOL Write(const void* buffer, DWORD size, DWORD* written) {
    if (written) *written = 0;
    if (readEnd_) return platform_detail::kernel::Fail(ERROR_ACCESS_DENIED);
    // A closed reading end must give an error, not end this program: SIGPIPE is held back for this thread
    // and the one the write raised is taken away again.
    sigset_t pipeSignal, previous, pendingBefore;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pendingBefore);
    const char* p = static_cast<const char*>(buffer);
    std::size_t left = size;
    int err = 0;
    while (left > 0) {
      const ssize_t put = ::write(fd_, p, left);
      if (put < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      p += put;
      left -= static_cast<std::size_t>(put);
    }
    if (err == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
      const struct timespec none {};
      ::sigtimedwait(&pipeSignal, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (written) *written = static_cast<DWORD>(size - left);
    return err ? platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(err)) : TRUE;
  }

 private:
  bool WriterGone() const {
    struct pollfd p {
      fd_, POLLIN, 0
    };
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) && !(p.revents & POLLIN);
  }

  const int fd_;
  const bool readEnd_;
  std::mutex lock_;
  std::string pending_;  // taken out of the pipe by a peek, handed out first
};

}  // namespace

namespace platform_detail::kernel {

int PipeDescriptor(HANDLE pipe) {
  auto p = FindAs<Pipe>(pipe);
  return p ? p->fd() : -1;
}

}  // namespace platform_detail::kernel

BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES, DWORD) {
  if (!readPipe || !writePipe) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(errno));
  *readPipe = platform_detail::kernel::Insert(std::make_shared<Pipe>(fds[0], true));
  *writePipe = platform_detail::kernel::Insert(std::make_shared<Pipe>(fds[1], false));
  return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD bufferSize, DWORD* bytesRead, DWORD* totalBytesAvail,
                   DWORD* bytesLeftThisMessage) {
  if (bytesLeftThisMessage) *bytesLeftThisMessage = 0;
  auto p = platform_detail::kernel::FindAs<Pipe>(pipe);
  return p ? p->Peek(buffer, bufferSize, bytesRead, totalBytesAvail) : FALSE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, DWORD* bytesRead, LPVOID overlapped) {
  if (overlapped || (!buffer && size)) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  auto p = platform_detail::kernel::FindAs<Pipe>(file);
  return p ? p->Read(buffer, size, bytesRead) : FALSE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, DWORD* bytesWritten, LPVOID overlapped) {
  if (overlapped || (!buffer && size)) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
  auto p = platform_detail::kernel::FindAs<Pipe>(file);
  return p ? p->Write(buffer, size, bytesWritten) : FALSE;
}
