#pragma once
// Shared by the edit unit's files.

#include "platform/vcl/Controls.h"

namespace Gsedit::detail {

// Draws the theme's edit frame over a single border, leaving the inside alone (themes active and bsSingle only).
void RedrawThemedBorder(TWinControl* Control, TBorderStyle BorderStyle);

}  // namespace Gsedit::detail
