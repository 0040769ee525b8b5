#include "gsscroll_support.h"

namespace gsscroll_test {

void ScrollFormTest::SetUp() {
  Application->SetShowHint(false);
  form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  Pump();
}

void ScrollFormTest::TearDown() {
  platform_detail::platform_qt::input::MouseLeave();
  delete form;
  form = nullptr;
  Application->SetShowHint(true);
  Pump();
}

void ScrollFormTest::Press(HWND h, POINT p, int button) {
  platform_detail::platform_qt::input::MouseDown(h, p, button);
  Pump();
}

void ScrollFormTest::Release(HWND h, POINT p, int button) {
  platform_detail::platform_qt::input::MouseUp(h, p, button);
  Pump();
}

void ScrollFormTest::Move(HWND h, POINT p) {
  platform_detail::platform_qt::input::MouseMove(h, p);
  Pump();
}

}  // namespace gsscroll_test
