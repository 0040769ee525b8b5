#pragma once
// A picture of a window as it is on the screen (its children included), saved as a PNG file: for
// screenshots of demonstrations and for looking at what a test drew.

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {

// False when the window has no picture or the file cannot be written.
bool SaveWindowImage(HWND window, const char* path);
// Every showing top-level window of the program (pop-ups and hints too) as it lies on the screen, cut to
// the part of the screen they cover.
bool SaveScreenImage(const char* path);

}  // namespace platform_detail::platform_qt
