#pragma once
// What the log's units share (NativeLog.cpp, NativeLog_view.cpp, NativeLog_ring.cpp): the ring of its lines, how an
// appended text splits into lines, and the log's state. Private to the log.

#include <QPoint>
#include <QSize>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/NativeLog.h"
#include "platform/win/Windows.h"

class QString;
class QTextCursor;

namespace platform_detail::platform_qt {

// A log's line as the document gets it: a byte order mark that starts it is kept as the character it is, where a
// conversion of a whole text would drop it as a mark of the encoding.
QString AppendedText(std::string_view bytes);

// The colour of a line that was given none (the edit's text colour): a line of a text set whole.
constexpr COLORREF kTextColor = 0xFFFFFFFF;

// Calls line(text) for each line of an appended text as a document given that text reads it back: a line break
// is "\n", "\r\n", "\r", a line or paragraph separator or a frame mark; a no-break space reads as a space;
// bytes that are not UTF-8 read as the replacement character. The text's last line ends at its end (an empty one
// after a final line break is none).
void ForEachLogLine(std::string_view text, const std::function<void(std::string_view)>& line);

// The lines of a log, its one store of them: a ring of lines, each with its colour, whose oldest line goes as a new
// one comes once the ring holds its limit. The text is the lines in order, each with a line break. A place in it
// counts the bytes from the first byte ever added, so that a place (the caret, a selection's end) stays where it
// was while the oldest lines go; a place before begin() has gone with them. The bytes are a ring of their own: a
// line may wrap from the ring's last byte round to its first.
class LineRing {
 public:
  std::size_t count() const { return lineCount_; }
  // Past `limit` lines (0: none) the oldest go, now and as lines come.
  void SetLimit(std::size_t limit);
  // Adds a line (text without a line break) after the others.
  void Push(std::string_view text, COLORREF color);

  std::uint64_t begin() const { return begin_; }
  std::uint64_t end() const { return begin_ + byteCount_; }
  // Where line i starts; i == count() answers end(), the empty line after the last line break.
  std::uint64_t Start(std::size_t i) const { return i < lineCount_ ? At(i).start : end(); }
  // Bytes of line i without its line break.
  std::size_t Length(std::size_t i) const { return static_cast<std::size_t>(Start(i + 1) - Start(i) - 1); }
  COLORREF Color(std::size_t i) const { return At(i).color; }
  std::string Line(std::size_t i) const;
  // The line that holds a place of the text (count() for end()).
  std::size_t LineAt(std::uint64_t place) const;
  // Appends the bytes [from, to) of the text to `out`.
  void CopyTo(std::uint64_t from, std::uint64_t to, std::string& out) const;
  // Lines gone so far: line i is line dropped() + i of every line ever added; added() of them were.
  std::uint64_t dropped() const { return dropped_; }
  std::uint64_t added() const { return dropped_ + lineCount_; }

 private:
  struct Entry {
    std::uint64_t start;
    COLORREF color;
  };
  const Entry& At(std::size_t i) const { return lines_[(lineHead_ + i) % lines_.size()]; }
  void DropFirst();
  void GrowBytes(std::size_t needed);
  void GrowLines();

  // The ring of the text's bytes: as a new line needs room, a bigger ring takes them in order (no bytes are set
  // that no line wrote).
  std::unique_ptr<char[]> bytes_;
  std::size_t byteCapacity_ = 0;
  std::size_t byteHead_ = 0;
  std::size_t byteCount_ = 0;
  std::vector<Entry> lines_;  // the ring of the lines
  std::size_t lineHead_ = 0;
  std::size_t lineCount_ = 0;
  std::uint64_t begin_ = 0;
  std::uint64_t dropped_ = 0;
  std::size_t limit_ = 0;
};

// A document that holds nothing of the ring yet.
constexpr std::uint64_t kNoLine = std::numeric_limits<std::uint64_t>::max();

// Inserts lines [from, to) of the ring at the cursor, each in its colour (a run of lines of one colour in one
// insertion); the last one with its line break when `lastBreak`.
void InsertLines(QTextCursor& cursor, const LineRing& lines, std::size_t from, std::size_t to, bool lastBreak);

// A log: its lines (the history), and the view of them (what the document holds,
// laid out as it is shown). The view's first line, the caret and the selection are places in the ring; the scroll
// bar counts the ring's lines.
struct NativeLog::Log {
  LineRing lines;
  std::uint64_t anchor = 0;  // the selection: from the anchor to the caret, places of the text
  std::uint64_t caret = 0;
  // The column (in characters) that Up, Down and the page keys keep while they move the caret from line to line,
  // and the caret it was taken at: a caret placed otherwise takes its own column again.
  std::size_t goal = 0;
  std::uint64_t goalFor = kNoLine;
  bool modified = false;
  // The view: the first line in view (counted among every line ever added), or the newest lines at its bottom.
  std::uint64_t top = 0;
  bool atEnd = true;
  // What the document holds: lines [docFirst, docFirst + docLines) counted as `top` is (docLines 0: nothing
  // yet), and the text's last, empty line after them when docToEnd.
  std::uint64_t docFirst = kNoLine;
  std::size_t docLines = 0;
  bool docToEnd = false;
  // Lines came that the view has not taken in. While they stream in, the view takes them in at most once a beat
  // of `refresh` (see AppendLine).
  bool unpainted = false;
  std::unique_ptr<QTimer> refresh;
  // The first line of the view at the end, as the last layout found it, and what it was found for (the newest
  // line, the view's size, the rows' height, the wrapping): the document holds no more than the view, so what fits
  // above is known only when the view is laid out from lines above it.
  std::uint64_t endTop = 0;
  std::uint64_t endFor = std::numeric_limits<std::uint64_t>::max();
  QSize endSize;
  int endSpacing = 0;
  // Lines of the text the view showed whole at its last layout: what the bar's page and the keys' page step
  // count.
  int page = 1;
  // The bar as the window has it: the view's while the edit is on screen (brought up to date with each paint,
  // not with each line), the text's while it is not.
  int barMax = 0;
  int barPage = 0;
  int barPos = 0;
  // A left button held down on the view: the selection follows the mouse, and the view scrolls a line at each
  // beat of the timer while the mouse is above or below it.
  bool dragging = false;
  QPoint dragPoint;
  std::unique_ptr<QTimer> dragScroll;
  // Takes the view's mouse events while the log is read-only (the selection is the ring's, not the document's).
  std::unique_ptr<QObject> mouse;
};

}  // namespace platform_detail::platform_qt
