// The updater's two windows on a few sample packages, for looking at them: with --screenshot PATH it starts the
// program's own start-up on a temporary program folder, saves a picture of the main window to PATH and one
// of the options dialog to PATH with "-options" before ".png", and ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "platform/qt/WindowCapture.h"

namespace {

void Settle() {
  for (int i = 0; i < 30; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Package(const std::string& path, const std::string& label, const std::string& version) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>" << label << "</Label>\n<Version>"
                      << version << "</Version>\n</Local>\n</root>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
  char pattern[] = "/tmp/trovix-app-demo-XXXXXX";
  const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp";
  ::setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
  Package(root + "/pkgs/Editor/editor.trovu", "Editor", "1.0");
  Package(root + "/pkgs/Viewer/viewer.trovu", "Viewer", "2.3");
  std::filesystem::create_directories(root + "/prog");
  const bool up = TrovixBoot(root + "/prog/", {"-nocheck", "-scandir=" + root + "/pkgs"});
  int status = up ? 0 : 1;
  if (up && !screenshot) {
    Application->Run();
  } else if (up) {
    Settle();
    bool saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), screenshot);
    std::string second = screenshot;
    second.insert(second.size() > 4 ? second.size() - 4 : second.size(), "-options");
    OptionsForm->Show();
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(OptionsForm->Handle(), second.c_str()) && saved;
    std::printf("%s %s %s\n", saved ? "saved" : "could not save", screenshot, second.c_str());
    status = saved ? 0 : 1;
    MainForm->CloseImmediately();
  }
  std::filesystem::remove_all(root);
  return status;
}
