// Edits over QLineEdit (single line) and QTextEdit (multi-line and rich text).
#include "platform/qt/NativeEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/qt/NativeEditInternal.h"
#include "platform/qt/QtApp.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Gdi.h"

namespace platform_detail::platform_qt {

// The multi-line edits. A memo is a QTextEdit. A rich edit is a QPlainTextEdit, which lays out only the lines it
// shows: a log of many thousand lines then costs what is on screen, where a QTextEdit lays the whole text out
// again as lines are added. Both are reached through the calls the edit makes of them.
class TextArea {
 public:
  virtual ~TextArea() = default;
  virtual QAbstractScrollArea* widget() = 0;
  virtual QTextDocument* document() const = 0;
  virtual QString toPlainText() const = 0;
  virtual void setPlainText(const QString& text) = 0;
  virtual QTextCursor textCursor() const = 0;
  virtual void setTextCursor(const QTextCursor& cursor) = 0;
  virtual QTextCursor cursorForPosition(const QPoint& pos) const = 0;
  virtual QRect cursorRect(const QTextCursor& cursor) const = 0;
  virtual void ensureCursorVisible() = 0;
  virtual void selectAll() = 0;
  virtual void undo() = 0;
  virtual void setReadOnly(bool value) = 0;
  virtual bool isReadOnly() const = 0;
  virtual void mergeCurrentCharFormat(const QTextCharFormat& format) = 0;
  virtual QTextCharFormat currentCharFormat() const = 0;
  // The frame rectangle the text is laid out in is the widget's own; the format rectangle needs it.
  virtual void setViewportMargins(int left, int top, int right, int bottom) = 0;
  virtual void setWordWrap(bool wrap) = 0;

  QWidget* viewport() { return widget()->viewport(); }
  QSize size() { return widget()->size(); }
  QScrollBar* verticalScrollBar() { return widget()->verticalScrollBar(); }
  QScrollBar* horizontalScrollBar() { return widget()->horizontalScrollBar(); }
};

namespace {

template <class Edit>
class TextAreaOf final : public Edit, public TextArea {
 public:
  QAbstractScrollArea* widget() override { return this; }
  QTextDocument* document() const override { return Edit::document(); }
  QString toPlainText() const override { return Edit::toPlainText(); }
  void setPlainText(const QString& text) override { Edit::setPlainText(text); }
  QTextCursor textCursor() const override { return Edit::textCursor(); }
  void setTextCursor(const QTextCursor& cursor) override { Edit::setTextCursor(cursor); }
  QTextCursor cursorForPosition(const QPoint& pos) const override { return Edit::cursorForPosition(pos); }
  QRect cursorRect(const QTextCursor& cursor) const override { return Edit::cursorRect(cursor); }
  void ensureCursorVisible() override { Edit::ensureCursorVisible(); }
  void selectAll() override { Edit::selectAll(); }
  void undo() override { Edit::undo(); }
  void setReadOnly(bool value) override { Edit::setReadOnly(value); }
  bool isReadOnly() const override { return Edit::isReadOnly(); }
  void mergeCurrentCharFormat(const QTextCharFormat& format) override { Edit::mergeCurrentCharFormat(format); }
  QTextCharFormat currentCharFormat() const override { return Edit::currentCharFormat(); }
  void setViewportMargins(int left, int top, int right, int bottom) override {
    Edit::setViewportMargins(left, top, right, bottom);
  }
  void setWordWrap(bool wrap) override { Edit::setLineWrapMode(wrap ? Edit::WidgetWidth : Edit::NoWrap); }
};

// The character a password edit shows in place of each typed one.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char c) : mask_(QChar(static_cast<unsigned char>(c))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

 private:
  QChar mask_;
};

// Byte offsets of the UTF-8 text <-> indexes of the QString.
int ToIndex(const QString& s, int byteOffset) {
  if (byteOffset < 0) return -1;
  int bytes = 0;
  int i = 0;
  while (i < s.size() && bytes < byteOffset) {
    const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
    const char32_t cp = pair ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
    bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    i += pair ? 2 : 1;
  }
  return i;
}

int ToBytes(const QString& s, int index) { return static_cast<int>(s.left(std::max(index, 0)).toUtf8().size()); }

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte: taken as it is
}

QTextCharFormat ForegroundFormat(COLORREF color) {
  QTextCharFormat format;
  format.setForeground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  return format;
}

const QRegularExpression& UrlPattern() {
  static const QRegularExpression re(R"((?:https?|ftp|file|mailto):[^\s<>"]+|www\.[^\s<>"]+)",
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

struct NativeEdit::Impl {
  QLineEdit* line = nullptr;
  // The multi-line widget (owned by the widget tree as the widget) as it is, without the appended lines that
  // wait: for the readers that answer with those lines themselves and for joining them. Every other member takes
  // NativeEdit::Area().
  TextArea* textAsIs = nullptr;
  WaitingLines waiting;
  // The oldest lines of a log that was shown with more lines waiting than its view needs: they come before the
  // document's, and join it when anything but the view, the text and the lines is asked (see ShowFewLines).
  WaitingLines before;
  std::unique_ptr<PasswordStyle> passwordStyle;
  std::vector<std::pair<int, int>> links;  // QString index ranges
  RECT formatRect{};
  bool formatRectSet = false;

  // The document's lines that still count while lines wait (it ends at a line start then).
  int documentLines() const { return textAsIs->document()->blockCount() - 1 - waiting.documentLinesGone; }
  QWidget* widget() const { return line ? static_cast<QWidget*>(line) : textAsIs->widget(); }
};

std::unique_ptr<NativeEdit> NativeEdit::Create(Kind kind) {
  EnsureApplication();
  auto impl = std::make_unique<Impl>();
  if (kind == Kind::SingleLine) {
    impl->line = new QLineEdit;
    impl->line->setFrame(false);
  } else {
    if (kind == Kind::Rich) {
      impl->textAsIs = new TextAreaOf<QPlainTextEdit>;
    } else {
      auto* memo = new TextAreaOf<QTextEdit>;
      memo->setAcceptRichText(false);
      impl->textAsIs = memo;
    }
    impl->textAsIs->widget()->setFrameStyle(0);
    // The window's own scroll bars stand in for the widget's.
    impl->textAsIs->widget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impl->textAsIs->widget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impl->textAsIs->document()->setDocumentMargin(1);
  }
  return std::unique_ptr<NativeEdit>(new NativeEdit(kind, std::move(impl)));
}

NativeEdit::NativeEdit(Kind kind, std::unique_ptr<Impl> impl)
    : NativeWidget(impl->widget()), kind_(kind), d_(std::move(impl)) {
  if (d_->line) {
    QObject::connect(d_->line, &QLineEdit::textChanged, [this] { TextChanged(); });
  } else {
    if (auto* memo = qobject_cast<QTextEdit*>(d_->textAsIs->widget()))
      QObject::connect(memo, &QTextEdit::textChanged, [this] { TextChanged(); });
    else
      QObject::connect(static_cast<QPlainTextEdit*>(d_->textAsIs->widget()), &QPlainTextEdit::textChanged,
                       [this] { TextChanged(); });
    for (QScrollBar* bar : {d_->textAsIs->verticalScrollBar(), d_->textAsIs->horizontalScrollBar()}) {
      QObject::connect(bar, &QScrollBar::rangeChanged, [this] {
        if (OnScroll) OnScroll();
      });
      QObject::connect(bar, &QScrollBar::valueChanged, [this] {
        if (OnScroll) OnScroll();
      });
    }
  }
}

NativeEdit::~NativeEdit() {
  // The widget goes first (with the base class); keep the style alive until then.
  QObject::disconnect(d_->widget(), nullptr, nullptr, nullptr);
  if (!d_->line) {
    QObject::disconnect(d_->textAsIs->verticalScrollBar(), nullptr, nullptr, nullptr);
    QObject::disconnect(d_->textAsIs->horizontalScrollBar(), nullptr, nullptr, nullptr);
  }
  OnChange = nullptr;
  OnScroll = nullptr;
  if (d_->line) d_->line->setStyle(nullptr);
}

QWidget* NativeEdit::MouseTarget() const {
  if (d_->line) return widget();
  CatchUpView();
  return Area()->viewport();
}

void NativeEdit::TextChanged() {
  if (formatting_) return;
  byteLength_ = -1;
  if (urlDetect_) MarkLinks();
  if (OnChange) OnChange();
}

// ---- Text and selection -----------------------------------------------------------------------------------

TextArea* NativeEdit::Area() const {
  JoinWaitingLines();
  JoinLinesBefore(d_->before.count());
  return d_->textAsIs;
}

QString NativeEdit::PlainText() const { return d_->line ? d_->line->text() : Area()->toPlainText(); }

std::string NativeEdit::Text() const {
  if (!d_->line && (!d_->waiting.empty() || !d_->before.empty())) {
    // Read, not joined: a hidden log's window saves its text when it goes, and the lines need no document then.
    QTextDocument* document = d_->textAsIs->document();
    QString kept = document->toPlainText();
    const int gone = d_->waiting.documentLinesGone;
    if (gone > 0) kept.remove(0, document->findBlockByNumber(gone).position());
    std::string text;
    d_->before.AppendTo(text);
    text += kept.toStdString();
    d_->waiting.AppendTo(text);
    return text;
  }
  return PlainText().toStdString();
}

void NativeEdit::SetText(const std::string& text) {
  QString t = QString::fromStdString(text);
  if (charCase_ == 1) t = t.toUpper();
  if (charCase_ == 2) t = t.toLower();
  if (d_->line) {
    d_->line->setText(t);
    d_->line->setModified(false);
  } else {
    // The new text replaces the lines that wait too.
    d_->waiting.Clear();
    d_->before.Clear();
    Area()->setPlainText(t);
    Area()->document()->setModified(false);
    int unknown = -1;
    DropLinesPastLimit(unknown);
  }
}

int NativeEdit::TextLength() const {
  if (byteLength_ < 0) byteLength_ = static_cast<int>(Text().size());
  return byteLength_;
}

bool NativeEdit::EndsAtLineStart() const {
  if (d_->line) return d_->line->text().isEmpty();
  return Area()->document()->lastBlock().text().isEmpty();
}

void NativeEdit::GetSel(int& start, int& end) const {
  const QString s = PlainText();
  int a, b;
  if (d_->line) {
    if (d_->line->hasSelectedText()) {
      a = d_->line->selectionStart();
      b = a + static_cast<int>(d_->line->selectedText().size());
    } else {
      a = b = d_->line->cursorPosition();
    }
  } else {
    const QTextCursor c = Area()->textCursor();
    a = c.selectionStart();
    b = c.selectionEnd();
  }
  start = ToBytes(s, a);
  end = ToBytes(s, b);
}

void NativeEdit::SetSel(int start, int end) {
  // The caret to the end of a text whose length is known: no conversion of the whole text. The same place again
  // keeps the typing format, as below.
  if (!d_->line && start == end && byteLength_ >= 0 && start >= byteLength_) {
    QTextCursor c = Area()->textCursor();
    if (c.hasSelection() || !c.atEnd()) {
      c.movePosition(QTextCursor::End);
      Area()->setTextCursor(c);
      Invalidate();
    }
    return;
  }
  const QString s = PlainText();
  int caret = end < 0 ? static_cast<int>(s.size()) : ToIndex(s, end);
  int anchor = start < 0 ? caret : ToIndex(s, start);
  int curStart, curEnd;
  GetSel(curStart, curEnd);
  // The same selection again keeps the typing format a rich edit was given for the caret.
  if (start >= 0 && ToIndex(s, curStart) == anchor && ToIndex(s, curEnd) == caret) return;
  if (d_->line) {
    d_->line->setSelection(anchor, caret - anchor);
    if (anchor == caret) d_->line->setCursorPosition(caret);
  } else {
    QTextCursor c = Area()->textCursor();
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    Area()->setTextCursor(c);
  }
  Invalidate();
}

std::string NativeEdit::SelText() const {
  if (d_->line) return d_->line->selectedText().toStdString();
  QString t = Area()->textCursor().selectedText();
  t.replace(QChar::ParagraphSeparator, '\n');
  return t.toStdString();
}

void NativeEdit::ReplaceSel(const std::string& text) {
  QString t = QString::fromStdString(text);
  if (d_->line) {
    d_->line->insert(t);
    return;
  }
  if (maxLength_ > 0) {
    const int room = maxLength_ - static_cast<int>(PlainText().size()) +
                     static_cast<int>(Area()->textCursor().selectedText().size());
    t = t.left(std::max(room, 0));
  }
  // Text that reads back as it was inserted keeps a known length known (a selection being replaced, line and
  // paragraph separators, carriage returns and no-break spaces read back otherwise).
  QTextCursor cursor = Area()->textCursor();
  const bool plainInsert = !cursor.hasSelection() && std::none_of(t.begin(), t.end(), [](QChar c) {
    return c == u'\r' || c == QChar::Nbsp || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
           c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
  });
  int known = plainInsert && byteLength_ >= 0 ? byteLength_ + static_cast<int>(t.toUtf8().size()) : -1;
  // A rich edit that is not on screen keeps its view as it was: nothing is laid out for lines nobody sees, and
  // the view catches up (scroll range, caret in view) before it is painted or asked where it stands.
  const bool unseen = kind_ == Kind::Rich && !IsWindowVisible(Window());
  {
    std::optional<QSignalBlocker> quiet;
    if (unseen) quiet.emplace(Area()->document()->documentLayout());
    // Inside an edit: a cursor inserting outside of one lays out the line it ends in, to know where the caret
    // stands. The first lines go in an edit of their own: one edit from the start to the end would have the
    // layout walk every line.
    if (kind_ == Kind::Rich) cursor.beginEditBlock();
    cursor.insertText(t);
    if (kind_ == Kind::Rich) cursor.endEditBlock();
    DropLinesPastLimit(known);
  }
  byteLength_ = known;
  if (unseen) {
    FallBehind();
    return;
  }
  CatchUpView();
  Area()->ensureCursorVisible();
}

void NativeEdit::SetLineLimit(int lines) {
  lineLimit_ = std::max(lines, 0);
  if (d_->line || lineLimit_ == 0) return;
  // Undoing into lines that are gone makes no sense, and the history would keep every dropped line.
  Area()->document()->setUndoRedoEnabled(false);
  int known = byteLength_;
  DropLinesPastLimit(known);
  byteLength_ = known;
}

namespace {

// The UTF-8 bytes of a cursor's raw selected text as the document's plain text reads it back: paragraph and line
// separators and frame marks read as a line break, a no-break space as a space. Counting from the raw text spares
// copying the selection into a document of its own.
int PlainTextBytes(QString raw) {
  for (QChar& c : raw) {
    switch (c.unicode()) {
      case 0xFDD0:
      case 0xFDD1:
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator: c = u'\n'; break;
      case QChar::Nbsp: c = u' '; break;
      default: break;
    }
  }
  return static_cast<int>(raw.toUtf8().size());
}

}  // namespace

void NativeEdit::DropLinesPastLimit(int& knownLength) {
  if (d_->line || lineLimit_ <= 0) return;
  QTextDocument* document = d_->textAsIs->document();
  // A text that ends with a line break ends in an empty block, which is no line of its own.
  const int lines = document->blockCount() - (document->lastBlock().length() <= 1 ? 1 : 0);
  // The oldest lines are those that wait before the document.
  WaitingLines& before = d_->before;
  while (!before.empty() && lines + static_cast<int>(before.count()) > lineLimit_) {
    const auto dropped = static_cast<int>(before.DropFirst());
    if (knownLength >= 0) knownLength -= dropped;
  }
  if (lines <= lineLimit_) return;
  const QTextBlock keep = document->findBlockByNumber(lines - lineLimit_);
  // An edit of its own, which the cursor enters before it moves: a cursor moved outside of one lays out the line
  // it stands in, and laying out a line that was the widest has the layout measure every line.
  QTextCursor first(document);
  first.beginEditBlock();
  first.setPosition(keep.position(), QTextCursor::KeepAnchor);
  const int dropped = PlainTextBytes(first.selectedText());
  first.removeSelectedText();
  first.endEditBlock();
  if (knownLength >= 0) knownLength -= dropped;
}

void NativeEdit::AppendLine(const std::string& line, COLORREF color) {
  if (d_->line) return;
  QTextDocument* document = d_->textAsIs->document();
  WaitingLines& waiting = d_->waiting;
  if (waiting.empty() && document->lastBlock().length() > 1) {
    // The lines wait after a line break: a text that ends inside a line gets its own in the document first.
    formatting_ = true;
    {
      const QSignalBlocker quiet(document->documentLayout());
      QTextCursor end(document);
      end.movePosition(QTextCursor::End);
      end.insertText(QStringLiteral("\n"));
    }
    formatting_ = false;
    if (byteLength_ >= 0) ++byteLength_;
  }
  const bool seen = IsWindowVisible(Window());
  if (waiting.empty() && !seen) {
    // The empty line the waiting ones follow would be laid out again as they come; out of sight, it is not.
    document->lastBlock().layout()->clearLayout();
  }
  const std::string text = line + "\n";
  // Bytes the document would read back otherwise join it at once: its text is read from the document then.
  const bool exact = LinesThatCanWait(text);
  waiting.Add(text, color);
  byteLength_ = exact && byteLength_ >= 0 ? byteLength_ + static_cast<int>(text.size()) : -1;
  DropWaitingLinesPastLimit();
  if (!document->isModified()) document->setModified(true);
  FallBehind();
  if (seen || !exact) {
    JoinWaitingLines();
    // Counted by their line breaks, the lines may be more in the document.
    int known = byteLength_;
    DropLinesPastLimit(known);
    byteLength_ = known;
  }
  if (seen) {
    CatchUpView();
    Invalidate();
  }
  if (OnChange) OnChange();
}

// The first lines go as a line that waits takes the count past the limit: the document's first (only counted now,
// and removed in one go when the waiting lines join it), then the oldest waiting ones.
void NativeEdit::DropWaitingLinesPastLimit() {
  if (lineLimit_ <= 0) return;
  WaitingLines& waiting = d_->waiting;
  QTextDocument* document = d_->textAsIs->document();
  int documentLines = d_->documentLines();
  WaitingLines& before = d_->before;
  for (int lines = static_cast<int>(before.count()) + documentLines + static_cast<int>(waiting.count());
       lines > lineLimit_; --lines) {
    int dropped;
    if (!before.empty()) {
      dropped = static_cast<int>(before.DropFirst());
    } else if (documentLines > 0) {
      dropped = PlainTextBytes(document->findBlockByNumber(waiting.documentLinesGone++).text()) + 1;
      --documentLines;
    } else {
      dropped = static_cast<int>(waiting.DropFirst());
    }
    if (byteLength_ >= 0) byteLength_ -= dropped;
  }
}

// The waiting lines join the document in one edit, a run of lines of one colour in one insertion, with the caret
// after them. The text and its length stay what they were; the modified flag too, as appending set it.
void NativeEdit::JoinWaitingLines() const {
  WaitingLines& waiting = d_->waiting;
  if (waiting.empty()) return;
  TextArea* area = d_->textAsIs;
  QTextDocument* document = area->document();
  const bool modified = document->isModified();
  formatting_ = true;
  {
    const QSignalBlocker quiet(document->documentLayout());
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (waiting.documentLinesGone > 0) {
      cursor.setPosition(document->findBlockByNumber(waiting.documentLinesGone).position(), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    waiting.ForEachRun([&cursor](const std::string& bytes, COLORREF color) {
      cursor.insertText(AppendedText(bytes), ForegroundFormat(color));
    });
    cursor.endEditBlock();
    QTextCursor caret = area->textCursor();
    if (caret.hasSelection() || !caret.atEnd()) {
      caret.movePosition(QTextCursor::End);
      area->setTextCursor(caret);
    }
  }
  // A log is not edited: its lines are no part of the undo history.
  if (document->isUndoRedoEnabled()) document->clearUndoRedoStacks();
  document->setModified(modified);
  formatting_ = false;
  waiting.Clear();
  if (urlDetect_) MarkLinks();
  viewBehind_ = caretBehind_ = true;
}

// The window keeps what it showed of an edit out of sight until something invalidates it: the first change the view
// misses asks for a paint, which brings the view up to date when the edit is shown again.
void NativeEdit::FallBehind() {
  if (!viewBehind_) Invalidate();
  viewBehind_ = caretBehind_ = true;
}

void NativeEdit::CatchUpView() const {
  if (d_->line) return;
  ShowFewLines();
  JoinWaitingLines();
  TextArea* area = d_->textAsIs;
  if (!viewBehind_) return;
  viewBehind_ = false;
  QAbstractTextDocumentLayout* layout = area->document()->documentLayout();
  // What the view missed while its layout was quiet: the scroll range follows the text again.
  Q_EMIT layout->documentSizeChanged(layout->documentSize());
  if (caretBehind_) area->ensureCursorVisible();
  caretBehind_ = false;
  // The plain-text view moves its bar with the bar's signals blocked: the window's bars hear of it here.
  if (OnScroll) OnScroll();
}

// A log shown for the first time after many lines came out of sight needs only the last of them in view: those
// join the document, and the older ones wait before it (their place in the scroll range kept) until anything else
// is asked. Putting twenty thousand lines into the document costs far more than showing a view of them.
void NativeEdit::ShowFewLines() const {
  WaitingLines& waiting = d_->waiting;
  if (!d_->before.empty() || waiting.count() <= kLinesShownAtOnce || d_->documentLines() > 0) return;
  d_->before = waiting.TakeFirst(waiting.count() - kLinesShownAtOnce);
  JoinLinesBeforeLater();
}

// The lines before the document join it a few at a time from the window's loop, the newest first, so that no
// step holds the window up and they have joined before the user scrolls up to them.
void NativeEdit::JoinLinesBeforeLater() const {
  QTimer::singleShot(0, d_->textAsIs->widget(), [this] {
    JoinLinesBefore(kLinesJoinedAStep);
    if (!d_->before.empty()) JoinLinesBeforeLater();
  });
}

// The lines before the document join it in one edit at its start. The view stays on the lines it showed (they
// are further down now), unless it is to catch up with the caret anyway.
void NativeEdit::JoinLinesBefore(std::size_t lines) const {
  if (d_->before.empty()) return;
  // The newest of them, which come right before the document's first line.
  WaitingLines joining;
  if (lines >= d_->before.count())
    std::swap(joining, d_->before);
  else
    joining = d_->before.TakeLast(lines);
  TextArea* area = d_->textAsIs;
  QTextDocument* document = area->document();
  const bool modified = document->isModified();
  QScrollBar* bar = area->verticalScrollBar();
  const int top = bar->value();
  formatting_ = true;
  {
    const QSignalBlocker quiet(document->documentLayout());
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    joining.ForEachRun([&cursor](const std::string& bytes, COLORREF color) {
      cursor.insertText(AppendedText(bytes), ForegroundFormat(color));
    });
    cursor.endEditBlock();
  }
  if (document->isUndoRedoEnabled()) document->clearUndoRedoStacks();
  document->setModified(modified);
  formatting_ = false;
  if (urlDetect_) MarkLinks();
  if (!viewBehind_) {
    // The view's top first, by the range grown as far: told of the new size with the top still at the old
    // number, the view would lay out the lines that number now stands for. With its updates off the view takes
    // the new top as it is, without measuring its way there through the lines between.
    const int lines = static_cast<int>(joining.count());
    QWidget* view = area->viewport();
    view->setUpdatesEnabled(false);
    bar->setRange(bar->minimum(), bar->maximum() + lines);
    bar->setValue(top + lines);
    view->setUpdatesEnabled(true);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    Q_EMIT layout->documentSizeChanged(layout->documentSize());
    if (OnScroll) OnScroll();
  }
}

int NativeEdit::DocumentBlocks() const { return d_->line ? 0 : d_->textAsIs->document()->blockCount(); }

int NativeEdit::LaidOutLines() const {
  if (d_->line) return 0;
  int count = 0;
  for (QTextBlock block = d_->textAsIs->document()->firstBlock(); block.isValid(); block = block.next())
    if (block.layout()->lineCount() > 0) ++count;
  return count;
}

void NativeEdit::PrepareToPaint() {
  if (!d_->line) CatchUpView();
}

void NativeEdit::SelectAll() {
  if (d_->line) {
    d_->line->selectAll();
  } else {
    Area()->selectAll();
  }
  Invalidate();
}

// Appending set the flag already: lines that wait need not join for it (a hidden log's window asks it as it goes).
bool NativeEdit::Modified() const { return d_->line ? d_->line->isModified() : d_->textAsIs->document()->isModified(); }

void NativeEdit::SetModified(bool value) {
  if (d_->line)
    d_->line->setModified(value);
  else
    d_->textAsIs->document()->setModified(value);
}

bool NativeEdit::CanUndo() const {
  return d_->line ? d_->line->isUndoAvailable() : Area()->document()->isUndoAvailable();
}

void NativeEdit::Undo() {
  if (d_->line) {
    d_->line->undo();
  } else {
    Area()->undo();
  }
}

void NativeEdit::ClearUndo() {
  if (!d_->line) {
    Area()->document()->clearUndoRedoStacks();
    return;
  }
  // Setting the text is the one way to forget a line edit's history; keep everything else as it was.
  const bool modified = d_->line->isModified();
  const int cursor = d_->line->cursorPosition();
  const QSignalBlocker block(d_->line);
  d_->line->setText(d_->line->text());
  d_->line->setCursorPosition(cursor);
  d_->line->setModified(modified);
}

// ---- Look and limits --------------------------------------------------------------------------------------

void NativeEdit::SetMaxLength(int length) {
  maxLength_ = std::max(length, 0);
  if (d_->line) d_->line->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void NativeEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  if (!d_->line) return;
  d_->line->setStyle(nullptr);
  d_->passwordStyle.reset();
  if (c) {
    d_->passwordStyle = std::make_unique<PasswordStyle>(c);
    d_->line->setStyle(d_->passwordStyle.get());
  }
  d_->line->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
  Invalidate();
}

void NativeEdit::SetReadOnly(bool value) {
  if (d_->line)
    d_->line->setReadOnly(value);
  else
    Area()->setReadOnly(value);
  Invalidate();
}

bool NativeEdit::ReadOnly() const { return d_->line ? d_->line->isReadOnly() : d_->textAsIs->isReadOnly(); }

void NativeEdit::SetAlignment(int alignment) {
  const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  if (d_->line) {
    d_->line->setAlignment(h | Qt::AlignVCenter);
  } else {
    QTextOption option = Area()->document()->defaultTextOption();
    option.setAlignment(h);
    Area()->document()->setDefaultTextOption(option);
  }
  Invalidate();
}

void NativeEdit::SetMargins(int left, int right) {
  leftMargin_ = std::max(left, 0);
  rightMargin_ = std::max(right, 0);
  if (d_->line) {
    d_->line->setTextMargins(leftMargin_, 0, rightMargin_, 0);
  } else if (!d_->formatRectSet) {
    Area()->setViewportMargins(leftMargin_, 0, rightMargin_, 0);
  }
  Invalidate();
}

void NativeEdit::SetFormatRect(const RECT& r) {
  if (d_->line) return;
  d_->formatRect = r;
  d_->formatRectSet = true;
  const QSize size = Area()->size();
  Area()->setViewportMargins(std::max<int>(r.left, 0), std::max<int>(r.top, 0),
                             std::max<int>(size.width() - r.right, 0), std::max<int>(size.height() - r.bottom, 0));
  Invalidate();
}

RECT NativeEdit::FormatRect() const {
  if (d_->formatRectSet) return d_->formatRect;
  const QRect r = d_->line ? d_->line->rect() : Area()->viewport()->geometry();
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void NativeEdit::SetWordWrap(bool wrap) {
  if (!d_->line) Area()->setWordWrap(wrap);
}

void NativeEdit::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  ApplySelectionColors();
}

void NativeEdit::SetColors(COLORREF background, COLORREF text) {
  NativeWidget::SetColors(background, text);
  ApplySelectionColors();
}

// The widget is never Qt's focus widget and its window is never Qt's active one, so Qt paints it with the
// inactive colours (a line edit) or with the colours of its own idea of focus (a text edit). Both groups get the
// colours the edit's focus asks for: the system's highlight colours, as every other part of a window selects in.
void NativeEdit::ApplySelectionColors() {
  QWidget* w = widget();
  QPalette p = w->palette();
  const bool shown = HasFocus() || !hideSelection_;
  const auto system = [](int index) {
    const DWORD c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  const QColor back = shown ? system(COLOR_HIGHLIGHT) : p.color(QPalette::Active, QPalette::Base);
  const QColor fore = shown ? system(COLOR_HIGHLIGHTTEXT) : p.color(QPalette::Active, QPalette::Text);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Highlight, back);
    p.setColor(g, QPalette::HighlightedText, fore);
  }
  w->setPalette(p);
  Invalidate();
}

// A read-only memo shows no caret; the focus rectangle inside its edge tells that it has the focus.
bool NativeEdit::FocusMark(RECT& r) const {
  // Asks nothing of the text: the lines still waiting to join the document need not join for a paint.
  if (d_->line || !d_->textAsIs->isReadOnly()) return false;
  const QSize size = d_->textAsIs->size();
  r = RECT{1, 1, size.width() - 1, size.height() - 1};
  return r.right > r.left && r.bottom > r.top;
}

// ---- Typing -----------------------------------------------------------------------------------------------

QWidget* NativeEdit::KeyTarget() const { return d_->line ? static_cast<QWidget*>(d_->line) : d_->textAsIs->widget(); }

bool NativeEdit::Key(int virtualKey) {
  if (!d_->line) CatchUpView();
  const int key = QtKeyOf(virtualKey);
  if (!key || key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Space ||
      key == Qt::Key_Insert) {
    return false;
  }
  const Qt::KeyboardModifiers modifiers = Qt::KeyboardModifiers(QtModifiersNow()) & ~Qt::AltModifier;
  if (!d_->line && d_->textAsIs->isReadOnly() && (modifiers & Qt::ControlModifier) &&
      (key == Qt::Key_Home || key == Qt::Key_End)) {
    // Qt's read-only edits take no keyboard selection and let Ctrl+Home and Ctrl+End go; a read-only window edit
    // takes the caret to the start or the end of the text, and the view with it.
    QTextCursor caret = Area()->textCursor();
    caret.movePosition(key == Qt::Key_Home ? QTextCursor::Start : QTextCursor::End,
                       modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    Area()->setTextCursor(caret);
    Area()->ensureCursorVisible();
    Invalidate();
    return true;
  }
  QKeyEvent e(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(KeyTarget(), &e);
  Invalidate();
  return true;
}

void NativeEdit::Char(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) {
    pendingUtf8_.clear();
    int key = 0;
    QString text;
    if (byte == 8) key = Qt::Key_Backspace;
    if (kind_ != Kind::SingleLine && byte == 13) {
      key = Qt::Key_Return;
      text = "\r";
    }
    if (kind_ != Kind::SingleLine && byte == 9) {
      key = Qt::Key_Tab;
      text = "\t";
    }
    if (!key) return;
    if (key != Qt::Key_Backspace && maxLength_ > 0 && !d_->line &&
        PlainText().size() - Area()->textCursor().selectedText().size() >= maxLength_) {
      return;
    }
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(KeyTarget(), &e);
    Invalidate();
    return;
  }
  pendingUtf8_.push_back(static_cast<char>(byte));
  if (static_cast<int>(pendingUtf8_.size()) < Utf8Length(static_cast<unsigned char>(pendingUtf8_[0]))) return;
  QString text = QString::fromStdString(pendingUtf8_);
  pendingUtf8_.clear();
  if (charCase_ == 1) text = text.toUpper();
  if (charCase_ == 2) text = text.toLower();
  if (!d_->line && maxLength_ > 0 && PlainText().size() - Area()->textCursor().selectedText().size() >= maxLength_) {
    return;
  }
  QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(KeyTarget(), &e);
  Invalidate();
}

// ---- Lines ------------------------------------------------------------------------------------------------

int NativeEdit::LineCount() const {
  if (d_->line) return 1;
  const WaitingLines& waiting = d_->waiting;
  return static_cast<int>(d_->before.count()) + d_->textAsIs->document()->blockCount() - waiting.documentLinesGone +
         static_cast<int>(waiting.count());
}

int NativeEdit::LineIndex(int line) const {
  if (d_->line) return line <= 0 ? 0 : -1;
  QTextDocument* doc = Area()->document();
  const QTextBlock block = line < 0 ? Area()->textCursor().block() : doc->findBlockByNumber(line);
  if (!block.isValid()) return -1;
  return ToBytes(PlainText(), block.position());
}

int NativeEdit::LineFromChar(int offset) const {
  if (d_->line) return 0;
  if (offset < 0) return Area()->textCursor().blockNumber();
  const QTextBlock block = Area()->document()->findBlock(ToIndex(PlainText(), offset));
  return block.isValid() ? block.blockNumber() : Area()->document()->blockCount() - 1;
}

int NativeEdit::LineLength(int offset) const {
  if (d_->line) return TextLength();
  const QTextBlock block = Area()->document()->findBlockByNumber(LineFromChar(offset));
  return block.isValid() ? static_cast<int>(block.text().toUtf8().size()) : 0;
}

std::string NativeEdit::Line(int line) const {
  if (d_->line) return line == 0 ? Text() : std::string();
  if (line < 0) return std::string();
  const WaitingLines& before = d_->before;
  if (line < static_cast<int>(before.count())) return before.Line(static_cast<std::size_t>(line));
  line -= static_cast<int>(before.count());
  const WaitingLines& waiting = d_->waiting;
  if (!waiting.empty() && line >= d_->documentLines()) {
    const std::size_t i = static_cast<std::size_t>(line - d_->documentLines());
    if (i >= waiting.count()) return std::string();  // the empty line after the last line break, or none
    return waiting.Line(i);
  }
  line += waiting.documentLinesGone;
  const QTextBlock block = d_->textAsIs->document()->findBlockByNumber(line);
  return block.isValid() ? block.text().toStdString() : std::string();
}

int NativeEdit::FirstVisibleLine() const {
  if (d_->line) return 0;
  CatchUpView();
  return Area()->cursorForPosition(QPoint(0, 0)).blockNumber();
}

// ---- Scrolling --------------------------------------------------------------------------------------------

// The document lays itself out lazily and a widget that is never on screen may not have brought its scroll
// ranges up to date yet; they follow the laid-out document here.
void NativeEdit::FitScrollRanges() const {
  // The plain layout keeps its own ranges (in lines), laying out only the lines at the end of the view. A rich
  // edit that is not on screen keeps the ranges it had: the window's bars follow every change of the text, and
  // the view catches up when it is painted.
  if (kind_ == Kind::Rich) {
    if (IsWindowVisible(Window())) CatchUpView();
    return;
  }
  QTextDocument* document = Area()->document();
  document->documentLayout()->blockBoundingRect(document->lastBlock());  // lays out to the end
  const QSizeF doc = document->documentLayout()->documentSize();
  const QSize view = Area()->viewport()->size();
  QScrollBar* v = Area()->verticalScrollBar();
  v->setPageStep(view.height());
  v->setRange(0, std::max(0, static_cast<int>(doc.height()) - view.height()));
  QScrollBar* h = Area()->horizontalScrollBar();
  h->setPageStep(view.width());
  h->setRange(0, std::max(0, static_cast<int>(doc.width()) - view.width()));
}

void NativeEdit::ScrollInfo(bool vertical, int& max, int& page, int& pos) const {
  max = page = pos = 0;
  if (d_->line) return;
  FitScrollRanges();
  // The bars as they stand: a rich edit out of sight has its view catch up when it is shown, and the window asks
  // after every line appended meanwhile.
  const QScrollBar* bar = vertical ? d_->textAsIs->verticalScrollBar() : d_->textAsIs->horizontalScrollBar();
  page = bar->pageStep();
  max = bar->maximum() + page - 1;
  pos = bar->value();
  // Lines that wait before the document stand above the view.
  if (vertical && kind_ == Kind::Rich) {
    const auto before = static_cast<int>(d_->before.count());
    max += before;
    pos += before;
  }
}

void NativeEdit::Scroll(bool vertical, int code, int thumb) {
  if (d_->line) return;
  FitScrollRanges();
  CatchUpView();
  QScrollBar* bar = vertical ? Area()->verticalScrollBar() : Area()->horizontalScrollBar();
  switch (code) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar->setValue(thumb); break;
    case SB_TOP: bar->setValue(bar->minimum()); break;
    case SB_BOTTOM: bar->setValue(bar->maximum()); break;
    default: return;
  }
  Invalidate();
}

void NativeEdit::Resize(int width, int height) {
  if (kind_ != Kind::Rich || viewBehind_) {
    NativeWidget::Resize(width, height);
    return;
  }
  // The window's bar that comes or goes with the text narrows or widens the view; the lines wrap anew and the view
  // keeps its first line, which would push a log's newest lines out of sight. A view that stood at the end of its
  // range stands there again; one that showed the caret at the end of the text shows it again.
  TextArea* area = d_->textAsIs;
  const QTextCursor caret = area->textCursor();
  QScrollBar* bar = area->verticalScrollBar();
  const bool atEnd = bar->value() >= bar->maximum();
  const bool caretInView =
      caret.atEnd() && !caret.hasSelection() && area->viewport()->rect().intersects(area->cursorRect(caret));
  NativeWidget::Resize(width, height);
  if (atEnd) {
    bar->setValue(bar->maximum());
  } else if (caretInView) {
    area->ensureCursorVisible();
  } else {
    return;
  }
  if (OnScroll) OnScroll();
}

void NativeEdit::Wheel(int delta) {
  if (d_->line) return;
  // Deltas of a fine wheel add up to notches; each notch scrolls the lines the desktop says.
  wheelDelta_ += delta;
  UINT perNotch = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  for (; wheelDelta_ >= WHEEL_DELTA; wheelDelta_ -= WHEEL_DELTA)
    for (UINT i = 0; i < perNotch; ++i) Scroll(true, SB_LINEUP, 0);
  for (; wheelDelta_ <= -WHEEL_DELTA; wheelDelta_ += WHEEL_DELTA)
    for (UINT i = 0; i < perNotch; ++i) Scroll(true, SB_LINEDOWN, 0);
}

void NativeEdit::ScrollCaret() {
  if (d_->line) return;
  CatchUpView();
  Area()->ensureCursorVisible();
}

// ---- Rich text --------------------------------------------------------------------------------------------

void NativeEdit::SetSelColor(COLORREF color) {
  if (d_->line) return;
  formatting_ = true;
  Area()->mergeCurrentCharFormat(ForegroundFormat(color));
  formatting_ = false;
  Invalidate();
}

COLORREF NativeEdit::SelColor() const {
  if (d_->line) return 0;
  const QColor c = Area()->currentCharFormat().foreground().color();
  return RGB(c.red(), c.green(), c.blue());
}

void NativeEdit::SetUrlDetect(bool on) {
  urlDetect_ = on;
  if (on) MarkLinks();
}

void NativeEdit::MarkLinks() const {
  d_->links.clear();
  if (d_->line) return;
  // The document as it stands: marking the lines that joined it must not join the rest (the caller keeps the view
  // on the lines it counted), and the marks are positions in the document.
  const QString s = d_->textAsIs->toPlainText();
  auto it = UrlPattern().globalMatch(s);
  formatting_ = true;
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    d_->links.emplace_back(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd()));
    QTextCursor c(d_->textAsIs->document());
    c.setPosition(static_cast<int>(m.capturedStart()));
    c.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(m.captured());
    f.setFontUnderline(true);
    f.setForeground(QColor(0, 0, 255));
    c.mergeCharFormat(f);
  }
  formatting_ = false;
}

bool NativeEdit::LinkAt(int x, int y, int& start, int& end) const {
  if (d_->line || !urlDetect_) return false;
  CatchUpView();
  const QPoint local = Area()->viewport()->mapFrom(Area()->widget(), QPoint(x, y));
  const int pos = Area()->cursorForPosition(local).position();
  const QString s = PlainText();
  for (const auto& [a, b] : d_->links) {
    if (pos >= a && pos < b) {
      start = ToBytes(s, a);
      end = ToBytes(s, b);
      return true;
    }
  }
  return false;
}

}  // namespace platform_detail::platform_qt
