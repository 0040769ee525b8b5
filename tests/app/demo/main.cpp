// The updater's two windows on a few sample packages, for looking at them: with --screenshot PATH it starts the
// program's own start-up on a temporary program folder, saves a picture of the main window to PATH and one
// of the options dialog to PATH with "-options" before ".png", one of its network log with "-log", the main window
// at its least size with the advanced controls with "-least", two notices of stored downloads with "-notice"
// and "-notice-deep", a stored download that failed its digest (its row and status bar with "-failed", its notice
// with "-notice-failed"), a batch of both packages' downloads that ended with both failed (the main window with
// "-batch", its one notice with "-notice-batch"), the status bar fitting a deep folder's, a long address's, a signed
// link's and a long name's failure ("-fitted", "-fitted-address", "-fitted-query", "-fitted-name"), counting failed
// checks ("-checks-failed") and telling the downloads a rescan stopped ("-rescan-stopped"), the notice of a batch's
// stored downloads ("-notice-stored"), the notice of a batch of 29 failures of three reasons ("-notice-reasons"), and
// the options dialog with a download folder that does not exist
// ("-options-folder"), and ends. With --program FOLDER --screenshot PATH -- ARGS it runs the start-up on that program
// folder with the program's own ARGS instead (scripts/run's demo without a display), pictures the main window while the
// packages are checked (PATH with "-checking"), waits until no package is being checked or updated, saves the main
// window to PATH and prints one "label: status" line per package; then installs the available updates, checks again,
// and installs a package of the second tab from the web (pictured there, PATH with "-new"), printing the packages after
// each step and the files that package's install put in place.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "components/NoticePopUp.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "grid/Gsgrid.h"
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

// PATH with `mark` before its ".png".
std::string Beside(const char* path, const char* mark) {
  std::string beside = path;
  beside.insert(beside.size() > 4 ? beside.size() - 4 : beside.size(), mark);
  return beside;
}

bool Busy(const KxUpdateEntry* entry) {
  const int code = entry->GetStatusCode();
  return code == KxUpdateEntry::StatusRetrievingVersion || code == KxUpdateEntry::StatusRetrievingUpdate ||
         code == KxUpdateEntry::StatusInstallingUpdate;
}

// The program may quit by itself before the demo is done (-nothingexit when a check finds nothing new): its
// quit deletes the engine, so from then on neither the engine nor the window may be asked anything.
bool ProgramRunning() { return MainForm && !MainForm->Quitting && MainForm->Manager; }

// An outcome of a check or of an update.
bool Answered(const KxUpdateEntry* entry) {
  switch (entry->GetStatusCode()) {
    case KxUpdateEntry::StatusGotVersion:
    case KxUpdateEntry::StatusGetVersionFailed:
    case KxUpdateEntry::StatusGotUpdateFile:
    case KxUpdateEntry::StatusGetUpdateFailed:
    case KxUpdateEntry::StatusExecutedUpdate:
    case KxUpdateEntry::StatusUpdateFailed: return true;
    default: return false;
  }
}

// Pumps (bounded) until some package has an answer and none has been in flight for half a second.
bool WaitSettled() {
  int quiet = 0;
  for (int round = 0; round < 3000 && quiet < 50 && ProgramRunning(); ++round) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const KxUpdateManager* manager = MainForm->Manager;
    // A rescan or a check still passing over the packages is not settled, whatever the packages say so far.
    bool answered = false, busy = manager && manager->GetPassKind() != KxPassKind::None;
    for (int i = 0; manager && i < manager->GetEntryCount(); ++i) {
      busy = busy || Busy(manager->GetEntry(i));
      answered = answered || Answered(manager->GetEntry(i));
    }
    quiet = answered && !busy ? quiet + 1 : 0;
  }
  return quiet >= 50 && ProgramRunning();
}

void PrintPackages(const char* stage) {
  for (int i = 0; i < MainForm->Manager->GetEntryCount(); ++i) {
    const KxUpdateEntry* entry = MainForm->Manager->GetEntry(i);
    std::printf("%s %s: %s\n", stage, entry->GetLocalLabel().c_str(), entry->GetStatusText().c_str());
  }
  std::fflush(stdout);
}

// The files below `folder`, relative to it and sorted, once there are some (bounded: an unpacker runs on its own).
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (int round = 0; round < 1000 && files.empty() && ProgramRunning(); ++round) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file(error)) files.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The second tab, as the user opens it: the packages that are not installed, checked, and the first of them
// installed with "Install this package from the web" from its row's menu. Prints the packages after the check and
// after the install, and the files the install put in place; false when something did not settle.
bool InstallFromTheSecondTab(const char* screenshot) {
  MainForm->SelectTab(1);
  MainForm->TabControlMainChange(nullptr);
  MainForm->CheckUpdatesNow(true);
  if (!WaitSettled()) return false;
  PrintPackages("offered");
  KxUpdateEntry* entry = MainForm->GsGridUpdates->GetRowCount() > 0 ? MainForm->GetEntryAtRow(0) : nullptr;
  if (!entry) return false;
  MainForm->GsGridUpdates->SetSelectedRow(0);
  MainForm->ItemForceUpdateNowClick(nullptr);
  if (!WaitSettled()) return false;
  PrintPackages("added");
  const std::string folder = entry->GetInstallTargetDirectory();
  for (const std::string& file : FilesBelow(folder))
    std::printf("unpacked %s: %s\n", entry->GetLocalLabel().c_str(), file.c_str());
  std::fflush(stdout);
  Settle();
  const std::string shot = Beside(screenshot, "-new");
  platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), shot.c_str());
  return ProgramRunning();
}

// The program's own start-up on `folder`: waits for the check, pictures the window, lists the packages, installs
// the available updates, checks again and lists them once more, then installs from the second tab.
int RunProgramFolder(const std::string& folder, const char* screenshot, const std::vector<std::string>& arguments) {
  if (!TrovixBoot(folder, arguments)) return 1;
  // The rescan at start finds the packages first (bounded); the check begins when it ends.
  for (int i = 0; i < 3000 && MainForm && MainForm->Manager && MainForm->Manager->GetPassKind() == KxPassKind::Rescan;
       ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!MainForm) return 1;
  // While the packages are being checked the banner animates: pictured beside PATH with "-checking".
  MainForm->UpdateBanner();
  if (MainForm->BannerAnimationKind == baChecking) {
    // The engine holds still meanwhile, so the picture shows the checking banner, not the settled one.
    MainForm->StopTimers();
    for (int i = 0; i < 10; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string checking = Beside(screenshot, "-checking");
    platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), checking.c_str());
    MainForm->StartTimers();
  }
  bool settled = WaitSettled();
  bool saved = false;
  if (ProgramRunning()) {
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), screenshot);
    PrintPackages("checked");
  }
  if (settled) {
    MainForm->InstallAll(true);
    settled = WaitSettled();
    if (ProgramRunning()) {
      PrintPackages("installed");
      MainForm->Rescan();
      MainForm->CheckUpdatesNow(true);
      settled = WaitSettled() && settled;
    }
    if (ProgramRunning()) PrintPackages("rechecked");
    if (settled) settled = InstallFromTheSecondTab(screenshot);
  }
  if (!settled)
    std::fprintf(stderr, "app_demo: the packages did not settle%s\n",
                 ProgramRunning() ? "" : ": the program quit by itself before the demo was done");
  std::printf("%s %s\n", saved ? "saved" : "could not save", screenshot);
  if (ProgramRunning()) MainForm->CloseImmediately();
  return saved && settled ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  const char* program = nullptr;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else if (std::strcmp(argv[i], "--") == 0) {
      arguments.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  if (program && screenshot) {
    std::string folder = program;
    if (folder.back() != '/') folder += '/';
    return RunProgramFolder(folder, screenshot, arguments);
  }
  char pattern[] = "/tmp/trovix-app-demo-XXXXXX";
  const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp";
  ::setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
  Package(root + "/pkgs/Editor/editor.trovu", "Editor", "1.0");
  Package(root + "/pkgs/Viewer/viewer.trovu", "Viewer", "2.3");
  std::filesystem::create_directories(root + "/prog");
  // The banner's pictures lie beside the program in the build folder, one level above this demo.
  std::error_code error;
  const auto shipped =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "Animations";
  if (!error && std::filesystem::is_directory(shipped))
    std::filesystem::copy(shipped, root + "/prog/Animations", std::filesystem::copy_options::recursive, error);
  const bool up = TrovixBoot(root + "/prog/", {"-nocheck", "-scandir=" + root + "/pkgs"});
  int status = up ? 0 : 1;
  if (up && !screenshot) {
    Application->Run();
  } else if (up) {
    Settle();
    bool saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), screenshot);
    const std::string second = Beside(screenshot, "-options");
    OptionsForm->Show();
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(OptionsForm->Handle(), second.c_str()) && saved;
    // The network log with an ordinary line and a failure, beside PATH with "-log".
    const std::string third = Beside(screenshot, "-log");
    MainForm->AddNetworkLogLine("Retrieved version file for Editor", 0);
    MainForm->AddNetworkLogLine("Error retrieving version file for Viewer: connection refused", 1);
    MainForm->AddNetworkLogLine("Retrieved version file for Viewer", 0);
    OptionsForm->PageControlOptions->SetActivePage(OptionsForm->PageSheetHistoryLog);
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(OptionsForm->Handle(), third.c_str()) && saved;
    OptionsForm->Hide();
    // The main window at its least size with the advanced controls shown, beside PATH with "-least".
    const std::string least = Beside(screenshot, "-least");
    MainForm->ItemShowAdvancedControls->Click();
    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), 1, 1);
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), least.c_str()) && saved;
    // The notices of two stored downloads in the download folder, one deep below it, beside PATH with "-notice" and
    // "-notice-deep".
    const std::string downloads = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/home/ann") + "/Downloads/";
    std::string deep = downloads;
    for (int i = 1; i <= 12; ++i)
      deep += "shelf-" + std::to_string(i) + "/box-of-old-builds-" + std::to_string(i) + "/";
    std::vector<std::string> notices;
    for (const std::string& path : {downloads + "slowpoke_v20_d20261201.bin", deep + "slowpoke_v20_d20261201.bin"}) {
      MainForm->TellFile({"Download Complete:", "Slowpoke", path, "", false, true});
      Settle();
      const auto& open = MainForm->NoticePopUpNewUpdate->Notices();
      notices.push_back(Beside(screenshot, notices.empty() ? "-notice" : "-notice-deep"));
      saved = !open.empty() &&
              platform_detail::platform_qt::SaveWindowImage(open.back()->Handle(), notices.back().c_str()) && saved;
    }
    // A stored download deep below the download folder that failed its digest, beside PATH with "-failed": its
    // row, the status bar and its notice ("-notice-failed").
    const std::string failed = Beside(screenshot, "-failed");
    MainForm->SetBounds(MainForm->Left(), MainForm->Top(), 760, 520);
    // The failed row's own package is the one the status bar and the notice name.
    std::string failedPackage = "Slowpoke";
    if (KxUpdateEntry* entry = MainForm->Manager->GetEntryCount() > 0 ? MainForm->Manager->GetEntry(0) : nullptr) {
      entry->SetUpdateDownloadState(true, false);
      entry->SetProgressPercent(100);
      entry->SetUpdateDownloadState(false, false);
      failedPackage = entry->GetLocalLabel();
    }
    if (KxUpdateEntry* entry = MainForm->Manager->GetEntryCount() > 0 ? MainForm->Manager->GetEntry(0) : nullptr)
      entry->TellFailure(KxFailure::Digest("SHA-256 did not match; the file was removed.", deep));
    else
      MainForm->TellFile(
          {"Download FAILED:", failedPackage, "", "SHA-256 did not match; the file was removed.", true, true});
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), failed.c_str()) && saved;
    notices.push_back(Beside(screenshot, "-notice-failed"));
    const auto& open = MainForm->NoticePopUpNewUpdate->Notices();
    saved = !open.empty() &&
            platform_detail::platform_qt::SaveWindowImage(open.back()->Handle(), notices.back().c_str()) && saved;
    // Both packages downloading together, and both failing: the batch's end counts them in the status bar and in
    // one notice, beside PATH with "-batch" and "-notice-batch".
    MainForm->NoticePopUpNewUpdate->ClosePopUps();
    const std::string batch = Beside(screenshot, "-batch");
    const int count = std::min(2, MainForm->Manager->GetEntryCount());
    for (int i = 0; i < count; ++i) {
      MainForm->Manager->GetEntry(i)->SetLastDownloadType(0);
      MainForm->Manager->GetEntry(i)->SetUpdateDownloadState(true, false);
    }
    // Told as the engine tells them, through each package's entry: the notice tells them by kind.
    const KxFailure failures[] = {KxFailure::Digest("SHA-256 did not match; the file was removed.", downloads),
                                  KxFailure::DiskError(ENOSPC, downloads)};
    for (int i = 0; i < count; ++i) {
      KxUpdateEntry* entry = MainForm->Manager->GetEntry(i);
      entry->SetProgressPercent(100);
      entry->SetUpdateDownloadState(false, false);
      entry->TellFailure(failures[i]);
    }
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), batch.c_str()) && saved;
    notices.push_back(Beside(screenshot, "-notice-batch"));
    saved = !open.empty() &&
            platform_detail::platform_qt::SaveWindowImage(open.back()->Handle(), notices.back().c_str()) && saved;
    // The status bar at the window's own width, each failure told through the first package's entry: one deep in a
    // folder with a long reason ("-fitted"), one of a long address ("-fitted-address"), one of a signed link
    // ("-fitted-query"), a run the trust rule refused of a name too long for the bar ("-fitted-name"); both
    // packages' version checks failed and counted ("-checks-failed"), the downloads a rescan stopped
    // ("-rescan-stopped"); and both packages' stored downloads in one notice below their folder ("-notice-stored").
    MainForm->NoticePopUpNewUpdate->ClosePopUps();
    std::string store = downloads;
    for (int i = 1; i <= 8; ++i) store += "shelf-" + std::to_string(i) + "/";
    std::string mirror = "http://127.0.0.1:40123/";
    for (int i = 1; i <= 8; ++i) mirror += "mirror-" + std::to_string(i) + "/";
    const struct {
      const char* mark;
      KxFailure failure;
    } lines[] = {
        {"-fitted", KxFailure::DiskError(ENOENT, store + "store")},
        {"-fitted-address", KxFailure::Network("The server answered 404 Not Found.",
                                               mirror + "longpath_with_a_long_file_name_for_testing.bin")},
        {"-fitted-query",
         KxFailure::Network("The server answered 404 Not Found.",
                            "http://127.0.0.1:40123/dl/Gone_v20.sh?token=abcdef0123456789abcdef0123456789&expires=1")},
        {"-fitted-name",
         KxFailure::Trust("Not run: it came over plain http, and no SHA-256 for it came over https; the file was "
                          "removed.",
                          "http://127.0.0.1:40123/dl/mapmaker_setup_" + std::string(80, 'x') + ".sh")},
    };
    std::vector<std::string> more;
    KxUpdateEntry* first = count > 0 ? MainForm->Manager->GetEntry(0) : nullptr;
    for (const auto& line : lines) {
      if (!first) break;
      MainForm->SetStatusText("");
      first->TellFailure(line.failure);
      MainForm->NoticePopUpNewUpdate->ClosePopUps();
      Settle();
      more.push_back(Beside(screenshot, line.mark));
      saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), more.back().c_str()) && saved;
    }
    MainForm->CheckUpdatesNow(true);
    MainForm->StopTimers();
    for (int i = 0; i < count; ++i) {
      const std::string label = MainForm->Manager->GetEntry(i)->GetLocalLabel();
      MainForm->TellCheckFailed({"Version check FAILED:", label, "http://127.0.0.1:9/" + label + ".xml",
                                 "Nothing answered at 127.0.0.1 port 9.", true, false});
    }
    Settle();
    more.push_back(Beside(screenshot, "-checks-failed"));
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), more.back().c_str()) && saved;
    MainForm->StartTimers();
    Settle();
    MainForm->TellDroppedDownloads({"Slowpoke"});
    Settle();
    more.push_back(Beside(screenshot, "-rescan-stopped"));
    saved = platform_detail::platform_qt::SaveWindowImage(MainForm->Handle(), more.back().c_str()) && saved;
    for (int i = 0; i < count; ++i) {
      MainForm->Manager->GetEntry(i)->SetLastDownloadType(0);
      MainForm->Manager->GetEntry(i)->SetUpdateDownloadState(true, false);
    }
    for (int i = 0; i < count; ++i) {
      KxUpdateEntry* entry = MainForm->Manager->GetEntry(i);
      entry->SetProgressPercent(100);
      entry->SetUpdateDownloadState(false, false);
      const std::string label = entry->GetLocalLabel();
      MainForm->TellFile({"Download Complete:", label, downloads + label + "_v2_d20261201.zip",
                          "Not verified (no SHA-256 given); it came over plain http from this machine.", false, true});
    }
    Settle();
    more.push_back(Beside(screenshot, "-notice-stored"));
    saved = !open.empty() &&
            platform_detail::platform_qt::SaveWindowImage(open.back()->Handle(), more.back().c_str()) && saved;
    // A batch of 29 failures of three reasons, the first package downloading until they are told: its notice, beside
    // PATH with "-notice-reasons".
    MainForm->NoticePopUpNewUpdate->ClosePopUps();
    if (first) {
      first->SetLastDownloadType(0);
      first->SetUpdateDownloadState(true, false);
      const auto told = [&](const std::string& package, const std::string& why, FailureKind kind) {
        FileNews news{"Download FAILED:", package, downloads, why, true, true};
        news.kind = kind;
        MainForm->TellFile(news);
      };
      for (int i = 1; i <= 26; ++i)
        told("Atlas mirror " + std::to_string(i), "The server answered 404 Not Found.", FailureKind::Network);
      for (int i = 1; i <= 2; ++i)
        told("Busy " + std::to_string(i), "The server answered 503 Service Unavailable.", FailureKind::Network);
      told("Taken", "Every name for taken.bin up to taken_1000.bin is taken.", FailureKind::Disk);
      first->SetUpdateDownloadState(false, false);
      MainForm->UpdateBanner();
      Settle();
      more.push_back(Beside(screenshot, "-notice-reasons"));
      saved = !open.empty() &&
              platform_detail::platform_qt::SaveWindowImage(open.back()->Handle(), more.back().c_str()) && saved;
    }
    for (const std::string& shot : more) std::printf("saved %s\n", shot.c_str());
    // The options' download folder typed where there is none, beside PATH with "-options-folder".
    const std::string folder = Beside(screenshot, "-options-folder");
    OptionsForm->Show();
    OptionsForm->PageControlOptions->SetActivePage(OptionsForm->TabSheetDownloadOptions);
    Settle();
    OptionsForm->EditAuxDownloadLocation->SetText(downloads + "no-such-folder");
    Settle();
    saved = platform_detail::platform_qt::SaveWindowImage(OptionsForm->Handle(), folder.c_str()) && saved;
    OptionsForm->Hide();
    std::printf("%s %s %s %s %s %s %s %s %s %s %s %s\n", saved ? "saved" : "could not save", screenshot, second.c_str(),
                third.c_str(), least.c_str(), notices[0].c_str(), notices[1].c_str(), failed.c_str(),
                notices[2].c_str(), batch.c_str(), notices[3].c_str(), folder.c_str());
    status = saved ? 0 : 1;
    MainForm->CloseImmediately();
  }
  std::filesystem::remove_all(root);
  return status;
}
