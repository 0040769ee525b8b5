// The handle table: entering, finding and removing kernel objects, and the waits and errors they share.
#include "platform/qt/KernelHandles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform_detail::kernel {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
  std::uintptr_t next = 1;
};

Table& table() {
  static Table* t = new Table;  // handles may still be closed while static objects are destroyed at exit
  return *t;
}

}  // namespace

DWORD Object::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE Insert(std::shared_ptr<Object> object) {
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  const std::uintptr_t key = t.next++;
  t.objects.emplace(key, std::move(object));
  // Multiples of four, like the system's handles, and never 0 or INVALID_HANDLE_VALUE.
  return reinterpret_cast<HANDLE>(key * 4);
}

std::shared_ptr<Object> Find(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value % 4 == 0) {
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.objects.find(value / 4);
    if (it != t.objects.end()) return it->second;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

bool Remove(HANDLE handle) {
  std::shared_ptr<Object> doomed;  // released outside the lock: its destructor may take a while
  {
    Table& t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    auto it = value % 4 == 0 ? t.objects.find(value / 4) : t.objects.end();
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  return true;
}

Deadline::Deadline(DWORD ms)
    : infinite_(ms == INFINITE), when_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}

DWORD Deadline::Remaining() const {
  if (infinite_) return INFINITE;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

HANDLE FailHandle(DWORD code) {
  SetLastError(code);
  return nullptr;
}

}  // namespace platform_detail::kernel
