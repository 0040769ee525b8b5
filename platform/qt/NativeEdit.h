#pragma once
// The edit behind the class library's edit, memo and rich edit: a single-line edit, a multi-line plain-text
// edit or a rich-text edit. Text is UTF-8 and every position is a byte offset into it; lines end with "\n".
// The calls that are virtual are those the rich edit's log (NativeLog.h) answers from lines it keeps elsewhere.
// Private to platform/.

#include <algorithm>
#include <memory>
#include <string>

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
  virtual std::string Text() const;
  // Replaces the whole text; clears Modified and the undo history.
  virtual void SetText(const std::string& text);
  virtual int TextLength() const;
  // The text is empty or ends with a line break.
  virtual bool EndsAtLineStart() const;
  virtual void GetSel(int& start, int& end) const;
  // end -1 selects to the end; start -1 removes the selection (the caret stays).
  virtual void SetSel(int start, int end);
  virtual std::string SelText() const;
  // Replaces the selection as if typed (undoable); the caret ends after the new text.
  virtual void ReplaceSel(const std::string& text);
  virtual void SelectAll();
  virtual bool Modified() const;
  virtual void SetModified(bool value);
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
  virtual void SetReadOnly(bool value);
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
  virtual void SetWordWrap(bool wrap);
  // The selection shows in the highlight colours while the edit has the focus; without it, in the background
  // colours (hidden) or still in the highlight colours when `hide` is off.
  void SetHideSelection(bool hide);
  void SetColors(COLORREF background, COLORREF text) override;

  // ---- Typing ----
  // A key the edit moves or deletes with (arrows, Home, End, page keys, Delete), with the modifiers held now.
  // Answers whether the edit used it.
  virtual bool Key(int virtualKey);
  // One byte of a typed character (characters arrive one UTF-8 byte at a time): Backspace (8), Return (13,
  // multi-line only), Tab (9, multi-line only) or text.
  virtual void Char(unsigned char byte);

  // ---- Lines (multi-line edits; a single-line edit is one line) ----
  virtual int LineCount() const;
  virtual int LineIndex(int line) const;       // -1: the caret's line; answers -1 past the last line
  virtual int LineFromChar(int offset) const;  // -1: the caret's line
  virtual int LineLength(int offset) const;    // of the line holding `offset`
  virtual std::string Line(int line) const;
  virtual int FirstVisibleLine();

  // Rich edits: past this many lines the first lines go as new ones come (0: no limit).
  virtual void SetLineLimit(int lines);
  int LineLimit() const { return lineLimit_; }
  // Lines of the text that hold a layout now (for tests: a rich edit lays out only what it shows).
  int LaidOutLines() const;
  // Blocks the widget's document holds now (for tests: a log's document holds the lines of its view).
  int DocumentBlocks() const;

  // Follows the window's client size; a rich edit that showed the end of its text still shows it, however its
  // lines wrap at the new width.
  virtual void Resize(int width, int height);

  // ---- Scrolling (multi-line edits): the view in pixels (a rich edit counts its vertical range in lines) ----
  virtual void ScrollInfo(bool vertical, int& max, int& page, int& pos);
  // SB_ code and thumb position of a WM_HSCROLL / WM_VSCROLL.
  virtual void Scroll(bool vertical, int code, int thumb);
  // The wheel's delta of a WM_MOUSEWHEEL (WHEEL_DELTA a notch, up positive).
  void Wheel(int delta);
  virtual void ScrollCaret();

  // ---- Rich text ----
  virtual void SetSelColor(COLORREF color);
  virtual COLORREF SelColor() const;
  // Underlines web addresses in the text and reports them through LinkAt.
  void SetUrlDetect(bool on);
  bool UrlDetect() const { return urlDetect_; }
  // The web address under a client point, as a byte range.
  virtual bool LinkAt(int x, int y, int& start, int& end) const;

  // Raised after every change of the text, typed or set; not for changes of colour only.
  std::function<void()> OnChange;
  // Raised when the view's scroll range or position changed.
  std::function<void()> OnScroll;

 protected:
  explicit NativeEdit(Kind kind);
  QWidget* MouseTarget() const override;
  bool FocusMark(RECT& r) const override;
  void FocusChanged() override { ApplySelectionColors(); }

  // The multi-line widget.
  TextArea* Area() const;
  // Underlines the web addresses of the document as it holds them now.
  void MarkLinks();
  // The web address under a client point, as a range of the document's positions.
  bool LinkUnder(int x, int y, int& start, int& end) const;
  // The limit alone, for lines kept out of the document (a log's).
  void RememberLineLimit(int lines) { lineLimit_ = std::max(lines, 0); }

  // While one lives, what changes in the document is no change of the text (its formats, or the lines a view of
  // them shows): OnChange is not raised.
  class Formatting {
   public:
    explicit Formatting(NativeEdit& edit) : edit_(edit), was_(edit.formatting_) { edit_.formatting_ = true; }
    ~Formatting() { edit_.formatting_ = was_; }
    Formatting(const Formatting&) = delete;
    Formatting& operator=(const Formatting&) = delete;

   private:
    NativeEdit& edit_;
    bool was_;
  };

 private:
  struct Impl;
  NativeEdit(Kind kind, std::unique_ptr<Impl> impl);
  static std::unique_ptr<Impl> MakeImpl(Kind kind);
  void TextChanged();
  void FitScrollRanges();
  void ApplySelectionColors();
  void DropLinesPastLimit(int& knownLength);
  // The whole text as the widget holds it.
  QString PlainText() const;

  Kind kind_;
  std::unique_ptr<Impl> d_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  int charCase_ = 0;
  int leftMargin_ = 0;
  int rightMargin_ = 0;
  bool urlDetect_ = false;
  bool formatting_ = false;  // see Formatting
  bool hideSelection_ = true;
  // The text's length in UTF-8 bytes while it is known (-1: to be counted): appending lines to a long text then
  // finds the end without converting the whole text each time. A cache of what the document holds.
  mutable int byteLength_ = -1;
  std::string pendingUtf8_;
  int lineLimit_ = 0;
  int wheelDelta_ = 0;  // of the notch not yet turned to lines
};

}  // namespace platform_detail::platform_qt
