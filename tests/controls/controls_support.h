#pragma once
// Shared pieces of the control suite's tests: the kit's form fixture, a 24-bit bitmap to draw into with its
// pixel probe, and a control that counts its repaints.

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Themes.h"
#include "tests/support/gui/FormTest.h"

namespace controls_test {

using FormTest = ::FormTest;

// Theming on or off for the program while the object lives.
struct ThemesOn {
  DWORD saved = GetThemeAppProperties();
  explicit ThemesOn(bool on) { SetThemeAppProperties(on ? STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS : 0); }
  ~ThemesOn() { SetThemeAppProperties(saved); }
};

// A width × height bitmap of the given format filled with `fill`.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor fill = clWhite, TPixelFormat format = pf24bit);
// The pixel at (x, y) as $00BBGGRR.
TColor PixelOf(TBitmap& bitmap, int x, int y);

// A custom control that counts its paints and the Invalidate calls it receives.
class TPaintCounter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void Invalidate() override {
    ++Invalidates;
    TCustomControl::Invalidate();
  }
  int Paints = 0;
  int Invalidates = 0;

 protected:
  void Paint() override {
    ++Paints;
    Canvas()->FillRect(ClientRect());
  }
};

}  // namespace controls_test
