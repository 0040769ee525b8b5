#pragma once
// A picture of a window as it is on the screen (its children included), saved as a PNG file: for
// screenshots of demonstrations and for looking at what a test drew.

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {

// False when the window has no picture or the file cannot be written.
bool SaveWindowImage(HWND window, const char* path);
// The colour the window shows at a point of its client area, as on the screen: its children and the caret
// included. CLR_INVALID (0xFFFFFFFF) outside the window or its region (SetWindowRgn), or for a window without
// a picture.
COLORREF ShownPixel(HWND window, POINT client);
// Every showing top-level window of the program (pop-ups and hints too) as it lies on the screen, cut to
// the part of the screen they cover.
bool SaveScreenImage(const char* path);

}  // namespace platform_detail::platform_qt
