#include "tests/support/gui/Loop.h"

#include <chrono>
#include <cstdlib>

#include "platform/qt/QtApp.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTimers.h"

namespace {

// The tests run offscreen, also when started by hand.
const bool kOffscreen = [] {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

}  // namespace

void Pump() {
  platform_detail::platform_qt::EnsureApplication();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
  // Real time, not GetTickCount: a test may hold the manual clock, which stands still.
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs)) return done();
    Application->ProcessMessages();
    Sleep(2);
  }
  return true;
}
