#pragma once
// The edit behind the class library's edit, memo and rich edit: a single-line edit, a multi-line plain-text
// edit or a rich-text edit. Text is UTF-8 and every position is a byte offset into it; lines end with "\n".
// Private to platform/.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/NativeWidget.h"

class QEvent;
class QPoint;
class QString;

namespace platform_detail::platform_qt {

class TextArea;

class NativeEdit : public NativeWidget {
 public:
  enum class Kind { SingleLine, MultiLine, Rich };
  static std::unique_ptr<NativeEdit> Create(Kind kind);
  ~NativeEdit() override;

  Kind kind() const { return kind_; }

  // ---- Text and selection ----
  std::string Text() const;
  // Replaces the whole text; clears Modified and the undo history.
  void SetText(const std::string& text);
  int TextLength() const;
  // The text is empty or ends with a line break.
  bool EndsAtLineStart() const;
  void GetSel(int& start, int& end) const;
  // end -1 selects to the end; start -1 removes the selection (the caret stays).
  void SetSel(int start, int end);
  std::string SelText() const;
  // Replaces the selection as if typed (undoable); the caret ends after the new text.
  void ReplaceSel(const std::string& text);
  void SelectAll();
  bool Modified() const;
  void SetModified(bool value);
  bool CanUndo() const;
  void Undo();
  void ClearUndo();

  // ---- Look and limits ----
  // Characters; 0 means no limit.
  void SetMaxLength(int length);
  int MaxLength() const { return maxLength_; }
  // 0: no password character.
  void SetPasswordChar(char c);
  char PasswordChar() const { return passwordChar_; }
  void SetReadOnly(bool value);
  bool ReadOnly() const;
  // 0 left, 1 right, 2 centre.
  void SetAlignment(int alignment);
  // 0 as typed, 1 upper case, 2 lower case.
  void SetCharCase(int charCase) { charCase_ = charCase; }
  void SetMargins(int left, int right);
  int LeftMargin() const { return leftMargin_; }
  int RightMargin() const { return rightMargin_; }
  // Multi-line edits: the rectangle the text is laid out in (client coordinates).
  void SetFormatRect(const RECT& r);
  RECT FormatRect() const;
  void SetWordWrap(bool wrap);
  // The selection shows in the highlight colours while the edit has the focus; without it, in the background
  // colours (hidden) or still in the highlight colours when `hide` is off.
  void SetHideSelection(bool hide);
  void SetColors(COLORREF background, COLORREF text) override;

  // ---- Typing ----
  // A key the edit moves or deletes with (arrows, Home, End, page keys, Delete), with the modifiers held now.
  // Answers whether the edit used it.
  bool Key(int virtualKey);
  // One byte of a typed character (characters arrive one UTF-8 byte at a time): Backspace (8), Return (13,
  // multi-line only), Tab (9, multi-line only) or text.
  void Char(unsigned char byte);

  // ---- Lines (multi-line edits; a single-line edit is one line) ----
  int LineCount() const;
  int LineIndex(int line) const;       // -1: the caret's line; answers -1 past the last line
  int LineFromChar(int offset) const;  // -1: the caret's line
  int LineLength(int offset) const;    // of the line holding `offset`
  std::string Line(int line) const;
  // Brings a log's view up to date with its lines first.
  int FirstVisibleLine();

  // Rich edits: past this many lines the first lines go as new ones come (0: no limit).
  void SetLineLimit(int lines);
  int LineLimit() const { return lineLimit_; }
  // A log's line: `line` and a line break at the end of the text (after a line break of its own when the text
  // does not end with one), in `color`, with the caret after it and the view at the newest line. The line limit
  // holds; the length limit, which is one of typing, does not; the undo history is forgotten, as a log is not
  // edited. From its first appended line on a rich edit is a log: its lines live in a ring, whatever it is asked
  // answers from there, and its document holds only the lines in view. So a line costs its bytes, shown or not, and
  // a paint the lines it shows; shown, the view takes new lines in at once after a pause, then at most a few dozen
  // times a second while they stream in. A read-only log scrolls and selects over the ring (keys, wheel, mouse).
  // An edit that changes its text otherwise (a replacement, typing, a colour), or one that takes typing and is
  // worked in, takes the ring's lines into its document first, until the next appended line.
  void AppendLine(const std::string& line, COLORREF color);
  // Lines of the text that hold a layout now (for tests: a rich edit lays out only what it shows).
  int LaidOutLines() const;
  // Blocks the widget's document holds now (for tests: a log's document holds the lines of its view).
  int DocumentBlocks() const;

  // Follows the window's client size; a rich edit that showed the end of its text (a log at its newest line)
  // still shows it, however its lines wrap at the new width.
  void Resize(int width, int height);

  // ---- Scrolling (multi-line edits): the view in pixels (a rich edit counts its vertical range in lines) ----
  void ScrollInfo(bool vertical, int& max, int& page, int& pos);
  // SB_ code and thumb position of a WM_HSCROLL / WM_VSCROLL.
  void Scroll(bool vertical, int code, int thumb);
  // The wheel's delta of a WM_MOUSEWHEEL (WHEEL_DELTA a notch, up positive).
  void Wheel(int delta);
  void ScrollCaret();

  // ---- Rich text ----
  void SetSelColor(COLORREF color);
  COLORREF SelColor() const;
  // Underlines web addresses in the text and reports them through LinkAt.
  void SetUrlDetect(bool on);
  bool UrlDetect() const { return urlDetect_; }
  // The web address under a client point, as a byte range.
  bool LinkAt(int x, int y, int& start, int& end) const;

  // Raised after every change of the text, typed or set; not for changes of colour only.
  std::function<void()> OnChange;
  // Raised when the view's scroll range or position changed.
  std::function<void()> OnScroll;

 protected:
  QWidget* MouseTarget() const override;
  bool FocusMark(RECT& r) const override;
  void FocusChanged() override { ApplySelectionColors(); }
  void PrepareToPaint() override;

 private:
  struct Impl;
  struct Log;
  NativeEdit(Kind kind, std::unique_ptr<Impl> impl);
  void TextChanged();
  void MarkLinks();
  void FitScrollRanges();
  void ApplySelectionColors();
  void DropLinesPastLimit(int& knownLength);
  TextArea* Area() const;
  // The whole text as the widget holds it.
  QString PlainText() const;

  // ---- A log (NativeEdit_log.cpp) ----
  bool IsLog() const { return log_ != nullptr; }
  // The document's text becomes the ring's lines, and the document the view of them.
  void BecomeLog();
  // The ring's lines go into the document (with the caret, the selection, the view's place and the modified
  // flag), which holds the text again.
  void TakeLogIntoDocument();
  bool LogOnScreen() const;
  // The document holds the lines in view, with the selection; the bar follows. Only while the edit is on screen.
  void SyncView();
  void RefreshView();
  void FillView(std::uint64_t first, std::size_t lines, bool toEnd);
  void ShowSelection();
  // Answers whether the bar changed.
  bool SetLogBar(int max, int page, int pos);
  // The first line of the view with the newest line at its bottom, by the layout of the last lines.
  std::uint64_t EndTop();
  // The view's first line between the first line and EndTop(); the view follows new lines again at the end.
  void ScrollLogTo(std::int64_t top);
  void LogScroll(int code, int thumb);
  bool LogKey(int key, int modifiers);  // Qt's key and modifiers
  bool LogMouse(QEvent* event);
  void DragScroll();
  // A place of the text <-> a point of the view (a place out of the view's lines answers the nearest line's).
  std::uint64_t PlaceAt(const QPoint& viewportPoint);
  int DocumentPosition(std::uint64_t place) const;
  std::uint64_t PlaceOfDocument(int position) const;
  std::uint64_t LogPlace(int offset) const;
  COLORREF LogSelColor() const;

  Kind kind_;
  std::unique_ptr<Impl> d_;
  std::unique_ptr<Log> log_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  int charCase_ = 0;
  int leftMargin_ = 0;
  int rightMargin_ = 0;
  bool urlDetect_ = false;
  bool formatting_ = false;  // the edit changes the document's formats or fills a log's view: no change of text
  bool hideSelection_ = true;
  // The text's length in UTF-8 bytes while it is known (-1: to be counted): appending lines to a long text then
  // finds the end without converting the whole text each time. A cache of what the document holds.
  mutable int byteLength_ = -1;
  std::string pendingUtf8_;
  int lineLimit_ = 0;
  int wheelDelta_ = 0;  // of the notch not yet turned to lines
};

}  // namespace platform_detail::platform_qt
