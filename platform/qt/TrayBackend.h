#pragma once
// Private to platform/: lets the tests stand in for a desktop that has (or has not) a notification area,
// which the offscreen platform never has.

#include <optional>

namespace platform_detail::tray {

// Nothing: ask the desktop. A value: answer that instead.
void OverrideAvailability(std::optional<bool> available);
// Looks at the desktop now (the layer also looks every few seconds) and sends "TaskbarCreated" when a
// notification area has appeared since the last look.
void CheckAvailability();

}  // namespace platform_detail::tray
