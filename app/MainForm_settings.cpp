// The settings file and its side file: the folders, the signature check, loading, and the safe save at quit.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sstream>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "engine/KxUpdateManager.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Winuser.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

namespace {

const char* const ProxyPasswordName = "EditProxyPassword";

// The settings text without its proxy-password line (keys compare without case, as the ini file reads them).
std::string WithoutProxyPassword(const std::string& text) {
  std::string kept;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && SameText(Trim(line.substr(0, equals)), ProxyPasswordName)) continue;
    kept += line + "\n";
  }
  return kept;
}

// How the settings file and its side file are saved: through "<file>.tmp", keeping the file they replace as
// "<file>.bak".
KxSaveOptions SettingsSave() {
  KxSaveOptions options;
  options.temporarySuffix = ".tmp";
  options.keepBackup = true;
  return options;
}

// Why the file at path could not be read (the reader's errno), in the user's words.
std::string WhyNotRead(int error, const std::string& path) {
  switch (error) {
    case EFBIG:
      // The quit keeps such a file under a name of its own, which no later quit's backup replaces.
      return "it is larger than 16 MiB, far more than settings take, so it was not read. The next quit saves the "
             "settings in use in its place and keeps it as '" +
             KxTooLargeName(path) + "'";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not a regular file (a pipe, a device or a socket)";
    default: return SysErrorMessage(error);
  }
}

// The same for a file whose reader said nothing but that it failed; "" when it can be read (then something in it
// was wrong).
std::string WhyNotRead(const std::string& path) {
  std::string ignored;
  return KxReadRegularFile(path, kKxMaxSettingsFileBytes, ignored) ? "" : WhyNotRead(errno, path);
}

// The end of a message: ": why." or, with nothing to add, ".".
std::string Because(const std::string& why) { return why.empty() ? "." : ": " + why + "."; }

// Why a save through a link at path was refused ("" when path is no such link): a link is saved through, and one
// that cannot be followed to a file is left as it is.
std::string WhyLinkRefused(const std::string& path, int error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
  if (error == ENOENT) return "it is a link that leads nowhere";
  if (error == ELOOP) return "it is a link that leads round in a loop";
  if (error == EINVAL || error == EISDIR) return "it is a link to something other than a file";
  return "";
}

// Why a save went on without the folder's save lock, for the line the quit writes on its standard error; "" when
// it held the lock or wanted none.
std::string WhyUnlocked(const KxSafeSave& save) {
  const std::string lockFile = ExtractFilePath(save.Target()) + kKxLockFileName;
  const auto unusable = [&](const std::string& what) {
    return "'" + lockFile + "' could not be used as the save lock (" + what + ")";
  };
  switch (save.LockState()) {
    case KxLockState::Held:
    case KxLockState::NotWanted: return "";
    case KxLockState::Kept:
      return "another process kept the save lock of '" + save.Target() + "' for " + std::to_string(kKxSaveLockWaitMs) +
             " ms";
    case KxLockState::Link: return unusable("a link");
    case KxLockState::SecondName: return unusable("a hard link, a second name of another file");
    case KxLockState::NotAFile: return unusable("not a regular file");
    case KxLockState::OthersFile: return unusable("a file of another user");
    case KxLockState::OpenToOthers: return unusable("a file that other users may open");
    case KxLockState::Failed: return unusable(SysErrorMessage(save.LockError()));
  }
  return "";
}

// The system's word for an error; "" for none.
std::string ErrorText(int error) { return error != 0 ? SysErrorMessage(error) : ""; }

const char* const Windows = "Windows";
const char* const Settings = "Settings";

}  // namespace

void TMainForm::SetupFolders() {
  if (ProgramFolder.empty()) ProgramFolder = KX_GetExeFolderPath();
  if (!ProgramFolder.empty() && ProgramFolder.back() != '/') ProgramFolder += '/';
  if (::chdir(ProgramFolder.c_str()) != 0) {
    // The folder is only the current one for convenience; every path the program uses is absolute.
  }
  // Installed under a prefix, the program lies in <prefix>/bin/, its data in <prefix>/share/trovix/ and its helper
  // in <prefix>/libexec/trovix/; a folder with everything side by side is used as it is.
  const std::string prefix = ExtractFilePath(ExcludeTrailingPathDelimiter(ProgramFolder));
  DataFolder = ProgramFolder;
  if (!KX_FolderExists(ProgramFolder + "Animations") && KX_FolderExists(prefix + "share/trovix/Animations"))
    DataFolder = prefix + "share/trovix/";
  UnzipProgramPath = ProgramFolder + "unzipinstall";
  if (!KX_FileExists(UnzipProgramPath) && KX_FileExists(prefix + "libexec/trovix/unzipinstall"))
    UnzipProgramPath = prefix + "libexec/trovix/unzipinstall";
  bool portable = false;
  KX_GetConfigDirectory(ProgramFolder, ConfigFolder, true, "Trovix", "Brelmont/Trovix", portable);
  if (!ConfigFolder.empty() && ConfigFolder.back() != '/') ConfigFolder += '/';
  CommonDataFolder = "%COMMONAPPDATA%/Brelmont/Trovix/";
  KX_LaunchFileReplaceEnvVars(CommonDataFolder);
  KX_CopySettingsFileToConfigDirectory(ProgramFolder, "Trovix.ini", ConfigFolder, true);
}

namespace {

// The window's saved place made one it can be seen in: on the screen nearest to it, inside that screen's work area
// and no larger, nor smaller than the window may be. A hand-edited or damaged file may hold any number
// (2147483647, -2147483648), which would leave the window off every screen or too large to draw; sizes are
// reckoned in 64 bits so such numbers cannot overflow.
RECT OnScreen(int left, int top, int width, int height, int minWidth, int minHeight) {
  using Wide = long long;
  const auto narrow = [](Wide v) { return static_cast<int>(std::clamp<Wide>(v, INT_MIN, INT_MAX)); };
  const RECT wanted{left, top, narrow(Wide(left) + std::max(width, 0)), narrow(Wide(top) + std::max(height, 0))};
  MONITORINFO info;
  RECT work{0, 0, 800, 600};
  if (GetMonitorInfo(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  const Wide workWidth = std::max<Wide>(Wide(work.right) - work.left, 1);
  const Wide workHeight = std::max<Wide>(Wide(work.bottom) - work.top, 1);
  const Wide w = std::clamp<Wide>(width, std::clamp<Wide>(minWidth, 1, workWidth), workWidth);
  const Wide h = std::clamp<Wide>(height, std::clamp<Wide>(minHeight, 1, workHeight), workHeight);
  const Wide x = std::clamp<Wide>(left, work.left, work.right - w);
  const Wide y = std::clamp<Wide>(top, work.top, work.bottom - h);
  return RECT{narrow(x), narrow(y), narrow(x + w), narrow(y + h)};
}

}  // namespace

void TMainForm::RemoveLeftoversOfSaves() {
  // A quit killed in its saves (a logout that did not wait, a power cut) left the files whole, each named only once it
  // was on the disk, and its temporary files beside them; no save of them runs before this copy's quit. The folder's
  // lock is taken once for the three; held by another process past its wait, they are left to the next quit's saves.
  const KxFolderLock together(SettingsFilePath);
  if (!together.Locked()) return;
  KxRemoveLeftoversOfSaves(SettingsFilePath, SettingsSave());
  KxRemoveLeftoversOfSaves(SettingsFilePath + "updatefiles", SettingsSave());
  KxRemoveLeftoversOfSaves(ConfigFolder + "DisabledPackages.txt");
}

bool TMainForm::LoadSettings(std::string path) {
  if (path.empty()) path = SettingsFilePath;
  bool result = false;
  settingsInUse_ = path;
  try {
    // Read once: every key comes from this one copy of the file. A file that cannot be read as one (a pipe, a
    // device, a folder, far too large) raises here, and the controls keep their defaults.
    TMemIniFile ini(path);
    if (ini.ReadString("Information", "File Identification", "") != SettingsSignature) {
      Application->MessageBox("Error: " + path +
                                  " is not a trovix configuration file. Please delete it if this "
                                  "problem persists.",
                              "Trovix", MB_OK | MB_ICONERROR);
    } else {
      result = ReadSettings(&ini);
    }
  } catch (const std::exception&) {
    Application->MessageBox("Error loading configuration file '" + path + "'" + Because(WhyNotRead(path)), "Trovix",
                            MB_OK | MB_ICONERROR);
  }
  // The extra folders and exclusions are the user's own list: they are read even when the settings file is
  // refused or unreadable, or the next quit would overwrite them with an empty list.
  LoadUpdateFilesList(path + "updatefiles");
  if (result) SettingsFilePath = path;
  return result;
}

bool TMainForm::ReadSettings(TCustomIniFile* ini) {
  TOptionsForm* o = OptionsForm;
  // The least size as the form holds the window to it: the limits count a frame the desktop draws outside it.
  int minWidth, minHeight, maxWidth, maxHeight;
  ConstrainedLimits(minWidth, minHeight, maxWidth, maxHeight);
  const int width = ini->ReadInteger(Windows, "MainWidth", Width());
  const int height = ini->ReadInteger(Windows, "MainHeight", Height());
  // The size as read is the user's, also where this screen cannot give the window that much.
  chosenSize_ = TSize{std::max(width, minWidth), std::max(height, minHeight)};
  const RECT place = OnScreen(ini->ReadInteger(Windows, "MainLeft", Left()),
                              ini->ReadInteger(Windows, "MainTop", Top()), width, height, minWidth, minHeight);
  SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
  PanelMainLower->SetHeight(ini->ReadInteger(Windows, "PanelMainLowerHeight", PanelMainLower->Height()));
  if (o) o->ReadSettings(ini, ProxyPasswordKey());
  for (TMenuItem* item : {ItemShowAdvancedControls, ItemHideDisabled, ItemHideUpToDate})
    item->SetChecked(ini->ReadBool(Settings, item->Name(), item->Checked()));
  if (Manager)
    Manager->SetLastAvailableUpdatesHash(
        ini->ReadString(Settings, "LastAvailabileUpdatesHashString", Manager->GetLastAvailableUpdatesHash()));
  const std::string sortName = ini->ReadString(Settings, "SortColumnName", "");
  const int sortKind = ini->ReadInteger(Settings, "SortColumnDirection", 0);
  SetSortColumn(sortName, sortKind);
  if (o) o->ReadDownloadSettings(ini);
  return true;
}

bool TMainForm::SaveSettings(std::string path) {
  if (path.empty()) path = SettingsFilePath;
  // A second save in the same quit writes nothing, not even the side file.
  if (Quitting && SettingsSavedAtQuit) return true;
  settingsInUse_ = path;
  // Every key is set in memory first, the proxy password's trip to the secret store included (which may wait for
  // the user to unlock it): the folder's save lock covers only the writing, and no box is shown while it is held.
  bool result = false;
  std::string text;
  try {
    TMemIniFile ini("");  // no file behind it: it only gathers the keys
    result = WriteSettings(&ini);
    TStringList lines;
    ini.GetStrings(&lines);
    text = lines.Text();
  } catch (const std::exception&) {
    ReportSaveFailure("Error saving configuration file '" + path + "'.");
    return false;
  }
  bool opened = false;
  bool saved = false;
  std::string failure;
  {
    // The new file starts empty and owner-only (the proxy password is in it). The file it replaces is kept as
    // ".bak", without a proxy password that has moved to the secret store meanwhile.
    KxSaveOptions options = SettingsSave();
    options.backupText = [](const std::string& old) {
      return OptionsForm && OptionsForm->ProxyPasswordInStore() ? WithoutProxyPassword(old) : old;
    };
    KxSafeSave save(path, options);
    opened = save.ok();
    const std::string link = opened ? "" : WhyLinkRefused(path, save.Error());
    if (!link.empty()) {
      failure = "Error: could not save configuration file '" + path + "': " + link + ".";
    } else if (!opened) {
      // Its temporary file could not be made (a folder that may not be written, a full disk): the file the user knows
      // is named, not the temporary one that never came to be.
      failure = "Error: could not save configuration file '" + path + "'" + Because(ErrorText(save.Error()));
    } else {
      const std::string unlocked = WhyUnlocked(save);
      if (!unlocked.empty()) std::fprintf(stderr, "trovix: %s; saving without it\n", unlocked.c_str());
      saved = result && save.Write(text) && save.Commit();
      if (result && !saved)
        failure = "Error saving configuration file '" + path + "'" + Because(ErrorText(save.Error()));
      if (saved && save.BackupError() != 0)
        std::fprintf(stderr, "trovix: the backup '%s.bak' could not be kept (%s); saved '%s' without it\n",
                     save.Target().c_str(), SysErrorMessage(save.BackupError()).c_str(), path.c_str());
    }
  }
  if (!failure.empty()) ReportSaveFailure(failure);
  if (!opened) return false;
  if (!SaveUpdateFilesList(path + "updatefiles"))
    ReportSaveFailure("Error saving the list of extra update files '" + path + "updatefiles'.");
  if (saved) SettingsFilePath = path;
  return saved;
}

bool TMainForm::WriteSettings(TCustomIniFile* ini) {
  if (Quitting) {
    if (SettingsSavedAtQuit) return true;
    SettingsSavedAtQuit = true;
  }
  TOptionsForm* o = OptionsForm;
  ini->WriteString("Information", "File Identification", SettingsSignature);
  ini->WriteInteger(Windows, "MainLeft", Left());
  ini->WriteInteger(Windows, "MainTop", Top());
  ini->WriteInteger(Windows, "MainWidth", chosenSize_.cx);
  ini->WriteInteger(Windows, "MainHeight", chosenSize_.cy);
  ini->WriteInteger(Windows, "PanelMainLowerHeight", PanelMainLower->Height());
  if (o) o->WriteSettings(ini, ProxyPasswordKey());
  for (TMenuItem* item : {ItemShowAdvancedControls, ItemHideDisabled, ItemHideUpToDate})
    ini->WriteBool(Settings, item->Name(), item->Checked());
  ini->WriteString(Settings, "LastAvailabileUpdatesHashString", Manager ? Manager->GetLastAvailableUpdatesHash() : "");
  std::string sortName;
  int sortKind = 0;
  GetSortColumn(sortName, sortKind);
  ini->WriteString(Settings, "SortColumnName", sortName);
  ini->WriteInteger(Settings, "SortColumnDirection", sortKind);
  if (o) o->WriteDownloadSettings(ini);
  return true;
}

bool TMainForm::LoadUpdateFilesList(const std::string& path) {
  if (!OptionsForm) return false;
  std::string contents;
  if (!KxReadRegularFile(path, kKxMaxSettingsFileBytes, contents)) {
    // No list is no fault; one that is there but cannot be read (a pipe, a device, far too large) is said once,
    // and the list keeps its lines.
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR)
      Application->MessageBox("Error loading configuration file '" + path + "'" + Because(WhyNotRead(error, path)),
                              "Trovix", MB_OK | MB_ICONERROR);
    return false;
  }
  std::vector<std::string> lines;
  std::istringstream in(contents);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  OptionsForm->SetUpdateFileLines(lines);
  return true;
}

bool TMainForm::SaveUpdateFilesList(const std::string& path) {
  if (!OptionsForm) return false;
  std::string contents;
  for (const std::string& line : OptionsForm->UpdateFileLines()) contents += line + "\n";
  return KxSaveFile(path, contents, SettingsSave());
}

void TMainForm::ReportSaveFailure(const std::string& text) {
  if (saveFailuresHeld_) {
    heldSaveFailures_.push_back(text);
    return;
  }
  if (WindowsEnding) {
    std::fprintf(stderr, "trovix: %s\n", text.c_str());
    return;
  }
  Application->MessageBox(text, "Trovix", MB_OK | MB_ICONERROR);
}

std::string TMainForm::ProxyPasswordKey() const { return std::string(ProxyPasswordName) + ":" + settingsInUse_; }

// A width or a height is the user's choice unless the screen forced it: smaller than the one chosen, and as large as
// the work area lets the window be (the fit at start, or the desktop's). A user who makes the window smaller than
// the screen allows chooses that size.
void TMainForm::Resize() {
  TForm::Resize();
  if (WindowState() == wsMinimized) return;
  const TSize room = WorkAreaRoom();
  const auto note = [](int now, int roomFor, LONG& chosen) {
    if (now < chosen && now >= roomFor) return;
    chosen = now;
  };
  note(Width(), room.cx, chosenSize_.cx);
  note(Height(), room.cy, chosenSize_.cy);
}
