// The test API's notification-area switch, over the tray backend's own override.
#include "platform/qt/TrayBackend.h"
#include "platform/testing/NotificationArea.h"

namespace platform_testing {

NotificationAreaOverride::NotificationAreaOverride(bool available) { Set(available); }

NotificationAreaOverride::~NotificationAreaOverride() { platform_detail::tray::OverrideAvailability(std::nullopt); }

void NotificationAreaOverride::Set(bool available) { platform_detail::tray::OverrideAvailability(available); }

}  // namespace platform_testing
