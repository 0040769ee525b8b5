// The log's view: the lines of the ring its document holds, where it stands among them, its scroll bar, and the
// keys and the mouse that move it and select over the ring.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/qt/NativeEditInternal.h"
#include "platform/qt/NativeLogInternal.h"

namespace platform_detail::platform_qt {

namespace {

// Lines a view can show at most: each takes a row at least, and one more may show in part.
std::size_t RowsOf(TextArea* area) {
  const int spacing = std::max(area->widget()->fontMetrics().lineSpacing(), 1);
  return static_cast<std::size_t>(std::max(area->viewport()->height(), 0) / spacing) + 2;
}

QTextCharFormat FormatOf(COLORREF color) { return color == kTextColor ? QTextCharFormat() : ForegroundFormat(color); }

}  // namespace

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

// ---- The view -------------------------------------------------------------------------------------------------

bool NativeLog::OnScreen() const { return IsWindowVisible(Window()) != FALSE; }

void NativeLog::PrepareToPaint() {
  log_->unpainted = false;
  SyncView();
}

int NativeLog::FirstVisibleLine() {
  SyncView();
  const Log& log = *log_;
  const auto count = static_cast<std::int64_t>(log.lines.count());
  // Out of sight at the end, the view will show the newest lines as its last page did.
  if (log.atEnd && !OnScreen()) return static_cast<int>(std::max<std::int64_t>(count - log.page, 0));
  return static_cast<int>(std::clamp<std::int64_t>(
      static_cast<std::int64_t>(log.top) - static_cast<std::int64_t>(log.lines.dropped()), 0, count));
}

void NativeLog::Resize(int width, int height) { NativeWidget::Resize(width, height); }

void NativeLog::SetWordWrap(bool wrap) {
  NativeEdit::SetWordWrap(wrap);
  log_->endFor = std::numeric_limits<std::uint64_t>::max();  // the lines take other rows
}

void NativeLog::FillView(std::uint64_t first, std::size_t rows, bool toEnd) {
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
  {
    const Formatting quietly(*this);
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
  }
  log.docFirst = first;
  log.docLines = static_cast<std::size_t>(end - first);
  log.docToEnd = toEnd;
  if (UrlDetect()) MarkLinks();
}

std::uint64_t NativeLog::EndTop() {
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

void NativeLog::SyncView() {
  if (!OnScreen()) return;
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
  if (SetBar(static_cast<int>(lines.count()), log.page, static_cast<int>(top - dropped)) && OnScroll) OnScroll();
}

// The view takes in the lines that came, before it is painted: what changes in the widget then asks for the one
// paint (a view brought up to date while it is painted would ask for another).
void NativeLog::RefreshView() {
  log_->unpainted = false;
  SyncView();
  // The widget's own request for the paint is handled now, with this one, rather than after the paint.
  QCoreApplication::sendPostedEvents(widget(), QEvent::UpdateRequest);
  Invalidate();
  log_->refresh->start();
}

bool NativeLog::SetBar(int max, int page, int pos) {
  Log& log = *log_;
  if (log.barMax == max && log.barPage == page && log.barPos == pos) return false;
  log.barMax = max;
  log.barPage = page;
  log.barPos = pos;
  return true;
}

void NativeLog::ShowSelection() {
  const Log& log = *log_;
  // The document holds the lines in view: a caret out of them would be drawn at its edge, so it is drawn nowhere.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Area()->widget())) {
    const int width = InDocument(log.caret) ? 1 : 0;
    if (edit->cursorWidth() != width) edit->setCursorWidth(width);
  }
  const int anchor = DocumentPosition(log.anchor);
  const int caret = DocumentPosition(log.caret);
  const QTextCursor now = Area()->textCursor();
  if (now.anchor() == anchor && now.position() == caret) return;
  QTextCursor cursor(Area()->document());
  cursor.setPosition(anchor);
  cursor.setPosition(caret, QTextCursor::KeepAnchor);
  Area()->setTextCursor(cursor);
}

bool NativeLog::DocumentPlaces(std::uint64_t& from, std::uint64_t& to) const {
  const Log& log = *log_;
  const LineRing& lines = log.lines;
  if (log.docFirst == kNoLine || log.docFirst < lines.dropped()) return false;
  const auto first = static_cast<std::size_t>(log.docFirst - lines.dropped());
  from = lines.Start(first);
  to = std::max(from, log.docToEnd ? lines.end() : lines.Start(first + log.docLines) - 1);
  return true;
}

bool NativeLog::InDocument(std::uint64_t place) const {
  std::uint64_t from = 0, to = 0;
  return DocumentPlaces(from, to) && place >= from && place <= to;
}

// A place of the text in the document: one before the view's lines is the document's start, one after them its
// end.
int NativeLog::DocumentPosition(std::uint64_t place) const {
  const Log& log = *log_;
  const LineRing& lines = log.lines;
  std::uint64_t from = 0, to = 0;
  if (!DocumentPlaces(from, to)) return 0;
  const auto first = static_cast<std::size_t>(log.docFirst - lines.dropped());
  place = std::clamp(place, from, to);
  const std::size_t i = lines.LineAt(place);
  const QTextBlock block = Area()->document()->findBlockByNumber(static_cast<int>(i - first));
  if (!block.isValid()) return 0;
  return block.position() + ToIndex(block.text(), static_cast<int>(place - lines.Start(i)));
}

std::uint64_t NativeLog::PlaceOfDocument(int position) const {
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

std::uint64_t NativeLog::PlaceAt(const QPoint& viewportPoint) {
  const QRect view = Area()->viewport()->rect();
  const QPoint inside(std::clamp(viewportPoint.x(), 0, std::max(view.width() - 1, 0)),
                      std::clamp(viewportPoint.y(), 0, std::max(view.height() - 1, 0)));
  return PlaceOfDocument(Area()->cursorForPosition(inside).position());
}

bool NativeLog::LinkAt(int x, int y, int& start, int& end) const {
  if (!LinkUnder(x, y, start, end)) return false;
  start = static_cast<int>(PlaceOfDocument(start) - log_->lines.begin());
  end = static_cast<int>(PlaceOfDocument(end) - log_->lines.begin());
  return true;
}

// ---- Scrolling, keys and the mouse ----------------------------------------------------------------------------

void NativeLog::ScrollInfo(bool vertical, int& max, int& page, int& pos) {
  if (!vertical) {
    NativeEdit::ScrollInfo(vertical, max, page, pos);
    return;
  }
  max = log_->barMax;
  page = log_->barPage;
  pos = log_->barPos;
}

void NativeLog::Scroll(bool vertical, int code, int thumb) {
  if (vertical)
    ScrollView(code, thumb);
  else
    NativeEdit::Scroll(vertical, code, thumb);
}

void NativeLog::ScrollCaret() {
  SyncView();
  const Log& log = *log_;
  const auto caretLine = static_cast<std::int64_t>(log.lines.LineAt(std::max(log.caret, log.lines.begin())));
  const std::int64_t top = FirstVisibleLine();
  if (caretLine < top)
    ScrollTo(caretLine);
  else if (caretLine >= top + log.page)
    ScrollTo(caretLine - log.page + 1);
}

// The keys scroll the view over the ring, and with Shift move the caret, the view following it.
bool NativeLog::Key(int virtualKey) {
  const int key = EditKeyOf(virtualKey);
  return key && ViewKey(key, EditModifiersNow());
}

void NativeLog::ScrollTo(std::int64_t top) {
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const auto count = static_cast<std::int64_t>(lines.count());
  top = std::clamp<std::int64_t>(top, 0, count);
  if (!OnScreen()) {
    const std::int64_t end = std::max<std::int64_t>(count - log.page, 0);
    log.atEnd = top >= end;
    log.top = lines.dropped() + static_cast<std::uint64_t>(std::min(top, end));
    if (SetBar(static_cast<int>(count), log.page, static_cast<int>(std::min(top, end))) && OnScroll) OnScroll();
    return;
  }
  const std::uint64_t end = EndTop();
  log.atEnd = lines.dropped() + static_cast<std::uint64_t>(top) >= end;
  log.top = log.atEnd ? end : lines.dropped() + static_cast<std::uint64_t>(top);
  SyncView();
  Invalidate();
}

void NativeLog::ScrollView(int code, int thumb) {
  SyncView();
  const std::int64_t top = FirstVisibleLine();
  const int page = std::max(log_->page, 1);
  switch (code) {
    case SB_LINEUP: ScrollTo(top - 1); break;
    case SB_LINEDOWN: ScrollTo(top + 1); break;
    case SB_PAGEUP: ScrollTo(top - page); break;
    case SB_PAGEDOWN: ScrollTo(top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(thumb); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(static_cast<std::int64_t>(log_->lines.count())); break;
    default: break;
  }
}

// The keys of a read-only text view. Alone they scroll and leave the caret and the selection where they are: Up and
// Down a line, the page keys a page, Left and Right sideways, Home and End to the first and the last page. Ctrl+Home
// and Ctrl+End take the caret to the text's start or end, the view with it. With Shift a key moves the caret from
// where it is (a character, a line keeping its column, a page, to its line's start or end, with Ctrl to the text's)
// and the selection grows from the anchor, the view following the caret.
bool NativeLog::ViewKey(int key, int modifiers) {
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool homeOrEnd = key == Qt::Key_Home || key == Qt::Key_End;
  if (shift || (control && homeOrEnd)) return CaretKey(key, control, shift);
  switch (key) {
    case Qt::Key_Up: ScrollView(SB_LINEUP, 0); return true;
    case Qt::Key_Down: ScrollView(SB_LINEDOWN, 0); return true;
    case Qt::Key_PageUp: ScrollView(SB_PAGEUP, 0); return true;
    case Qt::Key_PageDown: ScrollView(SB_PAGEDOWN, 0); return true;
    case Qt::Key_Home: ScrollView(SB_TOP, 0); return true;
    case Qt::Key_End: ScrollView(SB_BOTTOM, 0); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      Area()->horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                       : QAbstractSlider::SliderSingleStepAdd);
      Invalidate();
      return true;
    default: return false;
  }
}

bool NativeLog::CaretKey(int key, bool control, bool shift) {
  Log& log = *log_;
  const LineRing& lines = log.lines;
  const std::uint64_t caret = std::max(log.caret, lines.begin());
  const std::size_t line = lines.LineAt(caret);
  // Up, Down and the page keys keep the column they started from.
  if (log.goalFor != caret) log.goal = ColumnOf(caret);
  const auto toLine = [&](std::int64_t to) {
    const auto last = static_cast<std::int64_t>(lines.count());
    return PlaceInLine(static_cast<std::size_t>(std::clamp<std::int64_t>(to, 0, last)), log.goal);
  };
  std::uint64_t to = caret;
  bool vertical = false;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: to = CharacterStep(caret, key == Qt::Key_Right); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      to = toLine(static_cast<std::int64_t>(line) + (key == Qt::Key_Up ? -1 : 1));
      vertical = true;
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      // The view goes a page along with the caret, which keeps its row in it.
      SyncView();
      const int page = std::max(log.page, 1);
      const bool up = key == Qt::Key_PageUp;
      to = toLine(static_cast<std::int64_t>(line) + (up ? -page : page));
      vertical = true;
      ScrollView(up ? SB_PAGEUP : SB_PAGEDOWN, 0);
      break;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
      const bool home = key == Qt::Key_Home;
      if (control)
        to = home ? lines.begin() : lines.end();
      else
        to = home || line >= lines.count() ? lines.Start(line) : lines.Start(line) + lines.Length(line);
      break;
    }
    default: return false;
  }
  log.caret = to;
  if (!shift) log.anchor = to;
  if (vertical) log.goalFor = to;
  // The view brought to the caret shows it with the document's cursor, which takes the view across to it where
  // lines do not wrap.
  if (control && (key == Qt::Key_Home || key == Qt::Key_End))
    ScrollTo(key == Qt::Key_Home ? 0 : static_cast<std::int64_t>(lines.count()));
  else
    ScrollCaret();
  Invalidate();
  return true;
}

namespace {

// Where the characters (graphemes: a letter with its accents is one) of a line start, in bytes of the line as the
// ring keeps it, with the line's end last.
std::vector<std::size_t> CharacterStarts(const std::string& line) {
  const QString text = AppendedText(line);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  std::vector<std::size_t> starts{0};
  qsizetype from = 0;
  std::size_t bytes = 0;
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    bytes += static_cast<std::size_t>(QStringView(text).mid(from, at - from).toUtf8().size());
    starts.push_back(bytes);
    from = at;
  }
  if (starts.back() != line.size()) starts.push_back(line.size());
  return starts;
}

}  // namespace

std::uint64_t NativeLog::CharacterStep(std::uint64_t place, bool forward) const {
  const LineRing& lines = log_->lines;
  const std::size_t i = lines.LineAt(place);
  const std::uint64_t start = lines.Start(i);
  const std::size_t length = i < lines.count() ? lines.Length(i) : 0;
  const auto offset = static_cast<std::size_t>(place - start);
  // Across a line break: to the end of the line before, or the start of the next.
  if (!forward && offset == 0) return i > 0 ? lines.Start(i - 1) + lines.Length(i - 1) : place;
  if (forward && offset >= length) return i < lines.count() ? lines.Start(i + 1) : place;
  const std::vector<std::size_t> starts = CharacterStarts(lines.Line(i));
  if (forward) return start + *std::upper_bound(starts.begin(), starts.end(), offset);
  return start + *(std::lower_bound(starts.begin(), starts.end(), offset) - 1);
}

std::size_t NativeLog::ColumnOf(std::uint64_t place) const {
  const LineRing& lines = log_->lines;
  const std::size_t i = lines.LineAt(place);
  if (i >= lines.count()) return 0;
  const std::vector<std::size_t> starts = CharacterStarts(lines.Line(i));
  const auto offset = static_cast<std::size_t>(place - lines.Start(i));
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
}

std::uint64_t NativeLog::PlaceInLine(std::size_t line, std::size_t column) const {
  const LineRing& lines = log_->lines;
  if (line >= lines.count()) return lines.end();
  const std::vector<std::size_t> starts = CharacterStarts(lines.Line(line));
  return lines.Start(line) + starts[std::min(column, starts.size() - 1)];
}

// A log selects in its ring: a press places the caret (Shift: extends the selection), a drag selects, scrolling a
// line at a time while the mouse is above or below the view, and a double click selects a word.
bool NativeLog::ViewMouse(QEvent* event) {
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
        ScrollView(point.y() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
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

void NativeLog::DragScroll() {
  Log& log = *log_;
  const int height = Area()->viewport()->height();
  if (!log.dragging || (log.dragPoint.y() >= 0 && log.dragPoint.y() < height)) {
    log.dragScroll->stop();
    return;
  }
  ScrollView(log.dragPoint.y() < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  log.caret = PlaceAt(log.dragPoint);
  ShowSelection();
  Invalidate();
}

}  // namespace platform_detail::platform_qt
