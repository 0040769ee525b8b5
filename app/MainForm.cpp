// The main window's construction and set-up, the loading step and the first show.
#include "app/MainForm.h"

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
#include "platform/win/ShellApi.h"
#include "platform/win/Winuser.h"
#include "util/Kxutils.h"

TMainForm* MainForm = nullptr;

namespace {

// True until the window's first show (or the end of loading for a window that starts hidden).
bool FirstShowPending = true;

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name) {
  T* control = new T(owner);
  control->SetName(name);
  if constexpr (std::is_base_of_v<TControl, T>) control->SetParent(parent);
  return control;
}

TTimer* MakeTimer(TMainForm* owner, const char* name, Cardinal interval, bool enabled, TNotifyEvent handler) {
  TTimer* timer = new TTimer(owner);
  timer->SetName(name);
  timer->SetInterval(interval);
  timer->SetEnabled(enabled);
  timer->SetOnTimer(handler);
  return timer;
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  FirstShowPending = true;
  SetName("MainForm");
  SetClientWidth(647);
  SetClientHeight(449);
  Constraints()->SetMinWidth(655);
  Constraints()->SetMinHeight(300);
  SetPosition(poScreenCenter);
  Font()->SetName("Microsoft Sans Serif");
  Font()->SetHeight(-11);
  OnShow = TNotifyEvent(this, &TMainForm::FormShow);
  OnCloseQuery = TCloseQueryEvent(this, &TMainForm::FormCloseQuery);
  OnClose = TCloseEvent(this, &TMainForm::FormClose);
  BuildComponents();
  // The guard acts at the end of the form's construction: a second copy hands over its arguments and ends here.
  OneInstance->Init();
  if (ImageAnimation) AnimationGraphic = ImageAnimation->Picture()->Graphic();
  if (!MainForm) MainForm = this;
}

TMainForm::~TMainForm() {
  if (GetBridgeSink() == this) SetBridgeSink(nullptr);
  if (OptionsForm) OptionsForm->Manager = nullptr;
  delete Manager;
  Manager = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::BuildComponents() {
  PanelBanner = Make<TPanel>(this, this, "PanelBanner");
  PanelBanner->SetAlign(alTop);
  PanelBanner->SetHeight(81);
  PanelBanner->SetCaption("");
  PanelBanner->SetColor(clWhite);
  ImageAnimation = Make<TImage>(this, PanelBanner, "ImageAnimation");
  ImageAnimation->SetBounds(8, 8, 64, 64);
  LabelBannerHeadline = Make<TLabel>(this, PanelBanner, "LabelBannerHeadline");
  LabelBannerHeadline->SetBounds(84, 14, 400, 20);
  LabelBannerHeadline->Font()->SetStyle({fsBold});
  LabelBannerHeadline->Font()->SetSize(12);
  LabelBannerInfo = Make<TLabel>(this, PanelBanner, "LabelBannerInfo");
  LabelBannerInfo->SetBounds(84, 42, 400, 16);
  ButtonBanner = Make<TBitBtnNew>(this, PanelBanner, "ButtonBanner");
  ButtonBanner->SetBounds(500, 24, 136, 32);
  ButtonBanner->SetAnchors({akTop, akRight});
  ButtonBanner->SetVisible(false);

  PanelMainButtons = Make<TPanel>(this, this, "PanelMainButtons");
  PanelMainButtons->SetAlign(alBottom);
  PanelMainButtons->SetHeight(32);
  PanelMainButtons->SetCaption("");
  PanelMainButtons->SetBevelOuter(bvNone);
  ButtonCheckNow = Make<TGsButton>(this, PanelMainButtons, "ButtonCheckNow");
  ButtonCheckNow->SetBounds(4, 4, 160, 25);
  ButtonCheckNow->SetCaption("&Check for Updates Now");
  ButtonCheckNow->OnClick = TNotifyEvent(this, &TMainForm::ButtonCheckNowClick);
  ButtonInterrupt = Make<TGsButton>(this, PanelMainButtons, "ButtonInterrupt");
  ButtonInterrupt->SetBounds(168, 4, 180, 25);
  ButtonInterrupt->SetCaption("&Abort Online Downloading");
  ButtonInterrupt->OnClick = TNotifyEvent(this, &TMainForm::ButtonInterruptClick);
  ButtonInstallAll = Make<TGsButton>(this, PanelMainButtons, "ButtonInstallAll");
  ButtonInstallAll->SetBounds(352, 4, 290, 25);
  ButtonInstallAll->SetCaption("&Download and Install All Available Updates");
  ButtonInstallAll->OnClick = TNotifyEvent(this, &TMainForm::ButtonInstallAllClick);
  // Bottom-aligned controls stack by their top edge: the status bar starts lowest, so it stays below.
  StatusBar = Make<TStatusBar>(this, this, "StatusBar");
  StatusBar->SetSimplePanel(true);
  StatusBar->SetTop(ClientHeight());

  TabControlMain = Make<TTabControl>(this, this, "TabControlMain");
  TabControlMain->SetAlign(alClient);
  TabControlMain->Tabs()->Add("Installed Packages");
  TabControlMain->Tabs()->Add("Available for Installation");

  RestrictionWarningPanel = Make<TPanel>(this, TabControlMain, "RestrictionWarningPanel");
  RestrictionWarningPanel->SetAlign(alTop);
  RestrictionWarningPanel->SetHeight(21);
  RestrictionWarningPanel->SetCaption("");
  RestrictionWarningPanel->SetVisible(false);
  CheckBoxShowRestricted = Make<TCheckBox>(this, RestrictionWarningPanel, "CheckBoxShowRestricted");
  CheckBoxShowRestricted->SetBounds(6, 2, 600, 17);
  CheckBoxShowRestricted->SetCaption("Only show updates for specific application directory");
  CheckBoxShowRestricted->Font()->SetColor(clRed);
  CheckBoxShowRestricted->Font()->SetStyle({fsBold});
  CheckBoxShowRestricted->SetChecked(true);
  CheckBoxShowRestricted->OnClick = TNotifyEvent(this, &TMainForm::CheckBoxShowRestrictedClick);

  PanelMainLower = Make<TPanel>(this, TabControlMain, "PanelMainLower");
  PanelMainLower->SetAlign(alBottom);
  PanelMainLower->SetHeight(113);
  PanelMainLower->SetCaption("");
  PanelMainLower->SetBevelOuter(bvNone);
  PanelRightClickReminder = Make<TPanel>(this, PanelMainLower, "PanelRightClickReminder");
  PanelRightClickReminder->SetAlign(alTop);
  PanelRightClickReminder->SetHeight(16);
  PanelRightClickReminder->SetBevelOuter(bvNone);
  PanelRightClickReminder->SetCaption("Right-click on a package for more options.");
  GsMemoEntryInfo = Make<TGsMemo>(this, PanelMainLower, "GsMemoEntryInfo");
  GsMemoEntryInfo->SetAlign(alClient);
  GsMemoEntryInfo->SetReadOnly(true);
  GsSplitterEntryInfo = Make<TGsSplitter>(this, TabControlMain, "GsSplitterEntryInfo");
  GsSplitterEntryInfo->SetAlign(alBottom);

  PanelMainUpper = Make<TPanel>(this, TabControlMain, "PanelMainUpper");
  PanelMainUpper->SetAlign(alClient);
  PanelMainUpper->SetCaption("SCANNING DISK , PLEASE WAIT..");
  GsGridUpdates = Make<TGsCustomGridControl>(this, PanelMainUpper, "GsGridUpdates");
  GsGridUpdates->SetAlign(alClient);

  ImageListShellSmall = Make<TImageList>(this, nullptr, "ImageListShellSmall");
  ImageListShellLarge = Make<TImageList>(this, nullptr, "ImageListShellLarge");
  ImageListShellLarge->SetWidth(32);
  ImageListShellLarge->SetHeight(32);
  ImageListTray = Make<TImageList>(this, nullptr, "ImageListTray");

  TimerUpdateProgress =
      MakeTimer(this, "TimerUpdateProgress", 50, true, TNotifyEvent(this, &TMainForm::TimerUpdateProgressTimer));
  TimerCurlProcess = MakeTimer(this, "TimerCurlProcess", 10, true, TNotifyEvent(this, &TMainForm::TimerCurlProcessTimer));
  TimerStress = MakeTimer(this, "TimerStress", 1000, true, TNotifyEvent(this, &TMainForm::TimerStressTimer));
  TimerQuitter = MakeTimer(this, "TimerQuitter", 10, false, TNotifyEvent(this, &TMainForm::TimerQuitterTimer));

  BuildMenus();

  NotifyTrayIcon = Make<TNotifyTrayIcon>(this, nullptr, "NotifyTrayIcon");
  NotifyTrayIcon->SetIconList(ImageListTray);
  NotifyTrayIcon->SetCycleInterval(500);
  NotifyTrayIcon->SetIconIndex(0);
  NotifyTrayIcon->SetPopupMenu(PopupMenuTray);
  NotifyTrayIcon->MinimizeToTray = true;
  NotifyTrayIcon->SetHint("Trovix");
  // Some trays never deliver a double click: a single click restores as well.
  NotifyTrayIcon->OnClick = TNotifyEvent(this, &TMainForm::NotifyTrayIconClick);
  NotifyTrayIcon->OnDblClick = TNotifyEvent(this, &TMainForm::NotifyTrayIconClick);

  NoticePopUpNewUpdate = Make<TNoticePopUp>(this, nullptr, "NoticePopUpNewUpdate");
  NoticePopUpNewUpdate->Title = "New Updates Available:";
  SaveDialog = Make<TSaveDialog>(this, nullptr, "SaveDialog");
  FileDropperMain = Make<TFileDropper>(this, nullptr, "FileDropperMain");
  FileDropperMain->DropSite = TabControlMain;
  FileDropperMain->OnDrop = TOnDrop(this, &TMainForm::FileDropperMainDrop);
  OneInstance = Make<TOneInstance>(this, nullptr, "OneInstance");
  OneInstance->SetSemaphoreAppName("Trovexa");
  OneInstance->SetShowOnNewInstance(false);
  OneInstance->SetUseHaltToExit(true);
  OneInstance->SetManuallyInit(true);
  OneInstance->OnInstanceStarted = TOnInstanceStarted(this, &TMainForm::OneInstanceInstanceStarted);
  ProcAppRunner = Make<TProcAppRunner>(this, nullptr, "ProcAppRunner");
}

void TMainForm::BuildMenus() {
  auto item = [this](TMenuItem* parent, const char* name, const char* caption, TNotifyEvent handler) {
    TMenuItem* it = new TMenuItem(this);
    if (*name) it->SetName(name);
    it->SetCaption(caption);
    it->OnClick = handler;
    parent->Add(it);
    return it;
  };
  MainMenu = Make<TMainMenu>(this, nullptr, "MainMenu");
  TMenuItem* file = item(MainMenu->Items(), "ItemFile", "&File", nullptr);
  item(file, "ItemCheckNow", "&Check for Updates Now", TNotifyEvent(this, &TMainForm::ButtonCheckNowClick));
  item(file, "ItemInstallAll", "&Download and Install All Available Updates",
       TNotifyEvent(this, &TMainForm::ButtonInstallAllClick));
  item(file, "ItemInterrupt", "&Abort Online Downloading", TNotifyEvent(this, &TMainForm::ButtonInterruptClick));
  item(file, "ItemRescanCheckFiles", "&Rescan for update files on this computer",
       TNotifyEvent(this, &TMainForm::ItemRescanCheckFilesClick));
  item(file, "", "-", nullptr);
  ItemExit = item(file, "ItemExit", "&Exit", TNotifyEvent(this, &TMainForm::ItemExitClick));
  TMenuItem* view = item(MainMenu->Items(), "ItemView", "&View", nullptr);
  ItemHideDisabled = item(view, "ItemHideDisabled", "&Hide Disabled Packages", nullptr);
  ItemHideUpToDate = item(view, "ItemHideUpToDate", "&Hide Up-to-date Packages", nullptr);
  ItemHideUpToDate->SetVisible(false);
  ItemShowAdvancedControls = item(view, "ItemShowAdvancedControls", "&Show Advanced Controls", nullptr);
  item(view, "", "-", nullptr);
  item(view, "ItemPreferences", "View &Preferences and Operations Log..",
       TNotifyEvent(this, &TMainForm::ItemPreferencesClick));
  TMenuItem* help = item(MainMenu->Items(), "ItemHelp", "&Help", nullptr);
  item(help, "ItemContents", "&Contents", TNotifyEvent(this, &TMainForm::ItemContentsClick));
  item(help, "VisitForumItem", "&Visit the Trovix Forum", TNotifyEvent(this, &TMainForm::VisitForumItemClick));
  item(help, "ItemAbout", "&About", TNotifyEvent(this, &TMainForm::ItemAboutClick));
  SetMenu(MainMenu);

  PopupMenuEntry = Make<TPopupMenu>(this, nullptr, "PopupMenuEntry");
  PopupMenuTray = Make<TPopupMenu>(this, nullptr, "PopupMenuTray");
  item(PopupMenuTray->Items(), "TrayItemCheckNow", "&Check for Updates Now",
       TNotifyEvent(this, &TMainForm::ButtonCheckNowClick));
  item(PopupMenuTray->Items(), "TrayItemForum", "&Visit Trovix Forum",
       TNotifyEvent(this, &TMainForm::VisitForumItemClick));
  item(PopupMenuTray->Items(), "TrayItemAbout", "&About Trovix", TNotifyEvent(this, &TMainForm::ItemAboutClick));
  item(PopupMenuTray->Items(), "TrayItemExit", "&Exit", TNotifyEvent(this, &TMainForm::ItemExitClick));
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
  SetCaption(TrovixCaption);
  WindowsEnding = CloseAllowed = SettingsLoaded = Quitting = CmdStartMinimized = UpdateFilesEdited = false;
  ShownRowCount = 0;
  Manager = new KxUpdateManager();
  if (OptionsForm) {
    OptionsForm->Manager = Manager;
    OptionsForm->MainWindow = this;
  }
  SetBridgeSink(this);
  CmdStartMinimized = CmdNothingExit = CmdCheck = CmdNoCheck = CmdShowNew = CmdCloseExits = CmdScanDefaultDirs =
      ExplicitFileTabs = OfferInstallNew = CheckStarted = false;
  ScanDefaultDirs = ScanSelfDir = true;
  SetupFolders();
  UnzipProgramPath = ProgramFolder + "unzipinstall";
  UnzipProgramArgs = "-qq -o";
  Manager->SetUnzipHelperPath(UnzipProgramPath);
  Manager->SetUnzipHelperArgs(UnzipProgramArgs);
  DefaultIconPath = ProgramFolder + "Animations/" + "InstallIcon.ico";
  if (get_startminimized()) NotifyTrayIcon->HideMainForm();
}

void TMainForm::LoadSettingsAndStart(const std::string& settingsPath) {
  SettingsFilePath = settingsPath;
  if (KX_FileExists(settingsPath)) {
    LoadSettings("");
  } else {
    // The extra folders and exclusions live in their own file, which is read whenever it exists.
    LoadUpdateFilesList(settingsPath + "updatefiles");
  }
  Manager->SetDisabledListFile(ConfigFolder + "DisabledPackages.txt");
  Manager->LoadDisabledList();
  SettingsLoaded = true;
  UpdateFilesEdited = true;
  if (OptionsForm) OptionsForm->ApplyOptions();
  ApplyAdvancedControls();
  SetupTabs();
  Rescan();
  StartOnFirstShow(false);
}

void TMainForm::StartOnFirstShow(bool shown) {
  if (!FirstShowPending || !(shown || get_startminimized())) return;
  FirstShowPending = false;
  StartTimers();
  if (ShouldCheckOnStart()) CheckUpdatesNow(true);
}

void TMainForm::FormShow(TObject*) { StartOnFirstShow(true); }

void TMainForm::ApplyAdvancedControls() {
  // The grid's column set for the advanced view comes with the package grid; the buttons show in both views.
}

void TMainForm::SetupTabs() {
  TabControlMain->SetTabIndex(RequestedTab >= 0 && RequestedTab < TabControlMain->Tabs()->Count() ? RequestedTab : 0);
  RequestedTab = -1;
}

void TMainForm::SelectTab(int index) {
  if (index >= 0 && index < TabControlMain->Tabs()->Count()) TabControlMain->SetTabIndex(index);
}

void TMainForm::RebuildGrid() {
  GridRebuildRequested = false;
  if (!Manager) return;
  Manager->UpdateVisibility();
  ShownRowCount = 0;
  for (int i = 0; i < Manager->GetEntryCount(); ++i)
    if (Manager->PassesViewFilter(Manager->GetEntry(i))) ++ShownRowCount;
  GridEntryCount = Manager->GetEntryCount();
}

// ---- The engine's window side ------------------------------------------------------------------------------------
void TMainForm::SetStatusText(const std::string& text) {
  // Our status bar shows '&' as typed, so the text goes in unchanged.
  StatusBar->SetSimpleText(text);
}

void TMainForm::AddNetworkLogLine(const std::string& text, int level) {
  if (Quitting || !OptionsForm) return;
  TRichEdit* log = OptionsForm->RichEditHistoryLog;
  log->SetSelStart(static_cast<int>(log->Text().size()));
  log->SelAttributes()->SetColor(level == 1 ? clRed : clBlack);
  log->Lines()->Add(text);
}

void TMainForm::ShowNewUpdatePopup(const std::string& title, const std::string& text) {
  NoticePopUpNewUpdate->Title = title;
  NoticePopUpNewUpdate->Text = text;
  NoticePopUpNewUpdate->ShowPopUp();
}

// ---- Taskbar -----------------------------------------------------------------------------------------------------
long StopAppWindowFromAppearingOnTaskbar() {
  return static_cast<long>(SetWindowLongPtrA(Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW));
}

long UnStopAppWindowFromAppearingOnTaskbar() {
  return static_cast<long>(SetWindowLongPtrA(Application->Handle(), GWL_EXSTYLE, WS_EX_APPWINDOW));
}
