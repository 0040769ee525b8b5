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
  statusTellsFailures_ = false;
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
  if (!batch_.open && others == 0) {
    // A download of its own is told at once.
    ShowFileLine(news);
    if (news.notice) ShowFileNotice(news);
    return;
  }
  if (!batch_.open) {
    batch_ = DownloadBatch{};
    batch_.open = true;
  }
  if (news.failed) {
    // A package that fails again is found in one step: a failure costs what the status bar holds, not what the
    // batch has failed so far.
    const auto [at, added] = news.package.empty() ? std::make_pair(batch_.failureOf.end(), true)
                                                  : batch_.failureOf.try_emplace(news.package, batch_.failures.size());
    if (added)
      batch_.failures.push_back(news);
    else
      batch_.failures[at->second] = news;
    TellFailures(false);
  } else {
    if (batch_.failures.empty()) ShowFileLine(news);
    // Its notice waits for the batch's end, with the others'.
    if (news.notice) batch_.stored.push_back(news);
  }
  if (others == 0) EndDownloadBatch();
}

void TMainForm::EndDownloadBatch() {
  if (!batch_.open) return;
  batch_.open = false;
  // The stored downloads first, the failures last: a later notice that finds the screen's edge full takes the
  // oldest's place, and the failures' is the last of the batch's to go.
  const std::vector<FileNews> stored = std::move(batch_.stored);
  batch_.stored.clear();
  if (stored.size() == 1) ShowFileNotice(stored.front());
  if (stored.size() > 1) ShowListNotice(stored);
  if (!batch_.failures.empty()) TellFailures(true);
}

void TMainForm::ShowFileLine(const FileNews& news) {
  statusTellsFailures_ = false;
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

// What a package's news is known by in a list: its package, else where it was going.
std::string NewsName(const FileNews& news) { return DisplayText(news.package.empty() ? news.path : news.package); }

}  // namespace

void TMainForm::ShowListNotice(const std::vector<FileNews>& news) {
  NoticePopUpNewUpdate->Title = DisplayText(news.front().title);
  NoticePopUpNewUpdate->TextIsPath = false;
  NoticePopUpNewUpdate->PathNote.clear();
  NoticePopUpNewUpdate->TextHead = std::to_string(news.size()) + " packages:";
  NoticePopUpNewUpdate->Items.clear();
  NoticePopUpNewUpdate->Items.reserve(news.size());
  for (const FileNews& one : news) NoticePopUpNewUpdate->Items.push_back({NewsName(one), DisplayText(one.why)});
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::TellFailures(bool notice) {
  const std::vector<FileNews>& failures = batch_.failures;
  if (failures.size() == 1) {
    ShowFileLine(failures.front());
    if (notice && failures.front().notice) ShowFileNotice(failures.front());
    return;
  }
  statusFile_.reset();
  statusTellsFailures_ = true;
  statusTellsDownload_ = true;
  FitStatusFile();
  if (notice && std::any_of(failures.begin(), failures.end(), [](const FileNews& f) { return f.notice; }))
    ShowListNotice(failures);
}

void TMainForm::FitStatusFile() {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  // Its text is drawn 2 pixels in from each end.
  const int width = StatusBar->ClientWidth() - 4;
  const auto fits = [&](const std::string& line) { return measure.Canvas()->TextWidth(line) <= width; };
  if (statusTellsFailures_) {
    // "Download FAILED for 3 packages: Atlas, Mapmaker, Tiler", or as many names as fit and how many more. The line
    // grows a name at a time until it would not fit: a batch of thousands of failures costs what the bar holds.
    const std::vector<FileNews>& failures = batch_.failures;
    const int count = static_cast<int>(failures.size());
    const std::string lead = "Download FAILED for " + std::to_string(count) + " packages";
    std::string names, line = lead;
    for (int shown = 1; shown <= count; ++shown) {
      names += (shown == 1 ? ": " : ", ") + NewsName(failures[shown - 1]);
      const std::string longer =
          lead + names + (shown < count ? " and " + std::to_string(count - shown) + " more" : std::string());
      if (!fits(longer)) break;
      line = longer;
    }
    ShowStatusText(line);
    return;
  }
  if (!statusFile_) return;
  // "Download Complete: Mapmaker: /home/ann/Downloads/mapmaker_v09_d.zip — Not verified (no SHA-256 given); it came
  // over plain http from this machine.": what gives way first is the reason, cut at its end, down to its dash and an
  // ellipsis; only then the path's folders, out of its middle, and its name last.
  const std::string lead = DisplayText(statusFile_->lead), path = DisplayText(statusFile_->path),
                    tail = DisplayText(statusFile_->tail);
  if (fits(lead + path + tail)) {
    ShowStatusText(lead + path + tail);
    return;
  }
  // The dash before the reason stays, and an ellipsis after it at least.
  const std::string dash = " \xE2\x80\x94 ";
  const std::string before = tail.rfind(dash, 0) == 0 ? dash : std::string(), reason = tail.substr(before.size());
  std::string shownTail = tail;
  if (!reason.empty()) {
    shownTail = before + CutTextToFit(reason, [&](const std::string& cut) { return fits(lead + path + before + cut); });
    if (fits(lead + path + shownTail)) {
      ShowStatusText(lead + path + shownTail);
      return;
    }
  }
  const int room = width - measure.Canvas()->TextWidth(lead) - measure.Canvas()->TextWidth(shownTail);
  ShowStatusText(lead + FitPathText(measure.Canvas(), path, std::max(1, room)) + shownTail);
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

void TMainForm::ShowNewUpdatesNotice() {
  if (!Manager) return;
  // A package a line ("Atlas - version 2.0"), as many as the notice holds, then how many more.
  NoticePopUpNewUpdate->Title = "New Updates Available:";
  NoticePopUpNewUpdate->TextIsPath = false;
  NoticePopUpNewUpdate->PathNote.clear();
  NoticePopUpNewUpdate->TextHead.clear();
  NoticePopUpNewUpdate->Text.clear();
  NoticePopUpNewUpdate->Items.clear();
  for (const std::string& line : Manager->GetUpdatesAvailable())
    NoticePopUpNewUpdate->Items.push_back({DisplayText(line), ""});
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::NoticePopUpNewUpdateClick(TObject*) {
  if (IsHiddenOrMinimized()) RestoreFromTray();
}

void TMainForm::NotifyTrayIconDblClick(TObject*) { RestoreFromTray(); }

void TMainForm::FormHide(TObject*) {
  if (!Quitting) ResetTrayIcon();
}
