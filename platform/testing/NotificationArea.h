#pragma once
// Test API: a desktop that has (or has not) a notification area, for as long as the object lives. The offscreen
// platform never has one, so code that shows a tray icon, or falls back when it cannot, is tried on both
// desktops. When the object goes, the desktop is asked again.

namespace platform_testing {

class NotificationAreaOverride {
 public:
  explicit NotificationAreaOverride(bool available);
  ~NotificationAreaOverride();
  NotificationAreaOverride(const NotificationAreaOverride&) = delete;
  NotificationAreaOverride& operator=(const NotificationAreaOverride&) = delete;

  // The desktop changes its mind while the test runs.
  void Set(bool available);
};

}  // namespace platform_testing
