// The entry menu's actions on the selected package: check its version, visit its site, install it from the web
// or from its own package file, stop its transfer, open its folder, and download its update file into a file
// the user picks.
#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "engine/KxUpdateEntry.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

void TMainForm::ItemRecheckVersionNowClick(TObject*) {
  if (Quitting) return;
  if (KxUpdateEntry* entry = GetSelectedEntry()) entry->RecheckVersion();
}

void TMainForm::ItemVisitWebsiteClick(TObject*) {
  if (Quitting) return;
  if (KxUpdateEntry* entry = GetSelectedEntry()) entry->VisitWebPage();
}

void TMainForm::ItemInstallPackagefromLocalFileClick(TObject*) {
  if (Quitting) return;
  if (KxUpdateEntry* entry = GetSelectedEntry()) entry->UpdateNow(kSourceLocalPackage);
}

void TMainForm::ItemForceUpdateNowClick(TObject*) {
  if (Quitting) return;
  if (KxUpdateEntry* entry = GetSelectedEntry()) entry->UpdateNow(kSourceWeb);
}

void TMainForm::ForceTerminationofOnlineActivityNowItemClick(TObject*) {
  if (Quitting) return;
  KxUpdateEntry* entry = GetSelectedEntry();
  if (entry && !entry->IsIdle()) entry->Abort();
}

void TMainForm::ExplorehereItemClick(TObject*) {
  if (Quitting) return;
  KxUpdateEntry* entry = GetSelectedEntry();
  if (!entry) return;
  const std::string folder = entry->GetFileDirectory();
  if (OpenOnDesktop(folder, "Could not open the folder " + folder, "The folder was not found (" + folder + ").",
                    "folders"))
    SetStatusText("Opening exploring at " + folder + ".");
}

std::string TMainForm::StoreDialogFolder() const {
  const std::string chosen = OptionsForm ? OptionsForm->EditAuxDownloadLocation->Text() : std::string();
  // A Default Download Directory that is there, even one that may not be written (the options page says so, and so
  // does a store into it); one that is gone (an unplugged disk, a removed folder) would open the dialog in the
  // program's own folder, the current one, so it opens where it would without one.
  if (!chosen.empty() && KX_FolderExists(chosen)) return chosen;
  // Where an update that no action takes is kept; made as the keeping makes it, or the dialog would open in the
  // program's own folder.
  const std::string downloads = KX_GetUserDownloadFolder();
  if (!downloads.empty()) KX_CreateFolderTree(downloads);
  return downloads;
}

void TMainForm::ItemDownloadAndStoreClick(TObject*) {
  if (Quitting) return;
  KxUpdateEntry* entry = GetSelectedEntry();
  if (!entry) return;
  const bool addVersion = OptionsForm && OptionsForm->CheckBoxAddDownloadFileVersion->Checked();
  const bool addDate = OptionsForm && OptionsForm->CheckBoxAddDownloadFileDate->Checked();
  SaveDialog->SetTitle("Download update file for " + DisplayText(entry->GetLocalLabel()));
  SaveDialog->SetInitialDir(StoreDialogFolder());
  SaveDialog->SetFileName(entry->MakeDownloadFileName(addVersion, addDate, true));
  if (!SaveDialog->Execute()) return;
  const std::string chosen = SaveDialog->FileName();
  // The dialog asked before it took a name that holds a file: what is there as it answers is what the user agreed to
  // replace, and nothing else there will be (none: nothing was there, and nothing will be replaced).
  entry->DownloadAndStore("", chosen, false, KxStampOfName(chosen));
}
