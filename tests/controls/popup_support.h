#pragma once
// Shared by the popup edits' tests: the keyboard's way to open and close a popup, and a form with a focused
// popup edit of one class and a second edit to take the focus away to.

#include "controls/Gsedit.h"
#include "controls_support.h"

namespace controls_test {

// Alt held with the key (Alt+Down opens or closes a popup edit, Alt+Up closes it).
inline void AltKey(int Key) {
  input::KeyDown(VK_MENU);
  input::Key(Key);
  input::KeyUp(VK_MENU);
  Pump();
}

template <class T>
class PopupEditFixture : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    picker = Add<T>(TRect{10, 10, 150, 31});
    other = Add<Gsedit::TGsEdit>(TRect{10, 260, 100, 281});
    Pump();
    picker->SetFocus();
    Pump();
  }
  void Open() { AltKey(VK_DOWN); }
  // The text the picker holds after it had the focus with Text and lost it.
  String TextAfterFocusLoss(const String& Text) {
    picker->SetFocus();
    Pump();
    picker->SetText(Text);
    other->SetFocus();
    Pump();
    return picker->Text();
  }
  T* picker = nullptr;
  Gsedit::TGsEdit* other = nullptr;
};

}  // namespace controls_test
