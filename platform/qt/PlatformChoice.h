#pragma once
// Which window system Qt talks to: X11 (xcb) when a display is there — on a Wayland desktop that is its X
// server — because pop-ups, hints and notices are placed in screen coordinates; the offscreen platform
// otherwise (tests, no display). An explicit QT_QPA_PLATFORM is kept. Must run before Qt starts.

namespace platform_detail::platform_qt {

void ChooseQtPlatform();

}  // namespace platform_detail::platform_qt
