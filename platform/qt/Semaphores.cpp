// Semaphores: POSIX named semaphores for named ones (with the maximum count kept in the name's lock file),
// process-local ones otherwise.

#include <fcntl.h>
#include <semaphore.h>
#include <time.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/NamedObjectLock.h"

namespace {

class Semaphore : public platform_detail::kernel::Object {
 public:
  // A semaphore of this process only.
  Semaphore(LONG initial, LONG maximum) : sem_(&local_), maximum_(maximum) { ::sem_init(&local_, 0, initial); }
  // A named one, held through `lock`.
  Semaphore(sem_t* named, LONG maximum, std::unique_ptr<platform_detail::ipc::ObjectLock> lock)
      : sem_(named), maximum_(maximum), lock_(std::move(lock)) {}
  ~Semaphore() override {
    if (!lock_) {
      ::sem_destroy(&local_);
      return;
    }
    ::sem_close(sem_);
    platform_detail::ipc::GuardScope guard(*lock_);
    lock_->StopHolding();
    if (!lock_->OthersHold()) ::sem_unlink(lock_->SystemName().c_str());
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
  std::unique_ptr<platform_detail::ipc::ObjectLock> lock_;
  std::mutex releaseLock_;
};

sem_t* CreateFresh(const std::string& name, LONG initial) {
  if (::sem_unlink(name.c_str()) != 0 && errno != ENOENT) return SEM_FAILED;
  sem_t* sem = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(initial));
  if (sem == SEM_FAILED && errno == EEXIST) errno = EACCES;  // another user's semaphore that we may not remove
  return sem;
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
  auto lock = std::make_unique<platform_detail::ipc::ObjectLock>();
  if (!lock->Open(platform_detail::ipc::ObjectKind::Semaphore, name)) return nullptr;
  sem_t* sem = SEM_FAILED;
  bool existed = false;
  LONG maximum = maximumCount;
  {
    platform_detail::ipc::GuardScope guard(*lock);
    if (lock->OthersHold()) {
      platform_detail::ipc::ObjectRecord record;
      if (!lock->ReadRecord(record) || record.maximumCount <= 0)
        return platform_detail::kernel::FailHandle(ERROR_INVALID_HANDLE);
      sem = ::sem_open(lock->SystemName().c_str(), 0);
      if (sem == SEM_FAILED && errno != ENOENT)
        return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
      existed = sem != SEM_FAILED;
      if (existed) maximum = record.maximumCount;
    }
    if (!existed) {
      sem = CreateFresh(lock->SystemName(), initialCount);
      if (sem == SEM_FAILED) return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
      lock->WriteRecord(platform_detail::ipc::ObjectRecord{maximumCount});
    }
    lock->StartHolding();
  }
  HANDLE h = platform_detail::kernel::Insert(std::make_shared<Semaphore>(sem, maximum, std::move(lock)));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) {
  if (!name) return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  auto lock = std::make_unique<platform_detail::ipc::ObjectLock>();
  if (!lock->Open(platform_detail::ipc::ObjectKind::Semaphore, name)) return nullptr;
  sem_t* sem = SEM_FAILED;
  platform_detail::ipc::ObjectRecord record;
  {
    platform_detail::ipc::GuardScope guard(*lock);
    if (!lock->OthersHold()) {
      ::sem_unlink(lock->SystemName().c_str());  // left behind by a process that is gone
      return platform_detail::kernel::FailHandle(ERROR_FILE_NOT_FOUND);
    }
    if (!lock->ReadRecord(record) || record.maximumCount <= 0)
      return platform_detail::kernel::FailHandle(ERROR_FILE_NOT_FOUND);
    sem = ::sem_open(lock->SystemName().c_str(), 0);
    if (sem == SEM_FAILED) return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
    lock->StartHolding();
  }
  return platform_detail::kernel::Insert(std::make_shared<Semaphore>(sem, record.maximumCount, std::move(lock)));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, PLONG previousCount) {
  auto sem = platform_detail::kernel::FindAs<Semaphore>(semaphore);
  return sem ? sem->Release(releaseCount, previousCount) : FALSE;
}
