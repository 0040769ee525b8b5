// The main window's commands, its three engine timers and the tray operations.
#include <algorithm>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/FileDropper.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "controls/Gscollection.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellApi.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

void TMainForm::CheckUpdatesNow(bool onlyVisibleEnabled) {
  if (Quitting || !Manager) return;
  SetStatusText("Checking for updates..");
  const int before = Manager->GetEntryCount();
  if (before > CheckSliceEntries) {
    // Hundreds of packages or more: a slice now, the rest on the next timer steps.
    CheckPassNext = 0;
    CheckPassOnlyVisibleEnabled = onlyVisibleEnabled;
    CheckPassMarked = false;
    ContinueCheckPass();
  } else {
    CheckPassNext = -1;
    Manager->CheckAll(false);
    // Entries whose file no longer loads are gone and the later ones moved up: the grid's row-to-entry
    // indexes are stale, so it is rebuilt now, before any command can use them.
    if (Manager->GetEntryCount() != before) RebuildGrid();
    Manager->RequestAllVersions(onlyVisibleEnabled);
  }
  CheckStarted = true;
  ButtonCheckNow->SetCaption("&Check for Updates");
}

void TMainForm::ContinueCheckPass() {
  if (CheckPassNext < 0 || !Manager) return;
  const int count = Manager->GetEntryCount();
  const int end = std::min(count, CheckPassNext + CheckSliceEntries);
  // Each entry as the whole check treats it: an idle one re-reads its description, and is asked for its
  // version unless that failed; one that no longer loads stays in the list (and the grid's indexes stay
  // right) until the pass has been through every entry.
  for (int i = CheckPassNext; i < end; ++i) {
    KxUpdateEntry* entry = Manager->GetEntry(i);
    if (!entry->IsIdle()) continue;
    if (!entry->Check()) {
      entry->SetMarkedForDeletion(true);
      CheckPassMarked = true;
    } else if ((!CheckPassOnlyVisibleEnabled || entry->IsVisibleAndEnabled()) && entry->IsIdle()) {
      entry->RequestVersion();
    }
  }
  CheckPassNext = end < count ? end : -1;
  if (CheckPassNext < 0 && CheckPassMarked) {
    Manager->DeleteMarkedEntries();
    RebuildGrid();
  }
}

void TMainForm::InstallAll(bool onlyVisibleEnabled) {
  if (Manager) Manager->UpdateAll(onlyVisibleEnabled, kSourceNormal);
}

void TMainForm::AbortDownloads(bool onlyVisible) {
  if (Manager) Manager->AbortAll(onlyVisible);
}

void TMainForm::StartTimers() {
  TimerStress->SetEnabled(false);
  TimerUpdateProgress->SetEnabled(false);
  TimerCurlProcess->SetEnabled(false);
  TimerStress->SetEnabled(true);
  TimerUpdateProgress->SetEnabled(true);
  TimerCurlProcess->SetEnabled(true);
  TimerQuitter->SetEnabled(false);
}

void TMainForm::StopTimers() {
  for (TTimer* timer : {TimerStress, TimerUpdateProgress, TimerCurlProcess, TimerQuitter}) timer->SetEnabled(false);
}

void TMainForm::StopTimersAndDroppers() {
  StopTimers();
  FileDropperMain->Uninitialize();
  if (OptionsForm) OptionsForm->FileDropperOptions->Uninitialize();
}

bool TMainForm::IsHiddenOrMinimized() const { return !Visible() || WindowState() == wsMinimized; }

void TMainForm::MinimizeToTray() {
  // Without a notification area no one could bring a hidden window back: it is only minimised then.
  NotifyTrayIcon->MinimizeToTray = IsNotificationAreaAvailable();
  Application->Minimize();
  if (!IsNotificationAreaAvailable()) SetWindowState(wsMinimized);
  ApplyCloseToTray();
  ResetTrayIcon();
}

void TMainForm::RestoreFromTray() {
  NotifyTrayIcon->ShowMainForm();
  ResetTrayIcon();
}

void TMainForm::ResetTrayIcon() {
  NotifyTrayIcon->SetIconIndex(0);
  NotifyTrayIcon->SetCycleIcons(false);
}

void TMainForm::ApplyCloseToTray() { NotifyTrayIcon->MinimizeToTray = get_shouldclosetotray(); }

void TMainForm::OpenHelp() {
  ShellExecuteA(Handle(), "open", (DataFolder + "Trovix.html").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TMainForm::ShouldPopupOnChanges() const {
  return CmdShowNew || (OptionsForm && OptionsForm->CheckBoxPopupOnChanges->Checked());
}

void TMainForm::ShowNewUpdatesNotice() {
  if (Manager) ShowNewUpdatePopup("New Updates Available:", Manager->GetUpdatesAvailableText());
}

// ---- Handlers ----------------------------------------------------------------------------------------------------
void TMainForm::ButtonCheckNowClick(TObject*) { CheckUpdatesNow(true); }

void TMainForm::ButtonInstallAllClick(TObject*) {
  if (!Quitting) InstallAll(true);
}

void TMainForm::ButtonInterruptClick(TObject*) {
  if (!Quitting) AbortDownloads(true);
}

void TMainForm::ItemRescanCheckFilesClick(TObject*) {
  if (!Quitting) Rescan();
}

void TMainForm::ItemExitClick(TObject*) { Quit(true); }

void TMainForm::ItemPreferencesClick(TObject*) {
  if (OptionsForm) OptionsForm->ShowOptionsDialog();
}

void TMainForm::ItemContentsClick(TObject*) { OpenHelp(); }

void TMainForm::VisitForumItemClick(TObject*) {
  KX_LaunchFileByAction(TrovixForumAddress, "url", Manager ? Manager->GetCustomBrowser() : std::string(), "");
}

void TMainForm::ItemAboutClick(TObject*) {
  if (Quitting) return;
  Application->MessageBox(std::string("Trovix\nKeeps the programs on this computer up to date.\n") + TrovixWebAddress,
                          "About Trovix", MB_OK | MB_ICONINFORMATION);
}

void TMainForm::NotifyTrayIconClick(TObject*) {
  if (!Quitting) RestoreFromTray();
}

void TMainForm::ShowTrovixItemClick(TObject*) { RestoreFromTray(); }

void TMainForm::CheckforUpdatesNowItemClick(TObject*) {
  // Asked from the tray, the user wants to hear about every update found, also about those known before: with
  // the fingerprint emptied, the check that settles counts as a change.
  if (Manager) Manager->SetLastAvailableUpdatesHash("");
  CheckUpdatesNow(true);
}

// The window never gives the runner a program, so these are not raised; a process that ended may have
// installed something, which a check would show.
void TMainForm::ProcAppRunnerProcessExits(TObject*) { CheckUpdatesNow(true); }
void TMainForm::ProcAppRunnerProcessBegins(TObject*) {}
void TMainForm::ProcAppRunnerError(TObject*) {}

void TMainForm::FileDropperMainDrop(TObject*, String Filename) {
  if (Quitting || !(KX_FileExists(Filename) || KX_FolderExists(Filename))) return;
  SetExplicitFile(Filename);
  SetupTabs();
  Rescan();
  if (ShouldCheckOnStart()) CheckUpdatesNow(true);
}

// ---- Timers ------------------------------------------------------------------------------------------------------
void TMainForm::TimerUpdateProgressTimer(TObject*) {
  if (!SettingsLoaded || Quitting || !Manager) return;
  if (GridRebuildRequested) RebuildGrid();
  Manager->UpdateDownloadStatus();
  Manager->FinishStartedInstalls();
  ContinueCheckPass();
  RefreshChangedRows();
  if (Manager->GetEntryCount() != GridEntryCount) RebuildGrid();
  // Entries the check has not reached yet are still to be asked.
  if (CheckPassNext >= 0 || Manager->GetVersionsPending()) return;
  const bool changed = Manager->DidAvailableUpdatesChange();
  const bool pending = Manager->GetUpdatesPending();
  if (!(pending && changed) && CmdNothingExit && CheckStarted) {
    CmdNothingExit = false;
    Quit(true);
    return;
  }
  if (Manager->GetUpdateFoundFlag()) {
    CmdNothingExit = false;
    CheckStarted = false;
    Manager->SetUpdateFoundFlag(false);
    NotifyTrayIcon->SetIconIndex(1);
    if (IsHiddenOrMinimized()) NotifyTrayIcon->SetCycleIcons(true);
    if (ShouldPopupOnChanges() && changed && IsHiddenOrMinimized()) {
      if (OptionsForm && OptionsForm->CheckBoxPopUpAlert->Checked())
        ShowNewUpdatesNotice();
      else
        RestoreFromTray();
    }
  }
}

void TMainForm::TimerCurlProcessTimer(TObject*) {
  if (!SettingsLoaded || Quitting || !Manager) return;
  // The pump's step takes a slice of a check under way as well: slices stay short, and the check is not held to
  // the pace of the slower timer.
  ContinueCheckPass();
  Manager->ProcessDownloadQueue();
}

void TMainForm::TimerStressTimer(TObject*) {
  if (!SettingsLoaded || Quitting) return;
  if (OptionsForm && OptionsForm->CheckBoxDebugStress->Checked()) CheckUpdatesNow(true);
  TimerStress->SetEnabled(false);
}
