// The installed exception handler, its fallback to the standard error, and the scope every entry from Qt opens.
#include "platform/qt/ExceptionBarrier.h"

#include <cstdio>
#include <exception>

#include "platform/qt/MessageLoop.h"

namespace platform_detail::platform_qt {
namespace {

ExceptionHandler& Handler() {
  static ExceptionHandler h;
  return h;
}

void PrintCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trovix: unhandled exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "trovix: unhandled exception of unknown type\n");
  }
}

}  // namespace

void SetExceptionHandler(ExceptionHandler handler) { Handler() = std::move(handler); }

void ReportCurrentException() noexcept {
  if (Handler()) {
    try {
      Handler()();
      return;
    } catch (...) {
      // The handler itself failed (for instance while showing the message): fall back to the standard error.
    }
  }
  PrintCurrentException();
}

EntryScope::EntryScope() : saved_(SuspendDepth()) { SetSuspendDepth(0); }
EntryScope::~EntryScope() { SetSuspendDepth(saved_); }

}  // namespace platform_detail::platform_qt
