#pragma once
// A started child program behind a process handle (and its thread handle). Private to platform/.

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/KernelHandles.h"
#include "platform/win/Process.h"
#include "util/Kxutils_win.h"

namespace platform_detail::kernel {

// What the utility library's starter takes, and the priority the child gets once it runs.
struct SpawnRequest : KX_SpawnRequest {
  std::optional<int> nice;
};

class ChildProcess : public Object {
 public:
  explicit ChildProcess(pid_t pid);
  ~ChildProcess() override;

  DWORD Wait(DWORD ms) override;
  pid_t pid() const { return pid_; }
  // STILL_ACTIVE while running, else the exit code.
  DWORD ExitCode();
  BOOL Terminate(UINT exitCode);
  BOOL SetNice(int nice);

 private:
  // Collects the child's status once it has ended; true when it has. The Locked form expects lock_ held.
  bool Reap();
  bool ReapLocked();

  const pid_t pid_;
  int pidfd_ = -1;  // lets a wait sleep until the child ends
  std::mutex lock_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  std::optional<UINT> terminateCode_;
};

// The handle of the child's main thread: waiting for it waits for the process.
class ChildThread : public Object {
 public:
  explicit ChildThread(std::shared_ptr<ChildProcess> process) : process_(std::move(process)) {}
  DWORD Wait(DWORD ms) override { return process_->Wait(ms); }

 private:
  std::shared_ptr<ChildProcess> process_;
};

// Starts the program; false with the last error set when it could not be started.
bool Spawn(const SpawnRequest& request, PROCESS_INFORMATION& out);

// The nice value for a priority class, or none for an unknown class.
std::optional<int> NiceForPriorityClass(DWORD priorityClass);

}  // namespace platform_detail::kernel
