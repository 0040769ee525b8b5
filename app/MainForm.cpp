// The main window's construction and set-up, the loading step and the first show.
#include "app/MainForm.h"

#include <algorithm>
#include <type_traits>

#include "app/OptionsForm.h"
#include "components/ButtonsNew.h"
#include "components/FileDropper.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "components/OneInstance.h"
#include "components/ProcAppRunner.h"
#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "engine/KxUpdateManager.h"
#include "grid/Gsgrid.h"
#include "platform/win/Gdi.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellApi.h"
#include "platform/win/Winuser.h"
#include "util/Kxutils.h"

TMainForm* MainForm = nullptr;

namespace {

// True until the window's first show (or the end of loading for a window that starts hidden).
bool FirstShowPending = true;

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  FirstShowPending = true;
  SetName("MainForm");
  SetClientWidth(647);
  SetClientHeight(449);
  Constraints()->SetMinWidth(kLeastWidth);
  Constraints()->SetMinHeight(kLeastHeight);
  SetPosition(poScreenCenter);
  Font()->SetName("Microsoft Sans Serif");
  Font()->SetHeight(-11);
  OnShow = TNotifyEvent(this, &TMainForm::FormShow);
  OnHide = TNotifyEvent(this, &TMainForm::FormHide);
  OnCloseQuery = TCloseQueryEvent(this, &TMainForm::FormCloseQuery);
  OnClose = TCloseEvent(this, &TMainForm::FormClose);
  BuildComponents();
  chosenSize_ = TSize{Width(), Height()};
  // The guard acts at the end of the form's construction: a second copy hands over its arguments and ends here.
  OneInstance->Init();
  ScaleGridForDpi();
  if (ImageAnimation) AnimationGraphic = ImageAnimation->Picture()->Graphic();
  if (!MainForm) MainForm = this;
}

TMainForm::~TMainForm() {
  if (GetBridgeSink() == this) SetBridgeSink(nullptr);
  ReleaseManager();
  if (MainForm == this) {
    // The application outlives the window: its hints must no longer reach it.
    Application->OnHint = nullptr;
    MainForm = nullptr;
  }
}

// ---- Accessors ---------------------------------------------------------------------------------------------------
bool TMainForm::get_startminimized() const {
  return CmdStartMinimized || (OptionsForm && OptionsForm->CheckBoxStartMinimized->Checked());
}

bool TMainForm::get_shouldclosetotray() const {
  return !CmdCloseExits && OptionsForm && OptionsForm->CheckBoxCloseToTray->Checked();
}

bool TMainForm::ShouldCheckOnStart() const {
  return CmdCheck || (OptionsForm && OptionsForm->CheckBoxCheckOnStartup->Checked() && !CmdNoCheck);
}

// ---- Start-up ----------------------------------------------------------------------------------------------------
int TMainForm::GetScreenDpi() {
  HDC dc = GetDC(nullptr);
  if (!dc) return -1;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi;
}

void TMainForm::AdjustFontForDpi(int dpi) {
  if (dpi == 96 || dpi <= 40) return;
  Font()->SetName("Microsoft Sans Serif");
  Font()->SetSize(static_cast<int>(Font()->Size() * 96.0 / dpi + 0.7));
}

void TMainForm::Setup() {
  // The package icons come from the shell's two image lists, which this window shares and never frees.
  SHFILEINFOA info;
  ImageListShellLarge->SetShareImages(true);
  ImageListShellLarge->SetHandle(
      reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", 0, &info, sizeof(info), SHGFI_SYSICONINDEX)));
  ImageListShellSmall->SetShareImages(true);
  ImageListShellSmall->SetHandle(
      reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
  SetCaption(TrovixCaption);
  WindowsEnding = CloseAllowed = SettingsLoaded = Quitting = CmdStartMinimized = UpdateFilesEdited = false;
  ShownRowCount = 0;
  manager_ = std::make_unique<KxUpdateManager>();
  Manager = manager_.get();
  // Install programs start off the window's thread; the progress tick hands their outcomes back.
  Manager->SetStartInstallsInBackground(true);
  if (OptionsForm) {
    OptionsForm->Manager = Manager;
    OptionsForm->MainWindow = this;
  }
  SetBridgeSink(this);
  CmdStartMinimized = CmdNothingExit = CmdCheck = CmdNoCheck = CmdShowNew = CmdCloseExits = CmdScanDefaultDirs =
      ExplicitFileTabs = OfferInstallNew = CheckStarted = false;
  ScanDefaultDirs = ScanSelfDir = true;
  SetupFolders();
  Application->OnHint = TNotifyEvent(this, &TMainForm::ShowHint);
  UnzipProgramArgs = "-qq -o";
  Manager->SetUnzipHelperPath(UnzipProgramPath);
  Manager->SetUnzipHelperArgs(UnzipProgramArgs);
  DefaultIconPath = DataFolder + "Animations/" + "InstallIcon.ico";
  if (get_startminimized()) NotifyTrayIcon->HideMainForm();
}

void TMainForm::LoadSettingsAndStart(const std::string& settingsPath) {
  SettingsFilePath = settingsPath;
  RemoveLeftoversOfSaves();
  if (KX_FileExists(settingsPath)) {
    LoadSettings("");
  } else {
    // The extra folders and exclusions live in their own file, which is read whenever it exists.
    LoadUpdateFilesList(settingsPath + "updatefiles");
  }
  // The session may end while a box of the start-up waits for an answer: the window has quit by then.
  if (Quitting) return;
  Manager->SetDisabledListFile(ConfigFolder + "DisabledPackages.txt");
  Manager->LoadDisabledList();
  SettingsLoaded = true;
  UpdateFilesEdited = true;
  if (OptionsForm) OptionsForm->ApplyOptions();
  ApplyAdvancedControls();
  SetupTabs(false);
  // The walk's first step waits for the walk's thread up to a step's time: taken here it would hold back the
  // window's first paint for that long, while at the pump's first beat the walk has gone on meanwhile.
  BeginRescan();
  StartOnFirstShow(false);
}

void TMainForm::StartOnFirstShow(bool shown) {
  if (!FirstShowPending || !(shown || get_startminimized())) return;
  FirstShowPending = false;
  StartTimers();
  if (ShouldCheckOnStart()) CheckUpdatesNow(true);
}

void TMainForm::FormShow(TObject*) { StartOnFirstShow(true); }

// ---- Taskbar -----------------------------------------------------------------------------------------------------
long StopAppWindowFromAppearingOnTaskbar() {
  return static_cast<long>(SetWindowLongPtrA(Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW));
}

long UnStopAppWindowFromAppearingOnTaskbar() {
  return static_cast<long>(SetWindowLongPtrA(Application->Handle(), GWL_EXSTYLE, WS_EX_APPWINDOW));
}
