// The window layer's demonstration: the demo form as a program. With --screenshot PATH it shows the form,
// opens the pop-up and a hint, saves a picture of the screen's windows to PATH and ends. --classic switches
// theming off first (the classic look of every control).

#include <cstdio>
#include <cstring>

#include "DemoForm.h"
#include "platform/qt/WindowCapture.h"
#include "platform/win/Themes.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    if (std::strcmp(argv[i], "--classic") == 0) SetThemeAppProperties(0);
  }
  Application->Initialize();
  Application->SetTitle("Trovix platform demo");
  TDemoForm* form = nullptr;
  Application->CreateForm(form);
  if (!screenshot) {
    Application->Run();
    return 0;
  }
  form->Show();
  Settle();
  form->List->SetFocus();
  form->List->SetSelected(4);
  Settle();
  form->PopupButtonClick(nullptr);
  Settle();
  // A hint over the list, as if the pointer had rested there.
  Application->SetHintPause(0);
  Application->ActivateHint(form->List->ClientToScreen(Point(220, 60)));
  Settle();
  const bool saved = platform_detail::platform_qt::SaveScreenImage(screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  return saved ? 0 : 1;
}
