#include "tests/support/gui/Loop.h"

#include <cstdlib>

#include "platform/qt/QtApp.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/SysUtils.h"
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
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(limitMs)) return done();
    Application->ProcessMessages();
    Sleep(2);
  }
  return true;
}
