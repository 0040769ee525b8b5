#pragma once
// Test API: a clock the test moves by hand. While a ManualClock lives, GetTickCount, GetTickCount64,
// timeGetTime and the window timers (SetTimer, TTimer) leave real time: the clocks stand still, and
// AdvanceTime moves them on, firing every timer that falls due on the way in time order (timers due at the
// same moment in the order they were set), with the messages of each tick handled (and the windows
// painted) before the next. So a test of anything driven by timers neither sleeps nor races the machine.
// When the object goes, the clocks and the timers that are left run in real time again.

#include "platform/win/Windows.h"

namespace platform_testing {

class ManualClock {
 public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  // Moves the clocks on by `ms`, firing the timers that fall due up to the new time.
  void AdvanceTime(DWORD ms);
  // Time passes without the loop running, as in a handler that is busy for `ms`: the timers that fall due
  // meanwhile are marked due once each and fire when the loop next gets to them (after painting).
  void Elapse(DWORD ms);
  // GetTickCount64 as it stands now.
  unsigned long long Now() const;
};

}  // namespace platform_testing
