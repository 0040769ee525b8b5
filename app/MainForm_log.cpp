// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include <algorithm>
#include <climits>
#include <functional>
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
  statusFile_.reset();
  statusCount_.reset();
  statusKeepsNews_ = false;
  statusTellsFailure_ = false;
  ShowStatusText(DisplayText(text));
}

void TMainForm::SayUnlessNews(const std::string& text) {
  if (!statusKeepsNews_) SetStatusText(text);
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
  if (!checkFailures_.news.empty() && !statusTellsFailure_) ShowFailures(checkFailures_, "Version check FAILED for");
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
  // Where a download went is good news, but not better than a failure the user has not seen gone.
  if (!news.failed && statusTellsFailure_) return;
  statusCount_.reset();
  statusFile_ = news;
  // Where a finished download went, or why it failed, is news the log alone would keep otherwise.
  statusKeepsNews_ = true;
  statusTellsFailure_ = news.failed;
  FitStatusFile();
}

void TMainForm::ShowRowFailure(const FileNews& news) {
  SetStatusText("");
  statusFile_ = news;
  FitStatusFile();
}

void TMainForm::ShowCount(StatusCount count) {
  statusFile_.reset();
  statusCount_ = std::move(count);
  statusKeepsNews_ = true;
  statusTellsFailure_ = true;
  FitStatusFile();
}

namespace {

// What a package's news is known by in a list: its package, else where it was going.
std::string NewsName(const FileNews& news) { return DisplayText(news.package.empty() ? news.path : news.package); }

}  // namespace

void TMainForm::StatusCount::Add(std::string name, std::string label, int row, bool rowsKnown) {
  const std::pair<int, std::size_t> place{rowsKnown ? row : INT_MAX, names.size()};
  names.push_back(std::move(name));
  labels.push_back(std::move(label));
  // A name a row: the ones after it move along, which costs a few bytes each, not a measure.
  byRow.insert(std::upper_bound(byRow.begin(), byRow.end(), place), place);
  if (!rowsKnown) order = 0;
}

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

void TMainForm::OrderCount(StatusCount& count) {
  if (!count.inGridOrder || count.order == gridOrder_) return;
  for (auto& [row, at] : count.byRow) row = GridRowOfLabel(count.labels[at]);
  std::sort(count.byRow.begin(), count.byRow.end());
  count.order = gridOrder_;
}

void TMainForm::GsGridUpdatesAfterSort(TObject*, int) {
  ++gridOrder_;
  // A list of packages in the status bar follows the rows.
  if (statusCount_ && statusCount_->inGridOrder) FitStatusFile();
}

void TMainForm::ShowFailures(const FailureList& list, const char* what) {
  if (list.news.size() == 1) {
    ShowFileLine(list.news.front());
    return;
  }
  // The names shown grow with the list, a name for each failure added, at its row's place: a batch of thousands
  // costs what the status bar holds at each. A count of another list, or none, is made anew.
  if (statusCount_ && statusCount_->source == list.serial && statusCount_->names.size() + 1 >= list.news.size()) {
    if (statusCount_->names.size() < list.news.size()) {
      const FileNews& added = list.news.back();
      const bool rowsKnown = statusCount_->order == gridOrder_;
      statusCount_->Add(NewsName(added), added.package, rowsKnown ? GridRowOfLabel(added.package) : INT_MAX, rowsKnown);
    }
    statusKeepsNews_ = true;
    statusTellsFailure_ = true;
    FitStatusFile();
    return;
  }
  ShowCount(CountOf(list, what));
}

TMainForm::StatusCount TMainForm::CountOf(const FailureList& list, const char* what) {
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

void TMainForm::ShowFailuresThen(const FailureList& list, const char* what, StatusCount then) {
  StatusCount count = CountOf(list, what);
  count.then = std::make_shared<const StatusCount>(std::move(then));
  ShowCount(std::move(count));
}

void TMainForm::ShowFileNotice(const FileNews& news) {
  NoticePopUpNewUpdate->Title = DisplayText(news.title);
  NoticePopUpNewUpdate->Items.clear();
  NoticePopUpNewUpdate->HeadPath.clear();
  // The package above, the path below it (one line, however its name is spelt, broken where it fits the box), the
  // reason last; a failure may have no file left to show.
  NoticePopUpNewUpdate->TextIsPath = true;
  NoticePopUpNewUpdate->TextHead = DisplayText(news.package);
  NoticePopUpNewUpdate->Text = DisplayText(news.path);
  NoticePopUpNewUpdate->PathNote = DisplayText(news.why);
  NoticePopUpNewUpdate->KeepsPlace = news.failed;
  NoticePopUpNewUpdate->ShowPopUp();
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
  NoticePopUpNewUpdate->Title = DisplayText(news.front().title);
  NoticePopUpNewUpdate->TextIsPath = false;
  NoticePopUpNewUpdate->PathNote.clear();
  NoticePopUpNewUpdate->HeadPath = oneFolder ? DisplayText(folder) : std::string();
  NoticePopUpNewUpdate->TextHead = std::to_string(news.size()) + " packages:";
  NoticePopUpNewUpdate->Items.clear();
  NoticePopUpNewUpdate->Items.reserve(news.size());
  for (const auto& [place, one] : listed) {
    std::string name = NewsName(*one);
    if (!failed && !oneFolder && !one->path.empty()) name += " (" + DisplayText(one->path) + ")";
    NoticePopUpNewUpdate->Items.push_back({name, DisplayText(one->why)});
  }
  NoticePopUpNewUpdate->KeepsPlace = failed;
  NoticePopUpNewUpdate->ShowPopUp();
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

namespace {

using NameAt = std::function<const std::string&(std::size_t)>;
using WidthOf = std::function<int(const std::string&)>;

// "Download FAILED for 3 packages" and as many of the names as are shown: all of them, else the first `shown` and how
// many more ("…: Atlas, Mapmaker and 1 more."), or none.
std::string CountLine(const std::string& lead, std::size_t count, const NameAt& name, const char* end,
                      std::size_t shown) {
  std::string text = lead;
  for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? ": " : ", ") + name(i);
  if (shown > 0 && shown < count) text += " and " + std::to_string(count - shown) + " more";
  return text + end;
}

// The names a count line holds in `room` pixels, reckoned from its pieces: the lead, each name with the separator
// before it, and the words after the last name shown, each measured alone. The canvas keeps what it measured, so the
// same names at a new width, or the list with one name more, cost a few short texts. Only as many names are measured as
// the room holds, and one more (a name takes a pixel at least, in any font that draws its comma); `all` says whether
// that was every name, and so the whole list is short.
std::size_t NamesByPieces(const std::string& lead, std::size_t count, const NameAt& name, const char* end,
                          const WidthOf& widthOf, int room, bool& all) {
  std::vector<int> upTo{widthOf(lead)};  // the lead's width and the first i names'
  const std::size_t most = std::min(count, static_cast<std::size_t>(std::max(room, 0)));
  while (upTo.size() <= most && upTo.back() <= room)
    upTo.push_back(upTo.back() + widthOf((upTo.size() == 1 ? ": " : ", ") + name(upTo.size() - 1)));
  const auto after = [&](std::size_t shown) {
    return shown == 0 || shown == count ? std::string(end) : " and " + std::to_string(count - shown) + " more" + end;
  };
  std::size_t shown = upTo.size() - 1;
  all = shown == count;
  while (shown > 0 && upTo[shown] + widthOf(after(shown)) > room) --shown;
  return shown;
}

// "Download FAILED for 3 packages: Atlas, Mapmaker, Tiler", or as many names as fit and how many more, between `before`
// and `after` (another count told in the same line) in `width` pixels. The names that fit are reckoned from the pieces'
// widths (NamesByPieces), and the whole line measured to confirm them: it fits, and one name more would not. Where it
// does not confirm them (a script whose pieces are shaped otherwise together), the line is measured a bounded number of
// times, and never longer than twice what the bar holds: the names shown double until they no longer fit, then the
// most that fit are found by halving. A count of thousands costs what the bar holds.
std::string FitCountLine(const std::string& lead, std::size_t count, const NameAt& name, const char* end,
                         const WidthOf& widthOf, int width, const std::string& before, const std::string& after) {
  const auto line = [&](std::size_t shown) { return CountLine(lead, count, name, end, shown); };
  const auto fits = [&](std::size_t shown) { return widthOf(before + line(shown) + after) <= width; };
  if (count == 0) return line(0);
  const int room = width - (before.empty() ? 0 : widthOf(before)) - (after.empty() ? 0 : widthOf(after));
  bool all = false;
  const std::size_t reckoned = NamesByPieces(lead, count, name, end, widthOf, room, all);
  // All of them say no "and … more": the whole list may fit where fewer names and the count of the rest would not.
  if (all && reckoned < count && fits(count)) return line(count);
  if (fits(reckoned) && (reckoned == count || !fits(reckoned + 1))) return line(reckoned);
  std::size_t reach = 1;
  while (reach < count && fits(reach)) reach *= 2;
  if (reach >= count && fits(count)) return line(count);
  return line(MostThatFit(std::min(reach, count - 1), fits));
}

}  // namespace

void TMainForm::FitStatusFile() {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  // Its text is drawn 2 pixels in from each end.
  const int width = StatusBar->ClientWidth() - 4;
  if (statusCount_) {
    StatusCount& c = *statusCount_;
    OrderCount(c);
    const WidthOf widthOf = [&](const std::string& text) { return measure.Canvas()->TextWidth(text); };
    const auto leadOf = [](const StatusCount& count) {
      return count.what + " " + std::to_string(count.names.size()) + " " +
             (count.names.size() == 1 ? count.one : count.many);
    };
    const auto nameOf = [](const StatusCount& count) -> NameAt {
      return [&count](std::size_t i) -> const std::string& {
        return count.names[count.inGridOrder ? count.byRow[i].second : i];
      };
    };
    const auto fitCount = [&](const StatusCount& count, const char* end, const std::string& before,
                              const std::string& after) {
      return FitCountLine(leadOf(count), count.names.size(), nameOf(count), end, widthOf, width, before, after);
    };
    if (c.then) {
      // Both counts stay whole: the second gets the room of its words without names, the first fits its names into
      // what that leaves, and the second its own into the rest.
      const StatusCount& t = *c.then;
      const std::string bare = CountLine(leadOf(t), t.names.size(), nameOf(t), t.end, 0);
      const std::string first = fitCount(c, ".", "", " " + bare);
      ShowStatusText(first + " " + fitCount(t, t.end, first + " ", ""));
      return;
    }
    ShowStatusText(fitCount(c, c.end, "", ""));
    return;
  }
  if (statusFile_) ShowStatusText(FitFileLine(measure.Canvas(), *statusFile_, width));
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
  NoticePopUpNewUpdate->HeadPath.clear();
  NoticePopUpNewUpdate->Text = DisplayLines(text);
  NoticePopUpNewUpdate->KeepsPlace = false;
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
  NoticePopUpNewUpdate->HeadPath.clear();
  for (const std::string& line : Manager->GetUpdatesAvailable())
    NoticePopUpNewUpdate->Items.push_back({DisplayText(line), ""});
  NoticePopUpNewUpdate->KeepsPlace = false;
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::NoticePopUpNewUpdateClick(TObject*) {
  if (IsHiddenOrMinimized()) RestoreFromTray();
}

void TMainForm::NotifyTrayIconDblClick(TObject*) { RestoreFromTray(); }

void TMainForm::FormHide(TObject*) {
  if (!Quitting) ResetTrayIcon();
}
