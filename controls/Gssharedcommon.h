#pragma once
// The suite's shared-common unit: the HTML text renderer that labels, hints and grid cells use for short
// marked-up texts, conversions between colour texts and colours, the provider classes (rectangles, colours,
// masks, check boxes, buttons, focus marks, gradients, texts, bitmaps, font previews) and free drawing helpers.

#include <vector>

#include "controls/Gsclasses.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace Gssharedcommon {

using Gsclasses::TIndent;
using Gsclasses::TWrapKind;

// Wide text output is always available here.
extern bool IsUnicodeSupported;

// ---- HTML text --------------------------------------------------------------------------------------------
enum THtmlTag { htNone, htA, htB, htBr, htFont, htI, htU, htBackground };
enum TTagParameter { tpNone, tpColor, tpName, tpHref, tpSize };
// Draw the text, only measure it, or only find the link under a point.
enum TRenderingType { rtDraw, rtMeasure, rtMouse };

struct THtmlInfo {
  String LinkTarget;     // rtMouse: the target of the link under the point
  int ExtentRight = 0;   // the largest x any word reached
  int ExtentBottom = 0;  // the bottom of the last line (only the line height when the text has one line)
};

// What an opening tag saves and its closing tag brings back.
struct TStyle {
  TColor BrushColor;
  String FontName;
  int FontSize;
  TColor FontColor;
  TFontStyles FontStyle;
};

// A piece of text waiting to be drawn in its own style.
struct TBufferStyle {
  String Text;
  TColor BrushColor;
  String FontName;
  int FontSize;
  TColor FontColor;
  TFontStyles FontStyle;
  int Width;
};

// Reads HTML (tags a, b, br, font, i, u, background; no entities) and draws it in Rect from Indent, measures it,
// or finds the link under Point (relative to Rect's top-left). The canvas's font and brush are as before
// afterwards, whatever happens.
THtmlInfo ProcessHTML(TCanvas* Canvas, const TRect& Rect, const String& HTML, const TPoint& Point,
                      const TIndent& Indent, TRenderingType RenderingType, TWrapKind WrapKind);

// ---- Colour texts -----------------------------------------------------------------------------------------
// The "#RRGGBB" of a web colour name (any case); the name itself when it is none.
String GetHTMLColorName(const String& Name);
// "#RRGGBB" or a web colour name as a colour; clNone when the text is not a colour.
TColor GetColorFromHTML(const String& Text);
String HTMLColorToString(TColor Color);

// ---- Providers (class methods only) -----------------------------------------------------------------------
class TCalcProvider {
 public:
  // A as a percentage of B; 0 when B is 0.
  static double GetRatio(double A, double B);
  // Touching edges count as overlapping.
  static bool IsRectInRect(const TRect& R1, const TRect& R2);
  static TPoint PosInRect(int Width, int Height, int Margin, const TRect& Rect, TAlignment Alignment,
                          TVerticalAlignment VerticalAlignment);
  static TRect ResizeRect(const TRect& Rect, int DLeft, int DTop, int DRight, int DBottom);
};

class TGraphicsProvider {
 public:
  // Per channel (Color1 * Weight + Color2 * (255 - Weight)) div 256; Weight must be below 256.
  static TColor BlendColor(TColor Color1, TColor Color2, int Weight);
  // Per channel Color2 * Fraction + Color1 * (1 - Fraction), rounded half to even.
  static TColor BlendColor(TColor Color1, TColor Color2, double Fraction);
  static void SetClipingRect(TCanvas* Canvas, const TRect& Rect);
  static void SetClipingPolygon(TCanvas* Canvas, const TPoint* Points, int Count);
  static void DrawButton(TCanvas* Canvas, const TRect& Rect, bool Dark);
  static void DrawFocused(TCanvas* Canvas, const TRect& Rect, bool Solid);
  static void DrawBitmapFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, bool Transparent);
  static void DrawImageFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName);
  static void DrawCheckBox(HWND Window, TCanvas* Canvas, const TRect& Rect, TAlignment Alignment,
                           TVerticalAlignment VerticalAlignment, bool Checked, bool Pressed, bool Hover);
  // Rows top to bottom.
  static void DrawGradient(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2);
  // Columns left to right (despite the name).
  static void DrawVertGradient(TCanvas* Canvas, const TRect& Rect, TColor Color1, TColor Color2);
  static void DrawTextRect(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text,
                           TBiDiMode BiDiMode);
  static void DrawWrapedTextRect(TCanvas* Canvas, TRect Rect, TAlignment Alignment,
                                 TVerticalAlignment VerticalAlignment, bool WordWrap, const String& Text,
                                 TBiDiMode BiDiMode);
};

class TMaskProvider {
 public:
  static TColor MixColors(TColor Color1, TColor Color2, int Weight);
  // Brightness 0..255.
  static int GetColorLevel(TColor Color);
  static void GetRGB(TColor Color, Byte& R, Byte& G, Byte& B);
  // Image over the canvas where Mask is white, the canvas where it is black. Image and Mask stay as they are.
  static void DrawMaskedImage(TCanvas* Canvas, int X, int Y, TBitmap* Image, TBitmap* Mask);
};

class TDrawProvider {
 public:
  // 32-bit bitmaps composited over the canvas (rounded, clamped); others drawn as they are.
  static void ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap);
  // 32-bit bitmaps composited over the solid Color; others drawn as they are.
  static void DrawBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color);
  // The bitmap's grey image at (X, Y): 32-bit ones over Color by their alpha, others as they are. The
  // caller's bitmap is not changed.
  static void GrayscaleBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap, TColor Color);
};

class TDisplayProvider {
 public:
  static void DrawFontPreview(TCanvas* Canvas, const TRect& Rect, const String& FontName);
};

// ---- Free functions ---------------------------------------------------------------------------------------
void DrawBitmapFromRes(TCanvas* Canvas, int X, int Y, const String& ResourceName, TColor TransparentColor);
void ApplyBitmap(TCanvas* Canvas, int X, int Y, TBitmap* Bitmap);
void Save32BitBitmap(TBitmap* Bitmap, const String& FileName);
// Text rotated a quarter turn, reading bottom to top; with Multiline, lines stand side by side left to right.
void DrawVerticalText(TCanvas* Canvas, TRect Rect, const String& Text, bool Multiline);
void DrawTextRect(TCanvas* Canvas, const TRect& Rect, TAlignment Alignment, const String& Text, TBiDiMode BiDiMode);
void DrawPolyline(TCanvas* Canvas, const std::vector<TPoint>& Points, bool Flip, const TRect& Rect);
void FlipPointsVert(std::vector<TPoint>& Points, const TRect& Rect);
void SetClipPoly(TCanvas* Canvas, const std::vector<TPoint>& Points);
void SetClipRect(TCanvas* Canvas, const TRect& Rect);
void DrawFocusRect(TCanvas* Canvas, const TRect& Rect);
TRect NormalizeRect(const TRect& Rect);
SIZE GetTextSize(TCanvas* Canvas, const TRect& Rect, const String& Text);
// P lies more than Distance from Origin on the x or the y axis.
bool PointOffset(const TPoint& P, const TPoint& Origin, int Distance);

}  // namespace Gssharedcommon
