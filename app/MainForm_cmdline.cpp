// The command line at start and the arguments a second start hands over.
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "engine/KxUpdateManager.h"
#include "platform/rtl/SysUtils.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win_mini.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Values may have been written on another system: its separators become ours.
std::string ValueAfter(const std::string& argument, std::size_t length) {
  std::string value = argument.substr(length);
  for (char& c : value)
    if (c == '\\') c = '/';
  return value;
}

}  // namespace

void TMainForm::ApplyArgument(const std::string& argument, bool secondStart, bool& stop) {
  const std::string lower = AnsiLowerCase(argument);
  if (lower == "-show") {
    CmdStartMinimized = false;
  } else if (lower == "-shownew") {
    CmdStartMinimized = true;
    CmdShowNew = true;
  } else if (lower == "-check") {
    CmdCheck = true;
  } else if (lower == "-nocheck" && !secondStart) {
    CmdNoCheck = true;
    CmdCheck = false;
  } else if (lower == "-closexits") {
    if (!secondStart) CmdCloseExits = true;
  } else if (lower == "-closetotray") {
    if (!secondStart) CmdCloseExits = false;
  } else if (lower == "-nothingexit") {
    if (!secondStart) CmdNothingExit = CmdCloseExits = true;
  } else if (lower == "-dontoffertrovixpage" || lower == "-silenterror") {
  } else if (StartsWith(lower, "-scandir=")) {
    const std::string folder = ValueAfter(argument, 9);
    AddScanDir(folder);
    if (secondStart) ScanDefaultDirs = false;
    if (!CmdScanDefaultDirs) {
      ScanDefaultDirs = false;
      CheckBoxShowRestricted->SetChecked(true);
    }
    CmdCloseExits = true;
    if (RestrictionTitle.empty()) SetRestrictionTitleFromFolder(folder);
  } else if (StartsWith(lower, "-nodefaultdirs")) {
    ScanDefaultDirs = false;
    CmdCloseExits = true;
  } else if (StartsWith(lower, "-scandefaultdirs")) {
    ScanDefaultDirs = CmdScanDefaultDirs = true;
  } else if (StartsWith(lower, "-noselfdir")) {
    ScanSelfDir = false;
  } else if (StartsWith(lower, "-gotonewtab")) {
    // Remembered, so that the tab set-up that follows keeps the choice.
    SelectTab(1);
    RequestedTab = 1;
  } else if (StartsWith(lower, "-exit") && !secondStart) {
    stop = true;
  } else {
    // Only an argument that names an existing file or folder is a path; anything else is ignored, so an
    // unknown switch cannot turn on the explicit-file mode.
    std::string path = argument;
    if (!path.empty() && path[0] != '/' && !StartFolder.empty())
      path = IncludeTrailingPathDelimiter(StartFolder) + path;
    if (KX_FileExists(path) || KX_FolderExists(path)) {
      SetExplicitFile(path);
      CmdCheck = true;
      CmdCloseExits = true;
    } else if (StartsWith(lower, "-rtitle=")) {
      RestrictionTitle = ValueAfter(argument, 8);
    }
  }
}

bool TMainForm::ParseCommandLine() {
  for (const std::string& argument : Arguments) {
    bool stop = false;
    ApplyArgument(argument, false, stop);
    if (stop) return false;
  }
  UpdateRestrictionPanel();
  return true;
}

void TMainForm::AddScanDir(const std::string& path) {
  if (ScanDirList.empty())
    ScanDirList = path;
  else if (!KX_IsPathInList(ScanDirList, path))
    ScanDirList += "|" + path;
}

void TMainForm::SetExplicitFile(const std::string& path) {
  AddScanDir(path);
  if (Manager) Manager->SetExplicitFileMode(true, path);
  ExplicitFileTabs = true;
  OfferInstallNew = true;
}

void TMainForm::OneInstanceInstanceStarted(TObject*, TStrings* Params) {
  if (Quitting) return;
  CmdStartMinimized = false;
  ScanDefaultDirs = true;
  ScanSelfDir = true;
  RestrictionTitle.clear();
  for (int i = 0; Params && i < Params->Count(); ++i) {
    bool stop = false;
    ApplyArgument(Params->Strings(i), true, stop);
  }
  SetupTabs();
  UpdateRestrictionPanel();
  Rescan();
  if (!get_startminimized()) RestoreFromTray();
  if (ShouldCheckOnStart()) CheckUpdatesNow(true);
}
