// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <unordered_map>

#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/StatusLine.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"

namespace {

// The log's colour by level: 0 ordinary (black), 1 trouble (red).
constexpr TColor LogColors[2] = {TColor(0x000000), TColor(0x0000FF)};

}  // namespace

void TMainForm::SetStatusText(const std::string& text) {
  StatusContent content;
  content.text = text;
  ShowStatus(std::move(content), StatusNews::Text);
}

void TMainForm::SayUnlessNews(const std::string& text) {
  StatusContent content;
  content.text = text;
  ShowStatus(std::move(content), StatusNews::Role);
}

bool TMainForm::ShowStatus(StatusContent content, StatusNews news) {
  if (!status_.Offer(std::move(content), news)) return false;
  if (status_.Shown().kind == StatusContent::Kind::Text)
    ShowStatusText(DisplayText(status_.Shown().text));
  else
    FitStatusFile();
  return true;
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

std::uint64_t TMainForm::FailureList::NextSerial() {
  static std::uint64_t last = 0;
  return ++last;
}

bool TMainForm::FailureList::Add(const FileNews& failure) {
  const auto [at, added] =
      failure.package.empty() ? std::make_pair(of.end(), true) : of.try_emplace(failure.package, news.size());
  if (added)
    news.push_back(failure);
  else
    news[at->second] = failure;
  return added;
}

void TMainForm::TellFile(const FileNews& news) {
  if (news.failed) SettleStoppedDownloads();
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
    batch_.failures.Add(news);
    TellFailures(false);
  } else {
    if (batch_.failures.news.empty()) ShowFileLine(news);
    // Its notice waits for the batch's end, with the others'.
    if (news.notice) batch_.stored.push_back(news);
  }
  if (others == 0) EndDownloadBatch();
}

void TMainForm::TellCheckFailed(const FileNews& news) {
  // A package asked alone (its row's menu) is told alone.
  if (!checkOpen_) checkFailures_ = FailureList{};
  checkFailures_.Add(news);
  ShowFailures(checkFailures_, "Version check FAILED for");
}

void TMainForm::EndCheck() {
  if (!checkOpen_) return;
  checkOpen_ = false;
  if (TellStoppedDownloadsAgain()) return;
  // Told again when something else took the status bar meanwhile (a download that arrived, a row selected), but
  // not over a newer failure.
  if (!checkFailures_.news.empty() && StatusMayReplace(status_.Hold(), StatusNews::Retold))
    ShowFailures(checkFailures_, "Version check FAILED for");
}

void TMainForm::EndDownloadBatch() {
  if (!batch_.open) return;
  batch_.open = false;
  // The stored downloads first, the failures last: a later notice that finds the screen's edge full takes the
  // oldest's place, and the failures' is the last of the batch's to go.
  std::vector<FileNews> stored = std::move(batch_.stored);
  batch_.stored.clear();
  if (stored.size() == 1) ShowFileNotice(stored.front());
  if (stored.size() > 1) ShowListNotice(stored);
  if (!batch_.failures.news.empty()) TellFailures(true);
}

void TMainForm::ShowFileLine(const FileNews& news) {
  // Where a finished download went, or why it failed, is news the log alone would keep otherwise. Where a download
  // went is good news, but not better than a failure the user has not seen gone.
  StatusContent content;
  content.kind = StatusContent::Kind::File;
  content.file = news;
  ShowStatus(std::move(content), news.failed ? StatusNews::Failure : StatusNews::Success);
}

void TMainForm::ShowRowFailure(const FileNews& failure, StatusNews news) {
  StatusContent content;
  content.kind = StatusContent::Kind::File;
  content.file = failure;
  ShowStatus(std::move(content), news);
}

void TMainForm::ShowCounts(std::vector<StatusCount> counts) {
  StatusContent content;
  content.kind = StatusContent::Kind::Counts;
  content.counts = std::move(counts);
  ShowStatus(std::move(content), StatusNews::Failure);
}

namespace {

// What a package's news is known by in a list: its package, else where it was going.
std::string NewsName(const FileNews& news) { return DisplayText(news.package.empty() ? news.path : news.package); }

}  // namespace

int TMainForm::GridRowOfLabel(const std::string& label) {
  if (rowOfLabelOrder_ != gridOrder_) {
    rowOfLabel_.clear();
    const int rows = GsGridUpdates->GetRowCount();
    rowOfLabel_.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
      if (const KxUpdateEntry* entry = GetEntryAtRow(row)) rowOfLabel_.emplace(entry->GetLocalLabel(), row);
    rowOfLabelOrder_ = gridOrder_;
  }
  const auto found = label.empty() ? rowOfLabel_.end() : rowOfLabel_.find(label);
  return found == rowOfLabel_.end() ? INT_MAX : found->second;
}

void TMainForm::GsGridUpdatesAfterSort(TObject*, int) {
  ++gridOrder_;
  // A list of packages in the status bar follows the rows.
  const StatusContent& shown = status_.Shown();
  if (shown.kind == StatusContent::Kind::Counts &&
      std::any_of(shown.counts.begin(), shown.counts.end(), [](const StatusCount& c) { return c.inGridOrder; }))
    FitStatusFile();
}

void TMainForm::ShowFailures(const FailureList& list, const char* what) {
  if (list.news.size() == 1) {
    ShowFileLine(list.news.front());
    return;
  }
  // The names shown grow with the list, a name for each failure added, at its row's place: a batch of thousands
  // costs what the status bar holds at each. A count of another list, or none, is made anew.
  const StatusCount* shown = status_.CountShown(list.serial);
  if (shown && shown->names.size() + 1 >= list.news.size()) {
    std::optional<StatusCount::Named> added;
    if (shown->names.size() < list.news.size()) {
      const FileNews& news = list.news.back();
      const bool rowsKnown = shown->order == gridOrder_;
      added = StatusCount::Named{NewsName(news), news.package, rowsKnown ? GridRowOfLabel(news.package) : INT_MAX,
                                 rowsKnown};
    }
    status_.TellCountAgain(list.serial, std::move(added));
    FitStatusFile();
    return;
  }
  ShowCounts({CountOf(list, what)});
}

StatusCount TMainForm::CountOf(const FailureList& list, const char* what) {
  StatusCount count{list.serial, what, "package", "packages", {}, ""};
  count.inGridOrder = true;
  count.order = gridOrder_;
  count.names.reserve(list.news.size());
  count.labels.reserve(list.news.size());
  count.byRow.reserve(list.news.size());
  for (const FileNews& one : list.news) {
    count.names.push_back(NewsName(one));
    count.labels.push_back(one.package);
    count.byRow.emplace_back(GridRowOfLabel(one.package), count.byRow.size());
  }
  std::sort(count.byRow.begin(), count.byRow.end());
  return count;
}

void TMainForm::ShowNotice(Notice notice) {
  NoticePopUpNewUpdate->Title = std::move(notice.title);
  NoticePopUpNewUpdate->Text = std::move(notice.text);
  NoticePopUpNewUpdate->TextIsPath = notice.textIsPath;
  NoticePopUpNewUpdate->TextHead = notice.textHead;
  NoticePopUpNewUpdate->PathNote = notice.pathNote;
  NoticePopUpNewUpdate->HeadPath = notice.headPath;
  NoticePopUpNewUpdate->Items = std::move(notice.items);
  NoticePopUpNewUpdate->MoreWhat = std::move(notice.moreWhat);
  NoticePopUpNewUpdate->KeepsPlace = notice.keepsPlace;
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::ShowFileNotice(const FileNews& news) {
  // The package above, the path below it (one line, however its name is spelt, broken where it fits the box), the
  // reason last; a failure may have no file left to show.
  ShowNotice({.title = DisplayText(news.title),
              .text = DisplayText(news.path),
              .textIsPath = true,
              .textHead = DisplayText(news.package),
              .pathNote = DisplayText(news.why),
              .keepsPlace = news.failed});
}

namespace {

// The folder of a file's path, with its separator ("/home/ann/Downloads/"); "" for a path without one.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void TMainForm::ShowListNotice(const std::vector<FileNews>& news) {
  const bool failed = news.front().failed;
  // Listed as the grid lists their packages, the order the user reads them in; failures of one kind together (what
  // the network refused, then the disk, the trust rule, the digest, a start), those that share their words on one
  // line in the notice. Each row is looked up once.
  std::vector<std::pair<std::pair<FailureKind, int>, const FileNews*>> listed;
  listed.reserve(news.size());
  for (const FileNews& one : news)
    listed.push_back({{failed ? one.kind : FailureKind::None, GridRowOfLabel(one.package)}, &one});
  std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Where the stored downloads went: their folder once, above them, when they share it (the download folder); else
  // each its own path.
  std::string folder;
  bool oneFolder = false;
  if (!failed) {
    folder = FolderOf(news.front().path);
    oneFolder = !folder.empty() && std::all_of(news.begin(), news.end(), [&](const FileNews& one) {
      return FolderOf(one.path) == folder && one.path.size() > folder.size();
    });
  }
  Notice notice{.title = DisplayText(news.front().title),
                .textHead = std::to_string(news.size()) + " packages:",
                .headPath = oneFolder ? DisplayText(folder) : std::string(),
                .keepsPlace = failed};
  // Each reason has its line; those the box cannot hold are counted last as what they are.
  if (failed) notice.moreWhat = "packages with other reasons";
  notice.items.reserve(news.size());
  for (const auto& [place, one] : listed) {
    std::string name = NewsName(*one);
    if (!failed && !oneFolder && !one->path.empty()) name += " (" + DisplayText(one->path) + ")";
    notice.items.push_back({name, DisplayText(one->why)});
  }
  ShowNotice(std::move(notice));
}

void TMainForm::TellFailures(bool notice) {
  const std::vector<FileNews>& failures = batch_.failures.news;
  ShowFailures(batch_.failures, "Download FAILED for");
  if (!notice) return;
  if (failures.size() == 1) {
    if (failures.front().notice) ShowFileNotice(failures.front());
    return;
  }
  if (std::any_of(failures.begin(), failures.end(), [](const FileNews& f) { return f.notice; }))
    ShowListNotice(failures);
}

void TMainForm::FitStatusFile() {
  const StatusContent& shown = status_.Shown();
  if (shown.kind == StatusContent::Kind::Text) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  // Its text is drawn 2 pixels in from each end.
  const int width = StatusBar->ClientWidth() - 4;
  if (shown.kind == StatusContent::Kind::File) {
    ShowStatusText(FitFileLine(measure.Canvas(), shown.file, width));
    return;
  }
  status_.OrderCounts(gridOrder_, [this](const std::string& label) { return GridRowOfLabel(label); });
  ShowStatusText(FitCountLine(measure.Canvas(), shown.counts, width));
}

void TMainForm::StatusBarResize(TObject*) { FitStatusFile(); }

void TMainForm::ShowHint(TObject*) { SetStatusText(Application->Hint()); }

void TMainForm::AddNetworkLogLine(const std::string& text, int level) {
  if (Quitting || !OptionsForm) return;
  OptionsForm->RichEditHistoryLog->AppendLine(DisplayText(text), LogColors[level == 1 ? 1 : 0]);
}

void TMainForm::ShowNewUpdatePopup(const std::string& title, const std::string& text) {
  ShowNotice({.title = DisplayText(title), .text = DisplayLines(text)});
}

void TMainForm::ShowNewUpdatesNotice() {
  if (!Manager) return;
  // A package a line ("Atlas - version 2.0"), as many as the notice holds, then how many more.
  Notice notice{.title = "New Updates Available:"};
  for (const std::string& line : Manager->GetUpdatesAvailable()) notice.items.push_back({DisplayText(line), ""});
  ShowNotice(std::move(notice));
}

void TMainForm::NoticePopUpNewUpdateClick(TObject*) {
  if (IsHiddenOrMinimized()) RestoreFromTray();
}

void TMainForm::NotifyTrayIconDblClick(TObject*) { RestoreFromTray(); }

void TMainForm::FormHide(TObject*) {
  if (!Quitting) ResetTrayIcon();
}
