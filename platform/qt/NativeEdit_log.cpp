// A rich edit used as a log: its lines in a ring, its document a view of the lines on screen (see AppendLine).
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "platform/qt/NativeEditInternal.h"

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

// A document that holds nothing of the ring yet.
constexpr std::uint64_t kNoLine = std::numeric_limits<std::uint64_t>::max();

// How long the view waits between the lines it scrolls while a selection is dragged above or below it.
constexpr int kDragScrollMs = 50;
// The view shows the lines that came at most this often: as often as anyone can read them, and seldom enough that
// a check writing thousands of lines a second costs a few paints, not one for each turn of the window's loop.
constexpr int kRefreshMs = 40;

// Lines a view can show at most: each takes a row at least, and one more may show in part.
std::size_t RowsOf(TextArea* area) {
  const int spacing = std::max(area->widget()->fontMetrics().lineSpacing(), 1);
  return static_cast<std::size_t>(std::max(area->viewport()->height(), 0) / spacing) + 2;
}

COLORREF ColorOf(const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush)) return kTextColor;
  const QColor c = format.foreground().color();
  return RGB(c.red(), c.green(), c.blue());
}

QTextCharFormat FormatOf(COLORREF color) { return color == kTextColor ? QTextCharFormat() : ForegroundFormat(color); }

// Inserts lines [from, to) of the ring at the cursor, a run of lines of one colour in one insertion; the last one
// with its line break when `lastBreak`.
void InsertLines(QTextCursor& cursor, const LineRing& lines, std::size_t from, std::size_t to, bool lastBreak) {
  for (std::size_t i = from; i < to;) {
    std::size_t next = i + 1;
    while (next < to && lines.Color(next) == lines.Color(i)) ++next;
    std::string bytes;
    lines.CopyTo(lines.Start(i), lines.Start(next) - (next == to && !lastBreak ? 1 : 0), bytes);
    cursor.insertText(AppendedText(bytes), FormatOf(lines.Color(i)));
    i = next;
  }
}

}  // namespace

// ---- Becoming a log and ceasing to be one ---------------------------------------------------------------------

void NativeEdit::BecomeLog() {
  auto log = std::make_unique<Log>();
  LineRing& lines = log->lines;
  lines.SetLimit(static_cast<std::size_t>(lineLimit_));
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
  log->docFirst = kNoLine;
  log->refresh = std::make_unique<QTimer>();
  log->refresh->setSingleShot(true);
  log->refresh->setInterval(kRefreshMs);
  QObject::connect(log->refresh.get(), &QTimer::timeout, [this] {
    if (log_ && log_->unpainted && LogOnScreen()) RefreshView();
  });
  log->dragScroll = std::make_unique<QTimer>();
  log->dragScroll->setInterval(kDragScrollMs);
  QObject::connect(log->dragScroll.get(), &QTimer::timeout, [this] { DragScroll(); });
  log->mouse = std::make_unique<MouseFilter>([this](QEvent* event) { return LogMouse(event); });
  area->viewport()->installEventFilter(log->mouse.get());
  log_ = std::move(log);
  // The document is the view from now on: it keeps no history, and holds what the view shows.
  formatting_ = true;
  document->setUndoRedoEnabled(false);
  area->setPlainText(QString());
  formatting_ = false;
  // Out of sight, not even the empty line is laid out.
  if (!LogOnScreen()) document->firstBlock().layout()->clearLayout();
  d_->links.clear();
}

void NativeEdit::TakeLogIntoDocument() {
  std::unique_ptr<Log> log = std::move(log_);
  // The mouse filter may be answering the event that brought the edit here: it goes once that event is over.
  if (QObject* mouse = log->mouse.release()) {
    Area()->viewport()->removeEventFilter(mouse);
    mouse->deleteLater();
  }
  const LineRing& lines = log->lines;
  TextArea* area = Area();
  QTextDocument* document = area->document();
  formatting_ = true;
  {
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    InsertLines(cursor, lines, 0, lines.count(), true);
    cursor.endEditBlock();
  }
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
  formatting_ = false;
  document->setUndoRedoEnabled(lineLimit_ == 0);
  document->setModified(log->modified);
  byteLength_ = static_cast<int>(lines.end() - lines.begin());
  // The view where it stood.
  const std::uint64_t top = log->atEnd ? lines.added() : std::max(log->top, lines.dropped());
  const QTextBlock first = document->findBlockByNumber(static_cast<int>(top - lines.dropped()));
  QScrollBar* bar = area->verticalScrollBar();
  bar->setValue(log->atEnd || !first.isValid() ? bar->maximum() : first.firstLineNumber());
  if (urlDetect_) MarkLinks();
  Invalidate();
}

// ---- Lines ----------------------------------------------------------------------------------------------------

void NativeEdit::AppendLine(const std::string& line, COLORREF color) {
  if (d_->line) return;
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
  if (LogOnScreen()) {
    if (!log.refresh->isActive()) RefreshView();
  } else if (unseen) {
    Invalidate();
  }
  if (!LogOnScreen()) {
    const auto count = static_cast<int>(log.lines.count());
    SetLogBar(count, log.page, std::max(count - log.page, 0));
  }
  if (OnChange) OnChange();
}

bool NativeEdit::LogOnScreen() const { return IsWindowVisible(Window()) != FALSE; }

// A place of the text from a byte offset: one inside a character is the end of that character, as the document
// takes it.
std::uint64_t NativeEdit::LogPlace(int offset) const {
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

// The colour of the character before the caret, or after it at the start of a line that has any, as a document's
// cursor answers it; the text's colour where there is none.
COLORREF NativeEdit::LogSelColor() const {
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

// ---- The view -------------------------------------------------------------------------------------------------

void NativeEdit::FillView(std::uint64_t first, std::size_t rows, bool toEnd) {
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const std::uint64_t dropped = lines.dropped(), last = lines.added();
  first = std::clamp(first, dropped, last);
  const std::uint64_t end = toEnd ? last : std::min(first + rows, last);
  toEnd = end == last;
  QTextDocument* document = Area()->document();
  const bool held = log.docFirst != kNoLine && log.docFirst >= dropped && log.docFirst <= first;
  const std::uint64_t heldEnd = held ? log.docFirst + log.docLines : 0;
  if (held && heldEnd == end && log.docToEnd == toEnd && log.docFirst == first) return;
  formatting_ = true;
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  if (held && log.docToEnd && heldEnd <= end && toEnd && end - heldEnd <= rows) {
    // The lines that came since, after those the document holds: the view follows the newest lines.
    cursor.movePosition(QTextCursor::End);
    InsertLines(cursor, lines, static_cast<std::size_t>(heldEnd - dropped), static_cast<std::size_t>(end - dropped),
                true);
  } else if (!(held && heldEnd == end && log.docToEnd == toEnd)) {
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    InsertLines(cursor, lines, static_cast<std::size_t>(first - dropped), static_cast<std::size_t>(end - dropped),
                toEnd);
    log.docFirst = first;
  }
  // The lines above the view go.
  if (log.docFirst < first) {
    cursor.movePosition(QTextCursor::Start);
    cursor.setPosition(document->findBlockByNumber(static_cast<int>(first - log.docFirst)).position(),
                       QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.endEditBlock();
  formatting_ = false;
  log.docFirst = first;
  log.docLines = static_cast<std::size_t>(end - first);
  log.docToEnd = toEnd;
  if (urlDetect_) MarkLinks();
}

std::uint64_t NativeEdit::EndTop() {
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const std::uint64_t dropped = lines.dropped(), last = lines.added();
  if (lines.count() == 0) return dropped;
  TextArea* area = Area();
  const std::size_t rows = RowsOf(area);
  const QSize size = area->viewport()->size();
  const int spacing = area->widget()->fontMetrics().lineSpacing();
  if (log.endFor == last && log.endSize == size && log.endSpacing == spacing) return std::max(log.endTop, dropped);
  QTextDocument* document = area->document();
  const qreal room = size.height() - document->documentMargin();
  // The newest lines in the document, then their heights from the newest up, until the view is full. The document
  // keeps the lines it holds when the newest only come after them; it takes more above when they do not fill it.
  const bool held = log.docFirst != kNoLine && log.docFirst >= dropped && log.docToEnd &&
                    last - (log.docFirst + log.docLines) <= rows;
  std::uint64_t top = dropped;
  for (std::size_t above = rows;; above *= 2) {
    const std::uint64_t from = last - std::min<std::uint64_t>(above, lines.count());
    const bool keep = held && (above == rows || log.docFirst <= from);
    FillView(keep ? log.docFirst : from, rows, true);
    qreal height = 0;
    bool full = false;
    std::uint64_t line = last - 1;
    for (QTextBlock block = document->findBlockByNumber(static_cast<int>(log.docLines) - 1); block.isValid();
         block = block.previous(), --line) {
      height += area->blockRect(block).height();
      if (height > room) {
        top = std::min(line + 1, last - 1);
        full = true;
        break;
      }
    }
    if (full || log.docFirst == dropped || above >= lines.count()) break;
  }
  log.endTop = top;
  log.endFor = last;
  log.endSize = size;
  log.endSpacing = spacing;
  return top;
}

void NativeEdit::SyncView() {
  if (!log_ || !LogOnScreen()) return;
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const std::uint64_t dropped = lines.dropped(), last = lines.added();
  TextArea* area = Area();
  const std::size_t rows = RowsOf(area);
  std::uint64_t top = std::clamp(log.top, dropped, last);
  if (log.atEnd || top + rows >= last) {
    // Near the end the view stops where the newest line is its last.
    const std::uint64_t end = EndTop();
    if (log.atEnd || top >= end) {
      top = end;
      log.atEnd = true;
    }
  }
  log.top = top;
  FillView(top, rows, false);
  QScrollBar* bar = area->verticalScrollBar();
  if (bar->value() != 0) bar->setValue(0);
  ShowSelection();
  // Lines of the text in view whole (not the empty one after the last line break): the bar's page, counted as
  // EndTop counts the room.
  int page = 0;
  const qreal room = area->viewport()->height() - area->document()->documentMargin();
  qreal height = 0;
  for (QTextBlock block = area->document()->firstBlock(); block.isValid() && page < static_cast<int>(log.docLines);
       block = block.next(), ++page) {
    height += area->blockRect(block).height();
    if (height > room) break;
  }
  log.page = std::max(page, 1);
  if (SetLogBar(static_cast<int>(lines.count()), log.page, static_cast<int>(top - dropped)) && OnScroll) OnScroll();
}

// The view takes in the lines that came, before it is painted: what changes in the widget then asks for the one
// paint (a view brought up to date while it is painted would ask for another).
void NativeEdit::RefreshView() {
  log_->unpainted = false;
  SyncView();
  // The widget's own request for the paint is handled now, with this one, rather than after the paint.
  QCoreApplication::sendPostedEvents(widget(), QEvent::UpdateRequest);
  Invalidate();
  log_->refresh->start();
}

bool NativeEdit::SetLogBar(int max, int page, int pos) {
  Log& log = *log_;
  if (log.barMax == max && log.barPage == page && log.barPos == pos) return false;
  log.barMax = max;
  log.barPage = page;
  log.barPos = pos;
  return true;
}

void NativeEdit::ShowSelection() {
  const Log& log = *log_;
  const int anchor = DocumentPosition(log.anchor);
  const int caret = DocumentPosition(log.caret);
  const QTextCursor now = Area()->textCursor();
  if (now.anchor() == anchor && now.position() == caret) return;
  QTextCursor cursor(Area()->document());
  cursor.setPosition(anchor);
  cursor.setPosition(caret, QTextCursor::KeepAnchor);
  Area()->setTextCursor(cursor);
}

// A place of the text in the document: one before the view's lines is the document's start, one after them its
// end.
int NativeEdit::DocumentPosition(std::uint64_t place) const {
  const Log& log = *log_;
  const LineRing& lines = log.lines;
  if (log.docFirst == kNoLine || log.docFirst < lines.dropped()) return 0;
  const auto first = static_cast<std::size_t>(log.docFirst - lines.dropped());
  const std::uint64_t from = lines.Start(first);
  const std::uint64_t to = log.docToEnd ? lines.end() : lines.Start(first + log.docLines) - 1;
  place = std::clamp(place, from, std::max(from, to));
  const std::size_t i = lines.LineAt(place);
  const QTextBlock block = Area()->document()->findBlockByNumber(static_cast<int>(i - first));
  if (!block.isValid()) return 0;
  return block.position() + ToIndex(block.text(), static_cast<int>(place - lines.Start(i)));
}

std::uint64_t NativeEdit::PlaceOfDocument(int position) const {
  const Log& log = *log_;
  const LineRing& lines = log.lines;
  const QTextBlock block = Area()->document()->findBlock(position);
  if (log.docFirst == kNoLine || !block.isValid()) return lines.end();
  const std::uint64_t line = log.docFirst + static_cast<std::uint64_t>(block.blockNumber());
  if (line < lines.dropped()) return lines.begin();
  const auto i = static_cast<std::size_t>(line - lines.dropped());
  if (i >= lines.count()) return lines.end();
  return lines.Start(i) + static_cast<std::uint64_t>(ToBytes(block.text(), position - block.position()));
}

std::uint64_t NativeEdit::PlaceAt(const QPoint& viewportPoint) {
  const QRect view = Area()->viewport()->rect();
  const QPoint inside(std::clamp(viewportPoint.x(), 0, std::max(view.width() - 1, 0)),
                      std::clamp(viewportPoint.y(), 0, std::max(view.height() - 1, 0)));
  return PlaceOfDocument(Area()->cursorForPosition(inside).position());
}

// ---- Scrolling, keys and the mouse ----------------------------------------------------------------------------

void NativeEdit::ScrollLogTo(std::int64_t top) {
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const auto count = static_cast<std::int64_t>(lines.count());
  top = std::clamp<std::int64_t>(top, 0, count);
  if (!LogOnScreen()) {
    const std::int64_t end = std::max<std::int64_t>(count - log.page, 0);
    log.atEnd = top >= end;
    log.top = lines.dropped() + static_cast<std::uint64_t>(std::min(top, end));
    if (SetLogBar(static_cast<int>(count), log.page, static_cast<int>(std::min(top, end))) && OnScroll) OnScroll();
    return;
  }
  const std::uint64_t end = EndTop();
  log.atEnd = lines.dropped() + static_cast<std::uint64_t>(top) >= end;
  log.top = log.atEnd ? end : lines.dropped() + static_cast<std::uint64_t>(top);
  SyncView();
  Invalidate();
}

void NativeEdit::LogScroll(int code, int thumb) {
  SyncView();
  const std::int64_t top = FirstVisibleLine();
  const int page = std::max(log_->page, 1);
  switch (code) {
    case SB_LINEUP: ScrollLogTo(top - 1); break;
    case SB_LINEDOWN: ScrollLogTo(top + 1); break;
    case SB_PAGEUP: ScrollLogTo(top - page); break;
    case SB_PAGEDOWN: ScrollLogTo(top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollLogTo(thumb); break;
    case SB_TOP: ScrollLogTo(0); break;
    case SB_BOTTOM: ScrollLogTo(static_cast<std::int64_t>(log_->lines.count())); break;
    default: break;
  }
}

// The keys of a read-only window edit: the arrows and the page keys scroll, Home and End go to the first and the
// last page, and with Ctrl they take the caret to the text's start or end (Shift: selecting), the view with it.
bool NativeEdit::LogKey(int key, int modifiers) {
  Log& log = *log_;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  switch (key) {
    case Qt::Key_Up: LogScroll(SB_LINEUP, 0); return true;
    case Qt::Key_Down: LogScroll(SB_LINEDOWN, 0); return true;
    case Qt::Key_PageUp: LogScroll(SB_PAGEUP, 0); return true;
    case Qt::Key_PageDown: LogScroll(SB_PAGEDOWN, 0); return true;
    case Qt::Key_Home:
    case Qt::Key_End: {
      const bool home = key == Qt::Key_Home;
      if (control) {
        log.caret = home ? log.lines.begin() : log.lines.end();
        if (!(modifiers & Qt::ShiftModifier)) log.anchor = log.caret;
      }
      ScrollLogTo(home ? 0 : static_cast<std::int64_t>(log.lines.count()));
      Invalidate();
      return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
      Area()->horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                       : QAbstractSlider::SliderSingleStepAdd);
      Invalidate();
      return true;
    default: return false;
  }
}

// A read-only log selects in its ring: a press places the caret (Shift: extends the selection), a drag selects,
// scrolling a line at a time while the mouse is above or below the view, and a double click selects a word. An
// edit that takes typing works on its text in the document.
bool NativeEdit::LogMouse(QEvent* event) {
  if (!log_) return false;
  if (!Area()->isReadOnly()) {
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (press) TakeLogIntoDocument();
    return false;
  }
  Log& log = *log_;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint point = mouse->position().toPoint();
  SyncView();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return true;
      log.caret = PlaceAt(point);
      if (!(mouse->modifiers() & Qt::ShiftModifier)) log.anchor = log.caret;
      log.dragging = true;
      log.dragPoint = point;
      break;
    case QEvent::MouseButtonDblClick: {
      if (mouse->button() != Qt::LeftButton) return true;
      QTextCursor word = Area()->cursorForPosition(point);
      word.select(QTextCursor::WordUnderCursor);
      log.anchor = PlaceOfDocument(word.anchor());
      log.caret = PlaceOfDocument(word.position());
      log.dragging = false;
      break;
    }
    case QEvent::MouseMove: {
      if (!log.dragging || !(mouse->buttons() & Qt::LeftButton)) return true;
      log.dragPoint = point;
      const int height = Area()->viewport()->height();
      if (point.y() < 0 || point.y() >= height) {
        LogScroll(point.y() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        if (!log.dragScroll->isActive()) log.dragScroll->start();
      } else {
        log.dragScroll->stop();
      }
      log.caret = PlaceAt(point);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (mouse->button() != Qt::LeftButton) return true;
      log.dragging = false;
      log.dragScroll->stop();
      return true;
    default: return false;
  }
  ShowSelection();
  Invalidate();
  return true;
}

void NativeEdit::DragScroll() {
  if (!log_) return;
  Log& log = *log_;
  const int height = Area()->viewport()->height();
  if (!log.dragging || (log.dragPoint.y() >= 0 && log.dragPoint.y() < height)) {
    log.dragScroll->stop();
    return;
  }
  LogScroll(log.dragPoint.y() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  log.caret = PlaceAt(log.dragPoint);
  ShowSelection();
  Invalidate();
}

}  // namespace platform_detail::platform_qt
