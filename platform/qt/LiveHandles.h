// The set of handles of one kind that are alive now, so that a stale or foreign handle is refused instead
// of being dereferenced. Safe to use from any thread.
#pragma once

#include <mutex>
#include <unordered_set>

namespace platform_detail::gdi {

template <class T>
class LiveHandles {
 public:
  void Add(const T* h) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.insert(h);
  }
  // True when h was alive (and is not any more).
  bool Remove(const T* h) {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.erase(h) != 0;
  }
  bool Contains(const T* h) const {
    if (!h) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.count(h) != 0;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const T*> live_;
};

}  // namespace platform_detail::gdi
