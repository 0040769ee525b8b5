// File mappings over a file of the user's private folder (named) or a memory file (unnamed), and their views.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/NamedObjectLock.h"
#include "platform/testing/StopPoints.h"

namespace {

constexpr std::uint64_t kViewAlignment = 65536;  // the allocation granularity that offsets keep to

class Mapping : public platform_detail::kernel::Object {
 public:
  Mapping(int fd, bool writable, std::unique_ptr<platform_detail::ipc::ObjectLock> lock)
      : fd_(fd), writable_(writable), lock_(std::move(lock)) {}
  ~Mapping() override {
    if (lock_) platform_detail::ipc::ReleaseNamedObject(*lock_);
    ::close(fd_);
  }
  int fd() const { return fd_; }
  bool writable() const { return writable_; }
  // The name's lock file; null for a mapping without a name.
  platform_detail::ipc::ObjectLock* lock() const { return lock_.get(); }

 private:
  int fd_;
  bool writable_;
  std::unique_ptr<platform_detail::ipc::ObjectLock> lock_;
};

struct Views {
  std::mutex lock;
  std::map<const void*, std::size_t> lengths;
};

Views& views() {
  static Views* v = new Views;
  return *v;
}

// The lock file of a named mapping; null with the last error set otherwise.
platform_detail::ipc::ObjectLock* NamedLockOf(HANDLE handle) {
  auto mapping = platform_detail::kernel::FindAs<Mapping>(handle);
  if (!mapping) return nullptr;
  if (!mapping->lock()) SetLastError(ERROR_NOT_SUPPORTED);
  return mapping->lock();
}

HANDLE NewUnnamed(std::uint64_t size, bool writable) {
  const int fd = ::memfd_create("trovix-mapping", MFD_CLOEXEC);
  if (fd < 0) return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    const int err = errno;
    ::close(fd);
    return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(err));
  }
  HANDLE h = platform_detail::kernel::Insert(std::make_shared<Mapping>(fd, writable, nullptr));
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) return platform_detail::kernel::FailHandle(ERROR_NOT_SUPPORTED);
  const DWORD page = protect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY)
    return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  const std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0 || size > static_cast<std::uint64_t>(INT64_MAX))
    return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  const bool writable = page == PAGE_READWRITE;
  if (!name) return NewUnnamed(size, writable);

  platform_detail::ipc::HeldObject held;
  if (!platform_detail::ipc::CreateNamedObject(platform_detail::ipc::ObjectKind::Mapping, name, size, writable, nullptr,
                                               held))
    return nullptr;
  HANDLE h = platform_detail::kernel::Insert(std::make_shared<Mapping>(held.fd, writable, std::move(held.lock)));
  SetLastError(held.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name) {
  if (!name) return platform_detail::kernel::FailHandle(ERROR_INVALID_PARAMETER);
  const bool writable = (desiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
  platform_detail::ipc::HeldObject held;
  if (!platform_detail::ipc::OpenNamedObject(platform_detail::ipc::ObjectKind::Mapping, name, writable, nullptr, held))
    return nullptr;
  return platform_detail::kernel::Insert(std::make_shared<Mapping>(held.fd, writable, std::move(held.lock)));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto mapping = platform_detail::kernel::FindAs<Mapping>(handle);
  if (!mapping) return nullptr;
  const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  if (offset % kViewAlignment != 0) return platform_detail::kernel::FailHandle(ERROR_MAPPED_ALIGNMENT);
  struct stat st {};
  if (::fstat(mapping->fd(), &st) != 0)
    return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (offset >= size) return platform_detail::kernel::FailHandle(ERROR_ACCESS_DENIED);
  if (bytes == 0) bytes = static_cast<SIZE_T>(size - offset);
  if (bytes > size - offset) return platform_detail::kernel::FailHandle(ERROR_ACCESS_DENIED);

  const bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && (desiredAccess & FILE_MAP_WRITE) == 0;
  const bool write = (desiredAccess & FILE_MAP_WRITE) != 0 || copy;
  if (write && !copy && !mapping->writable()) return platform_detail::kernel::FailHandle(ERROR_ACCESS_DENIED);
  void* base = ::mmap(nullptr, bytes, write ? PROT_READ | PROT_WRITE : PROT_READ, copy ? MAP_PRIVATE : MAP_SHARED,
                      mapping->fd(), static_cast<off_t>(offset));
  if (base == MAP_FAILED) return platform_detail::kernel::FailHandle(platform_detail::kernel::FromErrno(errno));
  Views& v = views();
  std::lock_guard<std::mutex> hold(v.lock);
  v.lengths[base] = bytes;
  return base;
}

BOOL UnmapViewOfFile(LPCVOID base) {
  Views& v = views();
  std::lock_guard<std::mutex> hold(v.lock);
  auto it = v.lengths.find(base);
  if (it == v.lengths.end()) return platform_detail::kernel::Fail(ERROR_INVALID_ADDRESS);
  ::munmap(const_cast<void*>(base), it->second);
  v.lengths.erase(it);
  return TRUE;
}

DWORD LockFileMapping(HANDLE handle, DWORD milliseconds) {
  platform_detail::ipc::ObjectLock* lock = NamedLockOf(handle);
  if (!lock) return WAIT_FAILED;
  // The kernel's lock has no time-out of its own: it is tried again every few milliseconds until the time is up.
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const platform_detail::kernel::Deadline deadline(milliseconds);
  while (!lock->TryLockUse()) {
    if (errno != EAGAIN && errno != EACCES) {
      SetLastError(platform_detail::kernel::FromErrno(errno));
      return WAIT_FAILED;
    }
    const DWORD left = deadline.Remaining();
    if (left == 0) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kRetry, std::chrono::milliseconds(left)));
  }
  platform_detail::testing::Reached(platform_testing::StopPoint::FileMappingLocked);
  return WAIT_OBJECT_0;
}

BOOL UnlockFileMapping(HANDLE handle) {
  platform_detail::ipc::ObjectLock* lock = NamedLockOf(handle);
  if (!lock) return FALSE;
  platform_detail::testing::Reached(platform_testing::StopPoint::FileMappingUnlocking);
  lock->UnlockUse();
  return TRUE;
}

BOOL IsFileMappingLocked(HANDLE handle) {
  platform_detail::ipc::ObjectLock* lock = NamedLockOf(handle);
  return lock && lock->UseLockedByAnotherHandle() ? TRUE : FALSE;
}

DWORD FileMappingLockNumber(HANDLE handle) {
  platform_detail::ipc::ObjectLock* lock = NamedLockOf(handle);
  return lock ? lock->UseNumber() : 0;
}

BOOL IsFileMappingLockedAs(HANDLE handle, DWORD number) {
  platform_detail::ipc::ObjectLock* lock = NamedLockOf(handle);
  return lock && lock->UseLockedByAnotherHandleAs(number) ? TRUE : FALSE;
}
