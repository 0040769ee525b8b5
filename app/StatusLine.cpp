// The status bar's line about a package's file, shortened piece by piece: see FileLineShape.
#include "app/StatusLine.h"

#include <algorithm>
#include <string_view>

#include "app/DisplayText.h"
#include "engine/KxDownloadNames.h"
#include "platform/vcl/Graphics.h"

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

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

// What a line's tail has before the reason (" \xE2\x80\x94 " after the package or the path), "" for nothing.
std::string DashOf(const FileStatusLine& line, const std::string& why) {
  return DisplayText(line.tail.substr(0, line.tail.size() - std::min(line.tail.size(), why.size())));
}

}  // namespace

FileLineShape::FileLineShape(const FileNews& news) {
  const FileStatusLine line = MakeFileStatusLine(news);
  FileNews pathless = news;
  pathless.path.clear();
  const FileStatusLine bare = MakeFileStatusLine(pathless);
  lead_ = DisplayText(line.lead);
  bareLead_ = DisplayText(bare.lead);
  dash_ = DashOf(line, news.why);
  bareDash_ = DashOf(bare, news.why);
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
