#pragma once
// The rich edit behind the class library's rich edit, and the log it becomes: from its first appended line on its
// lines live in a ring of their own (NativeLogInternal.h), and its document is only the view of them, holding the
// lines on screen, the way a terminal keeps its history apart from its screen. Whatever it is asked it answers from
// the ring, as the document would have answered with every line in it: the same texts, lengths, lines, selection and
// colours. So a line costs its bytes, shown or not, and a paint the lines it shows.
// An edit that changes its text otherwise (a replacement, typing, a colour), or one that takes typing and is worked
// in, takes the ring's lines into its document first and is the rich edit it is built on, until the next appended
// line. Private to platform/.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/NativeEdit.h"

class QEvent;
class QPoint;

namespace platform_detail::platform_qt {

class NativeLog final : public NativeEdit {
 public:
  static std::unique_ptr<NativeLog> Create();
  ~NativeLog() override;

  // A log's line: `line` and a line break at the end of the text (after a line break of its own when the text
  // does not end with one), in `color`, with the caret after it and the view at the newest line. The line limit
  // holds; the length limit, which is one of typing, does not; the undo history is forgotten, as a log is not
  // edited. Shown, the view takes new lines in at once after a pause, then at most a few dozen times a second
  // while they stream in. A read-only log scrolls and selects over the ring (keys, wheel, mouse).
  void AppendLine(const std::string& line, COLORREF color);

  // ---- Answered from the ring while the lines live there (see NativeEdit) ----
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int TextLength() const override;
  bool EndsAtLineStart() const override;
  void GetSel(int& start, int& end) const override;
  void SetSel(int start, int end) override;
  std::string SelText() const override;
  void ReplaceSel(const std::string& text) override;
  void SelectAll() override;
  bool Modified() const override;
  void SetModified(bool value) override;
  bool CanUndo() const override;
  void Undo() override;
  void ClearUndo() override;
  void SetWordWrap(bool wrap) override;
  bool Key(int virtualKey) override;
  void Char(unsigned char byte) override;
  int LineCount() const override;
  int LineIndex(int line) const override;
  int LineFromChar(int offset) const override;
  int LineLength(int offset) const override;
  std::string Line(int line) const override;
  // Brings the view up to date with the lines first.
  int FirstVisibleLine() override;
  void SetLineLimit(int lines) override;
  // The view finds its place again at its next paint: at the newest line when it stood there.
  void Resize(int width, int height) override;
  void ScrollInfo(bool vertical, int& max, int& page, int& pos) override;
  void Scroll(bool vertical, int code, int thumb) override;
  void ScrollCaret() override;
  void SetSelColor(COLORREF color) override;
  COLORREF SelColor() const override;
  bool LinkAt(int x, int y, int& start, int& end) const override;

 protected:
  void PrepareToPaint() override;

 private:
  struct Log;
  NativeLog();

  // ---- Becoming a log and ceasing to be one (NativeLog.cpp) ----
  // The document's text becomes the ring's lines, and the document the view of them.
  void BecomeLog();
  // The ring's lines go into the document (with the caret, the selection, the view's place and the modified
  // flag), which holds the text again.
  void TakeLogIntoDocument();
  // A place of the text from a byte offset: one inside a character is the end of that character, as the document
  // takes it.
  std::uint64_t PlaceOfOffset(int offset) const;

  // ---- The view (NativeLog_view.cpp) ----
  bool OnScreen() const;
  // The document holds the lines in view, with the selection; the bar follows. Only while the edit is on screen.
  void SyncView();
  void RefreshView();
  void FillView(std::uint64_t first, std::size_t lines, bool toEnd);
  void ShowSelection();
  // Answers whether the bar changed.
  bool SetBar(int max, int page, int pos);
  // The first line of the view with the newest line at its bottom, by the layout of the last lines.
  std::uint64_t EndTop();
  // The view's first line between the first line and EndTop(); the view follows new lines again at the end.
  void ScrollTo(std::int64_t top);
  void ScrollView(int code, int thumb);
  bool ViewKey(int key, int modifiers);  // Qt's key and modifiers
  bool ViewMouse(QEvent* event);
  void DragScroll();
  // A place of the text <-> a point of the view (a place out of the view's lines answers the nearest line's).
  std::uint64_t PlaceAt(const QPoint& viewportPoint);
  int DocumentPosition(std::uint64_t place) const;
  std::uint64_t PlaceOfDocument(int position) const;

  // The lines, the selection and the view while the text lives in the ring; none while the document holds it
  // (before the first appended line, and after an edit until the next).
  std::unique_ptr<Log> log_;
};

}  // namespace platform_detail::platform_qt
