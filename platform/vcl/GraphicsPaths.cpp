// A path laid out in the lines of a box as a canvas's font measures it, shortened once where it does not fit: the
// notices and the status bar show the files they tell of by this one rule; and a text cut at its end to fit.
#include <cstddef>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace {

const String kEllipsis = "\xE2\x80\xA6";  // U+2026

// The box: the width of its lines, how many it has room for, and a canvas with its font to measure by.
struct TextBox {
  TCanvas* canvas;
  int width;
  int lines;
  bool Fits(const String& text) const { return canvas->TextWidth(text) <= width; }
};

// The end of the character (code point) that begins at `i` of UTF-8 `s`.
std::size_t CharacterEnd(const String& s, std::size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// `pieces` (the folders with their separators, then the name) broken into the box's lines: a piece goes on the line
// it fits on, else it begins the next one; a piece wider than a line is split between its characters. Empty when
// they need more lines than the box has: the layout stops there, so a long path costs no more than the box holds.
std::vector<String> LinesOf(const TextBox& box, const std::vector<String>& pieces) {
  std::vector<String> lines{String()};
  const auto add = [&](const String& text) {
    if (lines.back().empty() || box.Fits(lines.back() + text)) {
      lines.back() += text;
      return true;
    }
    if (static_cast<int>(lines.size()) >= box.lines) return false;
    lines.push_back(text);
    return true;
  };
  for (const String& piece : pieces) {
    if (box.Fits(piece)) {
      if (!add(piece)) return {};
      continue;
    }
    for (std::size_t i = 0; i < piece.size();) {
      const std::size_t end = CharacterEnd(piece, i);
      if (!add(piece.substr(i, end - i))) return {};
      i = end;
    }
  }
  return lines;
}

String Joined(const std::vector<String>& lines) {
  String text;
  for (const String& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// The folders of a path, each with the separators after it (the first with those before it too: "/home/",
// "ann/", "Downloads/"), and its name.
void SplitPath(const String& path, std::vector<String>& folders, String& name) {
  const std::size_t slash = path.find_last_of('/');
  name = slash == String::npos ? path : path.substr(slash + 1);
  const String folder = slash == String::npos ? String() : path.substr(0, slash + 1);
  for (std::size_t i = 0; i < folder.size();) {
    std::size_t j = i;
    if (i == 0)
      while (j < folder.size() && folder[j] == '/') ++j;
    while (j < folder.size() && folder[j] != '/') ++j;
    while (j < folder.size() && folder[j] == '/') ++j;
    folders.push_back(folder.substr(i, j - i));
    i = j;
  }
  // A folder's own path ("/srv/"): its last folder is its name.
  if (name.empty() && !folders.empty()) {
    name = folders.back();
    folders.pop_back();
  }
}

}  // namespace

String FitPathText(TCanvas* Canvas, const String& Path, int Width, int Lines) {
  const TextBox box{Canvas, Width, Lines < 1 ? 1 : Lines};
  std::vector<String> folders;
  String name;
  SplitPath(Path, folders, name);
  const int n = static_cast<int>(folders.size());
  // With `left` folders left out, the rest kept before and after the ellipsis, the later half the larger.
  const auto shortened = [&](int left) {
    std::vector<String> pieces;
    if (left == 0) {
      pieces = folders;
    } else {
      const int kept = n - left, before = kept / 2;
      pieces.assign(folders.begin(), folders.begin() + before);
      pieces.push_back(kEllipsis + "/");
      pieces.insert(pieces.end(), folders.end() - (kept - before), folders.end());
    }
    pieces.push_back(name);
    return LinesOf(box, pieces);
  };
  std::vector<String> lines = shortened(0);
  if (!lines.empty()) return Joined(lines);
  if (n > 0 && !shortened(n).empty()) {
    // Fewer folders take fewer lines: the fewest left out that fit, found by halving.
    int low = 1, high = n;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (shortened(middle).empty()) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return Joined(shortened(high));
  }
  lines = LinesOf(box, {name});
  if (!lines.empty()) return Joined(lines);
  return Joined(LinesOf(box, {CutTextToFit(name, [&](const String& cut) { return !LinesOf(box, {cut}).empty(); })}));
}

String CutTextToFit(const String& Text, const std::function<bool(const String& Shown)>& Fits) {
  if (Fits(Text)) return Text;
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < Text.size(); i = CharacterEnd(Text, i)) ends.push_back(CharacterEnd(Text, i));
  const auto cut = [&](std::size_t count) {
    return (count == 0 ? String() : Text.substr(0, ends[count - 1])) + kEllipsis;
  };
  return cut(MostThatFit(ends.size(), [&](std::size_t count) { return Fits(cut(count)); }));
}

std::size_t MostThatFit(std::size_t Count, const std::function<bool(std::size_t Taken)>& Fits) {
  std::size_t low = 0, high = Count;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (Fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}
