#pragma once
// A shown borderless form at a known place for the scrolling-control tests, and short input helpers.

#include <gtest/gtest.h>

#include "platform/qt/SyntheticInput.h"
#include "platform/vcl/Forms.h"
#include "tests/support/QtTestApp.h"

namespace gsscroll_test {

class ScrollFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts the control on the form at the bounds and shows it.
  template <class T>
  T* Place(T* control, TRect bounds) {
    control->SetBoundsRect(bounds);
    control->SetParent(form);
    Pump();
    return control;
  }

  void Press(HWND h, POINT p, int button = VK_LBUTTON);
  void Release(HWND h, POINT p, int button = VK_LBUTTON);
  void Move(HWND h, POINT p);

  TForm* form = nullptr;
};

}  // namespace gsscroll_test
