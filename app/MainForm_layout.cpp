// The main window's layout: every control, timer, component and menu the form owns, made and linked in
// BuildComponents and BuildMenus (the package grid and its menu are built in MainForm_grid.cpp).
#include <algorithm>
#include <type_traits>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/ButtonsNew.h"
#include "components/FileDropper.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "components/OneInstance.h"
#include "components/ProcAppRunner.h"
#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "grid/Gsgrid.h"
#include "platform/win/Gdi.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellApi.h"
#include "platform/win/Winuser.h"
#include "util/Kxutils.h"

namespace {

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

// The form's own pictures: a round badge, blue for the normal tray image, orange with a mark for new updates.
void DrawBadge(TBitmap* image, int size, bool marked) {
  image->SetSize(size, size);
  TCanvas* canvas = image->Canvas();
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(TRect(0, 0, size, size));
  canvas->Brush()->SetColor(marked ? TColor(0x0080FF) : TColor(0xC06000));
  canvas->Pen()->SetColor(marked ? TColor(0x004090) : TColor(0x703000));
  canvas->Ellipse(0, 0, size, size);
  // An arrow pointing down: the update.
  const int m = size / 2, u = std::max(1, size / 8);
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(clWhite);
  canvas->Rectangle(m - u, 2 * u, m + u, m + u);
  canvas->Polygon({TPoint(m - 3 * u, m), TPoint(m + 3 * u, m), TPoint(m, size - 2 * u)});
}

void AddTrayImages(TImageList* list) {
  for (bool marked : {false, true}) {
    TBitmap image;
    DrawBadge(&image, 16, marked);
    list->AddMasked(&image, clFuchsia);
  }
}

}  // namespace

void TMainForm::BuildComponents() {
  PanelBanner = Make<TPanel>(this, this, "PanelBanner");
  // At the form's width first: the texts' right anchors keep their distance from the width they were placed in.
  PanelBanner->SetBounds(0, 0, ClientWidth(), 81);
  PanelBanner->SetAlign(alTop);
  PanelBanner->SetHeight(81);
  PanelBanner->SetCaption("");
  PanelBanner->SetColor(clWhite);
  PanelBanner->SetBevelInner(bvRaised);
  PanelBanner->SetBevelOuter(bvLowered);
  ButtonBanner = Make<TBitBtnNew>(this, PanelBanner, "ButtonBanner");
  ButtonBanner->SetBounds(6, 6, 91, 69);
  ButtonBanner->SetCaption("CHECK NOW");
  ButtonBanner->SetLayout(blGlyphTop);
  ButtonBanner->SetSpacing(1);
  ButtonBanner->OnClick = TNotifyEvent(this, &TMainForm::ButtonBannerClick);
  ButtonBanner->SetIgnoreDoubleClicks(true);
  ImageAnimation = Make<TImage>(this, PanelBanner, "ImageAnimation");
  ImageAnimation->SetAlign(alRight);
  ImageAnimation->SetWidth(149);
  ImageAnimation->SetHeight(77);
  ImageAnimation->SetCenter(true);
  ImageAnimation->SetProportional(true);
  ImageAnimation->SetIncrementalDisplay(true);
  LabelBannerHeadline = Make<TLabel>(this, PanelBanner, "LabelBannerHeadline");
  LabelBannerHeadline->SetBounds(108, 8, 380, 24);
  LabelBannerHeadline->SetAnchors({akLeft, akTop, akRight});
  LabelBannerHeadline->Font()->SetName("Arial");
  LabelBannerHeadline->Font()->SetHeight(-21);
  LabelBannerHeadline->SetCaption("Ready to check for updates..");
  LabelBannerInfo = Make<TLabel>(this, PanelBanner, "LabelBannerInfo");
  LabelBannerInfo->SetAutoSize(false);
  LabelBannerInfo->SetBounds(108, 38, 380, 36);
  LabelBannerInfo->SetAnchors({akLeft, akTop, akRight});
  LabelBannerInfo->Font()->SetName("Arial");
  LabelBannerInfo->Font()->SetHeight(-13);
  LabelBannerInfo->SetWordWrap(true);
  LabelBannerInfo->SetCaption(
      "Press the button on the left to begin checking for updates to the packages listed below.");

  PanelMainButtons = Make<TPanel>(this, this, "PanelMainButtons");
  PanelMainButtons->SetAlign(alBottom);
  PanelMainButtons->SetHeight(32);
  PanelMainButtons->SetCaption("");
  PanelMainButtons->SetBevelOuter(bvNone);
  ButtonCheckNow = Make<TGsButton>(this, PanelMainButtons, "ButtonCheckNow");
  ButtonCheckNow->SetBounds(4, 4, 160, 25);
  ButtonCheckNow->SetCaption("&Check for Updates Now");
  ButtonCheckNow->SetHint("Check if any known programs have updates available");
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
  StatusBar->OnResize = TNotifyEvent(this, &TMainForm::StatusBarResize);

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
  GsSplitterEntryInfo->OnMoved = TNotifyEvent(this, &TMainForm::GsSplitterEntryInfoMoved);

  PanelMainUpper = Make<TPanel>(this, TabControlMain, "PanelMainUpper");
  PanelMainUpper->SetAlign(alClient);
  PanelMainUpper->SetCaption("SCANNING DISK , PLEASE WAIT..");

  ImageListShellSmall = Make<TImageList>(this, nullptr, "ImageListShellSmall");
  ImageListShellLarge = Make<TImageList>(this, nullptr, "ImageListShellLarge");
  ImageListShellLarge->SetWidth(32);
  ImageListShellLarge->SetHeight(32);
  ImageListTray = Make<TImageList>(this, nullptr, "ImageListTray");
  AddTrayImages(ImageListTray);

  TimerUpdateProgress =
      MakeTimer(this, "TimerUpdateProgress", 50, true, TNotifyEvent(this, &TMainForm::TimerUpdateProgressTimer));
  TimerCurlProcess =
      MakeTimer(this, "TimerCurlProcess", 10, true, TNotifyEvent(this, &TMainForm::TimerCurlProcessTimer));
  TimerStress = MakeTimer(this, "TimerStress", 1000, true, TNotifyEvent(this, &TMainForm::TimerStressTimer));
  TimerQuitter = MakeTimer(this, "TimerQuitter", 10, false, TNotifyEvent(this, &TMainForm::TimerQuitterTimer));

  BuildMenus();
  BuildPackageGrid();

  NotifyTrayIcon = Make<TNotifyTrayIcon>(this, nullptr, "NotifyTrayIcon");
  NotifyTrayIcon->SetIconList(ImageListTray);
  NotifyTrayIcon->SetCycleInterval(500);
  NotifyTrayIcon->SetIconIndex(0);
  NotifyTrayIcon->SetPopupMenu(PopupMenuTray);
  NotifyTrayIcon->MinimizeToTray = true;
  NotifyTrayIcon->SetHint("Trovix");
  // Some trays never deliver a double click: a single click restores as well.
  NotifyTrayIcon->OnClick = TNotifyEvent(this, &TMainForm::NotifyTrayIconClick);
  NotifyTrayIcon->OnDblClick = TNotifyEvent(this, &TMainForm::NotifyTrayIconDblClick);

  NoticePopUpNewUpdate = Make<TNoticePopUp>(this, nullptr, "NoticePopUpNewUpdate");
  NoticePopUpNewUpdate->Title = "New Updates Available:";
  NoticePopUpNewUpdate->Text = "Click here or double-click the Updater icon in your system tray for more details..";
  NoticePopUpNewUpdate->TimeOut = 6;
  NoticePopUpNewUpdate->Width = 300;
  NoticePopUpNewUpdate->Height = 200;
  NoticePopUpNewUpdate->ScrollSpeed = 100;
  NoticePopUpNewUpdate->Options = {msnSystemFont, msnCascadePopups, msnAllowScroll};
  NoticePopUpNewUpdate->Font()->SetName("Microsoft Sans Serif");
  NoticePopUpNewUpdate->Font()->SetHeight(-11);
  NoticePopUpNewUpdate->HoverFont()->SetColor(TColor(0xFF0000));
  NoticePopUpNewUpdate->HoverFont()->SetStyle({fsUnderline});
  NoticePopUpNewUpdate->TitleFont()->SetStyle({fsBold});
  {
    TBitmap icon;
    DrawBadge(&icon, 48, true);
    NoticePopUpNewUpdate->SetIcon(&icon);
  }
  NoticePopUpNewUpdate->OnClick = TNotifyEvent(this, &TMainForm::NoticePopUpNewUpdateClick);
  SaveDialog = Make<TSaveDialog>(this, nullptr, "SaveDialog");
  // A name that is taken (an update stored there before) is replaced only once the user says so.
  SaveDialog->SetOptions(SaveDialog->Options() + TOpenOptions{ofOverwritePrompt});
  FileDropperMain = Make<TFileDropper>(this, nullptr, "FileDropperMain");
  FileDropperMain->DropSite = TabControlMain;
  FileDropperMain->OnDrop = TOnDrop(this, &TMainForm::FileDropperMainDrop);
  // Built in code, the form is never streamed in: the drop site is hooked here instead of on loading.
  FileDropperMain->Reinitialize();
  OneInstance = Make<TOneInstance>(this, nullptr, "OneInstance");
  OneInstance->SetSemaphoreAppName("Trovexa");
  OneInstance->SetShowOnNewInstance(false);
  OneInstance->SetUseHaltToExit(true);
  OneInstance->SetManuallyInit(true);
  OneInstance->OnInstanceStarted = TOnInstanceStarted(this, &TMainForm::OneInstanceInstanceStarted);
  ProcAppRunner = Make<TProcAppRunner>(this, nullptr, "ProcAppRunner");
  ProcAppRunner->SetRedirectStdio(true);
  ProcAppRunner->SetWindowShowState(ShowWindow_Hidden);
  ProcAppRunner->SetSleepTime(50);
  ProcAppRunner->SetKillThreadOnExit(true);
  ProcAppRunner->SetOnProcessBegins(TNotifyEvent(this, &TMainForm::ProcAppRunnerProcessBegins));
  ProcAppRunner->SetOnProcessExits(TNotifyEvent(this, &TMainForm::ProcAppRunnerProcessExits));
  ProcAppRunner->SetOnError(TNotifyEvent(this, &TMainForm::ProcAppRunnerError));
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
  MenuItemDownloadAll = item(file, "MenuItemDownloadAll", "&Download and Install All Available Updates",
                             TNotifyEvent(this, &TMainForm::ButtonInstallAllClick));
  MenuItemAbortDownloading = item(file, "MenuItemAbortDownloading", "&Abort Online Downloading",
                                  TNotifyEvent(this, &TMainForm::ButtonInterruptClick));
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
  item(PopupMenuTray->Items(), "ShowTrovixItem", "&Show Updater", TNotifyEvent(this, &TMainForm::ShowTrovixItemClick));
  item(PopupMenuTray->Items(), "CheckforUpdatesNowItem", "&Check for Updates Now",
       TNotifyEvent(this, &TMainForm::CheckforUpdatesNowItemClick));
  item(PopupMenuTray->Items(), "TrayItemForum", "&Visit Trovix Forum",
       TNotifyEvent(this, &TMainForm::VisitForumItemClick));
  item(PopupMenuTray->Items(), "TrayItemAbout", "&About Trovix", TNotifyEvent(this, &TMainForm::ItemAboutClick));
  item(PopupMenuTray->Items(), "TrayItemExit", "&Exit", TNotifyEvent(this, &TMainForm::ItemExitClick));
}
