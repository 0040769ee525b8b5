// The stop points a test may ask a process to stop at (platform/testing/StopPoints.h).
#include "platform/testing/StopPoints.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<platform_testing::StopPoint> stopAt{platform_testing::StopPoint::None};

}  // namespace

namespace platform_testing {

void StopAt(StopPoint point) { stopAt.store(point); }

}  // namespace platform_testing

namespace platform_detail::testing {

void Reached(platform_testing::StopPoint point) {
  if (point != platform_testing::StopPoint::None && stopAt.load(std::memory_order_relaxed) == point) ::raise(SIGSTOP);
}

}  // namespace platform_detail::testing
