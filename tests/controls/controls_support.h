#pragma once
// Shared pieces of the control suite's tests: a shown borderless form to put controls on, a 24-bit bitmap to
// draw into with its pixel probe, and a control that counts its repaints.

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/QtTestApp.h"

namespace controls_test {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TForm* form = nullptr;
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
