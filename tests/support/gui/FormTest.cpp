#include "tests/support/gui/FormTest.h"

void FormTest::SetUp() {
  Application->SetShowHint(false);
  form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  Pump();
}

void FormTest::TearDown() {
  input::MouseLeave();
  delete form;
  form = nullptr;
  Application->OnException = nullptr;
  Application->OnMessage = nullptr;
  Application->SetShowHint(true);
  Pump();
}

void Hover(TControl* control, bool inside) {
  control->Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
  Pump();
}

TRecorder* FormTest::AddRecorder(const std::string& name, TRect bounds, std::set<UINT> watch) {
  auto* r = new TRecorder(form, name, log, std::move(watch));
  r->SetBoundsRect(bounds);
  r->SetParent(form);
  Pump();
  return r;
}
