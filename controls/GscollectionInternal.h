#pragma once
// Helpers shared by the stand-alone controls' bodies.

#include "platform/vcl/Graphics.h"

namespace Gscollection::detail {

// A non-empty glyph shows Color as transparent, or is opaque again when Color is clNone.
void ApplyGlyphTransparentColor(TBitmap* Glyph, TColor Color);

}  // namespace Gscollection::detail
