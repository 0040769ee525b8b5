#pragma once
// The process's table of kernel handles (mappings, semaphores, events, pipes, processes). Private to
// platform/. A handle is a number, never an address, so a closed or made-up value is refused instead of
// being followed, and numbers are not reused while the process runs.

#include <chrono>
#include <memory>

#include "platform/win/Ipc.h"

namespace platform_detail::kernel {

class Object {
 public:
  virtual ~Object() = default;
  // Waits until signalled, at most `ms` (INFINITE: no limit). WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED
  // with the last error set. Objects that cannot be waited for fail with ERROR_INVALID_HANDLE.
  virtual DWORD Wait(DWORD ms);
};

// Enters an object into the table and answers its new handle.
HANDLE Insert(std::shared_ptr<Object> object);
// The object behind a handle, or null (the last error is then ERROR_INVALID_HANDLE).
std::shared_ptr<Object> Find(HANDLE handle);
template <class T>
std::shared_ptr<T> FindAs(HANDLE handle) {
  auto found = std::dynamic_pointer_cast<T>(Find(handle));
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}
// Takes a handle out of the table; the object goes when its last user lets go of it.
bool Remove(HANDLE handle);

// A point in time `ms` from now on the monotonic clock; INFINITE never comes.
class Deadline {
 public:
  explicit Deadline(DWORD ms);
  bool Infinite() const { return infinite_; }
  // Milliseconds left (0 once passed); INFINITE for an infinite deadline.
  DWORD Remaining() const;
  std::chrono::steady_clock::time_point When() const { return when_; }

 private:
  bool infinite_;
  std::chrono::steady_clock::time_point when_;
};

// Sets the last error for a failed call and answers the value the call returns on failure.
BOOL Fail(DWORD code);
HANDLE FailHandle(DWORD code);
// The error code for an errno value.
DWORD FromErrno(int err);

}  // namespace platform_detail::kernel
