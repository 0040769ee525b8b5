#pragma once
// Reading back what was painted: a 32-bit bitmap with its own memory context, and probes of a window's client
// area as it is painted now.

#include <memory>
#include <string>

#include "platform/win/Gdi.h"

class TCustomRadioGroup;
class TRadioButton;

// A width × height 32-bit bitmap selected into a fresh memory context, filled with `fill`.
class Surface {
 public:
  Surface(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel at (x, y) in the context's logical coordinates, whatever its clip.
  COLORREF at(int x, int y) const;
  void Fill(COLORREF c);
  // Every pixel, row by row: for exact before/after comparisons.
  std::string Snapshot() const;
  // Number of pixels different from `c` inside [l, r) × [t, b) (logical coordinates, clip ignored).
  int CountNot(COLORREF c, int l, int t, int r, int b) const;

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A window's client area as it is painted now, copied into a surface of its size: a picture to compare before and
// after a change.
std::unique_ptr<Surface> Capture(HWND window);
// A pixel of a window's client area as it is painted now.
COLORREF PixelAt(HWND window, int x, int y);
// A pixel of the whole window as it is painted now, its frame included (a menu bar's entries), in window coordinates
// (0, 0 = its top-left corner).
COLORREF WindowPixelAt(HWND window, int x, int y);
// The first column (from the left) of the client area whose pixels in rows [top, bottom) are not all `background`;
// -1 when there is none.
int FirstInkColumn(HWND window, COLORREF background, int top, int bottom);
// A point's client coordinates in another window.
POINT MapPoint(HWND from, HWND to, POINT p);

// How a radio button is drawn now: "checked", "unchecked" or "neither". Its picture is compared with two buttons of
// its size, font and state drawn checked and unchecked, on the pixels where those two differ (the mark), so the
// answer is the look's, whatever the class library's flag says.
std::string DrawnCheck(TRadioButton* button);
// The items of a radio group drawn checked, by index and in order ("4", "0 2 4", "" for none); an item drawn neither
// checked nor unchecked is given as "?3".
std::string DrawnChoice(TCustomRadioGroup* group);
