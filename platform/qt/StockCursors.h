#pragma once
// Pointer shapes that have no system cursor number (splitters, drag, none): shared cursor handles the
// class library's screen cursor table starts with. Private to platform/.

#include "platform/win/Windows.h"

namespace platform_detail::platform_qt {

constexpr int kCursorHSplit = 32200, kCursorVSplit = 32201, kCursorDrag = 32202, kCursorNone = 32203;

// A shared handle (never destroyed) for one of the numbers above or a system cursor number (IDC_*).
HCURSOR StockCursor(int id);

}  // namespace platform_detail::platform_qt
