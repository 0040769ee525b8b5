#pragma once
// The one exception barrier: every entry from Qt into the program (an event, a timer, a queued call) runs
// through Guarded, so no exception ever crosses Qt. What is caught goes to the installed handler (the
// application object's HandleException) or, before there is one, to the standard error.

#include <functional>
#include <utility>

namespace platform_detail::platform_qt {

// Called inside a catch block; may rethrow with `throw;` to look at the exception.
using ExceptionHandler = std::function<void()>;
void SetExceptionHandler(ExceptionHandler handler);

// Hands the exception being handled to the installed handler; never throws.
void ReportCurrentException() noexcept;

// While program code runs inside an entry from Qt, the message queue is drained normally even when the
// entry came in through PeekMessage's or WaitMessage's look at the window system (a modal loop started by
// such code must see its messages).
class EntryScope {
 public:
  EntryScope();
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  int saved_;
};

template <class F>
void Guarded(F&& f) noexcept {
  EntryScope scope;
  try {
    std::forward<F>(f)();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace platform_detail::platform_qt
