// A started child: waiting for its end, collecting it once, its exit code, ending it and its nice value. The
// utility library starts it and waits for its end, and its reaper collects a child whose handles are all closed
// while it runs.
#include "platform/qt/ChildProcess.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform_detail::kernel {

ChildProcess::ChildProcess(pid_t pid) : pid_(pid), pidfd_(KX_OpenPidfd(pid)) {}

ChildProcess::~ChildProcess() {
  if (pidfd_ >= 0) ::close(pidfd_);
  // Nobody asks any more, but the child must still be collected when it ends, or it stays a zombie.
  if (!ended_ && !Reap()) KX_ReapWhenEnded(pid_);
}

bool ChildProcess::Reap() {
  std::lock_guard<std::mutex> hold(lock_);
  return ReapLocked();
}

bool ChildProcess::ReapLocked() {
  if (ended_) return true;
  int status = 0;
  const int got = KX_CollectIfEnded(pid_, &status);
  if (got == 0) return false;
  ended_ = true;
  if (got < 0)
    exitCode_ = 0xFFFFFFFFu;  // collected by someone else: the code is lost
  else if (WIFEXITED(status))
    exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
  else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && terminateCode_)
    exitCode_ = *terminateCode_;
  else if (WIFSIGNALED(status))
    exitCode_ = 128u + static_cast<DWORD>(WTERMSIG(status));
  return true;
}

DWORD ChildProcess::Wait(DWORD ms) {
  // The utility library's wait leaves the child uncollected: it is collected here, under the lock, so that its
  // number cannot go to another process while Terminate may still use it.
  const int timeout = ms == INFINITE || ms > INT_MAX ? -1 : static_cast<int>(ms);
  if (!Reap() && !KX_WaitUntilEnded(pid_, pidfd_, timeout)) return WAIT_TIMEOUT;
  Reap();
  return WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() {
  Reap();
  std::lock_guard<std::mutex> hold(lock_);
  return ended_ ? exitCode_ : STILL_ACTIVE;
}

BOOL ChildProcess::Terminate(UINT exitCode) {
  // Under the lock the child cannot be collected meanwhile, so its number cannot have gone to another.
  std::lock_guard<std::mutex> hold(lock_);
  if (ReapLocked()) return Fail(ERROR_ACCESS_DENIED);
  if (::kill(pid_, SIGKILL) != 0) return Fail(FromErrno(errno));
  if (!terminateCode_) terminateCode_ = exitCode;
  return TRUE;
}

BOOL ChildProcess::SetNice(int nice) {
  std::lock_guard<std::mutex> hold(lock_);
  if (ReapLocked()) return Fail(ERROR_INVALID_HANDLE);
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(pid_), nice) != 0) return Fail(FromErrno(errno));
  return TRUE;
}

std::optional<int> NiceForPriorityClass(DWORD priorityClass) {
  switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 10;
    case NORMAL_PRIORITY_CLASS: return 0;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    default: return std::nullopt;
  }
}

bool Spawn(const SpawnRequest& request, PROCESS_INFORMATION& out) {
  if (!request.directory.empty()) {
    struct stat st {};
    if (::stat(request.directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  }
  pid_t pid = 0;
  const int err = KX_Spawn(request, &pid);
  if (err != 0) return Fail(FromErrno(err));
  auto process = std::make_shared<ChildProcess>(pid);
  // The priority is a wish: the program runs even when it cannot be granted.
  if (request.nice) process->SetNice(*request.nice);
  out.dwProcessId = static_cast<DWORD>(pid);
  out.dwThreadId = static_cast<DWORD>(pid);
  out.hProcess = Insert(process);
  out.hThread = Insert(std::make_shared<ChildThread>(process));
  return true;
}

}  // namespace platform_detail::kernel
