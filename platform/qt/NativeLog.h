#pragma once
// The rich edit behind the class library's log (TRichEditLog): a log from its start. Its lines live in a ring of
// their own (NativeLogInternal.h), and its document is only the view of them, holding the lines on screen, the way
// a terminal keeps its history apart from its screen. Whatever it is asked it answers from the ring, as a document
// holding every line would have answered: the same texts, lengths, lines, selection and colours. So a line costs
// its bytes, shown or not, and a paint the lines it shows.
// Its text changes by its lines and by a text set whole; it takes no edit of a part of it (a replacement, typing, a
// colour): those leave it as it is. Its keys scroll over the ring; a click, Ctrl+Home or Ctrl+End places its caret,
// and Shift with a key moves it and selects, the view following the caret. Private to platform/.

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
  // holds; the length limit, which is one of typing, does not. Shown, the view takes new lines in at once after a
  // pause, then at most a few dozen times a second while they stream in.
  void AppendLine(const std::string& line, COLORREF color);

  // ---- Answered from the ring (see NativeEdit) ----
  std::string Text() const override;
  // The text's lines in the text's colour, each with its line break, in place of the lines there were (Clear, a
  // window made again); the caret and the view at the first line.
  void SetText(const std::string& text) override;
  int TextLength() const override;
  bool EndsAtLineStart() const override;
  void GetSel(int& start, int& end) const override;
  void SetSel(int start, int end) override;
  std::string SelText() const override;
  // A log is not edited: these leave it as it is.
  void ReplaceSel(const std::string& text) override;
  void Char(unsigned char byte) override;
  void SetSelColor(COLORREF color) override;
  void SelectAll() override;
  bool Modified() const override;
  void SetModified(bool value) override;
  void SetWordWrap(bool wrap) override;
  // Read-only, the log still has a caret that a click or Ctrl+Home places and Shift with a key moves, shown while
  // it has the focus.
  void SetReadOnly(bool value) override;
  bool Key(int virtualKey) override;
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
  COLORREF SelColor() const override;
  bool LinkAt(int x, int y, int& start, int& end) const override;

 protected:
  void PrepareToPaint() override;

 private:
  struct Log;
  NativeLog();

  // A place of the text from a byte offset: one inside a character is the end of that character, as a document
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
  // The keys that move the caret: Shift with a moving key, Ctrl+Home and Ctrl+End.
  bool CaretKey(int key, bool control, bool shift);
  // Where a key takes the caret: over the characters of its line and across its line breaks, or to the goal column
  // of another line.
  std::uint64_t CharacterStep(std::uint64_t place, bool forward) const;
  std::uint64_t PlaceInLine(std::size_t line, std::size_t column) const;
  std::size_t ColumnOf(std::uint64_t place) const;
  // The places of the text that the document's lines hold (false: it holds none of the ring's), and whether a
  // place is among them (a caret there is drawn).
  bool DocumentPlaces(std::uint64_t& from, std::uint64_t& to) const;
  bool InDocument(std::uint64_t place) const;
  bool ViewMouse(QEvent* event);
  void DragScroll();
  // A place of the text <-> a point of the view (a place out of the view's lines answers the nearest line's).
  std::uint64_t PlaceAt(const QPoint& viewportPoint);
  int DocumentPosition(std::uint64_t place) const;
  std::uint64_t PlaceOfDocument(int position) const;

  // The lines, the selection and the view; made with the log.
  std::unique_ptr<Log> log_;
};

}  // namespace platform_detail::platform_qt
