#include "desktop_support.h"

#include "platform/qt/SyntheticInput.h"

void DesktopFormTest::SetUp() {
  Application->SetShowHint(false);
  form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  Pump();
}

void DesktopFormTest::TearDown() {
  platform_detail::platform_qt::input::MouseLeave();
  delete form;
  form = nullptr;
  Application->SetShowHint(true);
  Pump();
}
