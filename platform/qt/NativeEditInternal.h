#pragma once
// The lines a rich edit holds outside its document while it is not on screen (NativeEdit::AppendLine). Private to
// the edit.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/win/Windows.h"

class QString;

namespace platform_detail::platform_qt {

// Text whose lines may wait outside a rich edit's document: whole lines of well-formed UTF-8 that the document,
// given them as appended lines are given (AppendedText), reads back byte for byte: no carriage return, no-break
// space, line or paragraph separator or frame mark, each of which reads back as another character or breaks a line
// of its own.
bool LinesThatCanWait(const std::string& text);

// Appended lines as the document gets them: a byte order mark that starts them is kept as the character it is,
// where a conversion of a whole text would drop it as a mark of the encoding.
QString AppendedText(const std::string& bytes);

// Lines a rich edit was given while it was not on screen. A log appends thousands of lines nobody may ever look
// at; as a block of the document each costs far more time and memory than its bytes, so they wait here, after the
// document's text (which ends at a line start meanwhile), until the edit is shown or asked more than its text, its
// length and its lines. Places in the bytes count every byte ever added, modulo 2^32: differences stay right
// while the bytes waiting at once are fewer than that, and a line's place is 8 bytes with its colour.
class WaitingLines {
 public:
  bool empty() const { return lines_.empty(); }
  std::size_t count() const { return lines_.size(); }
  // Adds each line of `text`, which ends with a line break.
  void Add(const std::string& text, COLORREF color);
  // Line i without its line break.
  std::string Line(std::size_t i) const { return Bytes(From(i), To(i) - 1); }
  // Drops the first line; answers its bytes with the line break.
  std::size_t DropFirst();
  // Moves the first `lines` lines out, in order, into lines of their own (the count of the document's lines gone
  // stays here).
  WaitingLines TakeFirst(std::size_t lines);
  // Moves the last `lines` lines out, in order, into lines of their own.
  WaitingLines TakeLast(std::size_t lines);
  void AppendTo(std::string& text) const { text.append(bytes_.begin(), bytes_.end()); }
  // Calls run(bytes, color) for each run of lines of one colour, in order.
  template <class Run>
  void ForEachRun(const Run& run) const {
    for (std::size_t i = 0; i < lines_.size();) {
      std::size_t last = i;
      while (last + 1 < lines_.size() && lines_[last + 1].color == lines_[i].color) ++last;
      run(Bytes(From(i), To(last)), lines_[i].color);
      i = last + 1;
    }
  }
  void Clear();

  // The document's first lines that went past the line limit meanwhile: they go when the lines join it.
  int documentLinesGone = 0;

 private:
  struct Place {
    std::uint32_t end;  // past the line's line break
    COLORREF color;
  };
  std::size_t From(std::size_t i) const { return i == 0 ? 0 : lines_[i - 1].end - base_; }
  std::size_t To(std::size_t i) const { return lines_[i].end - base_; }
  std::string Bytes(std::size_t from, std::size_t to) const {
    return std::string(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(to));
  }

  // Blocks of bytes: the oldest lines go from the front without moving the others, and the memory is what the
  // lines need, not twice that as a growing string's can be.
  std::deque<char> bytes_;  // the lines, each with its line break
  std::uint32_t base_ = 0;  // the place of bytes_.front()
  std::deque<Place> lines_;
};

}  // namespace platform_detail::platform_qt
