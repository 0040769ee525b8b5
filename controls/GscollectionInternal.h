#pragma once
// Helpers shared by the stand-alone controls' bodies; not for use outside controls/.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace Gscollection::detail {

// A non-empty glyph shows Color as transparent, or is opaque again when Color is clNone.
void ApplyGlyphTransparentColor(TBitmap* Glyph, TColor Color);

// Makes a non-empty bitmap transparent in the colour of its bottom-left pixel without raising its change
// event again (the caller is usually that event's handler).
void MakeCornerTransparent(TBitmap* Bitmap);

// Frames the control's whole window (its window device context, non-client edge included) Width times, one
// pixel further in each time.
void FrameWindowEdge(TWinControl* Control, int Width, TColor Color);

// Whether (X, Y) lies in R (right and bottom edges excluded).
inline bool PointIn(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

}  // namespace Gscollection::detail
