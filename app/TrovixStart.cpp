// The program's start-up and message loop.
#include "app/TrovixStart.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/Kxutils_dpi.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/NotifyTrayIcon.h"
#include "components/gif/GIFImage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ShellApi.h"
#include "util/Kxutils.h"

namespace {

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i <= ParamCount(); ++i) arguments.push_back(ParamStr(i));
  return arguments;
}

// The removal of killed copies' folders, beside the window; ended (stopped, its thread waited for) at the quit, else
// with the process.
std::unique_ptr<KxGoneFoldersSweep>& GoneFoldersSweep() {
  static std::unique_ptr<KxGoneFoldersSweep> sweep;
  return sweep;
}

std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

bool TrovixBoot(const std::string& programFolder, const std::vector<std::string>& arguments) {
  // Partial downloads of a Trovix that was killed would otherwise stay on disk for good. Removed beside the window,
  // which a hundred of them would keep from showing for a second.
  GoneFoldersSweep() = std::make_unique<KxGoneFoldersSweep>();
  KX_InitCommonControls();
  Application->Initialize();
  Application->SetTitle("Trovexa");
  // The banner's animations are GIF files, loaded as pictures by their extension.
  static const bool gifRegistered = (RegisterGIFImage(), true);
  (void)gifRegistered;
  TMainForm* main = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(OptionsForm);
  main->AdjustFontForDpi(TMainForm::GetScreenDpi());
  main->ProgramFolder = programFolder;
  main->Arguments = arguments;
  // Relative paths on the command line mean the folder the program was started in, which the set-up
  // leaves for the program folder.
  main->StartFolder = CurrentFolder();
  main->Setup();
  if (!main->ParseCommandLine()) {
    Application->SetShowMainForm(false);
    main->CloseImmediately();
    return false;
  }
  main->LoadSettingsAndStart(main->ConfigFolder + "Trovix.ini");
  if (main->Quitting) {
    Application->SetShowMainForm(false);
    return false;
  }
  if (main->get_startminimized()) {
    Application->SetShowMainForm(false);
    if (IsNotificationAreaAvailable()) {
      main->NotifyTrayIcon->SetIconVisible(true);
      main->NotifyTrayIcon->MinimizeToTray = true;
      main->SetVisible(false);
      Application->Minimize();
    } else {
      // No one could bring a hidden window back without a notification area: it starts minimised instead.
      main->NotifyTrayIcon->MinimizeToTray = false;
      main->SetWindowState(wsMinimized);
      main->SetVisible(true);
    }
  } else {
    main->NotifyTrayIcon->SetIconVisible(false);
    main->SetVisible(true);
    main->NotifyTrayIcon->MinimizeToTray = main->get_shouldclosetotray();
  }
  return true;
}

int TrovixStart(const std::string& programFolder) { return TrovixStart(programFolder, ProcessArguments()); }

int TrovixStart(const std::string& programFolder, const std::vector<std::string>& arguments) {
  try {
    TrovixBoot(programFolder, arguments);
    Application->Run();
    GoneFoldersSweep().reset();
    return 0;
  } catch (Exception& e) {
    Application->ShowException(&e);
  } catch (...) {
    Exception empty("");
    Application->ShowException(&empty);
  }
  // An escaped exception is a failure, whatever the message loop did before it.
  return 1;
}
