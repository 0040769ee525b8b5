#pragma once
// The edit behind the class library's edit, memo and rich edit: a single-line edit, a multi-line plain-text
// edit or a rich-text edit. Text is UTF-8 and every position is a byte offset into it; lines end with "\n".
// Private to platform/.

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/NativeWidget.h"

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
  int FirstVisibleLine() const;

  // Rich edits: past this many lines the first lines go as new ones come (0: no limit).
  void SetLineLimit(int lines);
  int LineLimit() const { return lineLimit_; }
  // A log's line: `line` and a line break at the end of the text (after a line break of its own when the text
  // does not end with one), in `color`, with the caret after it. The line limit holds; the length limit, which is
  // one of typing, does not; the undo history is forgotten, as a log is not edited. While the edit is not on
  // screen the lines wait outside the document as their bytes, which cost a small part of what a line of the
  // document does, until it is shown or asked anything but its text, length, line count and lines. Shown with
  // more lines waiting than a view needs, it takes in the newest at once and the older ones a step at a time from
  // the window's loop.
  void AppendLine(const std::string& line, COLORREF color);
  // Lines of the text that hold a layout now (for tests: a rich edit lays out only what it shows).
  int LaidOutLines() const;
  // Blocks the widget's document holds now (for tests: appended lines that wait are not among them).
  int DocumentBlocks() const;

  // Follows the window's client size; a rich edit that showed the end of its text (a log at its newest line)
  // still shows it, however its lines wrap at the new width.
  void Resize(int width, int height);

  // ---- Scrolling (multi-line edits): the view in pixels (a rich edit counts its vertical range in lines) ----
  void ScrollInfo(bool vertical, int& max, int& page, int& pos) const;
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
  NativeEdit(Kind kind, std::unique_ptr<Impl> impl);
  void TextChanged();
  void MarkLinks() const;
  void FitScrollRanges() const;
  void ApplySelectionColors();
  void DropLinesPastLimit(int& knownLength);
  // The multi-line widget with every appended line in its document: the lines that wait join it first. Members
  // reach the widget through here; only the readers that answer with the waiting lines themselves, and what the
  // waiting lines leave as it is (the modified flag, the scroll bars), look at it as it is.
  TextArea* Area() const;
  // The whole text as the widget holds it (every appended line in its document).
  QString PlainText() const;
  // The widget keys go to, with every appended line in its document.
  QWidget* KeyTarget() const;
  void DropWaitingLinesPastLimit();
  void JoinWaitingLines() const;
  void ShowFewLines() const;
  // The newest `lines` of those that wait before the document join it.
  void JoinLinesBefore(std::size_t lines) const;
  void JoinLinesBeforeLater() const;
  // The view misses a change of the text while the edit is out of sight.
  void FallBehind();
  void CatchUpView() const;

  // Lines a view that catches up puts into the document at most, when more wait: a few screens' worth.
  static constexpr std::size_t kLinesShownAtOnce = 256;
  // Lines that join the document at each step after that: a few milliseconds' work.
  static constexpr std::size_t kLinesJoinedAStep = 1000;

  Kind kind_;
  std::unique_ptr<Impl> d_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  int charCase_ = 0;
  int leftMargin_ = 0;
  int rightMargin_ = 0;
  bool urlDetect_ = false;
  mutable bool formatting_ = false;
  bool hideSelection_ = true;
  // The text's length in UTF-8 bytes while it is known (-1: to be counted). Appending to a long text, as a log
  // does line by line, then finds the end without converting the whole text each time.
  mutable int byteLength_ = -1;
  std::string pendingUtf8_;
  int lineLimit_ = 0;
  // A rich edit's view missed changes made while it was not on screen (and the caret was to come into view).
  mutable bool viewBehind_ = false;
  mutable bool caretBehind_ = false;
  int wheelDelta_ = 0;  // of the notch not yet turned to lines
};

}  // namespace platform_detail::platform_qt
