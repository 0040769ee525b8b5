#pragma once
// The desktop's panel (the taskbar) as the primary screen's geometry minus its available geometry.
// Private to platform/.

#include <optional>

#include "platform/win/Windows.h"

namespace platform_detail::shell {

struct TaskbarStrip {
  RECT rect;
  UINT edge = 3;  // ABE_BOTTOM
};

// The widest strip the available area leaves out (a bottom strip wins a tie), or nothing when the whole
// screen is available. Pure, for the tests.
std::optional<TaskbarStrip> StripBetween(const RECT& screen, const RECT& available);
// The strip of the primary screen now (the tests' panel while one is set). Needs the Qt application.
std::optional<TaskbarStrip> CurrentTaskbar();
// The panel the tests set (platform/testing/DesktopPanel.h), if any.
const std::optional<TaskbarStrip>& PanelOverride();

}  // namespace platform_detail::shell
