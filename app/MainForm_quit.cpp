// The quit sequence, the deferred and the immediate close, and the messages other programs and the session
// send to the main window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/NotifyTrayIcon.h"
#include "components/OneInstance.h"
#include "engine/KxUpdateManager.h"
#include "platform/win/Messages.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

void TMainForm::ReleaseManager() {
  if (!manager_) return;
  if (OptionsForm) OptionsForm->Manager = nullptr;
  Manager = nullptr;
  manager_.reset();
}

void TMainForm::Quit(bool force) {
  if (Quitting) return;
  if (get_shouldclosetotray() && !force && !WindowsEnding) {
    if (!IsHiddenOrMinimized()) MinimizeToTray();
    return;
  }
  // A modal window (the options dialog, a message box) would keep its loop running after the main window
  // has gone, and the program would never end: its loop is ended first.
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form != this && form->FormState().Contains(fsModal)) form->SetModalResult(mrCancel);
  }
  StopTimersAndDroppers();
  BeginQuit();
  {
    // A second signal of the session's end waits for these (each save's wait for the folder's lock is bounded, and
    // so is a flush).
    const KxSavesUnderway saving;
    // Each file is still flushed before it takes its name; the configuration folder, where all of them are named, is
    // flushed once after the last rather than after each.
    const KxFolderFlushes together;
    // A failure is told once the saves are on the disk: a box that waits for the user must not hold them back.
    saveFailuresHeld_ = true;
    SaveSettings("");
    if (Manager && !Manager->GetDisabledListFile().empty() && !Manager->SaveDisabledList())
      ReportSaveFailure("Error saving the list of disabled packages '" + Manager->GetDisabledListFile() + "'.");
  }
  saveFailuresHeld_ = false;
  for (const std::string& failure : std::exchange(heldSaveFailures_, {})) ReportSaveFailure(failure);
  LoopTillCanQuit();
}

void TMainForm::BeginQuit() {
  // A start that comes from now on, or is handing its arguments over, would be lost with this copy: it waits for the
  // quit to end instead, and then starts on the settings saved.
  OneInstance->EndTakingStarts();
  Quitting = true;
  HideForQuit();
  AbortDownloads(false);
}

void TMainForm::HideForQuit() {
  // What is left to do (the saves wait for the disk, the quit for the transfers' ends) is no longer the user's
  // business: the windows go as the quit begins, not after, so that nothing stays on the screen that does not
  // answer. The dialogs and notices go first, then the window they belong to, then the tray's icon. A form whose
  // showing or hiding is under way (the quit begun from its own OnShow or OnHide) is left to it.
  std::vector<TCustomForm*> shown;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form != this && form->Visible()) shown.push_back(form);
  }
  shown.push_back(this);
  for (TCustomForm* form : shown)
    if (form->Visible() && !form->FormState().Contains(fsShowing)) form->Hide();
  NotifyTrayIcon->SetIconVisible(false);
}

bool TMainForm::LoopTillCanQuit() {
  AbortDownloads(false);
  // The wait is bounded: a transfer that never ends must not keep the program alive. Each round moves the
  // queue on itself, since the pump timer is off by now.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(QuitWaitLimitMs);
  while (Manager && Manager->GetActiveDownloadCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    Manager->ProcessDownloadQueue();
    Manager->UpdateDownloadStatus();
    if (Manager->GetActiveDownloadCount() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Application->ProcessMessages();
  }
  if (Manager) {
    if (const int left = Manager->GetActiveDownloadCount(); left > 0)
      std::fprintf(stderr, "trovix: quitting with %d transfer(s) that did not end in time\n", left);
    ReleaseManager();
  }
  // No transfer writes into this process's download folder any more: an empty one goes now, not at a later start.
  KX_RemoveOwnTempFolderIfEmpty();
  CloseAllowed = true;
  Close();
  return true;
}

void TMainForm::CloseImmediately() {
  StopTimersAndDroppers();
  OneInstance->EndTakingStarts();
  Quitting = true;
  CloseAllowed = true;
  Close();
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (Quitting) return;
  CanClose = false;
  if (get_shouldclosetotray())
    Quit(false);
  else
    TimerQuitter->SetEnabled(true);
}

void TMainForm::FormClose(TObject*, TCloseAction& Action) {
  if (!CloseAllowed) {
    Action = caNone;
    return;
  }
  if (Manager && Manager->GetActiveDownloadCount() > 0)
    Application->MessageBox("ATTN: Internal error -- still running downloads at time of quit!", "Trovix", MB_OK);
  Action = caFree;
}

void TMainForm::TimerQuitterTimer(TObject*) {
  TimerQuitter->SetEnabled(false);
  Quit(true);
}

namespace {

// Benchmarks only (bench/app_start.cpp): with TROVIX_BENCH_FIRST_PAINT=1 in the environment the program prints
// "first paint" once the first painting round that drew the main window has ended (its child windows, painted in
// the same round, included) and then quits as on WM_CLOSE 98/99. Nothing else reads the variable.
constexpr UINT WM_BENCH_PAINTED = WM_APP + 0x2b7;
bool benchPaintPending = [] {
  const char* value = std::getenv("TROVIX_BENCH_FIRST_PAINT");
  return value && value[0] == '1' && value[1] == '\0';
}();

}  // namespace

void TMainForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      TForm::Dispatch(Message);
      // Posted messages are taken only after the painting round, so the answer comes once every window is drawn.
      if (benchPaintPending) {
        benchPaintPending = false;
        PostMessage(Handle(), WM_BENCH_PAINTED, 0, 0);
      }
      return;
    case WM_BENCH_PAINTED:
      std::printf("first paint\n");
      std::fflush(stdout);
      Quit(true);
      return;
    case WM_CLOSE: Quit(Message.WParam == 98 && Message.LParam == 99); return;
    case WM_QUERYENDSESSION:
      WindowsEnding = true;
      Quit(true);
      Message.Result = 1;
      return;
    case WM_ENDSESSION: WindowsEnding = true; return;
    case WM_USER:
      if (Message.WParam == 98 && Message.LParam == 99) {
        Quit(true);
      } else if (Message.WParam == 98 && (Message.LParam == 98 || Message.LParam == 96)) {
        Rescan();
        CheckUpdatesNow(true);
      }
      return;
    default: TForm::Dispatch(Message);
  }
}
