// The paths an archive names, and the targets of its links, as the unzip-install program judges them before
// anything is written: the clean form, the length the system takes, and whether a link stays inside.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/unzipinstall/EntryPath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the entry's path, the rest a link's target.
  const std::size_t end = text.find('\n');
  const std::string path = text.substr(0, end);
  const std::string target = end == std::string::npos ? "" : text.substr(end + 1);
  std::string clean;
  const EntryPlace place = PlaceEntryPath(path, clean);
  if ((place == EntryPlace::Inside) != CleanEntryPath(path, clean)) std::abort();
  // Where the path leads, walked step by step: the folder itself when it ends where it began ("./", "a/..") without
  // ever climbing above it; a ".." anywhere else ("a/../..", "a/../b") is taken as a way out.
  EntryPlace expected = EntryPlace::Outside;
  const bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (!path.empty() && path[0] != '/' && path[0] != '\\' && !drive) {
    long depth = 0;
    bool climbs = false, above = false;
    for (std::size_t at = 0; at <= path.size();) {
      std::size_t slash = path.find_first_of("/\\", at);
      if (slash == std::string::npos) slash = path.size();
      const std::string step = path.substr(at, slash - at);
      if (step == "..") {
        climbs = true;
        above = above || --depth < 0;
      } else if (!step.empty() && step != ".") {
        ++depth;
      }
      at = slash + 1;
    }
    expected = above || (climbs && depth != 0) ? EntryPlace::Outside
               : depth == 0                    ? EntryPlace::Folder
                                               : EntryPlace::Inside;
  }
  if (place != expected) std::abort();
  // The folder itself: nothing to make.
  if (place == EntryPlace::Folder && !clean.empty()) std::abort();
  if (place != EntryPlace::Inside) return 0;
  // Relative, with no empty or "." step and never a way up.
  if (clean.empty() || clean.front() == '/' || clean.back() == '/') std::abort();
  std::size_t longestStep = 0;
  for (std::size_t at = 0; at <= clean.size();) {
    std::size_t slash = clean.find('/', at);
    if (slash == std::string::npos) slash = clean.size();
    const std::string step = clean.substr(at, slash - at);
    if (step.empty() || step == "." || step == ".." || step.find('\\') != std::string::npos) std::abort();
    longestStep = step.size() > longestStep ? step.size() : longestStep;
    at = slash + 1;
  }
  // Cleaning it again changes nothing (a first step such as "x:", which the raw path could carry after "./", reads
  // as a drive there and is refused).
  std::string again;
  if (CleanEntryPath(clean, again) && again != clean) std::abort();
  if (EntryFolder(clean).empty() ? EntryBaseName(clean) != clean
                                 : EntryFolder(clean) + "/" + EntryBaseName(clean) != clean)
    std::abort();
  // Refused exactly when a step or the whole path is over the limit.
  for (const long nameMax : {14L, 255L}) {
    const bool fits = longestStep <= static_cast<std::size_t>(nameMax) && clean.size() < PATH_MAX;
    if (PathTooLongReason(clean, nameMax).empty() != fits) std::abort();
  }
  (void)LinkStaysInside(clean, target);
  return 0;
}
