#include "controls_support.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "platform/qt/QtApp.h"
#include "platform/qt/SyntheticInput.h"

DialogAnswerer::DialogAnswerer(TModalDialogHook answer) {
  previous_ = SetModalDialogHook([this, answer](TModalDialogRequest& r) {
    answer(r);
    seen_.push_back(r);
  });
}

DialogAnswerer::~DialogAnswerer() { SetModalDialogHook(previous_); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trovix-controls-XXXXXX").string();
  path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void ProcessPending() {
  platform_qt::EnsureApplication();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(limitMs)) return done();
    Application->ProcessMessages();
    Sleep(2);
  }
  return true;
}

COLORREF PixelAt(HWND window, int x, int y) {
  HDC dc = GetDC(window);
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

void FormTest::SetUp() {
  Application->SetShowHint(false);
  form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  ProcessPending();
}

void FormTest::TearDown() {
  platform_qt::input::MouseLeave();
  delete form;
  form = nullptr;
  Application->SetShowHint(true);
  ProcessPending();
}
