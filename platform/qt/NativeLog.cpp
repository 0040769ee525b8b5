// The log: becoming one and ceasing to be one, its lines, and what it answers from them (see NativeLog.h).
#include "platform/qt/NativeLog.h"

#include <QEvent>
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

COLORREF ColorOf(const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return kTextColor;
  const QColor c = format.foreground().color();
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace

std::unique_ptr<NativeLog> NativeLog::Create() { return std::unique_ptr<NativeLog>(new NativeLog); }

NativeLog::NativeLog() : NativeEdit(Kind::Rich) {}

NativeLog::~NativeLog() = default;

// ---- Becoming a log and ceasing to be one ---------------------------------------------------------------------

void NativeLog::BecomeLog() {
  auto log = std::make_unique<Log>();
  LineRing& lines = log->lines;
  lines.SetLimit(static_cast<std::size_t>(LineLimit()));
  TextArea* area = Area();
  QTextDocument* document = area->document();
  const QTextCursor cursor = area->textCursor();
  // Each block is a line, or several where a line separator breaks it (the text reads it as a line break), in
  // the colour the block starts in. The last block, when empty, is the end of the text; when not, the line the
  // log's first line comes after.
  for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
    QString text = block.text();
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u'\n');
    const std::uint64_t start = lines.end();
    const auto place = [&](int position) { return start + ToBytes(text, position - block.position()); };
    if (cursor.anchor() >= block.position() && cursor.anchor() <= block.position() + text.size())
      log->anchor = place(cursor.anchor());
    if (cursor.position() >= block.position() && cursor.position() <= block.position() + text.size())
      log->caret = place(cursor.position());
    if (!block.next().isValid() && text.isEmpty()) break;
    const COLORREF color = ColorOf(text.isEmpty() ? block.charFormat() : block.begin().fragment().charFormat());
    const QByteArray bytes = text.toUtf8();
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t from = 0;
    for (std::size_t end; (end = all.find('\n', from)) != std::string_view::npos; from = end + 1)
      lines.Push(all.substr(from, end - from), color);
    lines.Push(all.substr(from), color);
  }
  log->modified = document->isModified();
  log->refresh = std::make_unique<QTimer>();
  log->refresh->setSingleShot(true);
  log->refresh->setInterval(kRefreshMs);
  QObject::connect(log->refresh.get(), &QTimer::timeout, [this] {
    if (log_ && log_->unpainted && OnScreen()) RefreshView();
  });
  log->dragScroll = std::make_unique<QTimer>();
  log->dragScroll->setInterval(kDragScrollMs);
  QObject::connect(log->dragScroll.get(), &QTimer::timeout, [this] { DragScroll(); });
  log->mouse = std::make_unique<MouseFilter>([this](QEvent* event) { return ViewMouse(event); });
  area->viewport()->installEventFilter(log->mouse.get());
  log_ = std::move(log);
  // The document is the view from now on: it keeps no history, and holds what the view shows.
  {
    const Formatting quietly(*this);
    document->setUndoRedoEnabled(false);
    area->setPlainText(QString());
  }
  // Out of sight, not even the empty line is laid out.
  if (!OnScreen()) document->firstBlock().layout()->clearLayout();
  if (UrlDetect()) MarkLinks();  // none in an empty document
}

void NativeLog::TakeLogIntoDocument() {
  std::unique_ptr<Log> log = std::move(log_);
  // The mouse filter may be answering the event that brought the edit here: it goes once that event is over.
  if (QObject* mouse = log->mouse.release()) {
    Area()->viewport()->removeEventFilter(mouse);
    mouse->deleteLater();
  }
  const LineRing& lines = log->lines;
  TextArea* area = Area();
  QTextDocument* document = area->document();
  {
    const Formatting quietly(*this);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    InsertLines(cursor, lines, 0, lines.count(), true);
    cursor.endEditBlock();
    const auto position = [&](std::uint64_t place) {
      place = std::clamp(place, lines.begin(), lines.end());
      const std::size_t i = lines.LineAt(place);
      const QTextBlock block = document->findBlockByNumber(static_cast<int>(i));
      return block.position() + ToIndex(block.text(), static_cast<int>(place - lines.Start(i)));
    };
    QTextCursor selection(document);
    selection.setPosition(position(log->anchor));
    selection.setPosition(position(log->caret), QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
  }
  document->setUndoRedoEnabled(LineLimit() == 0);
  document->setModified(log->modified);
  SetKnownLength(static_cast<int>(lines.end() - lines.begin()));
  // The view where it stood.
  const std::uint64_t top = log->atEnd ? lines.added() : std::max(log->top, lines.dropped());
  const QTextBlock first = document->findBlockByNumber(static_cast<int>(top - lines.dropped()));
  QScrollBar* bar = area->verticalScrollBar();
  bar->setValue(log->atEnd || !first.isValid() ? bar->maximum() : first.firstLineNumber());
  if (UrlDetect()) MarkLinks();
  Invalidate();
}

// ---- Lines ----------------------------------------------------------------------------------------------------

void NativeLog::AppendLine(const std::string& line, COLORREF color) {
  if (!log_) BecomeLog();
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
    Invalidate();
  }
  if (!OnScreen()) {
    const auto count = static_cast<int>(log.lines.count());
    SetBar(count, log.page, std::max(count - log.page, 0));
  }
  if (OnChange) OnChange();
}

void NativeLog::SetLineLimit(int lines) {
  if (!log_) {
    NativeEdit::SetLineLimit(lines);
    return;
  }
  // The document holds the view's lines only: the limit is the ring's.
  RememberLineLimit(lines);
  log_->lines.SetLimit(static_cast<std::size_t>(LineLimit()));
  if (!OnScreen()) SetBar(static_cast<int>(log_->lines.count()), log_->page, FirstVisibleLine());
  Invalidate();
}

int NativeLog::LineCount() const {
  // The text ends with a line break: the empty line after it counts, as a document's last block does.
  return log_ ? static_cast<int>(log_->lines.count()) + 1 : NativeEdit::LineCount();
}

int NativeLog::LineIndex(int line) const {
  if (!log_) return NativeEdit::LineIndex(line);
  const LineRing& lines = log_->lines;
  const std::size_t i = line < 0 ? lines.LineAt(std::max(log_->caret, lines.begin())) : static_cast<std::size_t>(line);
  if (i > lines.count()) return -1;
  return static_cast<int>(lines.Start(i) - lines.begin());
}

int NativeLog::LineFromChar(int offset) const {
  if (!log_) return NativeEdit::LineFromChar(offset);
  const LineRing& lines = log_->lines;
  const std::uint64_t place = offset < 0 ? std::max(log_->caret, lines.begin()) : lines.begin() + offset;
  return static_cast<int>(lines.LineAt(place));
}

int NativeLog::LineLength(int offset) const {
  if (!log_) return NativeEdit::LineLength(offset);
  const auto i = static_cast<std::size_t>(LineFromChar(offset));
  return i < log_->lines.count() ? static_cast<int>(log_->lines.Length(i)) : 0;
}

std::string NativeLog::Line(int line) const {
  if (!log_ || line < 0) return NativeEdit::Line(line);
  return log_->lines.Line(static_cast<std::size_t>(line));  // "" for the empty last line and past it
}

// ---- Text and selection ---------------------------------------------------------------------------------------

std::string NativeLog::Text() const {
  if (!log_) return NativeEdit::Text();
  std::string text;
  log_->lines.CopyTo(log_->lines.begin(), log_->lines.end(), text);
  return text;
}

void NativeLog::SetText(const std::string& text) {
  // The lines go with the text they are replaced by; the document holds the new text.
  if (log_) {
    log_.reset();
    Area()->document()->setUndoRedoEnabled(LineLimit() == 0);
  }
  NativeEdit::SetText(text);
}

int NativeLog::TextLength() const {
  return log_ ? static_cast<int>(log_->lines.end() - log_->lines.begin()) : NativeEdit::TextLength();
}

// Every line ends with its line break.
bool NativeLog::EndsAtLineStart() const { return log_ || NativeEdit::EndsAtLineStart(); }

void NativeLog::GetSel(int& start, int& end) const {
  if (!log_) {
    NativeEdit::GetSel(start, end);
    return;
  }
  const std::uint64_t first = log_->lines.begin();
  const std::uint64_t a = std::max(log_->anchor, first), c = std::max(log_->caret, first);
  start = static_cast<int>(std::min(a, c) - first);
  end = static_cast<int>(std::max(a, c) - first);
}

void NativeLog::SetSel(int start, int end) {
  if (!log_) {
    NativeEdit::SetSel(start, end);
    return;
  }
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
  if (!log_) return NativeEdit::SelText();
  std::string text;
  log_->lines.CopyTo(std::min(log_->anchor, log_->caret), std::max(log_->anchor, log_->caret), text);
  return text;
}

void NativeLog::SelectAll() {
  if (!log_) {
    NativeEdit::SelectAll();
    return;
  }
  log_->anchor = log_->lines.begin();
  log_->caret = log_->lines.end();
  Invalidate();
}

bool NativeLog::Modified() const { return log_ ? log_->modified : NativeEdit::Modified(); }

void NativeLog::SetModified(bool value) {
  if (log_)
    log_->modified = value;
  else
    NativeEdit::SetModified(value);
}

// A log is not edited: it keeps no history.
bool NativeLog::CanUndo() const { return !log_ && NativeEdit::CanUndo(); }

void NativeLog::Undo() {
  if (!log_) NativeEdit::Undo();
}

void NativeLog::ClearUndo() {
  if (!log_) NativeEdit::ClearUndo();
}

// The colour of the character before the caret, or after it at the start of a line that has any, as a document's
// cursor answers it; the text's colour where there is none.
COLORREF NativeLog::SelColor() const {
  if (!log_) return NativeEdit::SelColor();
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

// ---- Edits of the text: in the document ------------------------------------------------------------------------

void NativeLog::ReplaceSel(const std::string& text) {
  if (log_) TakeLogIntoDocument();
  NativeEdit::ReplaceSel(text);
}

void NativeLog::Char(unsigned char byte) {
  if (log_) TakeLogIntoDocument();
  NativeEdit::Char(byte);
}

void NativeLog::SetSelColor(COLORREF color) {
  if (log_) TakeLogIntoDocument();
  NativeEdit::SetSelColor(color);
}

}  // namespace platform_detail::platform_qt
