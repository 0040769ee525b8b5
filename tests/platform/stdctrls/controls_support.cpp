#include "controls_support.h"

#include "platform/qt/SyntheticInput.h"

DialogAnswerer::DialogAnswerer(TModalDialogHook answer) {
  previous_ = SetModalDialogHook([this, answer](TModalDialogRequest& r) {
    answer(r);
    seen_.push_back(r);
  });
}

DialogAnswerer::~DialogAnswerer() { SetModalDialogHook(previous_); }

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

void FormTest::SetUp() {
  Application->SetShowHint(false);
  form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  Pump();
}

void FormTest::TearDown() {
  platform_detail::platform_qt::input::MouseLeave();
  delete form;
  form = nullptr;
  Application->SetShowHint(true);
  Pump();
}
