#pragma once
// The status bar's content and its lines as they fit the bar: a text, the line about a package's file (shortened piece
// by piece where the bar is too narrow for all of it), or counts of packages with their names (as many names as fit).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Globalbridge.h"

class TCanvas;

// A status line about a file, in the pieces that give way when the bar is too narrow for all of it. In the order they
// give way: the address's query ("?token=abcdef…", which is not the file's name: by characters, down to "?…"); the
// folders, out of the path's middle at one ellipsis ("/home/…/Downloads/"); the address's host; the name, in its
// middle, keeping its start and its extension ("longpath_wi….bin"); the reason, by words from its end, down to the
// words that say what happened (the news's key: "The server answered 404 Not Found", "Not run"). Shown(level) is the
// line once `level` of those have given way (0: all of it). Then what is left of the path goes, with its colon, and
// the line is the lead and as many of the reason's words as fit (Pathless). A success's reason (a few words on how far
// its file was checked) gives way before the name, which says where the file went, and has no key. Every text is
// shown as DisplayText shows it.
class FileLineShape {
 public:
  explicit FileLineShape(const FileNews& news);

  // How many pieces may give way before the path goes.
  std::size_t Levels() const { return levels_; }
  // How many words the reason has.
  std::size_t Words() const { return reason_.empty() ? 0 : wordEnds_.size() + 1; }
  std::string Shown(std::size_t level) const;
  // The line without a path: the lead and the reason's first `words` words (none: no dash either).
  std::string Pathless(std::size_t words) const;

 private:
  struct Stage {
    enum Which { Query, Folders, Host, Name, Reason, Count } which;
    std::size_t count;  // how many pieces of it give way, one level each
  };

  // The reason's first `words` words, an ellipsis after them when some are left out.
  std::string ReasonOf(std::size_t words) const;
  // The path's pieces: an address's host and query, the folders (each with the separators after it, the first with
  // those before it too: "/home/", "ann/"), and the name's start and extension (a folder's path: its last folder, the
  // separators after it as its extension).
  void SplitPath(const std::string& path);

  std::string lead_, bareLead_, dash_, bareDash_, reason_;
  std::string host_, start_, extension_, query_;
  std::vector<std::string> folders_;
  std::vector<std::size_t> wordEnds_, startEnds_, queryEnds_;
  std::vector<Stage> stages_;
  std::size_t levels_ = 0;
};

// The status line about a file as wide as `width` pixels of `canvas`'s font hold: the fewest of its pieces given way
// (FileLineShape), found by halving, a dozen measures however long the path; else, without the path, the most of the
// reason's words that fit; the lead alone, cut at its end, when not even that fits.
std::string FitFileLine(TCanvas* canvas, const FileNews& news, int width);

// A count of packages with their names: "Download FAILED for 3 packages: Atlas, Mapmaker, Tiler", "Rescan stopped 1
// download: Slowpoke.", its names as far as they fit, then how many more. Without `what` the line starts with the
// number: "1 package file could not be read: ~/broken.trovu (line 8: a tag is not closed).".
struct StatusCount {
  std::uint64_t source = 0;        // what was counted (a failure list's serial); 0: none
  std::string what;                // "Download FAILED for"
  const char* one = "package";     // what one of them is
  const char* many = "packages";   // and several
  std::vector<std::string> names;  // shown as they are, in the order they came
  const char* end = "";
  // A failure list's names are shown in the grid's order, as the packages' rows are: each name's row (its package's
  // label, INT_MAX for none shown) and place in `names`, by row, then as they came. `order` is the order of the rows
  // they were sorted by (the window's count of changes to the rows' order); 0 while some name waits for its row.
  bool inGridOrder = false;
  std::vector<std::string> labels{};
  std::vector<std::pair<int, std::size_t>> byRow{};
  std::uint64_t order = 0;
  // A package's name, its label and its row (whether the rows are known).
  struct Named {
    std::string name, label;
    int row = 0;
    bool rowsKnown = false;
  };
  // Adds a package's name: at its row's place while the rows are known, else last until the names are sorted again.
  void Add(Named named);
  // The names by their rows as they stand at `now` (the window's count of changes to the rows' order), unless sorted
  // by them already; `rowOfLabel` gives each name's row.
  void Order(std::uint64_t now, const std::function<int(const std::string&)>& rowOfLabel);
  // The i-th name as it is shown.
  const std::string& Name(std::size_t i) const { return names[inGridOrder ? byRow[i].second : i]; }
};

// How firmly what the status bar shows holds it against what comes after it.
enum class StatusHold {
  None,     // any text replaces it
  News,     // where a download went: the banner's and the tabs' own texts leave it, until new work begins
  Failure,  // a failure, or a count of them: a later success leaves it too, until a check or a rescan begins
};

// What comes to the status bar.
enum class StatusNews {
  Text,     // a text of its own (a hint, a command's words, the row the user selected): always shown
  Role,     // the banner's role text, the tabs' texts, the row a rebuild put the selection back on: unless news is kept
  Success,  // where a download went: unless a failure is told
  Failure,  // why a download or a check failed, or a count of such failures or of stopped downloads: always shown
  Retold,   // a check's failures told again at its end: unless a newer failure is told
};

// Whether `incoming` may replace what holds the bar as `current` does; the one rule of what replaces what.
bool StatusMayReplace(StatusHold current, StatusNews incoming);

// What the status bar shows, as one value: a text, a file's line, or counts told one after the other in one line
// ("Version check FAILED for 1 package: Gone. Rescan stopped 1 download: Slowpoke.").
struct StatusContent {
  enum class Kind { Text, File, Counts };
  Kind kind = Kind::Text;
  std::string text;                 // Kind::Text, as given
  FileNews file{};                  // Kind::File
  std::vector<StatusCount> counts;  // Kind::Counts
};

// What the status bar shows and how firmly it holds it, changed only by what comes to it: a content takes the bar when
// what it comes as may replace what is there (StatusMayReplace), and holds it as that news does (a success as news, a
// failure as a failure, any other text not at all), until new work lets go of it or something newer replaces it.
class StatusBarState {
 public:
  const StatusContent& Shown() const { return content_; }
  StatusHold Hold() const { return hold_; }
  // Takes `content`, come as `news`, unless what is shown holds against it: false then.
  bool Offer(StatusContent content, StatusNews news);
  // New work has begun (the banner's "CANCEL"): news lets go, a failure only when a check begins (`checkBegins`). What
  // is shown stays until something replaces it.
  void WorkBegins(bool checkBegins);
  // The count shown first when it counts the list `source` (a failure list's serial); null for none.
  const StatusCount* CountShown(std::uint64_t source) const;
  // That count told again as a failure, one name longer with `added`; false when it is not shown.
  bool TellCountAgain(std::uint64_t source, std::optional<StatusCount::Named> added);
  // The counts' names put in the grid's order as it is now (`order`, the window's count of changes to the rows'
  // order), each name's row found by its package's label.
  void OrderCounts(std::uint64_t order, const std::function<int(const std::string&)>& rowOfLabel);

 private:
  StatusContent content_;
  StatusHold hold_ = StatusHold::None;
};

// The path with the home folder `home` at its start shown as "~" ("~/.config/Brelmont/Trovix/broken.trovu").
std::string PathWithHomeAsTilde(const std::string& path, const std::string& home);

// "Looked in 3 folders" and the folders' paths (in a '|'-separated list, as searched), each with its separator at its
// end and the home folder `home` shown as "~" ("~/.config/Brelmont/Trovix/"), after `what`.
StatusCount FoldersCount(const std::string& what, const std::string& folders, const std::string& home);

// The counts' line as wide as `width` pixels of `canvas`'s font hold, every count whole: each names as many of its
// packages as fit after the room the words of the counts after it take without names, then how many more. Its cost
// is what the bar holds, however many names.
std::string FitCountLine(TCanvas* canvas, const std::vector<StatusCount>& counts, int width);
