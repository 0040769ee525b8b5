#pragma once
// Which window system Qt talks to: X11 (xcb) when a display is there — on a Wayland desktop that is its X
// server — because pop-ups, hints and notices are placed in screen coordinates; Qt's own choice on a Wayland
// desktop without an X server; the offscreen platform otherwise (tests; the program itself refuses to start
// without a display). An explicit QT_QPA_PLATFORM is kept. Must run before Qt starts.

namespace platform_detail::platform_qt {

void ChooseQtPlatform();
// There is no screen the user sees: Qt runs on the offscreen (or minimal) platform, as in the tests. The one
// answer to that question for the whole layer (pointer moves, raising, mouse grabs, desktop dialogs).
bool NoScreen();

}  // namespace platform_detail::platform_qt
