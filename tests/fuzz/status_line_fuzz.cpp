// The status bar's line about a file, of any package, path, reason and key (a version file names the address): at
// every step of giving way it is whole UTF-8, begins with its lead, and with nothing given way it is the whole line,
// its path put together again from its pieces. The folders a search named, as the status bar names them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DisplayText.h"
#include "app/StatusLine.h"

namespace {

// Aborts unless `s` is well-formed UTF-8.
void CheckUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) std::abort();
    if (i + length > s.size()) std::abort();
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) std::abort();
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: a failure's line or a success's; the rest: package, path, reason and key, apart at each 0 byte.
  std::vector<std::string> parts(4);
  std::size_t part = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0 && part + 1 < parts.size()) {
      ++part;
      continue;
    }
    parts[part] += static_cast<char>(data[i]);
  }
  FileNews news{(data[0] & 1) ? "Download FAILED:" : "Download Complete:",
                parts[0],
                parts[1],
                parts[2],
                (data[0] & 1) != 0,
                false};
  news.key = parts[3];
  const FileLineShape shape(news);
  const FileStatusLine line = MakeFileStatusLine(news);
  const std::string lead = DisplayText(line.lead), path = DisplayText(news.path), reason = DisplayText(news.why);
  const std::string dash = line.tail.empty() || line.tail == news.why ? std::string() : " \xE2\x80\x94 ";
  if (shape.Shown(0) != lead + path + (reason.empty() ? std::string() : dash + reason)) std::abort();
  // Every level is asked for in a short line; in a long one, a few hundred spread over them, the last among them.
  const std::size_t levels = shape.Levels(), step = std::max<std::size_t>(1, levels / 256);
  for (std::size_t level = 0; level <= levels + step; level += step) {
    const std::string shown = shape.Shown(std::min(level, levels + 1));
    CheckUtf8(shown);
    if (shown.compare(0, lead.size(), lead) != 0) std::abort();
  }
  const std::string bare = shape.Pathless(0);
  for (std::size_t words = 0; words <= shape.Words(); ++words) {
    const std::string shown = shape.Pathless(words);
    CheckUtf8(shown);
    if (shown.compare(0, bare.size(), bare) != 0) std::abort();
  }
  // The path as a list of folders searched ('|'-separated), the reason as the home folder: each folder named is whole
  // UTF-8, never empty, and no more are named than the list holds.
  const StatusCount folders = FoldersCount("Found 0 update file(s) that need checking.", parts[1], parts[2]);
  if (folders.names.size() > static_cast<std::size_t>(std::count(parts[1].begin(), parts[1].end(), '|')) + 1)
    std::abort();
  for (const std::string& name : folders.names) {
    if (name.empty()) std::abort();
    CheckUtf8(name);
  }
  return 0;
}
