#pragma once
// Test API: the window timers set now (SetTimer, and so TTimer and the tray's light timers), by interval in
// milliseconds, smallest first. A timer that is set wakes the program at its interval whether or not its handler
// has anything to do, so a test sees what an idle program would wake for without waiting for any of it.

#include <vector>

namespace platform_testing {

std::vector<unsigned> RunningTimerIntervals();

}  // namespace platform_testing
