// Semaphores: named ones are process-shared semaphores inside a small file of the user's private folder, with the
// maximum count beside them; process-local ones otherwise.

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/NamedObjectLock.h"

namespace {

// A named semaphore's file, mapped by every handle of it: the count, and the maximum its creator gave.
struct SharedSemaphore {
  sem_t sem;
  std::int32_t maximumCount;
};

class Semaphore : public platform_detail::kernel::Object {
 public:
  // A semaphore of this process only.
  Semaphore(LONG initial, LONG maximum) : sem_(&local_), maximum_(maximum) { ::sem_init(&local_, 0, initial); }
  // A named one: its file mapped at `shared`, held through `lock`.
  Semaphore(SharedSemaphore* shared, std::unique_ptr<platform_detail::ipc::ObjectLock> lock)
      : sem_(&shared->sem), maximum_(shared->maximumCount), shared_(shared), lock_(std::move(lock)) {}
  ~Semaphore() override {
    if (!lock_) {
      ::sem_destroy(&local_);
      return;
    }
    platform_detail::ipc::ReleaseNamedObject(*lock_);
    ::munmap(shared_, sizeof *shared_);
  }

  DWORD Wait(DWORD ms) override {
    int rc;
    if (ms == 0) {
      rc = ::sem_trywait(sem_);
    } else if (ms == INFINITE) {
      while ((rc = ::sem_wait(sem_)) != 0 && errno == EINTR) {
      }
    } else {
      struct timespec until {};
      ::clock_gettime(CLOCK_MONOTONIC, &until);
      until.tv_sec += ms / 1000;
      until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
      if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
      }
      while ((rc = ::sem_clockwait(sem_, CLOCK_MONOTONIC, &until)) != 0 && errno == EINTR) {
      }
    }
    if (rc == 0) return WAIT_OBJECT_0;
    if (errno == EAGAIN || errno == ETIMEDOUT) return WAIT_TIMEOUT;
    SetLastError(platform_detail::kernel::FromErrno(errno));
    return WAIT_FAILED;
  }

  BOOL Release(LONG count, PLONG previous) {
    if (count <= 0) return platform_detail::kernel::Fail(ERROR_INVALID_PARAMETER);
    // The test against the maximum and the increase must not interleave with another release, here or in
    // another process; waiters only ever lower the count, which keeps the test on the safe side.
    std::lock_guard<std::mutex> hold(releaseLock_);
    std::unique_ptr<platform_detail::ipc::GuardScope> guard;
    if (lock_) guard = std::make_unique<platform_detail::ipc::GuardScope>(*lock_);
    int value = 0;
    ::sem_getvalue(sem_, &value);
    if (value < 0) value = 0;
    if (count > maximum_ - value) return platform_detail::kernel::Fail(ERROR_TOO_MANY_POSTS);
    for (LONG i = 0; i < count; ++i) ::sem_post(sem_);
    if (previous) *previous = value;
    return TRUE;
  }

 private:
  sem_t local_{};
  sem_t* sem_;
  LONG maximum_;
  SharedSemaphore* shared_ = nullptr;
  std::unique_ptr<platform_detail::ipc::ObjectLock> lock_;
  std::mutex releaseLock_;
};

// Maps a named semaphore's file while its name is guarded: a fresh file gets the count and the maximum, an existing
// one must be whole and hold a maximum. Null with the last error set.
SharedSemaphore* MapShared(int fd, bool fresh, LONG initial, LONG maximum) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(sizeof(SharedSemaphore))) {
    platform_detail::kernel::Fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* at = ::mmap(nullptr, sizeof(SharedSemaphore), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(errno));
    return nullptr;
  }
  auto* shared = static_cast<SharedSemaphore*>(at);
  if (fresh) {
    ::sem_init(&shared->sem, 1, static_cast<unsigned>(initial));
    shared->maximumCount = maximum;
  } else if (shared->maximumCount <= 0) {
    ::munmap(at, sizeof(SharedSemaphore));
    platform_detail::kernel::Fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return shared;
}

// The handle of a named semaphore whose file the step mapped; the file itself is no longer needed.
HANDLE InsertNamed(SharedSemaphore* shared, platform_detail::ipc::HeldObject& held) {
  ::close(held.fd);
  return platform_detail::kernel::Insert(std::make_shared<Semaphore>(shared, std::move(held.lock)));
}

}  // namespace

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
    return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  if (!name) {
    HANDLE h = platform_detail::kernel::Insert(std::make_shared<Semaphore>(initialCount, maximumCount));
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  SharedSemaphore* shared = nullptr;
  platform_detail::ipc::HeldObject held;
  if (!platform_detail::ipc::CreateNamedObject(
          platform_detail::ipc::ObjectKind::Semaphore, name, sizeof(SharedSemaphore), true,
          [&](int fd, bool fresh) { return (shared = MapShared(fd, fresh, initialCount, maximumCount)) != nullptr; },
          held))
    return nullptr;
  HANDLE h = InsertNamed(shared, held);
  SetLastError(held.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) {
  if (!name) return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  SharedSemaphore* shared = nullptr;
  platform_detail::ipc::HeldObject held;
  if (!platform_detail::ipc::OpenNamedObject(
          platform_detail::ipc::ObjectKind::Semaphore, name, true,
          [&](int fd, bool) { return (shared = MapShared(fd, false, 0, 0)) != nullptr; }, held))
    return nullptr;
  return InsertNamed(shared, held);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, PLONG previousCount) {
  auto sem = platform_detail::kernel::FindAs<Semaphore>(semaphore);
  return sem ? sem->Release(releaseCount, previousCount) : FALSE;
}
