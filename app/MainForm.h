#pragma once
// The main window: owns the one update manager, drives it from its timers, turns commands, second starts
// and control messages into calls on it, keeps the settings file and quits in order. It is also the
// engine's window side (status text, network log, notices).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StatusLine.h"
#include "components/NoticePopUp.h"
#include "engine/Globalbridge.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class KxUpdateEntry;
class KxUpdateManager;
class TOptionsForm;
namespace Gscollection {
class TGsButton;
class TGsSplitter;
}  // namespace Gscollection
namespace Gsedit {
class TGsMemo;
}  // namespace Gsedit
using Gscollection::TGsButton;
using Gscollection::TGsSplitter;
using Gsedit::TGsMemo;
class TBitBtnNew;
class TNotifyTrayIcon;
class TFileDropper;
class TOneInstance;
class TProcAppRunner;

// What the banner's big button offers (its caption, glyph and click).
enum TBannerMode : int {
  bmNone = 0,
  bmCheck = 1,       // "CHECK NOW": versions not known yet
  bmUpdate = 2,      // "UPDATE NOW": updates are waiting
  bmInstallNew = 3,  // "INSTALL NOW": packages not installed yet, offered
  bmCancel = 4,      // "CANCEL": something is running
  bmNoPackages = 5,  // "EXIT": no package is shown
  bmNothingToDo = 6  // "EXIT": everything is done
};
// Which animation the banner plays, and so its headline.
enum TBannerAnimation : int {
  baNone = 0,
  baChecking = 1,      // version files are being fetched
  baInstalling = 2,    // updates are being fetched or installed
  baUndetermined = 3,  // idle, some versions are not known
  baIdle = 4,          // idle, every version known
  baNoPackages = 5,    // no package is shown
  baReading = 6        // a rescan is finding and reading the packages
};

// The address the caption names; scripts find the window by the whole caption.
inline constexpr const char* TrovixWebAddress = "trovix.example.org";
inline constexpr const char* TrovixCaption = "Trovix - by trovix.example.org";
inline constexpr const char* TrovixForumAddress = "https://trovix.example.org/forum";
inline constexpr const char* SettingsSignature = "loVantir";

class TMainForm : public TForm, public BridgeSink {
 public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  // ---- Components (built in code, as the form resource would) ----
  TPanel* PanelBanner = nullptr;
  TImage* ImageAnimation = nullptr;
  TLabel* LabelBannerHeadline = nullptr;
  TLabel* LabelBannerInfo = nullptr;
  TBitBtnNew* ButtonBanner = nullptr;
  TTabControl* TabControlMain = nullptr;
  TPanel* RestrictionWarningPanel = nullptr;
  TCheckBox* CheckBoxShowRestricted = nullptr;
  TPanel* PanelMainUpper = nullptr;
  TGsGrid* GsGridUpdates = nullptr;
  // The package grid's columns, in collection order (the order is the column index the code passes).
  TGsTextColumn* GsTextColumn_Index = nullptr;
  TGsCheckBoxColumn* GsCheckBoxColumnEnabled = nullptr;
  TGsImageColumn* GsImageColumn_Image = nullptr;
  TGsTextColumn* GsTextColumn_FileName = nullptr;
  TGsTextColumn* GsTextColumn_Label = nullptr;
  TGsTextColumn* GsTextColumn_InstalledVersion = nullptr;
  TGsTextColumn* GsTextColumn_RemoteVersion = nullptr;
  TGsDateColumn* GsDateColumnLastVersionDate = nullptr;
  TGsProgressColumn* GsProgressColumnDownloadProgress = nullptr;
  TGsTextColumn* GsTextColumnStatus = nullptr;
  TGsTreeColumn* GsTreeColumn = nullptr;
  TGsSplitter* GsSplitterEntryInfo = nullptr;
  TPanel* PanelMainLower = nullptr;
  TPanel* PanelRightClickReminder = nullptr;
  TGsMemo* GsMemoEntryInfo = nullptr;
  TPanel* PanelMainButtons = nullptr;
  TGsButton* ButtonCheckNow = nullptr;
  TGsButton* ButtonInterrupt = nullptr;
  TGsButton* ButtonInstallAll = nullptr;
  TStatusBar* StatusBar = nullptr;
  TMainMenu* MainMenu = nullptr;
  TPopupMenu* PopupMenuEntry = nullptr;
  TPopupMenu* PopupMenuTray = nullptr;
  TImageList* ImageListShellSmall = nullptr;
  TImageList* ImageListShellLarge = nullptr;
  TImageList* ImageListTray = nullptr;
  TTimer* TimerUpdateProgress = nullptr;
  TTimer* TimerCurlProcess = nullptr;
  TTimer* TimerStress = nullptr;
  TTimer* TimerQuitter = nullptr;
  TNotifyTrayIcon* NotifyTrayIcon = nullptr;
  TNoticePopUp* NoticePopUpNewUpdate = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TFileDropper* FileDropperMain = nullptr;
  TOneInstance* OneInstance = nullptr;
  TProcAppRunner* ProcAppRunner = nullptr;
  // Menu items the settings and the commands name.
  TMenuItem* ItemShowAdvancedControls = nullptr;
  TMenuItem* ItemHideDisabled = nullptr;
  TMenuItem* ItemHideUpToDate = nullptr;
  TMenuItem* ItemExit = nullptr;
  // The File menu's twins of the install-all and abort buttons; the banner enables them with the buttons.
  TMenuItem* MenuItemDownloadAll = nullptr;
  TMenuItem* MenuItemAbortDownloading = nullptr;
  // The package grid's menu, in menu order.
  TMenuItem* ItemRecheckVersionNow = nullptr;
  TMenuItem* ItemVisitWebsite = nullptr;
  TMenuItem* ItemInstallPackagefromLocalFile = nullptr;
  TMenuItem* ItemForceUpdateNow = nullptr;
  TMenuItem* ForceTerminationofOnlineActivityNowItem = nullptr;
  TMenuItem* ExplorehereItem = nullptr;
  TMenuItem* ItemDownloadAndStore = nullptr;
  TMenuItem* MenuItemPackageListEnableAll = nullptr;
  TMenuItem* MenuItemPackageListDisableAll = nullptr;

  // ---- Members ----
  // The engine, owned by manager_ alone; this is its view for everything that uses it, null once released.
  KxUpdateManager* Manager = nullptr;
  TGraphic* AnimationGraphic = nullptr;
  // A TBannerMode and a TBannerAnimation; 0 until the first UpdateBanner.
  int BannerMode = bmNone, BannerAnimationKind = baNone;
  int CountVersionFileBusy = 0, CountUpdateBusy = 0, CountShown = 0, CountUndetermined = 0, CountNeedUpdate = 0,
      CountFailed = 0, CountNotInstalled = 0;
  bool SettingsLoaded = false;
  bool Quitting = false;
  bool WindowsEnding = false;
  bool CloseAllowed = false;
  bool SettingsSavedAtQuit = false;
  std::string SettingsFilePath;
  bool UpdateFilesEdited = false;
  bool CheckStarted = false;
  bool GridRebuildRequested = false;
  bool CmdStartMinimized = false, CmdNothingExit = false, CmdCheck = false, CmdNoCheck = false, CmdShowNew = false,
       CmdCloseExits = false;
  bool ScanDefaultDirs = true;
  bool CmdScanDefaultDirs = false;
  bool ScanSelfDir = true;
  bool ExplicitFileTabs = false, OfferInstallNew = false;
  std::string RestrictionTitle;
  int ShownRowCount = 0;
  std::string ProgramFolder;
  // Where the banner's pictures and the help page lie: the program folder (the build, a portable copy) or, for
  // an installed program, <prefix>/share/trovix/.
  std::string DataFolder;
  std::string ConfigFolder;
  std::string CommonDataFolder;
  std::string ScanDirList;
  std::string UnzipProgramPath;
  std::string UnzipProgramArgs;
  std::string DefaultIconPath;
  std::unique_ptr<KxUpdateManager> manager_;
  // The program's arguments (without its path) and the folder it was started in, where relative paths
  // among them are resolved.
  std::vector<std::string> Arguments;
  std::string StartFolder;
  // The tab "-gotonewtab" asked for; the next SetupTabs selects it (-1: none).
  int RequestedTab = -1;
  // The row of each entry by its index in the manager's list (-1: none), kept as a rebuild adds rows. A sort
  // moves rows; a row found holding another entry makes the map again.
  std::vector<int> EntryRows;
  // A rebuild adds rows in steps of the engine's pass length, so that the window answers while thousands come:
  // the index of the next entry to look at (-1: every row is there).
  int RowFillNext = -1;
  // The package the selection stands on, known by its description file's path ("": none), which names the same
  // package after a rescan has made all the entries anew. The status bar names it when the selection comes to it
  // from another package, not when a sort moves its row or a rebuild puts the selection back on it: the bar may say
  // something newer by then ("Download FAILED: ...").
  std::string selectedPackage_;
  // Where a rebuild or a rescan puts the selection back once its rows are in: the packages of the rows as they
  // stood (by their description files' paths), the selected one first, then those below it, then those above it,
  // nearest first. The first that still has a row is selected, in the column that was.
  std::vector<std::string> reselect_;
  int reselectColumn_ = 0;
  // The grid had the keyboard when a rescan hid it, which handed it to this control: the grid takes it back when
  // the rescan shows it again, unless the user has moved it since.
  std::optional<TWinControl*> focusDuringRescan_;

  // ---- Accessors ----
  std::string get_configdir() const { return ConfigFolder; }
  bool get_startminimized() const;
  bool get_shouldclosetotray() const;
  bool get_scandefaultdirs() const { return ScanDefaultDirs; }
  bool get_settingsloaded() const { return SettingsLoaded; }

  // ---- Entry and set-up ----
  void AdjustFontForDpi(int dpi);
  static int GetScreenDpi();
  void Setup();
  void LoadSettingsAndStart(const std::string& settingsPath);
  void StartOnFirstShow(bool shown);
  bool ShouldCheckOnStart() const;
  void FormShow(TObject* Sender);

  // ---- Package grid and entry details ----
  // Empties the grid and begins filling it; the first step's rows come at once, the rest at the next steps of
  // the download pump (ContinuePasses). ShownRowCount and the banner are right at once.
  void RebuildGrid();
  // RebuildGrid without its first step: the grid emptied, the rows to come counted, the selection's place noted.
  void BeginRowFill();
  void ContinueRowFill();
  // The icon index of each package icon file named so far in one pass over the rows; most packages share the
  // default icon, which is then looked up once per pass instead of once per row.
  using IconIndexes = std::unordered_map<std::string, int>;
  void AddEntryRow(int index, KxUpdateEntry* entry, IconIndexes& icons);
  void FillGridRow(int row, KxUpdateEntry* entry, int index, IconIndexes& icons);
  int PackageIconIndex(const std::string& iconFile);
  int GetShellIconIndex(const char* path);
  void RefreshChangedRows();
  int RowOfEntry(int index);
  void MapEntryRows();
  // Notes where the selection goes back to after the rebuild or rescan that begins (reselect_), and puts it there once
  // the rows are in. `rowsKnown`: the rows' indexes still lead to their entries (none left the list since they were
  // filled). With no row selected, a place noted before and not yet gone back to stands.
  void NoteSelectionForRebuild(bool rowsKnown);
  void RestoreSelection();
  KxUpdateEntry* GetEntryAtRow(int row);
  KxUpdateEntry* GetSelectedEntry();
  TColor GetStatusColor(KxUpdateEntry* entry);
  void ResortGrid();
  void ApplyAdvancedControls();
  // The least height the form holds the window to: more with the advanced controls shown.
  void UpdateLeastHeight();
  void GsSplitterEntryInfoMoved(TObject* Sender);
  // The tabs for the kind of list shown and the filter the selected one chooses; `showRows` lays the rows out at
  // once. The start passes false: its grid is still empty, nothing is on screen yet and the rescan that follows
  // fills the grid and the banner.
  void SetupTabs(bool showRows = true);
  void SelectTab(int index);
  void ApplyTabFilter();
  // The filter and status text of the selected tab, without touching the rows.
  void SetTabFilter();
  void ScaleGridForDpi();
  void GsGridUpdatesCellFormating(TObject* Sender, int ACol, int ARow, TColor& TextColor, TFontStyles& FontStyle,
                                  TCellState CellState);
  void GsGridUpdatesSelectCell(TObject* Sender, int ACol, int ARow);
  void GsGridUpdatesAfterEdit(TObject* Sender, int ACol, int ARow, const String& Value);
  void GsGridUpdatesDblClick(TObject* Sender);
  void PopupMenuEntryPopup(TObject* Sender);
  void MenuItemPackageListEnableAllClick(TObject* Sender);
  void MenuItemPackageListDisableAllClick(TObject* Sender);
  void ItemHideDisabledClick(TObject* Sender);
  void ItemShowAdvancedControlsClick(TObject* Sender);
  void TabControlMainChange(TObject* Sender);

  // ---- The entry menu's actions ----
  void ItemRecheckVersionNowClick(TObject* Sender);
  void ItemVisitWebsiteClick(TObject* Sender);
  void ItemInstallPackagefromLocalFileClick(TObject* Sender);
  void ItemForceUpdateNowClick(TObject* Sender);
  void ForceTerminationofOnlineActivityNowItemClick(TObject* Sender);
  void ExplorehereItemClick(TObject* Sender);
  void ItemDownloadAndStoreClick(TObject* Sender);

  // ---- Command line and second start ----
  bool ParseCommandLine();
  void AddScanDir(const std::string& path);
  void SetExplicitFile(const std::string& path);
  void OneInstanceInstanceStarted(TObject* Sender, TStrings* Params);

  // ---- Commands and timers ----
  void CheckUpdatesNow(bool onlyVisibleEnabled);
  // One step of the engine's pass under way (a rescan, a check) and of the rows being filled in; the download
  // pump takes one each time, and the rescan and the check take their first at once.
  void ContinuePasses();
  void InstallAll(bool onlyVisibleEnabled);
  void AbortDownloads(bool onlyVisible);
  void StartTimers();
  void StopTimers();
  // The pump and the progress tick run only while something is under way (WorkUnderWay): work that begins,
  // in the engine (a pass, a transfer, an install start, a changed or removed entry) or in the window (the rows
  // of a rebuild), wakes them through WorkBegan, and the tick puts them to sleep once it finds nothing left, so
  // that a program idle in the tray does not wake a hundred times a second.
  void WorkBegan() override;
  bool WorkUnderWay() const;
  // The next tick rebuilds the grid.
  void RequestGridRebuild();
  void StopTimersAndDroppers();
  bool IsHiddenOrMinimized() const;
  void MinimizeToTray();
  void RestoreFromTray();
  void ResetTrayIcon();
  void OpenHelp();
  // Opens a file or folder with the desktop's opener; false when it is not there or the opener cannot be started.
  // The log keeps the detail as an error beginning with `failure`; the status bar says `missing` for a target that
  // is not there, and the opener's absence in a few words for what it opens (`opens`: "web pages", "folders").
  bool OpenOnDesktop(const std::string& target, const std::string& failure, const std::string& missing,
                     const std::string& opens);
  bool ShouldPopupOnChanges() const;
  void ShowNewUpdatesNotice();
  void ButtonCheckNowClick(TObject* Sender);
  void ButtonInstallAllClick(TObject* Sender);
  void ButtonInterruptClick(TObject* Sender);
  void ItemRescanCheckFilesClick(TObject* Sender);
  void ItemExitClick(TObject* Sender);
  void ItemPreferencesClick(TObject* Sender);
  void ItemContentsClick(TObject* Sender);
  void VisitForumItemClick(TObject* Sender);
  void ItemAboutClick(TObject* Sender);
  void TimerUpdateProgressTimer(TObject* Sender);
  void TimerCurlProcessTimer(TObject* Sender);
  void TimerStressTimer(TObject* Sender);
  void FileDropperMainDrop(TObject* Sender, String Filename);
  void NotifyTrayIconClick(TObject* Sender);
  void ShowTrovixItemClick(TObject* Sender);
  void CheckforUpdatesNowItemClick(TObject* Sender);
  void ProcAppRunnerProcessExits(TObject* Sender);
  void ProcAppRunnerProcessBegins(TObject* Sender);
  void ProcAppRunnerError(TObject* Sender);
  // The tray icon hides the window on minimise exactly while closing goes to the tray.
  void ApplyCloseToTray();

  // ---- Quit and window messages ----
  void Quit(bool force);
  // Frees the engine, once (at the quit or with the window, whichever comes first); the options dialog's view
  // of it goes with it.
  void ReleaseManager();
  void BeginQuit();
  // Hides every window of the program (the main window, its dialogs and notices) and the tray's icon.
  void HideForQuit();
  bool LoopTillCanQuit();
  void CloseImmediately();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TimerQuitterTimer(TObject* Sender);
  void Dispatch(TMessage& Message) override;
  // How long the quit waits for transfers to leave the queue before it deletes the manager anyway.
  int QuitWaitLimitMs = 10000;

  // ---- Settings ----
  void SetupFolders();
  // Removes what saves of the settings, their side file and the disabled list that were cut short left beside them.
  void RemoveLeftoversOfSaves();
  bool LoadSettings(std::string path);
  bool ReadSettings(TCustomIniFile* iniFile);
  bool SaveSettings(std::string path);
  bool WriteSettings(TCustomIniFile* iniFile);
  bool LoadUpdateFilesList(const std::string& path);
  bool SaveUpdateFilesList(const std::string& path);
  void GetSortColumn(std::string& name, int& kind) const;
  void SetSortColumn(const std::string& name, int kind);
  // A failed save is reported: a message box on a normal quit, standard error when the session ends. While the
  // quit's saves run (saveFailuresHeld_) it is kept in heldSaveFailures_, told once they are on the disk.
  void ReportSaveFailure(const std::string& text);
  bool saveFailuresHeld_ = false;
  std::vector<std::string> heldSaveFailures_;

  // ---- Rescan ----
  // Begins the rescan: the engine walks the folders, reads every description and applies its rules in steps
  // (ContinuePasses); EndRescan shows what was found. Rescan takes the first step at once; BeginRescan leaves it
  // to the pump's next beat.
  void Rescan();
  void BeginRescan();
  void EndRescan();
  // The folders whose packages the rescan removes.
  std::vector<std::string> ExcludedFolders() const;
  void SetRestrictionTitleFromFolder(const std::string& folder);
  void UpdateRestrictionPanel();
  void CheckBoxShowRestrictedClick(TObject* Sender);

  // ---- The engine's window side: status bar, network log, notices ----
  void SetStatusText(const std::string& text) override;
  void AddNetworkLogLine(const std::string& text, int level) override;
  void ShowNewUpdatePopup(const std::string& title, const std::string& text) override;
  void TellFile(const FileNews& news) override;
  // A package's failed version check: its own line in the status bar, or the check's failures counted with their
  // packages' names; kept at the check's end, and no notice.
  void TellCheckFailed(const FileNews& news) override;
  // The downloads the rescan that just ended stopped, by their packages' labels, counted with their names in the
  // status bar ("Rescan stopped 1 download: Slowpoke."). EndRescan tells what the engine lists.
  void TellDroppedDownloads(const std::vector<std::string>& labels);
  // The status bar's line about a file or its count of packages, fitted to the bar as it is now wide (again at each
  // resize).
  void FitStatusFile();
  void StatusBarResize(TObject* Sender);
  void ShowHint(TObject* Sender);
  void NoticePopUpNewUpdateClick(TObject* Sender);
  void NotifyTrayIconDblClick(TObject* Sender);
  void FormHide(TObject* Sender);

  // ---- Banner ----
  void UpdateBanner();
  void UpdateBannerButton();
  // The status text of the banner's role ("Ready to download updates."), said when the role changes and when a
  // check ends; the role "CANCEL" says nothing, and where the last download went stays.
  void SayBannerStatus();
  void UpdateBannerAnimation();
  void UpdateBannerTexts();
  void ButtonBannerClick(TObject* Sender);
  void DoBannerAction();

 protected:
  // Keeps the size the user chose apart from one the screen forced (chosenSize_).
  void Resize() override;

 private:
  // The progress tick's work, before the tick decides whether the timers sleep.
  void ProgressTick();
  void BuildComponents();
  void BuildMenus();
  // The grid with its columns and the entry menu; after the menus, whose items they link.
  void BuildPackageGrid();
  void BuildEntryMenu();
  void ApplyArgument(const std::string& argument, bool secondStart, bool& stop);
  bool IsListComment(const std::string& line) const;
  std::string ProxyPasswordKey() const;
  // The folder the Save dialog of "Download the update file but don't install it" opens in.
  std::string StoreDialogFolder() const;

  // The least size of the window, frame included, as the form was designed without the advanced controls.
  static constexpr int kLeastWidth = 655, kLeastHeight = 300;
  // The settings file being read or written (the secret store keeps the password per settings file).
  std::string settingsInUse_;
  // The window's size as the user last chose it, or as it was read at start: what the quit saves. A size that a
  // screen too small for the window forced on it is not the user's, and would open the window small on a larger one.
  TSize chosenSize_{};
  // The banner button's last change of role (GetTickCount64): a click too soon after it was meant for the role
  // before (ButtonBannerClick).
  std::optional<unsigned long long> bannerRoleAt_;
  // What the status bar shows and how firmly it holds it (StatusMayReplace): news ("Download Complete:
  // /home/ann/Downloads/atlas.zip", why a download or a version check failed, the downloads a rescan stopped) stays
  // through the banner's and the tabs' own texts until new work begins; a failure stays through later successes too,
  // in another batch as well, until a check or a rescan begins or a newer failure comes.
  StatusBarState status_;
  // Failures of several packages, each package once for its latest news, in the order they came.
  struct FailureList {
    std::vector<FileNews> news;
    std::unordered_map<std::string, std::size_t> of;
    // Tells this list apart from the lists before it, so that a count shown of one is not taken for another's.
    std::uint64_t serial = NextSerial();
    // Adds the package's news, or puts it in place of the package's earlier one (a package without a label is always
    // added): true when added. A failure costs what the status bar holds, not what the list has so far.
    bool Add(const FileNews& failure);
    static std::uint64_t NextSerial();
  };
  // Moves with every change of the rows' order (a sort, a row added, the rows cleared): what was ordered by the rows
  // before is ordered again.
  std::uint64_t gridOrder_ = 1;
  // The row of each label shown, for gridOrder_ (rowOfLabelOrder_); made again after the rows moved.
  std::unordered_map<std::string, int> rowOfLabel_;
  std::uint64_t rowOfLabelOrder_ = 0;
  // The grid's row of the package of that label; INT_MAX when no row shows it, which puts it last in a list.
  int GridRowOfLabel(const std::string& label);
  void GsGridUpdatesAfterSort(TObject* Sender, int ACol);
  // Several packages' downloads under way together, from the news of the first of them until none is left: what
  // they have notices for is told together at its end, the stored downloads in one notice and the failures in
  // another, so that none hides another (a notice covering a notice, a later "Download Complete:" the status bar's
  // "Download FAILED:") and the batch does not fill the screen's edge with notices of its own.
  struct DownloadBatch {
    bool open = false;
    FailureList failures;
    // Downloads stored with a notice.
    std::vector<FileNews> stored;
  };
  // The last batch: its failures stay counted in the status bar after it, until other news replaces them.
  DownloadBatch batch_;
  // The check under way asks only the packages shown and ticked.
  bool checkShownOnly_ = true;
  // From a check's start (CheckUpdatesNow) to its end (ProgressTick): its failed packages are counted together.
  bool checkOpen_ = false;
  // The failed version checks of the last check (or the one package asked alone).
  FailureList checkFailures_;
  // The downloads the last rescan stopped, by their packages' names (none: it stopped none, or a newer rescan has
  // begun), and whether they are settled: told again at a check's end, or a download failed after them. A check that
  // begins after that rescan, or waits for it, owes them to its end (checkOwesStopped_), where they are told again
  // after the check's own failures: the check's start, its failures and the banner's role at its end would otherwise
  // leave them only in the log. Once settled they are owed no more: the newest failure stands, and an older line
  // coming back over it would read as the latest news. Else what the status bar shows meanwhile plays no part.
  struct StoppedDownloads {
    std::vector<std::string> names;
    bool settled = false;
  };
  StoppedDownloads stopped_;
  bool checkOwesStopped_ = false;
  // The count of the stopped downloads, as TellDroppedDownloads shows it.
  StatusCount StoppedCount() const;
  // A check begins, or the rescan it waited for has ended: it owes the stopped downloads to its end unless they were
  // told again already.
  void CarryStoppedDownloads();
  // The check has ended: what it owes is told, in one line with its failures (the count of them first); false when
  // it owes nothing.
  bool TellStoppedDownloadsAgain();
  // A download failed: it is newer than what the last rescan stopped, which is owed no more.
  void SettleStoppedDownloads();
  // The selection is being put back after a rebuild (RestoreSelection), not moved by the user: it does not replace
  // news in the status bar.
  bool restoringSelection_ = false;
  // What the status bar says from a check's start to its end (ProgressTick).
  static constexpr const char* kCheckingStatus = "Checking for updates..";
  // Shows `content` in the status bar when what comes (`news`) may replace what is there: false when it may not.
  bool ShowStatus(StatusContent content, StatusNews news);
  // The news's line in the status bar, kept there as news; a success's leaves a failure told before it.
  void ShowFileLine(const FileNews& news);
  // The news of the selected row's failure: a line as any other text, which the banner's role text replaces; `news`
  // says what it comes as (a row the user selected, or one the selection was put back on).
  void ShowRowFailure(const FileNews& failure, StatusNews news);
  // The counts' line in the status bar, kept there as a failure told.
  void ShowCounts(std::vector<StatusCount> counts);
  // A list's failures: one as its own line, several counted with their packages after `what`.
  void ShowFailures(const FailureList& list, const char* what);
  // A list's failures counted with their packages after `what`, in the grid's order.
  StatusCount CountOf(const FailureList& list, const char* what);
  // A notice as the window shows it: a title, and below it plain lines, a file's path (the package above it, what
  // became of the file below it) or a list of items (below the folder they are in and a head: "3 packages:").
  struct Notice {
    std::string title{};
    std::string text{};  // plain lines; with textIsPath, the file's path
    bool textIsPath = false;
    std::string textHead{}, pathNote{}, headPath{};
    std::vector<TNoticePopUp::Item> items{};
    // What the count of the items the box could not hold counts ("packages with other reasons").
    std::string moreWhat{};
    // A failure's notice keeps its place at the screen's edge longer than a success's.
    bool keepsPlace = false;
  };
  // Opens a notice of `notice`, every field of the notice component set from it.
  void ShowNotice(Notice notice);
  void ShowFileNotice(const FileNews& news);
  // One notice for several packages' news of one title, each package with its reason; the stored downloads' in the
  // grid's order, with the folder they went to above them.
  void ShowListNotice(const std::vector<FileNews>& news);
  // The batch's failures: one as its own news, several counted with their packages; with `notice`, in a notice too.
  void TellFailures(bool notice);
  void EndDownloadBatch();
  // The check has ended: its failures stay counted in the status bar unless a newer failure is told there.
  void EndCheck();
  // `what` in the status bar ("Found 0 update file(s) that need checking."), and when no package is shown after a
  // search of the default folders, the folders searched after it: the user named none of them.
  void SayWithFoldersIfEmpty(const std::string& what);
  // The banner's role text and the tabs' texts: said unless the status bar keeps news.
  void SayUnlessNews(const std::string& text);
  // Shows a text already cleaned for display, its ampersands doubled.
  void ShowStatusText(const std::string& shownText);
};

// The main window of the running program (null before it is made and after it is gone).
extern TMainForm* MainForm;

// Take the application window's taskbar button away or give it back; each answers the previous extended
// style. Nothing in the program calls them, and the program file exports nothing on this system.
long StopAppWindowFromAppearingOnTaskbar();
long UnStopAppWindowFromAppearingOnTaskbar();
