// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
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

const std::string kDash = " \xE2\x80\x94 ";
const std::string kEllipsis = "\xE2\x80\xA6";

// Where an address's scheme and host end, with the separator after them ("http://127.0.0.1:8080/"). 0 for a path.
std::size_t HostEnd(const std::string& path) {
  const std::size_t scheme = path.find("://");
  if (scheme == std::string::npos || scheme == 0) return 0;
  for (std::size_t i = 0; i < scheme; ++i)
    if (!std::isalnum(static_cast<unsigned char>(path[i])) && path[i] != '+' && path[i] != '-' && path[i] != '.')
      return 0;
  const std::size_t slash = path.find('/', scheme + 3);
  return slash == std::string::npos ? path.size() : slash + 1;
}

// Where each character (code point) of UTF-8 `text` ends.
std::vector<std::size_t> CharacterEnds(const std::string& text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size();) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ends.push_back(i);
  }
  return ends;
}

// A status line about a file, in the pieces that give way when the bar is too narrow for all of it. In the order they
// give way: the address's query ("?token=abcdef…", which is not the file's name: by characters, down to "?…"); the
// folders, out of the path's middle at one ellipsis ("/home/…/Downloads/"); the address's host; the name, in its
// middle, keeping its start and its extension ("longpath_wi….bin"); the reason, by words from its end, down to the
// words that say what happened (the news's key: "The server answered 404 Not Found", "Not run"). Shown(level) is the
// line once `level` of those have given way (0: all of it). Then what is left of the path goes, with its colon, and
// the line is the lead and as many of the reason's words as fit (Pathless). A success's reason (a few words on how far
// its file was checked) gives way before the name, which says where the file went, and has no key.
class FileLineShape {
 public:
  explicit FileLineShape(const FileNews& news) {
    const FileStatusLine line = MakeFileStatusLine(news);
    FileNews pathless = news;
    pathless.path.clear();
    const FileStatusLine bare = MakeFileStatusLine(pathless);
    lead_ = DisplayText(line.lead);
    bareLead_ = DisplayText(bare.lead);
    const std::string tail = DisplayText(line.tail), bareTail = DisplayText(bare.tail);
    reason_ = DisplayText(news.why);
    dash_ = tail.substr(0, tail.size() - std::min(tail.size(), reason_.size()));
    bareDash_ = bareTail.substr(0, bareTail.size() - std::min(bareTail.size(), reason_.size()));
    SplitPath(DisplayText(news.path));
    for (std::size_t i = 1; i < reason_.size(); ++i)
      if (reason_[i] == ' ' && reason_[i - 1] != ' ') wordEnds_.push_back(i);
    const std::size_t words = reason_.empty() ? 0 : wordEnds_.size() + 1;
    // The words up to the end of the key stay while anything of the path can give way.
    const std::string key = DisplayText(news.key);
    std::size_t keyWords = 0;
    if (!key.empty()) {
      const std::size_t at = reason_.find(key);
      keyWords =
          at == std::string::npos
              ? words
              : 1 + static_cast<std::size_t>(std::count_if(wordEnds_.begin(), wordEnds_.end(),
                                                           [&](std::size_t end) { return end < at + key.size(); }));
    }
    const std::size_t queryCut = queryEnds_.empty() ? 0 : queryEnds_.size() - 1;
    const std::size_t nameCut = startEnds_.empty() ? 0 : startEnds_.size() - 1;
    const Stage name{Stage::Name, nameCut}, reason{Stage::Reason, words - keyWords};
    stages_ = {{Stage::Query, queryCut},
               {Stage::Folders, folders_.size()},
               {Stage::Host, host_.empty() ? 0u : 1u},
               news.failed ? name : reason,
               news.failed ? reason : name};
    for (const Stage& stage : stages_) levels_ += stage.count;
  }

  // How many pieces may give way before the path goes.
  std::size_t Levels() const { return levels_; }
  // How many words the reason has.
  std::size_t Words() const { return reason_.empty() ? 0 : wordEnds_.size() + 1; }
  // The line without a path: the lead and the reason's first `words` words (none: no dash either).
  std::string Pathless(std::size_t words) const {
    return bareLead_ + (words == 0 ? std::string() : bareDash_ + ReasonOf(words));
  }

  std::string Shown(std::size_t level) const {
    std::size_t gone[Stage::Count] = {};
    for (const Stage& stage : stages_) {
      gone[stage.which] = std::min(level, stage.count);
      level -= gone[stage.which];
    }
    const std::size_t words = Words() - gone[Stage::Reason];
    const std::string reason = words == 0 ? std::string() : ReasonOf(words);
    std::string shown = gone[Stage::Host] > 0 ? std::string() : host_;
    const std::size_t left = gone[Stage::Folders], count = folders_.size();
    if (left == 0) {
      for (const std::string& folder : folders_) shown += folder;
    } else {
      // The folders kept before and after the ellipsis, the later half the larger; the ellipsis stands for the host
      // as well once it has gone.
      const std::size_t kept = count - left, before = kept / 2;
      for (std::size_t i = 0; i < before; ++i) shown += folders_[i];
      shown += kEllipsis + "/";
      for (std::size_t i = count - (kept - before); i < count; ++i) shown += folders_[i];
    }
    if (gone[Stage::Host] > 0 && left == 0) shown += kEllipsis + "/";
    const std::size_t nameGone = gone[Stage::Name];
    shown += nameGone == 0 ? start_ : start_.substr(0, startEnds_[startEnds_.size() - 1 - nameGone]) + kEllipsis;
    shown += extension_;
    const std::size_t queryGone = gone[Stage::Query];
    shown += queryGone == 0 ? query_ : query_.substr(0, queryEnds_[queryEnds_.size() - 1 - queryGone]) + kEllipsis;
    return lead_ + shown + (reason.empty() ? std::string() : dash_ + reason);
  }

 private:
  struct Stage {
    enum Which { Query, Folders, Host, Name, Reason, Count } which;
    std::size_t count;  // how many pieces of it give way, one level each
  };

  // The reason's first `words` words, an ellipsis after them when some are left out ("The folder could not be
  // written…": "written:…" would read as if more were said after the colon).
  std::string ReasonOf(std::size_t words) const {
    if (words >= Words()) return reason_;
    std::size_t end = wordEnds_[words - 1];
    while (end > 0 && std::string_view(",;:").find(reason_[end - 1]) != std::string_view::npos) --end;
    return reason_.substr(0, end) + kEllipsis;
  }

  // The path's pieces: an address's host and query, the folders (each with the separators after it, the first with
  // those before it too: "/home/", "ann/"), and the name's start and extension (a folder's path: its last folder, the
  // separator after it as its extension).
  void SplitPath(const std::string& path) {
    const std::size_t hostEnd = HostEnd(path);
    host_ = path.substr(0, hostEnd);
    std::string rest = path.substr(hostEnd);
    if (hostEnd > 0) {
      const std::size_t query = rest.find_first_of("?#");
      if (query != std::string::npos) {
        query_ = rest.substr(query);
        rest.erase(query);
      }
    }
    std::size_t nameEnd = rest.size();
    while (nameEnd > 0 && rest[nameEnd - 1] == '/') --nameEnd;
    const std::size_t slash = nameEnd == 0 ? std::string::npos : rest.rfind('/', nameEnd - 1);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = rest.substr(nameStart, nameEnd - nameStart);
    const std::size_t dot = name.rfind('.');
    start_ = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    extension_ = name.substr(start_.size()) + rest.substr(nameEnd);
    const std::string folders = rest.substr(0, nameStart);
    for (std::size_t i = 0; i < folders.size();) {
      std::size_t j = i;
      while (j < folders.size() && folders[j] == '/') ++j;
      while (j < folders.size() && folders[j] != '/') ++j;
      while (j < folders.size() && folders[j] == '/') ++j;
      folders_.push_back(folders.substr(i, j - i));
      i = j;
    }
    startEnds_ = CharacterEnds(start_);
    queryEnds_ = CharacterEnds(query_);
  }

  std::string lead_, bareLead_, dash_, bareDash_, reason_;
  std::string host_, start_, extension_, query_;
  std::vector<std::string> folders_;
  std::vector<std::size_t> wordEnds_, startEnds_, queryEnds_;
  std::vector<Stage> stages_;
  std::size_t levels_ = 0;
};

// The status line about a file as wide as the bar holds: the fewest of its pieces given way (FileLineShape), found by
// halving, a dozen measures however long the path; else, without the path, the most of the reason's words that fit;
// the lead alone, cut at its end, when not even that fits.
std::string FitFileLine(TCanvas* canvas, const FileNews& news, int width) {
  const auto fits = [&](const std::string& text) { return canvas->TextWidth(text) <= width; };
  const FileLineShape shape(news);
  const std::size_t levels = shape.Levels();
  if (fits(shape.Shown(levels))) {
    const std::size_t kept = MostThatFit(levels, [&](std::size_t kept) { return fits(shape.Shown(levels - kept)); });
    return shape.Shown(levels - kept);
  }
  const std::size_t words = MostThatFit(shape.Words(), [&](std::size_t words) { return fits(shape.Pathless(words)); });
  const std::string shown = shape.Pathless(words);
  return words > 0 || fits(shown) ? shown : CutTextToFit(shown, fits);
}

// "Download FAILED for 3 packages: Atlas, Mapmaker, Tiler", or as many names as fit and how many more. The line is
// measured a bounded number of times, and never longer than twice what the bar holds: the names shown double until
// they no longer fit, then the most that fit are found by halving. A count of thousands costs what the bar holds.
std::string FitCountLine(const std::string& what, const char* one, const char* many, std::size_t count,
                         const std::function<const std::string&(std::size_t)>& name, const char* end,
                         const std::function<bool(const std::string&)>& fits) {
  const std::string lead = what + " " + std::to_string(count) + " " + (count == 1 ? one : many);
  const auto line = [&](std::size_t shown) {
    std::string text = lead;
    for (std::size_t i = 0; i < shown; ++i) text += (i == 0 ? ": " : ", ") + name(i);
    if (shown > 0 && shown < count) text += " and " + std::to_string(count - shown) + " more";
    return text + end;
  };
  if (count == 0) return line(0);
  std::size_t reach = 1;
  while (reach < count && fits(line(reach))) reach *= 2;
  // All of them say no "and … more": the whole list may fit where one name fewer and the count would not.
  if (reach >= count && fits(line(count))) return line(count);
  return line(MostThatFit(std::min(reach, count - 1), [&](std::size_t shown) { return fits(line(shown)); }));
}

}  // namespace

void TMainForm::FitStatusFile() {
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  // Its text is drawn 2 pixels in from each end.
  const int width = StatusBar->ClientWidth() - 4;
  const auto fits = [&](const std::string& line) { return measure.Canvas()->TextWidth(line) <= width; };
  if (statusCount_) {
    StatusCount& c = *statusCount_;
    OrderCount(c);
    const auto fitCount = [](const StatusCount& count, const char* end,
                             const std::function<bool(const std::string&)>& countFits) {
      const auto name = [&count](std::size_t i) -> const std::string& {
        return count.names[count.inGridOrder ? count.byRow[i].second : i];
      };
      return FitCountLine(count.what, count.one, count.many, count.names.size(), name, end, countFits);
    };
    if (c.then) {
      // Both counts stay whole: the second gets the room of its words without names, the first fits its names into
      // what that leaves, and the second its own into the rest.
      const StatusCount& t = *c.then;
      const std::string bare = fitCount(t, t.end, [](const std::string&) { return false; });
      const std::string first = fitCount(c, ".", [&](const std::string& line) { return fits(line + " " + bare); });
      ShowStatusText(first + " " +
                     fitCount(t, t.end, [&](const std::string& line) { return fits(first + " " + line); }));
      return;
    }
    ShowStatusText(fitCount(c, c.end, fits));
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
