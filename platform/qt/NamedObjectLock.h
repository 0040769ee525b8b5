#pragma once
// Named objects (file mappings and semaphores) as files of the user's private folder (RuntimeDir.h), where no
// other user can make, take or remove a name. Each name has two files there: the object's own file, which its
// handles map, and a lock file that outlives it. Every lock is an open-file-description lock on one byte of the
// lock file, which the kernel drops when its process ends, however it ends (a crash, a kill, a logout):
//   byte 0  the guard: creating, opening and closing the name happen under it, one at a time (exclusive);
//   byte 1  the holders: every handle keeps a shared lock on it, so "no lock held" means "no live handle": the
//           object is stale and may be replaced;
//   byte 2  the use lock: one handle at a time may have the object to itself for a while (exclusive), as a later
//           copy has the single-instance record while it hands its arguments over;
//   byte 16 + n  the use lock's number: each time a handle takes the use lock it gets a new number n (the last
//           one given is the lock file's first 4 bytes, written under the use lock) and locks this byte until it
//           lets go, so another process can tell a hold that goes on from one that has ended, its holder with it.
// Private to platform/.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

namespace platform_detail::ipc {

enum class ObjectKind { Mapping, Semaphore };

class ObjectLock {
 public:
  ObjectLock() = default;
  ~ObjectLock();
  ObjectLock(const ObjectLock&) = delete;
  ObjectLock& operator=(const ObjectLock&) = delete;

  // Opens the lock file of `name`; false with the last error set (an unusable name or no private folder).
  bool Open(ObjectKind kind, const char* name);
  // The object's own file: "<folder>/<kind>.<name>.obj" beside "<folder>/<kind>.<name>.lock", with the name's
  // unusual characters escaped.
  const std::string& ObjectPath() const { return objectPath_; }

  // The exclusive lock for creating, opening and closing the name. Blocks while another process holds it.
  void LockGuard();
  void UnlockGuard();
  // Whether another handle (of this or any live process) holds the object. Only while not holding it.
  bool HeldByAnotherHandle();
  void StartHolding();
  void StopHolding();

  // The use lock: takes it if no other handle has it (false, errno EAGAIN, while one has), lets go of it, and
  // tells whether another handle has it. Taking it again while this handle has it changes nothing.
  bool TryLockUse();
  void UnlockUse();
  bool UseLockedByAnotherHandle();
  // The object's own file this handle holds, and whether the name still leads to it: a clean-up may have removed
  // or replaced the name's files while the object lived on, and the file now at the name is then another's.
  void SetObjectFile(int fd);
  bool NameLeadsToObjectFile() const;

  // The number of this handle's hold of the use lock; 0 while it has none.
  std::uint32_t UseNumber() const { return useNumber_; }
  // Whether another handle, of a live process, has the use lock under that number now.
  bool UseLockedByAnotherHandleAs(std::uint32_t number);

 private:
  bool SetLock(short type, off_t start, bool wait);
  // Whether a lock of another handle on `byte` keeps a lock of `type` from being placed there; nothing is placed.
  bool AnotherHandleLocks(short type, off_t byte);
  int fd_ = -1;
  std::string objectPath_;
  std::uint32_t useNumber_ = 0;
  dev_t objectDevice_ = 0;
  ino_t objectInode_ = 0;
};

// Holds the guard of a lock for a scope.
class GuardScope {
 public:
  explicit GuardScope(ObjectLock& lock) : lock_(lock) { lock_.LockGuard(); }
  ~GuardScope() { lock_.UnlockGuard(); }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  ObjectLock& lock_;
};

// What the creator or an opener does with the object's file while the name is guarded, so that nobody sees it
// half made: sets up a fresh file, or checks (and maps) an existing one. False, with the last error set, refuses it.
using ObjectFileStep = std::function<bool(int fd, bool fresh)>;

// A handle's hold on a named object: the lock that tells others it is held, and the object's file.
struct HeldObject {
  std::unique_ptr<ObjectLock> lock;
  int fd = -1;  // the object's file, owned by the caller from here on
  bool existed = false;
};

// CreateFileMapping's and CreateSemaphore's way to a name: the object a live handle holds (`existed`), else a fresh
// file of `size` zero bytes in place of whatever a gone process left there, or of a file shorter than the object
// that was put in the place of a live one's. False with the last error set.
bool CreateNamedObject(ObjectKind kind, const char* name, std::uint64_t size, bool writable, const ObjectFileStep& step,
                       HeldObject& held);
// OpenFileMapping's and OpenSemaphore's: only an object a live handle holds; ERROR_FILE_NOT_FOUND otherwise (and the
// stale file is removed).
bool OpenNamedObject(ObjectKind kind, const char* name, bool writable, const ObjectFileStep& step, HeldObject& held);
// A closed handle lets go of its object; the last handle of any process removes the object's file, so the next
// create starts afresh (unless the name leads to another file by then). Views already mapped keep what they map.
void ReleaseNamedObject(ObjectLock& lock);

}  // namespace platform_detail::ipc
