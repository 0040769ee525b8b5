#pragma once
// Who holds a named object. Every handle to a named object keeps the object's lock file in the user's
// private folder open with a shared lock on it; the kernel drops those locks when a process ends, however it
// ends. So "no lock held" means "no live handle": the object is stale and may be replaced. Creating, opening
// and closing a name happen under a second, exclusive lock on the same file, one at a time. Private to
// platform/.

#include <cstdint>
#include <string>

namespace platform_detail::ipc {

enum class ObjectKind { Mapping, Semaphore };

// What an object's creator records for later openers.
struct ObjectRecord {
  std::int32_t maximumCount = 0;  // of a semaphore
};

class ObjectLock {
 public:
  ObjectLock() = default;
  ~ObjectLock();
  ObjectLock(const ObjectLock&) = delete;
  ObjectLock& operator=(const ObjectLock&) = delete;

  // Opens the lock file of `name`; false with the last error set (an unusable name or no private folder).
  bool Open(ObjectKind kind, const char* name);
  // The object's name among the user's shared memory objects and semaphores: "/trovix.<uid>.<kind>.<name>"
  // with the name's unusual characters escaped.
  const std::string& SystemName() const { return systemName_; }

  // The exclusive lock for creating, opening and closing the name. Blocks while another process holds it.
  void LockGuard();
  void UnlockGuard();
  // Whether another handle (of this or any live process) holds the object. Only while not holding it.
  bool OthersHold();
  void StartHolding();
  void StopHolding();

  bool ReadRecord(ObjectRecord& record);
  void WriteRecord(const ObjectRecord& record);

 private:
  bool SetLock(short type, off_t start, bool wait);
  int fd_ = -1;
  std::string systemName_;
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

}  // namespace platform_detail::ipc
