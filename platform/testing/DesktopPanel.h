#pragma once
// Test API: a desktop panel (taskbar) of the tests' choosing on the primary screen, for as long as the object
// lives. SPI_GETWORKAREA, GetMonitorInfo, Screen->WorkAreaRect(), SHAppBarMessage(ABM_GETTASKBARPOS) and
// FindWindow("Shell_TrayWnd") then see that panel, and the work area is the screen less the panel, so code
// that places windows by the panel can be tried on every edge on the offscreen platform.

#include "platform/win/Windows.h"

namespace platform_testing {

class DesktopPanelOverride {
 public:
  // `edge` is ABE_LEFT, ABE_TOP, ABE_RIGHT or ABE_BOTTOM; `panel` is in screen coordinates and lies along
  // that edge of the primary screen.
  DesktopPanelOverride(UINT edge, const RECT& panel);
  ~DesktopPanelOverride();
  DesktopPanelOverride(const DesktopPanelOverride&) = delete;
  DesktopPanelOverride& operator=(const DesktopPanelOverride&) = delete;
};

}  // namespace platform_testing
