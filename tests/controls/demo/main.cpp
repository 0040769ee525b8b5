// The control suite's gallery. --page NAME shows that page, --classic switches theming off, --hint shows an HTML
// hint window over pages that have one, --popup NAME opens that popup of the page, --alerts pops notices on the
// page that shows them, and --screenshot PATH shows the page, opens what it opens, saves a picture of the screen
// to PATH and ends.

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
  const char* page = nullptr;
  const char* popup = nullptr;
  bool classic = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
    } else if (std::strcmp(argv[i], "--popup") == 0 && i + 1 < argc) {
      popup = argv[++i];
    } else if (std::strcmp(argv[i], "--classic") == 0) {
      classic = true;
    } else if (std::strcmp(argv[i], "--hint") == 0) {
      ShowHintWindow = true;
    } else if (std::strcmp(argv[i], "--alerts") == 0) {
      DemoAlerts = true;
    } else {
      std::fprintf(stderr,
                   "usage: controls_demo [--page NAME] [--classic] [--hint] [--popup NAME] [--alerts] "
                   "[--screenshot PATH]\n");
      return 2;
    }
  }
  if (classic) SetThemeAppProperties(0);
  Application->Initialize();
  Application->SetTitle("Trovix controls");
  TControlsDemoForm* form = nullptr;
  Application->CreateForm(form);
  if (page && !form->ShowPage(page)) {
    std::fprintf(stderr, "no page %s\n", page);
    return 2;
  }
  if (!screenshot) {
    Application->Run();
    delete form;
    return 0;
  }
  form->Show();
  Settle();
  form->OpenForScreenshot();
  Settle();
  if (popup) {
    if (!form->OpenPopup(popup)) {
      std::fprintf(stderr, "no popup %s on this page\n", popup);
      delete form;
      return 2;
    }
    Settle();
  }
  const bool saved = platform_detail::platform_qt::SaveScreenImage(screenshot);
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  // The native tab widget goes while the toolkit is still there, not at exit.
  delete form;
  return saved ? 0 : 1;
}
