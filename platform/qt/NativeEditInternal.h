#pragma once
// What the edit shares with the log built on it (NativeLog.h): the Qt widget behind a multi-line edit and the edit's
// private parts. Private to the edit and the log.

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTextCursor>

#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/NativeEdit.h"
#include "platform/win/Windows.h"

class QLineEdit;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;

namespace platform_detail::platform_qt {

class PasswordStyle;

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
  // Where a block of the document stands in the viewport (laying it out when it was not).
  virtual QRectF blockRect(const QTextBlock& block) const = 0;

  QWidget* viewport() { return widget()->viewport(); }
  QSize size() { return widget()->size(); }
  QScrollBar* verticalScrollBar() { return widget()->verticalScrollBar(); }
  QScrollBar* horizontalScrollBar() { return widget()->horizontalScrollBar(); }
};

// Byte offsets of UTF-8 text <-> indexes of its QString.
int ToIndex(const QString& s, int byteOffset);
int ToBytes(const QString& s, int index);
QTextCharFormat ForegroundFormat(COLORREF color);

// Qt's key for a virtual key the edit moves or deletes with (0 for keys it leaves to typing or to others), and the
// modifiers held now as the edit reads them with it (Alt is the menu's).
int EditKeyOf(int virtualKey);
int EditModifiersNow();

struct NativeEdit::Impl {
  QLineEdit* line = nullptr;
  TextArea* text = nullptr;  // the multi-line widget, owned by the widget tree as the widget
  std::unique_ptr<PasswordStyle> passwordStyle;
  std::vector<std::pair<int, int>> links;  // QString index ranges of the document
  RECT formatRect{};
  bool formatRectSet = false;
  QWidget* widget() const;
};

}  // namespace platform_detail::platform_qt
