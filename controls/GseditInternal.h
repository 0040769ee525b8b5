#pragma once
// Shared by the edit unit's files.

#include "controls/Gsedit.h"
#include "platform/vcl/Controls.h"

namespace Gsedit::detail {

// Opens the theme data of ClassName for the control's window when themes are active (closing Theme first).
void OpenTheme(TWinControl* Control, HTHEME& Theme, const char* ClassName);
void CloseTheme(HTHEME& Theme);

// Puts the spin pair at the edit's right edge (below a single border), as wide as a scroll bar, on top.
void PlaceSpinPair(TGsCustomEdit* Edit, TGsSpinButtons* Pair, bool Shown);

// Draws the theme's edit frame over a single border, leaving the inside alone (themes active and bsSingle only).
void RedrawThemedBorder(TWinControl* Control, TBorderStyle BorderStyle);

}  // namespace Gsedit::detail
