// Input as the user gives it, for tests: `input::Click(handle, Point(5, 5))`, `input::Key(VK_TAB, "\t")`.
// The events take the same way into the program as real ones (see the platform's synthetic input).
#pragma once

#include "platform/qt/SyntheticInput.h"

namespace input = platform_detail::platform_qt::input;
