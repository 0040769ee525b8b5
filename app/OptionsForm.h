#pragma once
// The options dialog: its controls are the program's options (the settings file stores each under the
// control's name) and its last page receives the engine's log lines. Every engine option is pushed into
// the manager as soon as it changes.

#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

class KxUpdateManager;
class TCustomIniFile;
class TMainForm;
class TBitBtnNew;
class TMyBrowseForFolder;
class TFileDropper;

// The edit of the extra update files and folders. Its lines wait here until it has a window, which the dialog's
// first show (or anyone who asks the edit itself) makes: every rescan reads them, and reading them from the edit
// made the edit's window, its document and its layout at every start.
class TUpdateFilesEdit : public TRichEdit {
 public:
  explicit TUpdateFilesEdit(TComponent* AOwner) : TRichEdit(AOwner) {}
  std::vector<std::string> Entries() const;
  void SetEntries(const std::vector<std::string>& entries);

 protected:
  void CreateWnd() override;

 private:
  std::vector<std::string> waiting_;
};

class TOptionsForm : public TForm {
 public:
  explicit TOptionsForm(TComponent* AOwner);
  ~TOptionsForm() override;

  KxUpdateManager* Manager = nullptr;
  // The window whose flags the dialog reads (SettingsLoaded, Quitting, UpdateFilesEdited).
  TMainForm* MainWindow = nullptr;

  // Holds the pages, and scrolls them in a dialog smaller than they were laid out for.
  TScrollBox* ScrollBoxPages = nullptr;
  TPageControl* PageControlOptions = nullptr;
  TButton* ButtonOK = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TMyBrowseForFolder* BrowseForFolder = nullptr;
  TFileDropper* FileDropperOptions = nullptr;
  TImageList* ImageListShellSmall = nullptr;
  TImageList* ImageListShellLarge = nullptr;

  TTabSheet* PageSheetProgramOptions = nullptr;
  TCheckBox* CheckBoxCheckOnStartup = nullptr;
  TCheckBox* CheckBoxStartMinimized = nullptr;
  TCheckBox* CheckBoxPopupOnChanges = nullptr;
  TCheckBox* CheckBoxPopUpAlert = nullptr;
  TCheckBox* CheckBoxCloseToTray = nullptr;
  TCheckBox* CheckBoxDebugStress = nullptr;
  TCheckBox* CheckBoxUseProxy = nullptr;
  TEdit* EditProxyUrlAndPort = nullptr;
  TEdit* EditProxyUsername = nullptr;
  TEdit* EditProxyPassword = nullptr;
  TEdit* EditCustomApp_Browser = nullptr;
  TEdit* EditCustomApp_Downloader = nullptr;
  TBitBtnNew* ButtonBrowseCustomBrowser = nullptr;
  TBitBtnNew* ButtonBrowseCustomDownloader = nullptr;

  TTabSheet* TabSheetDownloadOptions = nullptr;
  TRadioGroup* RadioGroupHowToHandleUpgrades = nullptr;
  TEdit* EditAuxDownloadLocation = nullptr;
  TBitBtnNew* SpeedButtonAuxDownloadLocation = nullptr;
  // Says, in red below the edit, what is wrong with the folder typed there (it does not exist, it is no folder, it
  // may not be written); hidden while nothing is. The option keeps what was typed all the same.
  TLabel* LabelAuxDownloadLocationProblem = nullptr;
  TCheckBox* CheckBoxAddDownloadFileDate = nullptr;
  TCheckBox* CheckBoxAddDownloadFileVersion = nullptr;
  TCheckBox* CheckBoxDownloadAllUpdateFilesToAuxDir = nullptr;

  TTabSheet* PageSheetKnownUpdateFiles = nullptr;
  TUpdateFilesEdit* RichEditUpdaterFiles = nullptr;

  TTabSheet* PageSheetHistoryLog = nullptr;
  TRichEditLog* RichEditHistoryLog = nullptr;
  // The network log keeps this many lines, the newest: a tray program that checks for weeks stays bounded.
  static constexpr int NetworkLogLines = 20000;

  void ApplyOptions();
  void ShowOptionsDialog();

  // Each engine option's own handler: every one pushes all options.
  void RadioGroupHowToHandleUpgradesClick(TObject* Sender);
  void EditCustomApp_BrowserChange(TObject* Sender);
  void EditCustomApp_DownloaderChange(TObject* Sender);
  void CheckBoxUseProxyClick(TObject* Sender);
  void EditProxyUrlAndPortChange(TObject* Sender);
  void EditProxyUsernameChange(TObject* Sender);
  void EditProxyPasswordChange(TObject* Sender);
  void CheckBoxCheckOnStartupClick(TObject* Sender);
  void CheckBoxStartMinimizedClick(TObject* Sender);
  void CheckBoxPopupOnChangesClick(TObject* Sender);
  void EditAuxDownloadLocationChange(TObject* Sender);
  void CheckBoxAddDownloadFileDateClick(TObject* Sender);
  void CheckBoxAddDownloadFileVersionClick(TObject* Sender);
  void CheckBoxDownloadAllUpdateFilesToAuxDirClick(TObject* Sender);

  void ButtonBrowseCustomBrowserClick(TObject* Sender);
  void ButtonBrowseCustomDownloaderClick(TObject* Sender);
  void SpeedButtonAuxDownloadLocationClick(TObject* Sender);
  void FileDropperOptionsDrop(TObject* Sender, String Filename);
  void RichEditUpdaterFilesChange(TObject* Sender);
  void CheckBoxCloseToTrayClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // The page control takes dropped files from the dialog's first show on: hooking it makes the dialog's windows,
  // which a start that never opens the dialog need not make.
  void FormShow(TObject* Sender);

  // ---- Settings (OptionsForm_settings.cpp) ----
  // The dialog's part of the settings file, called by the main window's load and save at their place in the
  // file: first the install choice and the stored options, the proxy password among them (`passwordKey` names
  // it in the desktop's secret store, where it lives when there is one, else in the owner-only file) ...
  void ReadSettings(TCustomIniFile* ini, const std::string& passwordKey);
  void WriteSettings(TCustomIniFile* ini, const std::string& passwordKey);
  // ... and, after the main window's own keys, the download folder options.
  void ReadDownloadSettings(TCustomIniFile* ini);
  void WriteDownloadSettings(TCustomIniFile* ini);
  // The last save left the password to the store, so no copy of the file may keep it in plain text.
  bool ProxyPasswordInStore() const { return proxyPasswordInStore_; }
  // The extra update files and folders, one a line; "-" before a folder excludes it.
  std::vector<std::string> UpdateFileLines() const;
  void SetUpdateFileLines(const std::vector<std::string>& lines);

 private:
  void ReadProxyPassword(TCustomIniFile* ini, const std::string& key);
  void WriteProxyPassword(TCustomIniFile* ini, const std::string& key);
  void BuildPages();
  // Links every control to its handler; the drop site is hooked at the first show.
  void LinkHandlers();
  // Shows what is wrong with the download folder typed in, or hides the note.
  void CheckDownloadFolder();
  // Lets the user pick a program file for `edit`.
  void BrowseForProgram(TEdit* edit, const char* title);

  // The store could not be asked for the password at load: until the user types another one, the store keeps
  // what it has and the file gets none.
  bool proxyPasswordUnknown_ = false;
  std::string proxyPasswordAtLoad_;
  bool proxyPasswordInStore_ = false;
  bool dropSiteHooked_ = false;
};

extern TOptionsForm* OptionsForm;
