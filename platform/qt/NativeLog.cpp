// The log: its lines, and what it answers from them (see NativeLog.h).
#include "platform/qt/NativeLog.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "platform/qt/NativeEditInternal.h"
#include "platform/qt/NativeLogInternal.h"

namespace platform_detail::platform_qt {

namespace {

// Takes the view's mouse events before the widget does.
class MouseFilter final : public QObject {
 public:
  explicit MouseFilter(std::function<bool(QEvent*)> handle) : handle_(std::move(handle)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return handle_(event);
      default: return false;
    }
  }

 private:
  std::function<bool(QEvent*)> handle_;
};

// How long the view waits between the lines it scrolls while a selection is dragged above or below it.
constexpr int kDragScrollMs = 50;
// The view shows the lines that came at most this often: as often as anyone can read them, and seldom enough that
// a check writing thousands of lines a second costs a few paints, not one for each turn of the window's loop.
constexpr int kRefreshMs = 40;

}  // namespace

std::unique_ptr<NativeLog> NativeLog::Create() { return std::unique_ptr<NativeLog>(new NativeLog); }

NativeLog::NativeLog() : NativeEdit(Kind::Rich), log_(std::make_unique<Log>()) {
  Log& log = *log_;
  log.refresh = std::make_unique<QTimer>();
  log.refresh->setSingleShot(true);
  log.refresh->setInterval(kRefreshMs);
  QObject::connect(log.refresh.get(), &QTimer::timeout, [this] {
    if (log_->unpainted && OnScreen()) RefreshView();
  });
  log.dragScroll = std::make_unique<QTimer>();
  log.dragScroll->setInterval(kDragScrollMs);
  QObject::connect(log.dragScroll.get(), &QTimer::timeout, [this] { DragScroll(); });
  log.mouse = std::make_unique<MouseFilter>([this](QEvent* event) { return ViewMouse(event); });
  Area()->viewport()->installEventFilter(log.mouse.get());
  // The document is the view: it keeps no history, and holds what the view shows.
  Area()->document()->setUndoRedoEnabled(false);
}

NativeLog::~NativeLog() = default;

// ---- Lines ----------------------------------------------------------------------------------------------------

void NativeLog::AppendLine(const std::string& line, COLORREF color) {
  Log& log = *log_;
  ForEachLogLine(line + "\n", [&log, color](std::string_view text) { log.lines.Push(text, color); });
  log.anchor = log.caret = log.lines.end();
  log.atEnd = true;
  log.modified = true;
  // Nothing is laid out here but for the first line after a pause. Shown, the view takes the lines in at once for
  // that line, then at each beat of the refresh while lines come, and is painted after each; out of sight, the
  // window is told once, and the view takes them in when it is painted again.
  const bool unseen = !log.unpainted;
  log.unpainted = true;
  if (OnScreen()) {
    if (!log.refresh->isActive()) RefreshView();
  } else if (unseen) {
    // Out of sight, not even the empty line of a view that holds no line yet is laid out (the font and the size
    // the window gave it laid it out).
    if (log.docFirst == kNoLine) Area()->document()->firstBlock().layout()->clearLayout();
    Invalidate();
  }
  if (!OnScreen()) {
    const auto count = static_cast<int>(log.lines.count());
    SetBar(count, log.page, std::max(count - log.page, 0));
  }
  if (OnChange) OnChange();
}

void NativeLog::SetLineLimit(int lines) {
  // The document holds the view's lines only: the limit is the ring's.
  RememberLineLimit(lines);
  log_->lines.SetLimit(static_cast<std::size_t>(LineLimit()));
  if (!OnScreen()) SetBar(static_cast<int>(log_->lines.count()), log_->page, FirstVisibleLine());
  Invalidate();
}

int NativeLog::LineCount() const {
  // The text ends with a line break: the empty line after it counts, as a document's last block does.
  return static_cast<int>(log_->lines.count()) + 1;
}

int NativeLog::LineIndex(int line) const {
  const LineRing& lines = log_->lines;
  const std::size_t i = line < 0 ? lines.LineAt(std::max(log_->caret, lines.begin())) : static_cast<std::size_t>(line);
  if (i > lines.count()) return -1;
  return static_cast<int>(lines.Start(i) - lines.begin());
}

int NativeLog::LineFromChar(int offset) const {
  const LineRing& lines = log_->lines;
  const std::uint64_t place = offset < 0 ? std::max(log_->caret, lines.begin()) : lines.begin() + offset;
  return static_cast<int>(lines.LineAt(place));
}

int NativeLog::LineLength(int offset) const {
  const auto i = static_cast<std::size_t>(LineFromChar(offset));
  return i < log_->lines.count() ? static_cast<int>(log_->lines.Length(i)) : 0;
}

std::string NativeLog::Line(int line) const {
  if (line < 0) return std::string();
  return log_->lines.Line(static_cast<std::size_t>(line));  // "" for the empty last line and past it
}

// ---- Text and selection ---------------------------------------------------------------------------------------

std::string NativeLog::Text() const {
  std::string text;
  log_->lines.CopyTo(log_->lines.begin(), log_->lines.end(), text);
  return text;
}

void NativeLog::SetText(const std::string& text) {
  Log& log = *log_;
  log.lines = LineRing();
  log.lines.SetLimit(static_cast<std::size_t>(LineLimit()));
  ForEachLogLine(text, [&log](std::string_view line) { log.lines.Push(line, kTextColor); });
  log.anchor = log.caret = log.lines.begin();
  log.modified = false;
  log.top = log.lines.dropped();
  log.atEnd = false;
  // The document holds none of the new lines: the view takes them in anew.
  log.docFirst = kNoLine;
  log.docLines = 0;
  log.docToEnd = false;
  log.endFor = std::numeric_limits<std::uint64_t>::max();
  {
    const Formatting quietly(*this);
    Area()->setPlainText(QString());
  }
  if (OnScreen()) {
    RefreshView();
  } else {
    SetBar(static_cast<int>(log.lines.count()), log.page, 0);
    Invalidate();
  }
  if (OnChange) OnChange();
}

int NativeLog::TextLength() const { return static_cast<int>(log_->lines.end() - log_->lines.begin()); }

// Every line ends with its line break.
bool NativeLog::EndsAtLineStart() const { return true; }

void NativeLog::GetSel(int& start, int& end) const {
  const std::uint64_t first = log_->lines.begin();
  const std::uint64_t a = std::max(log_->anchor, first), c = std::max(log_->caret, first);
  start = static_cast<int>(std::min(a, c) - first);
  end = static_cast<int>(std::max(a, c) - first);
}

void NativeLog::SetSel(int start, int end) {
  Log& log = *log_;
  log.caret = end < 0 ? log.lines.end() : PlaceOfOffset(end);
  log.anchor = start < 0 ? log.caret : PlaceOfOffset(start);
  Invalidate();
}

std::uint64_t NativeLog::PlaceOfOffset(int offset) const {
  const LineRing& lines = log_->lines;
  std::uint64_t place = lines.begin() + static_cast<std::uint64_t>(std::max(offset, 0));
  place = std::min(place, lines.end());
  for (std::string byte; place < lines.end(); ++place) {
    byte.clear();
    lines.CopyTo(place, place + 1, byte);
    if ((static_cast<unsigned char>(byte[0]) & 0xC0) != 0x80) break;
  }
  return place;
}

std::string NativeLog::SelText() const {
  std::string text;
  log_->lines.CopyTo(std::min(log_->anchor, log_->caret), std::max(log_->anchor, log_->caret), text);
  return text;
}

void NativeLog::SelectAll() {
  log_->anchor = log_->lines.begin();
  log_->caret = log_->lines.end();
  Invalidate();
}

bool NativeLog::Modified() const { return log_->modified; }

void NativeLog::SetModified(bool value) { log_->modified = value; }

// The colour of the character before the caret, or after it at the start of a line that has any, as a document's
// cursor answers it; the text's colour where there is none.
COLORREF NativeLog::SelColor() const {
  const LineRing& lines = log_->lines;
  const std::uint64_t caret = std::max(log_->caret, lines.begin());
  const std::size_t i = lines.LineAt(caret);
  const bool lineStart = caret == lines.Start(i);
  COLORREF color = kTextColor;
  if (!lineStart || (i < lines.count() && lines.Length(i) > 0))
    color = lines.Color(i);
  else if (i > 0)
    color = lines.Color(i - 1);  // the line break before the caret
  return color == kTextColor ? 0 : color;
}

// Qt's read-only views take the keys' selection only when asked to, and then show their caret while focused; the
// keys themselves come to the log (Key), never to the widget.
void NativeLog::SetReadOnly(bool value) {
  NativeEdit::SetReadOnly(value);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Area()->widget()); edit && value)
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// ---- Edits, which a log does not take ---------------------------------------------------------------------------

void NativeLog::ReplaceSel(const std::string&) {}

void NativeLog::Char(unsigned char) {}

void NativeLog::SetSelColor(COLORREF) {}

}  // namespace platform_detail::platform_qt
