// The files of named objects: their names, the guard lock and the shared locks that tell who holds one, and the
// object's own file made, opened and removed under them.
#include "platform/qt/NamedObjectLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/RuntimeDir.h"
#include "platform/testing/StopPoints.h"

namespace platform_detail::ipc {

namespace {

// Object names become file names: letters, digits, '.', '_' and '-' stay, everything else is %XX.
// A file name holds at most 255 bytes; "<kind>." and ".lock" around the name take 9.
constexpr std::size_t kMaxEscapedName = 200;

std::string Escape(const char* name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = name; *p && out.size() <= kMaxEscapedName; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;
constexpr off_t kUseByte = 2;
// Where the last number of the use lock is kept (the lock file's content), and the first byte of the numbers' own.
constexpr off_t kLastUseNumberAt = 0;
constexpr off_t kUseNumberBytes = 16;

// The object's file as a live handle made it. The folder is the user's alone; the checks only keep a link or a
// folder put there by hand from being followed or mapped. A file shorter than `size` cannot be what a live handle
// made (a clean-up put it in the place of the object's own): ENOENT, as if it were not there.
int OpenObjectFile(const std::string& path, bool writable, std::uint64_t size = 0) {
  const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  if (static_cast<std::uint64_t>(st.st_size) < size) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// A fresh file of `size` zero bytes in place of a stale one. Views of the stale one that a process still maps keep
// its old pages. The space is taken now, so that a full disk (the folder may be on one) fails here and not as a
// fault at a write into the view.
int CreateObjectFile(const std::string& path, std::uint64_t size) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(size))) {
    ::close(fd);
    ::unlink(path.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

// Runs the caller's step on the object's file; on a refusal closes it (and removes a fresh one) and keeps the error.
bool RunStepOrDropFile(const ObjectFileStep& step, const std::string& path, int fd, bool fresh) {
  if (!step || step(fd, fresh)) return true;
  const DWORD error = GetLastError();
  ::close(fd);
  if (fresh) ::unlink(path.c_str());
  SetLastError(error);
  return false;
}

bool FailWithErrno() {
  platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(errno));
  return false;
}

}  // namespace

ObjectLock::~ObjectLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool ObjectLock::Open(ObjectKind kind, const char* name) {
  if (!name || !*name) return platform_detail::kernel::Fail(ERROR_INVALID_NAME);
  const std::string escaped = Escape(name);
  if (escaped.size() > kMaxEscapedName) return platform_detail::kernel::Fail(ERROR_FILENAME_EXCED_RANGE);
  const std::string dir = RuntimeDir();
  if (dir.empty()) return platform_detail::kernel::Fail(ERROR_ACCESS_DENIED);
  // The two suffixes differ, so no name's object file is another name's lock file ("x.lock" against "x").
  const std::string stem = dir + "/" + (kind == ObjectKind::Mapping ? "map." : "sem.") + escaped;
  objectPath_ = stem + ".obj";
  fd_ = ::open((stem + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return platform_detail::kernel::Fail(platform_detail::kernel::FromErrno(errno));
  return true;
}

bool ObjectLock::SetLock(short type, off_t start, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  // Locks of the open file description: they belong to this handle, not to the whole process, so two
  // handles of one process count as two holders and closing one leaves the other's lock alone.
  while (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void ObjectLock::LockGuard() {
  SetLock(F_WRLCK, kGuardByte, true);
  platform_detail::testing::Reached(platform_testing::StopPoint::NamedObjectGuarded);
}

void ObjectLock::UnlockGuard() { SetLock(F_UNLCK, kGuardByte, false); }

bool ObjectLock::AnotherHandleLocks(short type, off_t byte) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  // Answers the lock that would be in the way; this handle's own locks never are.
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return true;  // unknown: taken as held, which only keeps things
  return fl.l_type != F_UNLCK;
}

bool ObjectLock::HeldByAnotherHandle() { return AnotherHandleLocks(F_WRLCK, kHolderByte); }

void ObjectLock::StartHolding() { SetLock(F_RDLCK, kHolderByte, false); }

void ObjectLock::StopHolding() { SetLock(F_UNLCK, kHolderByte, false); }

void ObjectLock::SetObjectFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  objectDevice_ = st.st_dev;
  objectInode_ = st.st_ino;
}

bool ObjectLock::NameLeadsToObjectFile() const {
  struct stat st {};
  return ::lstat(objectPath_.c_str(), &st) == 0 && st.st_dev == objectDevice_ && st.st_ino == objectInode_;
}

bool ObjectLock::TryLockUse() {
  if (useNumber_ != 0) return true;
  if (!SetLock(F_WRLCK, kUseByte, false)) return false;
  // A fresh lock file starts its numbers anywhere, so that one a replaced lock file gave is not soon given again.
  std::uint32_t last = 0;
  if (::pread(fd_, &last, sizeof last, kLastUseNumberAt) != static_cast<ssize_t>(sizeof last))
    last = std::random_device{}();
  std::uint32_t number = last + 1;
  if (number == 0) number = 1;
  // Its byte is free: the hold that had this number last has ended (some four thousand million holds ago).
  SetLock(F_WRLCK, kUseNumberBytes + static_cast<off_t>(number), false);
  (void)!::pwrite(fd_, &number, sizeof number, kLastUseNumberAt);
  useNumber_ = number;
  return true;
}

void ObjectLock::UnlockUse() {
  if (useNumber_ != 0) SetLock(F_UNLCK, kUseNumberBytes + static_cast<off_t>(useNumber_), false);
  useNumber_ = 0;
  SetLock(F_UNLCK, kUseByte, false);
}

bool ObjectLock::UseLockedByAnotherHandle() { return AnotherHandleLocks(F_WRLCK, kUseByte); }

bool ObjectLock::UseLockedByAnotherHandleAs(std::uint32_t number) {
  return number != 0 && AnotherHandleLocks(F_WRLCK, kUseNumberBytes + static_cast<off_t>(number));
}

bool CreateNamedObject(ObjectKind kind, const char* name, std::uint64_t size, bool writable, const ObjectFileStep& step,
                       HeldObject& held) {
  auto lock = std::make_unique<ObjectLock>();
  if (!lock->Open(kind, name)) return false;
  const std::string& path = lock->ObjectPath();
  int fd = -1;
  bool existed = false;
  {
    GuardScope guard(*lock);
    if (lock->HeldByAnotherHandle()) {
      fd = OpenObjectFile(path, writable, size);
      if (fd < 0 && errno != ENOENT) return FailWithErrno();
      existed = fd >= 0;
    }
    if (!existed && (fd = CreateObjectFile(path, size)) < 0) return FailWithErrno();
    if (!RunStepOrDropFile(step, path, fd, !existed)) return false;
    lock->SetObjectFile(fd);
    lock->StartHolding();
  }
  held.lock = std::move(lock);
  held.fd = fd;
  held.existed = existed;
  return true;
}

bool OpenNamedObject(ObjectKind kind, const char* name, bool writable, const ObjectFileStep& step, HeldObject& held) {
  auto lock = std::make_unique<ObjectLock>();
  if (!lock->Open(kind, name)) return false;
  const std::string& path = lock->ObjectPath();
  int fd = -1;
  {
    GuardScope guard(*lock);
    if (!lock->HeldByAnotherHandle()) {
      ::unlink(path.c_str());  // left behind by a process that is gone
      platform_detail::kernel::Fail(ERROR_FILE_NOT_FOUND);
      return false;
    }
    if ((fd = OpenObjectFile(path, writable)) < 0) return FailWithErrno();
    if (!RunStepOrDropFile(step, path, fd, false)) return false;
    lock->SetObjectFile(fd);
    lock->StartHolding();
  }
  held.lock = std::move(lock);
  held.fd = fd;
  held.existed = true;
  return true;
}

void ReleaseNamedObject(ObjectLock& lock) {
  GuardScope guard(lock);
  lock.StopHolding();
  if (!lock.HeldByAnotherHandle() && lock.NameLeadsToObjectFile()) ::unlink(lock.ObjectPath().c_str());
}

}  // namespace platform_detail::ipc
