// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include <algorithm>

#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"

namespace {

// The log's colour by level: 0 ordinary (black), 1 trouble (red).
constexpr TColor LogColors[2] = {TColor(0x000000), TColor(0x0000FF)};

}  // namespace

void TMainForm::SetStatusText(const std::string& text) {
  statusFile_.reset();
  statusTellsDownload_ = false;
  ShowStatusText(DisplayText(text));
}

void TMainForm::ShowStatusText(const std::string& shownText) {
  // The status bar reads "&" as a mnemonic mark; doubled, it shows as typed.
  std::string shown;
  shown.reserve(shownText.size());
  for (char c : shownText) {
    shown += c;
    if (c == '&') shown += '&';
  }
  StatusBar->SetSimpleText(shown);
}

void TMainForm::TellFile(const FileNews& news) {
  statusFile_ = MakeFileStatusLine(news);
  // Where a finished download went, or why it failed, is news the log alone would keep otherwise.
  statusTellsDownload_ = true;
  FitStatusFile();
  if (!news.notice) return;
  NoticePopUpNewUpdate->Title = DisplayText(news.title);
  // A path is one line, however its name is spelt; the notice breaks it where it fits its box.
  NoticePopUpNewUpdate->TextIsPath = !news.path.empty();
  NoticePopUpNewUpdate->Text = DisplayText(news.path.empty() ? news.package : news.path);
  NoticePopUpNewUpdate->PathNote = DisplayText(news.why);
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::FitStatusFile() {
  if (!statusFile_) return;
  // The name whole and folders left out of the middle, as the notice beside it shows the path, in the room the
  // title and the reason leave on the bar (its text is drawn 2 pixels in from each end).
  const std::string lead = DisplayText(statusFile_->lead), tail = DisplayText(statusFile_->tail);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  const int room = StatusBar->ClientWidth() - 4 - measure.Canvas()->TextWidth(lead) - measure.Canvas()->TextWidth(tail);
  ShowStatusText(lead + FitPathText(measure.Canvas(), DisplayText(statusFile_->path), std::max(1, room)) + tail);
}

void TMainForm::StatusBarResize(TObject*) { FitStatusFile(); }

void TMainForm::ShowHint(TObject*) { SetStatusText(Application->Hint()); }

void TMainForm::AddNetworkLogLine(const std::string& text, int level) {
  if (Quitting || !OptionsForm) return;
  OptionsForm->RichEditHistoryLog->AppendLine(DisplayText(text), LogColors[level == 1 ? 1 : 0]);
}

void TMainForm::ShowNewUpdatePopup(const std::string& title, const std::string& text) {
  NoticePopUpNewUpdate->Title = DisplayText(title);
  NoticePopUpNewUpdate->TextIsPath = false;
  NoticePopUpNewUpdate->PathNote.clear();
  NoticePopUpNewUpdate->Text = DisplayLines(text);
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::NoticePopUpNewUpdateClick(TObject*) {
  if (IsHiddenOrMinimized()) RestoreFromTray();
}

void TMainForm::NotifyTrayIconDblClick(TObject*) { RestoreFromTray(); }

void TMainForm::FormHide(TObject*) {
  if (!Quitting) ResetTrayIcon();
}
