#pragma once
// The suite's drawing helpers: colour arithmetic, gradients, glassy and shiny fills, toolbar backgrounds,
// embossed (disabled) text and glyphs, greyscale and alpha-blended bitmaps, see-through backgrounds, a small table
// of interface colours and byte-level pixel cursors. Pixel work goes through scan lines, never per-pixel canvas
// calls; gradients draw one pen line per row or column.

#include "controls/Gssharedcommon.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace Gsshareddraw {

enum TColorElement {
  ceMenuHighlight,
  ceTaskPaneHeadFromColor,
  ceTaskPaneHeadToColor,
  ceToolBtnBorder,
  ceToolBtnFromColor,
  ceToolBtnToColor,
  ceToolBtnHFromColor,
  ceToolBtnHToColor,
  ceToolBtnDFromColor,
  ceToolBtnDToColor,
  ceToolbarFromColor,
  ceToolbarToColor,
  ceWhidbeyTabBorder
};

// ---- Colour arithmetic ------------------------------------------------------------------------------------
// Per channel (Color1 * Weight + Color2 * (255 - Weight)) div 256; Weight must be below 256.
TColor BlendColor(TColor Color1, TColor Color2, int Weight);
// Per channel Color2 * Fraction + Color1 * (1 - Fraction), rounded half to even, low 8 bits kept.
TColor BlendColor(TColor Color1, TColor Color2, double Fraction);
// Adds Amount to each channel, clamped to 0..255.
TColor Lighten(TColor Color, int Amount);
// The interface colour of an element, themed or classic; clNone for any other value.
TColor GetColor(TColorElement Element);

// ---- Pixel cursors (advanced past the pixel) --------------------------------------------------------------
void SetColorValues24(Byte*& Cursor, Byte& R, Byte& G, Byte& B);
void SetColorValues32(Byte*& Cursor, Byte& R, Byte& G, Byte& B);
void SetColorValues32(Byte*& Cursor, Byte& R, Byte& G, Byte& B, Byte& A);
void PutColorValues24(Byte*& Cursor, Byte R, Byte G, Byte B);
// Alpha is left as it is.
void PutColorValues32(Byte*& Cursor, Byte R, Byte G, Byte B);
void GrayscaleValues24(Byte*& Cursor);
void GrayscaleValues32(Byte*& Cursor);

// ---- Fills ------------------------------------------------------------------------------------------------
// Rows top to bottom: the first row is FromColor, the last just short of ToColor.
void DrawVertGradient(TCanvas* Canvas, const TRect& Rect, TColor FromColor, TColor ToColor);
// Columns left to right.
void DrawHorzGradient(TCanvas* Canvas, const TRect& Rect, TColor FromColor, TColor ToColor);
// Columns from Color1 in the middle to Color2 at both edges.
void DrawHorzReflectGrad(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2);
void DrawVistaToolbar(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2);
void DrawVertGlass(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, int GlassHeight);
void DrawVertShine(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2, int ShineHeight);
// Whitens the top rows of what the canvas already shows.
void DrawVertFade(TCanvas* Canvas, const TRect& Rect);
// Has the control's parent paint its background into Canvas, at the control's offset.
void DrawTransparent(TControl* Control, TCanvas* Canvas);

// ---- Bitmaps ----------------------------------------------------------------------------------------------
void ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap);
void DrawBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color);
void BitmapInRect(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
void DrawBitmapRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, bool Transparent);
// Greys the bitmap in place (24-, 32- and 4-bit bitmaps).
void GrayscaleBitmap(TBitmap* Bitmap);
// Replaces the image by its embossed form, the look of a disabled glyph.
void GrayscaleSimpleBitmap(TBitmap* Bitmap);

// ---- Text (single line, vertically centred, end ellipsis) -------------------------------------------------
void DrawText(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text, bool NoPrefix);
void DrawTextRect(TCanvas* Canvas, const TRect& Rect, const String& Text, TBiDiMode BiDiMode);
void DrawPrefixText(TCanvas* Canvas, const TRect& Rect, const String& Text);
void DrawDisabledText(TCanvas* Canvas, const TRect& Rect, const String& Text, TAlignment Alignment, bool NoPrefix);
void SetClipRect(TCanvas* Canvas, const TRect& Rect);

}  // namespace Gsshareddraw
