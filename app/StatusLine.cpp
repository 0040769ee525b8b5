// The status bar's content and its lines: a file's line shortened piece by piece (see FileLineShape), counts of
// packages fitted by their names.
#include "app/StatusLine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <string_view>

#include "app/DisplayText.h"
#include "engine/KxDownloadNames.h"
#include "platform/vcl/Graphics.h"
#include "util/Kxutils_mini.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";
// Between a file line's reason and what is before it.
const std::string kDash = " \xE2\x80\x94 ";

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

}  // namespace

FileLineShape::FileLineShape(const FileNews& news) {
  // "Download FAILED: Atlas: " the path " — " the reason; without a path, "Download FAILED: Atlas — " the reason. The
  // dash stands between the reason and what is before it, when anything is.
  const bool named = !news.package.empty();
  const std::string lead = news.title + " " + news.package;
  lead_ = DisplayText(named && !news.path.empty() ? lead + ": " : lead);
  bareLead_ = DisplayText(lead);
  dash_ = named || !news.path.empty() ? kDash : std::string();
  bareDash_ = named ? kDash : std::string();
  reason_ = DisplayText(news.why);
  SplitPath(DisplayText(news.path));
  for (std::size_t i = 1; i < reason_.size(); ++i)
    if (reason_[i] == ' ' && reason_[i - 1] != ' ') wordEnds_.push_back(i);
  const std::size_t words = Words();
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

std::string FileLineShape::Pathless(std::size_t words) const {
  return bareLead_ + (words == 0 ? std::string() : bareDash_ + ReasonOf(words));
}

std::string FileLineShape::Shown(std::size_t level) const {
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
    // The folders kept before and after the ellipsis, the later half the larger; the ellipsis stands for the host as
    // well once it has gone.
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

std::string FileLineShape::ReasonOf(std::size_t words) const {
  if (words >= Words()) return reason_;
  // "The folder could not be written…": "written:…" would read as if more were said after the colon.
  std::size_t end = wordEnds_[words - 1];
  while (end > 0 && std::string_view(",;:").find(reason_[end - 1]) != std::string_view::npos) --end;
  return reason_.substr(0, end) + kEllipsis;
}

void FileLineShape::SplitPath(const std::string& path) {
  std::string rest = path;
  // An address as the engine reads the file it names: its host with the separator after it
  // ("http://127.0.0.1:8080/"), its path, and its query. A path on the disk has no query: a '?' there is in a name.
  if (KX_IsAddress(path)) {
    const KxAddressFile address = KX_ReadAddressFile(path);
    const std::size_t slash = address.path.empty() || address.path[0] != '/' ? 0 : 1;
    host_ = address.server + address.path.substr(0, slash);
    rest = address.path.substr(slash);
    query_ = address.query;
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

std::string FitFileLine(TCanvas* canvas, const FileNews& news, int width) {
  const auto fits = [&](const std::string& text) { return canvas->TextWidth(text) <= width; };
  const FileLineShape shape(news);
  // Most lines fit whole: one measure.
  if (const std::string whole = shape.Shown(0); fits(whole)) return whole;
  const std::size_t levels = shape.Levels();
  if (fits(shape.Shown(levels))) {
    const std::size_t kept = MostThatFit(levels, [&](std::size_t kept) { return fits(shape.Shown(levels - kept)); });
    return shape.Shown(levels - kept);
  }
  const std::size_t words = MostThatFit(shape.Words(), [&](std::size_t words) { return fits(shape.Pathless(words)); });
  const std::string shown = shape.Pathless(words);
  return words > 0 || fits(shown) ? shown : CutTextToFit(shown, fits);
}

bool StatusMayReplace(StatusHold current, StatusNews incoming) {
  switch (incoming) {
    case StatusNews::Text:
    case StatusNews::Failure: return true;
    case StatusNews::Role: return current == StatusHold::None;
    case StatusNews::Success:
    case StatusNews::Retold: return current != StatusHold::Failure;
  }
  return true;
}

bool StatusBarState::Offer(StatusContent content, StatusNews news) {
  if (!StatusMayReplace(hold_, news)) return false;
  content_ = std::move(content);
  switch (news) {
    case StatusNews::Text:
    case StatusNews::Role: hold_ = StatusHold::None; break;
    case StatusNews::Success: hold_ = StatusHold::News; break;
    case StatusNews::Failure:
    case StatusNews::Retold: hold_ = StatusHold::Failure; break;
  }
  return true;
}

void StatusBarState::WorkBegins(bool checkBegins) {
  if (checkBegins || hold_ != StatusHold::Failure) hold_ = StatusHold::None;
}

const StatusCount* StatusBarState::CountShown(std::uint64_t source) const {
  if (content_.kind != StatusContent::Kind::Counts || content_.counts.empty()) return nullptr;
  const StatusCount& count = content_.counts.front();
  return count.source == source ? &count : nullptr;
}

bool StatusBarState::TellCountAgain(std::uint64_t source, std::optional<StatusCount::Named> added) {
  if (!CountShown(source)) return false;
  if (added) content_.counts.front().Add(std::move(*added));
  hold_ = StatusHold::Failure;
  return true;
}

void StatusBarState::OrderCounts(std::uint64_t order, const std::function<int(const std::string&)>& rowOfLabel) {
  for (StatusCount& count : content_.counts) count.Order(order, rowOfLabel);
}

void StatusCount::Add(Named named) {
  const std::pair<int, std::size_t> place{named.rowsKnown ? named.row : INT_MAX, names.size()};
  names.push_back(std::move(named.name));
  labels.push_back(std::move(named.label));
  // A name a row: the ones after it move along, which costs a few bytes each, not a measure.
  byRow.insert(std::upper_bound(byRow.begin(), byRow.end(), place), place);
  if (!named.rowsKnown) order = 0;
}

void StatusCount::Order(std::uint64_t now, const std::function<int(const std::string&)>& rowOfLabel) {
  if (!inGridOrder || order == now) return;
  for (auto& [row, at] : byRow) row = rowOfLabel(labels[at]);
  std::sort(byRow.begin(), byRow.end());
  order = now;
}

namespace {

using NameAt = std::function<const std::string&(std::size_t)>;
using WidthOf = std::function<int(const std::string&)>;

// "Download FAILED for 3 packages" and as many of the names as are shown: all of them, else the first `shown` and how
// many more ("…: Atlas, Mapmaker and 1 more."), or none.
std::string CountText(const std::string& lead, std::size_t count, const NameAt& name, const char* end,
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
// and `after` (other counts told in the same line) in `width` pixels. The names that fit are reckoned from the pieces'
// widths (NamesByPieces), and the whole line measured to confirm them: it fits, and one name more would not. Where it
// does not confirm them (a script whose pieces are shaped otherwise together), the line is measured a bounded number of
// times, and never longer than twice what the bar holds: the names shown double until they no longer fit, then the
// most that fit are found by halving. A count of thousands costs what the bar holds.
std::string FitOneCount(const std::string& lead, std::size_t count, const NameAt& name, const char* end,
                        const WidthOf& widthOf, int width, const std::string& before, const std::string& after) {
  const auto line = [&](std::size_t shown) { return CountText(lead, count, name, end, shown); };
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

std::string LeadOf(const StatusCount& count) {
  return (count.what.empty() ? "" : count.what + " ") + std::to_string(count.names.size()) + " " +
         (count.names.size() == 1 ? count.one : count.many);
}

// The folder as the status bar names it: "~/" for the home folder's path at its start, a separator at its end.
std::string FolderName(std::string folder, const std::string& home) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return DisplayText(PathWithHomeAsTilde(folder, home));
}

NameAt NamesOf(const StatusCount& count) {
  return [&count](std::size_t i) -> const std::string& { return count.Name(i); };
}

}  // namespace

std::string PathWithHomeAsTilde(const std::string& path, const std::string& home) {
  const std::string homeFolder = home.empty() || home.back() == '/' ? home : home + "/";
  if (homeFolder.size() > 1 && path.rfind(homeFolder, 0) == 0) return "~/" + path.substr(homeFolder.size());
  return path;
}

StatusCount FoldersCount(const std::string& what, const std::string& folders, const std::string& home) {
  StatusCount count{0, what + " Looked in", "folder", "folders", {}, "."};
  std::string list = folders, folder;
  while (KX_PopFirstToken(list, folder, '|'))
    if (!folder.empty()) count.names.push_back(FolderName(folder, home));
  return count;
}

std::string FitCountLine(TCanvas* canvas, const std::vector<StatusCount>& counts, int width) {
  const WidthOf widthOf = [&](const std::string& text) { return canvas->TextWidth(text); };
  // Every count stays whole: each later one gets the room of its words without names, each count fits its names into
  // what the ones before it and those words leave. A count followed by another ends with a full stop.
  std::string shown;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    std::string after;
    for (std::size_t j = i + 1; j < counts.size(); ++j) {
      const StatusCount& later = counts[j];
      after += " " +
               CountText(LeadOf(later), later.names.size(), NamesOf(later), j + 1 < counts.size() ? "." : later.end, 0);
    }
    const StatusCount& count = counts[i];
    const char* end = i + 1 < counts.size() ? "." : count.end;
    const std::string before = shown.empty() ? std::string() : shown + " ";
    shown = before + FitOneCount(LeadOf(count), count.names.size(), NamesOf(count), end, widthOf, width, before, after);
  }
  return shown;
}
