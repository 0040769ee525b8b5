// Events between the threads of this process (the animation painter's wake-up).

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/qt/KernelHandles.h"

namespace {

class Event : public platform_detail::kernel::Object {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

  DWORD Wait(DWORD ms) override {
    const platform_detail::kernel::Deadline deadline(ms);
    std::unique_lock<std::mutex> hold(lock_);
    if (deadline.Infinite()) {
      changed_.wait(hold, [this] { return signalled_; });
    } else if (!changed_.wait_until(hold, deadline.When(), [this] { return signalled_; })) {
      return WAIT_TIMEOUT;
    }
    if (!manualReset_) signalled_ = false;  // an auto-reset event lets exactly one waiter through
    return WAIT_OBJECT_0;
  }

  void Set() {
    std::lock_guard<std::mutex> hold(lock_);
    signalled_ = true;
    if (manualReset_)
      changed_.notify_all();
    else
      changed_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    signalled_ = false;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  const bool manualReset_;
  bool signalled_;
};

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name) return platform_detail::kernel::FailHandle(ERROR_NOT_SUPPORTED);
  HANDLE h = platform_detail::kernel::Insert(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL SetEvent(HANDLE event) {
  auto e = platform_detail::kernel::FindAs<Event>(event);
  if (!e) return FALSE;
  e->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto e = platform_detail::kernel::FindAs<Event>(event);
  if (!e) return FALSE;
  e->Reset();
  return TRUE;
}
