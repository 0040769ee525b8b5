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

#include <algorithm>
#include <type_traits>

#include "platform/qt/NativeEditInternal.h"
#include "platform/qt/QtApp.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Gdi.h"

namespace platform_detail::platform_qt {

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
  QRectF blockRect(const QTextBlock& block) const override {
    if constexpr (std::is_same_v<Edit, QPlainTextEdit>) {
      return Edit::blockBoundingGeometry(block).translated(Edit::contentOffset());
    } else {
      const QPoint scrolled(Edit::horizontalScrollBar()->value(), Edit::verticalScrollBar()->value());
      return Edit::document()->documentLayout()->blockBoundingRect(block).translated(-scrolled);
    }
  }
};

}  // namespace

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

QTextCharFormat ForegroundFormat(COLORREF color) {
  QTextCharFormat format;
  format.setForeground(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  return format;
}

namespace {

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte: taken as it is
}

const QRegularExpression& UrlPattern() {
  static const QRegularExpression re(R"((?:https?|ftp|file|mailto):[^\s<>"]+|www\.[^\s<>"]+)",
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

QWidget* NativeEdit::Impl::widget() const { return line ? static_cast<QWidget*>(line) : text->widget(); }

std::unique_ptr<NativeEdit::Impl> NativeEdit::MakeImpl(Kind kind) {
  EnsureApplication();
  auto impl = std::make_unique<Impl>();
  if (kind == Kind::SingleLine) {
    impl->line = new QLineEdit;
    impl->line->setFrame(false);
  } else {
    if (kind == Kind::Rich) {
      impl->text = new TextAreaOf<QPlainTextEdit>;
    } else {
      auto* memo = new TextAreaOf<QTextEdit>;
      memo->setAcceptRichText(false);
      impl->text = memo;
    }
    impl->text->widget()->setFrameStyle(0);
    // The window's own scroll bars stand in for the widget's.
    impl->text->widget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impl->text->widget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impl->text->document()->setDocumentMargin(1);
  }
  return impl;
}

std::unique_ptr<NativeEdit> NativeEdit::Create(Kind kind) { return std::unique_ptr<NativeEdit>(new NativeEdit(kind)); }

NativeEdit::NativeEdit(Kind kind) : NativeEdit(kind, MakeImpl(kind)) {}

NativeEdit::NativeEdit(Kind kind, std::unique_ptr<Impl> impl)
    : NativeWidget(impl->widget()), kind_(kind), d_(std::move(impl)) {
  if (d_->line) {
    QObject::connect(d_->line, &QLineEdit::textChanged, [this] { TextChanged(); });
  } else {
    if (auto* memo = qobject_cast<QTextEdit*>(d_->text->widget()))
      QObject::connect(memo, &QTextEdit::textChanged, [this] { TextChanged(); });
    else
      QObject::connect(static_cast<QPlainTextEdit*>(d_->text->widget()), &QPlainTextEdit::textChanged,
                       [this] { TextChanged(); });
    for (QScrollBar* bar : {d_->text->verticalScrollBar(), d_->text->horizontalScrollBar()}) {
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
    QObject::disconnect(d_->text->verticalScrollBar(), nullptr, nullptr, nullptr);
    QObject::disconnect(d_->text->horizontalScrollBar(), nullptr, nullptr, nullptr);
  }
  OnChange = nullptr;
  OnScroll = nullptr;
  if (d_->line) d_->line->setStyle(nullptr);
}

QWidget* NativeEdit::MouseTarget() const { return d_->line ? widget() : d_->text->viewport(); }

void NativeEdit::TextChanged() {
  if (formatting_) return;
  byteLength_ = -1;
  if (urlDetect_) MarkLinks();
  if (OnChange) OnChange();
}

// ---- Text and selection -----------------------------------------------------------------------------------

TextArea* NativeEdit::Area() const { return d_->text; }

QString NativeEdit::PlainText() const { return d_->line ? d_->line->text() : d_->text->toPlainText(); }

std::string NativeEdit::Text() const { return PlainText().toStdString(); }

void NativeEdit::SetText(const std::string& text) {
  QString t = QString::fromStdString(text);
  if (charCase_ == 1) t = t.toUpper();
  if (charCase_ == 2) t = t.toLower();
  if (d_->line) {
    d_->line->setText(t);
    d_->line->setModified(false);
    return;
  }
  Area()->setPlainText(t);
  Area()->document()->setModified(false);
  int unknown = -1;
  DropLinesPastLimit(unknown);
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
  // Inside an edit: a cursor inserting outside of one lays out the line it ends in, to know where the caret
  // stands.
  if (kind_ == Kind::Rich) cursor.beginEditBlock();
  cursor.insertText(t);
  if (kind_ == Kind::Rich) cursor.endEditBlock();
  DropLinesPastLimit(known);
  byteLength_ = known;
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
  QTextDocument* document = Area()->document();
  // A text that ends with a line break ends in an empty block, which is no line of its own.
  const int lines = document->blockCount() - (document->lastBlock().length() <= 1 ? 1 : 0);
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

int NativeEdit::DocumentBlocks() const { return d_->line ? 0 : d_->text->document()->blockCount(); }

int NativeEdit::LaidOutLines() const {
  if (d_->line) return 0;
  int count = 0;
  for (QTextBlock block = d_->text->document()->firstBlock(); block.isValid(); block = block.next())
    if (block.layout()->lineCount() > 0) ++count;
  return count;
}

void NativeEdit::SelectAll() {
  if (d_->line)
    d_->line->selectAll();
  else
    Area()->selectAll();
  Invalidate();
}

bool NativeEdit::Modified() const { return d_->line ? d_->line->isModified() : Area()->document()->isModified(); }

void NativeEdit::SetModified(bool value) {
  if (d_->line)
    d_->line->setModified(value);
  else
    Area()->document()->setModified(value);
}

bool NativeEdit::CanUndo() const {
  return d_->line ? d_->line->isUndoAvailable() : Area()->document()->isUndoAvailable();
}

void NativeEdit::Undo() {
  if (d_->line)
    d_->line->undo();
  else
    Area()->undo();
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

bool NativeEdit::ReadOnly() const { return d_->line ? d_->line->isReadOnly() : Area()->isReadOnly(); }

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
  Invalidate();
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
  if (d_->line || !Area()->isReadOnly()) return false;
  const QSize size = Area()->size();
  r = RECT{1, 1, size.width() - 1, size.height() - 1};
  return r.right > r.left && r.bottom > r.top;
}

// ---- Typing -----------------------------------------------------------------------------------------------

int EditKeyOf(int virtualKey) {
  const int key = QtKeyOf(virtualKey);
  return key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Space ||
                 key == Qt::Key_Insert
             ? 0
             : key;
}

int EditModifiersNow() { return QtModifiersNow() & ~Qt::AltModifier; }

bool NativeEdit::Key(int virtualKey) {
  const int key = EditKeyOf(virtualKey);
  if (!key) return false;
  const auto modifiers = Qt::KeyboardModifiers(EditModifiersNow());
  if (!d_->line && Area()->isReadOnly() && (modifiers & Qt::ControlModifier) &&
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
  QApplication::sendEvent(widget(), &e);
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
    QApplication::sendEvent(widget(), &e);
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
  QApplication::sendEvent(widget(), &e);
  Invalidate();
}

// ---- Lines ------------------------------------------------------------------------------------------------

int NativeEdit::LineCount() const {
  if (d_->line) return 1;
  return Area()->document()->blockCount();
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
  const QTextBlock block = Area()->document()->findBlockByNumber(line);
  return block.isValid() ? block.text().toStdString() : std::string();
}

int NativeEdit::FirstVisibleLine() {
  if (d_->line) return 0;
  return Area()->cursorForPosition(QPoint(0, 0)).blockNumber();
}

// ---- Scrolling --------------------------------------------------------------------------------------------

// The document lays itself out lazily and a memo that is never on screen may not have brought its scroll ranges
// up to date yet; they follow the laid-out document here. The plain layout of a rich edit keeps its own ranges
// (in lines), laying out only the lines at the end of the view.
void NativeEdit::FitScrollRanges() {
  if (kind_ == Kind::Rich) return;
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

void NativeEdit::ScrollInfo(bool vertical, int& max, int& page, int& pos) {
  max = page = pos = 0;
  if (d_->line) return;
  FitScrollRanges();
  const QScrollBar* bar = vertical ? Area()->verticalScrollBar() : Area()->horizontalScrollBar();
  page = bar->pageStep();
  max = bar->maximum() + page - 1;
  pos = bar->value();
}

void NativeEdit::Scroll(bool vertical, int code, int thumb) {
  if (d_->line) return;
  FitScrollRanges();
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
  if (kind_ != Kind::Rich) {
    NativeWidget::Resize(width, height);
    return;
  }
  // The window's bar that comes or goes with the text narrows or widens the view; the lines wrap anew and the view
  // keeps its first line, which would push the last lines out of sight. A view that stood at the end of its
  // range stands there again; one that showed the caret at the end of the text shows it again.
  TextArea* area = Area();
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
  Area()->ensureCursorVisible();
}

// ---- Rich text --------------------------------------------------------------------------------------------

void NativeEdit::SetSelColor(COLORREF color) {
  if (d_->line) return;
  {
    const Formatting quietly(*this);
    Area()->mergeCurrentCharFormat(ForegroundFormat(color));
  }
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

// The addresses the document holds now are underlined and kept as its positions.
void NativeEdit::MarkLinks() {
  d_->links.clear();
  if (d_->line) return;
  const QString s = Area()->toPlainText();
  auto it = UrlPattern().globalMatch(s);
  const Formatting quietly(*this);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    d_->links.emplace_back(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd()));
    QTextCursor c(Area()->document());
    c.setPosition(static_cast<int>(m.capturedStart()));
    c.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(m.captured());
    f.setFontUnderline(true);
    f.setForeground(QColor(0, 0, 255));
    c.mergeCharFormat(f);
  }
}

bool NativeEdit::LinkUnder(int x, int y, int& start, int& end) const {
  if (d_->line || !urlDetect_) return false;
  const QPoint local = Area()->viewport()->mapFrom(Area()->widget(), QPoint(x, y));
  const int pos = Area()->cursorForPosition(local).position();
  for (const auto& [a, b] : d_->links) {
    if (pos >= a && pos < b) {
      start = a;
      end = b;
      return true;
    }
  }
  return false;
}

bool NativeEdit::LinkAt(int x, int y, int& start, int& end) const {
  if (!LinkUnder(x, y, start, end)) return false;
  const QString s = PlainText();
  start = ToBytes(s, start);
  end = ToBytes(s, end);
  return true;
}

}  // namespace platform_detail::platform_qt
