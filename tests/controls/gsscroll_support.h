#pragma once
// Pointer input for the scrolling-control tests: each step is delivered before the test looks.

#include "tests/support/gui/FormTest.h"

namespace gsscroll_test {

// The control once what its placing set off has been delivered.
template <class T>
T* Shown(T* control) {
  Pump();
  return control;
}

inline void Press(HWND h, POINT p, int button = VK_LBUTTON) {
  input::MouseDown(h, p, button);
  Pump();
}

inline void Release(HWND h, POINT p, int button = VK_LBUTTON) {
  input::MouseUp(h, p, button);
  Pump();
}

inline void Move(HWND h, POINT p) {
  input::MouseMove(h, p);
  Pump();
}

}  // namespace gsscroll_test
