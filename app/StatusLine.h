#pragma once
// The status bar's line about a package's file, shortened piece by piece where the bar is too narrow for all of it.

#include <cstddef>
#include <string>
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
