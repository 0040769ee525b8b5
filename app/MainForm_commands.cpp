// The main window's commands, its three engine timers and the tray operations.
#include <cerrno>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/FileDropper.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "controls/Gscollection.h"
#include "engine/Globalbridge.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/win/Metrics.h"
#include "platform/win/ShellApi.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

void TMainForm::CheckUpdatesNow(bool onlyVisibleEnabled) {
  if (Quitting || !Manager) return;
  CarryStoppedDownloads();
  SetStatusText(kCheckingStatus);
  checkShownOnly_ = onlyVisibleEnabled;
  // Its failures are counted together, without those of the check before.
  checkOpen_ = true;
  checkFailures_ = FailureList{};
  Manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = onlyVisibleEnabled});
  // A check begun during a rescan waits for its end; the rescan's steps go on at the pump's beats.
  if (Manager->GetPassKind() == KxPassKind::Check) ContinuePasses();
  CheckStarted = true;
  ButtonCheckNow->SetCaption("&Check for Updates");
}

void TMainForm::ContinuePasses() {
  if (!Manager) return;
  const KxPassStepResult step = Manager->ContinuePass();
  switch (step) {
    case KxPassStepResult::NoPass: break;
    case KxPassStepResult::RescanEnded: EndRescan(); break;
    case KxPassStepResult::Rescanning:
    case KxPassStepResult::CheckWaiting: {
      // The banner keeps its mode and its animation while the rescan reads: only its texts, which say how far
      // the reading is, change from step to step.
      UpdateBannerTexts();
      const int read = Manager->GetReadEntryCount(), found = Manager->GetEntryCount();
      if (read < found)
        SetStatusText("Please wait: Reading trovu files (" + std::to_string(read) + " of " + std::to_string(found) +
                      ")..");
      break;
    }
    case KxPassStepResult::Checking:
    case KxPassStepResult::CheckEnded:
      // The check removed packages whose description no longer loads, and the later ones moved up: the rows'
      // indexes are stale, so the grid is filled again now, before any command can use them.
      if (Manager->TakeEntriesRemoved()) RebuildGrid();
      // A check that found nothing to ask starts no work: no banner's change of mode would speak after it.
      if (step == KxPassStepResult::CheckEnded) {
        if (Manager->GetEntryCount() == 0)
          SayWithFoldersIfEmpty("Nothing to check: no packages were found.");
        else if (checkShownOnly_ && Manager->GetEntryCounts().shown == 0)
          SetStatusText("Nothing to check: no package is both shown and ticked.");
      }
      break;
  }
  ContinueRowFill();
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

void TMainForm::WorkBegan() {
  // Once the quit has begun the timers stay off; TTimer::SetEnabled keeps a running timer's beat.
  if (Quitting || !Manager) return;
  TimerCurlProcess->SetEnabled(true);
  TimerUpdateProgress->SetEnabled(true);
}

bool TMainForm::WorkUnderWay() const {
  return Manager && (Manager->HasWorkUnderWay() || GridRebuildRequested || RowFillNext >= 0);
}

void TMainForm::RequestGridRebuild() {
  GridRebuildRequested = true;
  WorkBegan();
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
  const std::string help = DataFolder + "Trovix.html";
  OpenOnDesktop(help, "Could not open the help file " + help, "The help page was not found (" + help + ").",
                "web pages");
}

bool TMainForm::OpenOnDesktop(const std::string& target, const std::string& failure, const std::string& missing,
                              const std::string& opens) {
  // The opener is not waited for, and what it makes of a target that is not there goes unseen: that is told here.
  if (!KX_FileExists(target) && !KX_FolderExists(target)) {
    LogFailure(failure + ": " + KX_StartFailureText(target, ENOENT) + ".");
    SetStatusText(missing);
    return false;
  }
  KxStartFailure why;
  if (KX_LaunchFileByAction(target, "url", "", "", &why)) return true;
  LogOpenerFailure(failure, why, opens);
  return false;
}

bool TMainForm::ShouldPopupOnChanges() const {
  return CmdShowNew || (OptionsForm && OptionsForm->CheckBoxPopupOnChanges->Checked());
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
  KxStartFailure why;
  if (!KX_LaunchFileByAction(TrovixForumAddress, "url", Manager ? Manager->GetCustomBrowser() : std::string(), "",
                             &why))
    LogOpenerFailure(std::string("Could not start the browser for ") + TrovixForumAddress, why, "web pages");
}

void TMainForm::ItemAboutClick(TObject*) {
  if (Quitting) return;
  // The libraries as they run, not as they were when the program was built: what a report of a fault needs.
  Application->MessageBox(std::string("Trovix ") + TROVIX_VERSION + "\n" + ToolkitVersion() + ", libcurl " +
                              KxUpdateManager::GetLibcurlVersion() +
                              "\n\nKeeps the programs on this computer up to date.\n" + TrovixWebAddress,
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
  ProgressTick();
  // What this tick has settled needs no further beat; the next work wakes the timers again.
  if (!Quitting && !WorkUnderWay()) {
    TimerCurlProcess->SetEnabled(false);
    TimerUpdateProgress->SetEnabled(false);
  }
}

void TMainForm::ProgressTick() {
  if (GridRebuildRequested) RebuildGrid();
  Manager->UpdateDownloadStatus();
  Manager->FinishStartedInstalls();
  RefreshChangedRows();
  // Entries the engine removed take the rows' places in the list with them. A rescan fills the grid when it ends.
  const KxPassKind pass = Manager->GetPassKind();
  if (pass != KxPassKind::Rescan && Manager->TakeEntriesRemoved()) RebuildGrid();
  // Entries a check has not reached yet are still to be asked; a rescan comes before its check.
  if (pass != KxPassKind::None || Manager->GetVersionsPending()) return;
  // The banner speaks when its role changes, and a check often ends in the role it began in (updates waiting before
  // and after, the same packages up to date): its end says the role's text all the same, as any check's end does,
  // rather than leave "Checking for updates.." there for good. A text said since (a download's news) stays.
  if (status_.Shown().kind == StatusContent::Kind::Text && status_.Shown().text == kCheckingStatus) SayBannerStatus();
  EndCheck();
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
  // The pump's beat is the shortest: a pass under way takes a step at each, and keeps pace however late the
  // beats come, as each step works for its time rather than on a number of entries.
  ContinuePasses();
  Manager->ProcessDownloadQueue();
}

void TMainForm::TimerStressTimer(TObject*) {
  if (!SettingsLoaded || Quitting) return;
  if (OptionsForm && OptionsForm->CheckBoxDebugStress->Checked()) CheckUpdatesNow(true);
  TimerStress->SetEnabled(false);
}
