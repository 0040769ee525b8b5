// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include <algorithm>

#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "engine/KxUpdateManager.h"

namespace {

// The log's colour by level: 0 ordinary (black), 1 trouble (red).
constexpr TColor LogColors[2] = {TColor(0x000000), TColor(0x0000FF)};

}  // namespace

void TMainForm::SetStatusText(const std::string& text) {
  statusFile_.reset();
  statusFailures_.clear();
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
  // The engine tells of a package once it is no longer busy with it: the packages still downloading are the others.
  const int others = Manager ? Manager->GetEntryCounts().updateBusy : 0;
  if (!downloadBatch_ && others == 0) {
    // A download of its own is told at once.
    ShowFileLine(news);
    if (news.notice) ShowFileNotice(news);
    return;
  }
  if (!downloadBatch_) downloadBatch_.emplace();
  std::vector<FileNews>& failures = downloadBatch_->failures;
  if (news.failed) {
    // A package that fails again counts once, for its latest reason.
    const auto same = std::find_if(failures.begin(), failures.end(),
                                   [&](const FileNews& failure) { return failure.package == news.package; });
    if (same != failures.end() && !news.package.empty())
      *same = news;
    else
      failures.push_back(news);
    TellFailures(failures, false);
  } else {
    if (failures.empty()) ShowFileLine(news);
    // Failures have no notice before the batch ends: a stored download's notice hides none.
    if (news.notice) ShowFileNotice(news);
  }
  if (others == 0) EndDownloadBatch();
}

void TMainForm::EndDownloadBatch() {
  if (!downloadBatch_) return;
  const std::vector<FileNews> failures = std::move(downloadBatch_->failures);
  downloadBatch_.reset();
  if (!failures.empty()) TellFailures(failures, true);
}

void TMainForm::ShowFileLine(const FileNews& news) {
  statusFailures_.clear();
  statusFile_ = MakeFileStatusLine(news);
  // Where a finished download went, or why it failed, is news the log alone would keep otherwise.
  statusTellsDownload_ = true;
  FitStatusFile();
}

void TMainForm::ShowFileNotice(const FileNews& news) {
  NoticePopUpNewUpdate->Title = DisplayText(news.title);
  NoticePopUpNewUpdate->Items.clear();
  // The package above, the path below it (one line, however its name is spelt, broken where it fits the box), the
  // reason last; a failure may have no file left to show.
  NoticePopUpNewUpdate->TextIsPath = true;
  NoticePopUpNewUpdate->TextHead = DisplayText(news.package);
  NoticePopUpNewUpdate->Text = DisplayText(news.path);
  NoticePopUpNewUpdate->PathNote = DisplayText(news.why);
  NoticePopUpNewUpdate->ShowPopUp();
}

namespace {

// What a failure is known by in a list: its package, else where it was going.
std::string FailureName(const FileNews& failure) {
  return DisplayText(failure.package.empty() ? failure.path : failure.package);
}

}  // namespace

void TMainForm::TellFailures(const std::vector<FileNews>& failures, bool notice) {
  if (failures.size() == 1) {
    ShowFileLine(failures.front());
    if (notice && failures.front().notice) ShowFileNotice(failures.front());
    return;
  }
  statusFile_.reset();
  statusFailures_.clear();
  for (const FileNews& failure : failures) statusFailures_.push_back(FailureName(failure));
  statusTellsDownload_ = true;
  FitStatusFile();
  if (!notice || std::none_of(failures.begin(), failures.end(), [](const FileNews& f) { return f.notice; })) return;
  NoticePopUpNewUpdate->Title = DisplayText(failures.front().title);
  NoticePopUpNewUpdate->TextIsPath = false;
  NoticePopUpNewUpdate->PathNote.clear();
  NoticePopUpNewUpdate->TextHead = std::to_string(failures.size()) + " packages:";
  NoticePopUpNewUpdate->Items.clear();
  for (const FileNews& failure : failures)
    NoticePopUpNewUpdate->Items.push_back({FailureName(failure), DisplayText(failure.why)});
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::FitStatusFile() {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  // Its text is drawn 2 pixels in from each end.
  const int width = StatusBar->ClientWidth() - 4;
  if (!statusFailures_.empty()) {
    // "Download FAILED for 3 packages: Atlas, Mapmaker, Tiler", or as many names as fit and how many more. The line
    // grows a name at a time until it would not fit: a batch of thousands of failures costs what the bar holds.
    const int count = static_cast<int>(statusFailures_.size());
    const std::string lead = "Download FAILED for " + std::to_string(count) + " packages";
    std::string names, line = lead;
    for (int shown = 1; shown <= count; ++shown) {
      names += (shown == 1 ? ": " : ", ") + statusFailures_[shown - 1];
      const std::string longer =
          lead + names + (shown < count ? " and " + std::to_string(count - shown) + " more" : std::string());
      if (measure.Canvas()->TextWidth(longer) > width) break;
      line = longer;
    }
    ShowStatusText(line);
    return;
  }
  if (!statusFile_) return;
  // The name whole and folders left out of the middle, as the notice beside it shows the path, in the room the
  // title and the reason leave on the bar.
  const std::string lead = DisplayText(statusFile_->lead), tail = DisplayText(statusFile_->tail);
  const int room = width - measure.Canvas()->TextWidth(lead) - measure.Canvas()->TextWidth(tail);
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
  NoticePopUpNewUpdate->TextHead.clear();
  NoticePopUpNewUpdate->Items.clear();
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
