// The options dialog's behaviour: every engine option pushed as it changes, the program and folder pickers,
// dropped files and folders, the extra list's rescan when the dialog closes, and "Close to tray".
#include <unistd.h>

#include <string>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/ButtonsNew.h"
#include "components/FileDropper.h"
#include "components/MyBrowseForFolder.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

void TOptionsForm::LinkHandlers() {
  using F = TOptionsForm;
  RadioGroupHowToHandleUpgrades->OnClick = TNotifyEvent(this, &F::RadioGroupHowToHandleUpgradesClick);
  EditCustomApp_Browser->OnChange = TNotifyEvent(this, &F::EditCustomApp_BrowserChange);
  EditCustomApp_Downloader->OnChange = TNotifyEvent(this, &F::EditCustomApp_DownloaderChange);
  CheckBoxUseProxy->OnClick = TNotifyEvent(this, &F::CheckBoxUseProxyClick);
  EditProxyUrlAndPort->OnChange = TNotifyEvent(this, &F::EditProxyUrlAndPortChange);
  EditProxyUsername->OnChange = TNotifyEvent(this, &F::EditProxyUsernameChange);
  EditProxyPassword->OnChange = TNotifyEvent(this, &F::EditProxyPasswordChange);
  CheckBoxCheckOnStartup->OnClick = TNotifyEvent(this, &F::CheckBoxCheckOnStartupClick);
  CheckBoxStartMinimized->OnClick = TNotifyEvent(this, &F::CheckBoxStartMinimizedClick);
  CheckBoxPopupOnChanges->OnClick = TNotifyEvent(this, &F::CheckBoxPopupOnChangesClick);
  CheckBoxPopUpAlert->OnClick = TNotifyEvent(this, &F::CheckBoxPopupOnChangesClick);
  EditAuxDownloadLocation->OnChange = TNotifyEvent(this, &F::EditAuxDownloadLocationChange);
  CheckBoxAddDownloadFileDate->OnClick = TNotifyEvent(this, &F::CheckBoxAddDownloadFileDateClick);
  CheckBoxAddDownloadFileVersion->OnClick = TNotifyEvent(this, &F::CheckBoxAddDownloadFileVersionClick);
  CheckBoxDownloadAllUpdateFilesToAuxDir->OnClick = TNotifyEvent(this, &F::CheckBoxDownloadAllUpdateFilesToAuxDirClick);
  ButtonBrowseCustomBrowser->OnClick = TNotifyEvent(this, &F::ButtonBrowseCustomBrowserClick);
  ButtonBrowseCustomDownloader->OnClick = TNotifyEvent(this, &F::ButtonBrowseCustomDownloaderClick);
  SpeedButtonAuxDownloadLocation->OnClick = TNotifyEvent(this, &F::SpeedButtonAuxDownloadLocationClick);
  RichEditUpdaterFiles->OnChange = TNotifyEvent(this, &F::RichEditUpdaterFilesChange);
  CheckBoxCloseToTray->OnClick = TNotifyEvent(this, &F::CheckBoxCloseToTrayClick);
  FileDropperOptions->AllowDir = true;
  FileDropperOptions->RecurseAllSubFolders = FileDropperOptions->RecurseOneSubFolder = false;
  FileDropperOptions->OnDrop = TOnDrop(this, &F::FileDropperOptionsDrop);
}

// ---- Engine options ----------------------------------------------------------------------------------------------
void TOptionsForm::RadioGroupHowToHandleUpgradesClick(TObject*) { ApplyOptions(); }
void TOptionsForm::EditCustomApp_BrowserChange(TObject*) { ApplyOptions(); }
void TOptionsForm::EditCustomApp_DownloaderChange(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxUseProxyClick(TObject*) { ApplyOptions(); }
void TOptionsForm::EditProxyUrlAndPortChange(TObject*) { ApplyOptions(); }
void TOptionsForm::EditProxyUsernameChange(TObject*) { ApplyOptions(); }
void TOptionsForm::EditProxyPasswordChange(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxCheckOnStartupClick(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxStartMinimizedClick(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxPopupOnChangesClick(TObject*) { ApplyOptions(); }
void TOptionsForm::EditAuxDownloadLocationChange(TObject*) {
  ApplyOptions();
  CheckDownloadFolder();
}
void TOptionsForm::CheckBoxAddDownloadFileDateClick(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxAddDownloadFileVersionClick(TObject*) { ApplyOptions(); }
void TOptionsForm::CheckBoxDownloadAllUpdateFilesToAuxDirClick(TObject*) { ApplyOptions(); }

namespace {

// What is wrong with `folder` as the folder that keeps updates, in a few words; empty when nothing is. Asked of the
// system as it stands, without writing anything there.
std::string DownloadFolderProblem(const std::string& folder) {
  // Empty, the desktop's own download folder keeps them.
  if (folder.empty()) return "";
  if (KX_FileExists(folder)) return "This is not a folder: updates cannot be kept there.";
  if (!KX_FolderExists(folder)) return "This folder does not exist: updates cannot be kept there.";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "You may not write in this folder: updates cannot be kept there.";
  return "";
}

}  // namespace

// Said here, as it is typed, rather than at the first update kept there.
void TOptionsForm::CheckDownloadFolder() {
  const std::string problem = DownloadFolderProblem(EditAuxDownloadLocation->Text());
  LabelAuxDownloadLocationProblem->SetCaption(problem);
  LabelAuxDownloadLocationProblem->SetVisible(!problem.empty());
}

// ---- Pickers -----------------------------------------------------------------------------------------------------
void TOptionsForm::BrowseForProgram(TEdit* edit, const char* title) {
  OpenDialog->SetTitle(title);
  OpenDialog->SetFilter("All Files (*)|*");
  OpenDialog->SetDefaultExt("");
  // It starts where the edit's program lies, else at home rather than wherever the program was started from.
  const std::string folder = ExtractFilePath(edit->Text());
  OpenDialog->SetInitialDir(!folder.empty() && KX_FolderExists(folder) ? folder
                                                                       : KX_GetSpecialFolderPath(CSIDL_PROFILE, ""));
  if (!OpenDialog->Execute()) return;
  edit->SetText(OpenDialog->FileName());
  ApplyOptions();
}

void TOptionsForm::ButtonBrowseCustomBrowserClick(TObject*) {
  BrowseForProgram(EditCustomApp_Browser, "Choose for your custom browser..");
}

void TOptionsForm::ButtonBrowseCustomDownloaderClick(TObject*) {
  BrowseForProgram(EditCustomApp_Downloader, "Choose your custom downloader (url will be passed on commandline)..");
}

void TOptionsForm::SpeedButtonAuxDownloadLocationClick(TObject*) {
  BrowseForFolder->Title = "Select the directory to store downloads in..";
  // An empty edit starts at home rather than at a bare, folded root.
  BrowseForFolder->Path = EditAuxDownloadLocation->Text();
  if (BrowseForFolder->Path.empty()) BrowseForFolder->Path = KX_GetSpecialFolderPath(CSIDL_PROFILE, "");
  // The edit's change handler pushes the new folder.
  if (BrowseForFolder->Execute()) EditAuxDownloadLocation->SetText(BrowseForFolder->Path);
}

// ---- The extra list ----------------------------------------------------------------------------------------------
void TOptionsForm::FileDropperOptionsDrop(TObject*, String Filename) {
  std::string name = Filename;
  if (KX_FolderExists(name) && (name.empty() || name.back() != '/')) name += '/';
  // A dropped file, such as an update-description file, adds the folder it lies in.
  if (KX_FileExists(name)) name = name.substr(0, name.rfind('/') + 1);
  RichEditUpdaterFiles->Lines()->Add(name);
  PageControlOptions->SetActivePage(PageSheetKnownUpdateFiles);
}

void TOptionsForm::RichEditUpdaterFilesChange(TObject*) {
  if (MainWindow && MainWindow->SettingsLoaded) MainWindow->UpdateFilesEdited = true;
}

// The new lines take effect when the dialog closes, not while the user types.
void TOptionsForm::FormClose(TObject*, TCloseAction&) {
  if (!MainWindow || !Visible() || !MainWindow->UpdateFilesEdited) return;
  MainWindow->UpdateFilesEdited = false;
  MainWindow->Rescan();
}

// ---- Tray and showing --------------------------------------------------------------------------------------------
void TOptionsForm::CheckBoxCloseToTrayClick(TObject*) {
  if (!MainWindow || MainWindow->Quitting || !MainWindow->SettingsLoaded) return;
  MainWindow->ApplyCloseToTray();
}

void TOptionsForm::ShowOptionsDialog() { ShowModal(); }

void TOptionsForm::FormShow(TObject*) {
  // A folder from the settings, or one that went since it was typed.
  CheckDownloadFolder();
  // Once: the quit lets go of the drop site for good.
  if (dropSiteHooked_) return;
  dropSiteHooked_ = true;
  FileDropperOptions->Reinitialize();
}
