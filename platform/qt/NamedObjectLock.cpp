// The lock files of named objects: their names, the guard lock and the shared locks that tell who holds one.
#include "platform/qt/NamedObjectLock.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/qt/KernelHandles.h"
#include "platform/qt/RuntimeDir.h"

namespace platform_detail::ipc {

namespace {

// Object names become file names: letters, digits, '.', '_' and '-' stay, everything else is %XX.
// A system file name holds at most 255 bytes; the prefix "sem.trovix.<uid>.<folder tag>.<kind>." takes at most 47.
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

// The runtime folder's fingerprint in 16 hexadecimal digits (64-bit FNV-1a). Named objects belong to one runtime
// folder, like the window sockets and the lock files beside them: two sessions of one user, or two test runs
// with folders of their own, must not meet in one system object whose lock files they do not share.
std::string FolderTag(const std::string& dir) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : dir) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;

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
  const char* kindName = kind == ObjectKind::Mapping ? "map" : "sem";
  systemName_ = "/trovix." + std::to_string(::getuid()) + "." + FolderTag(dir) + "." + kindName + "." + escaped;
  const std::string path = dir + "/" + kindName + "." + escaped + ".lock";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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

void ObjectLock::LockGuard() { SetLock(F_WRLCK, kGuardByte, true); }

void ObjectLock::UnlockGuard() { SetLock(F_UNLCK, kGuardByte, false); }

bool ObjectLock::OthersHold() {
  if (!SetLock(F_WRLCK, kHolderByte, false)) return true;
  SetLock(F_UNLCK, kHolderByte, false);
  return false;
}

void ObjectLock::StartHolding() { SetLock(F_RDLCK, kHolderByte, false); }

void ObjectLock::StopHolding() { SetLock(F_UNLCK, kHolderByte, false); }

bool ObjectLock::ReadRecord(ObjectRecord& record) {
  return ::pread(fd_, &record, sizeof record, 0) == static_cast<ssize_t>(sizeof record);
}

void ObjectLock::WriteRecord(const ObjectRecord& record) {
  if (::pwrite(fd_, &record, sizeof record, 0) != static_cast<ssize_t>(sizeof record)) {
    // A record that could not be written reads as missing; openers then refuse the object.
    (void)::ftruncate(fd_, 0);
  }
}

}  // namespace platform_detail::ipc
