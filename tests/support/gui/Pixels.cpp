#include "tests/support/gui/Pixels.h"

#include "platform/win/Winuser.h"

Surface::Surface(int width, int height, COLORREF fill) : width_(width), height_(height) {
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
  old_ = SelectObject(dc_, bitmap_);
  Fill(fill);
}

Surface::~Surface() {
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

COLORREF Surface::at(int x, int y) const {
  const int saved = SaveDC(dc_);
  SelectClipRgn(dc_, nullptr);
  const COLORREF c = GetPixel(dc_, x, y);
  RestoreDC(dc_, saved);
  return c;
}

void Surface::Fill(COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, width_, height_};
  FillRect(dc_, &r, b);
  DeleteObject(b);
}

std::string Surface::Snapshot() const {
  std::string s;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) s += std::to_string(at(x, y)) + ",";
  return s;
}

int Surface::CountNot(COLORREF c, int l, int t, int r, int b) const {
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x)
      if (at(x, y) != c) ++n;
  return n;
}

std::unique_ptr<Surface> Capture(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  auto picture = std::make_unique<Surface>(r.right, r.bottom);
  HDC dc = GetDC(window);
  BitBlt(picture->dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  return picture;
}

COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

COLORREF WindowPixelAt(HWND window, int x, int y) {
  HDC dc = GetWindowDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

int FirstInkColumn(HWND window, COLORREF background, int top, int bottom) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int found = -1;
  for (int x = 0; x < client.right && found < 0; ++x) {
    for (int y = top; y < bottom; ++y) {
      if (GetPixel(dc, x, y) != background) {
        found = x;
        break;
      }
    }
  }
  ReleaseDC(window, dc);
  return found;
}

POINT MapPoint(HWND from, HWND to, POINT p) {
  MapWindowPoints(from, to, &p, 1);
  return p;
}
