// A log given lines holds them in a ring of its own and answers its text, length and lines from there; it must
// answer what a document given the same lines reads back, whatever their bytes and whatever the line limit: its
// length is its text's, and (without a limit, which a document counts in its own blocks) its text is that of a rich
// edit that keeps its text in its document and got each line typed in at its end. The first byte gives the limit and
// whether the log starts from a text set whole that ends inside a line; the rest is the lines, split at each 0xFF
// byte (never part of UTF-8), in two colours by turns.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/NativeLog.h"

using platform_detail::platform_qt::NativeEdit;
using platform_detail::platform_qt::NativeLog;

namespace {

// Never attached to a window: never on screen.
NativeLog& Log() {
  static NativeLog* log = NativeLog::Create().release();
  return *log;
}

NativeEdit& Plain() {
  static NativeEdit* plain = NativeEdit::Create(NativeEdit::Kind::Rich).release();
  return *plain;
}

// The edit that keeps its text in its document gets a line as the log's own line: after a line break of its own,
// with its line break, in one insertion. A marker character before it, taken away again, keeps a byte order mark
// that starts the line, which the conversion of an inserted text would drop.
void TypeLine(NativeEdit& plain, const std::string& line) {
  if (!plain.EndsAtLineStart()) plain.ReplaceSel("\n");
  const int at = plain.TextLength();
  plain.ReplaceSel("X" + line + "\n");
  plain.SetSel(at, at + 1);
  plain.ReplaceSel("");
  plain.SetSel(plain.TextLength(), plain.TextLength());
}

struct Answers {
  std::string text;
  int length = 0;
  std::vector<std::string> lines;
};

Answers Read(const NativeEdit& edit) {
  Answers a{edit.Text(), edit.TextLength(), {}};
  if (a.length != static_cast<int>(a.text.size())) std::abort();
  for (int i = 0; i < edit.LineCount(); ++i) a.lines.push_back(edit.Line(i));
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  NativeLog& edit = Log();
  NativeEdit& plain = Plain();
  const std::string start = data[0] & 0x80 ? "unfinished" : "";
  const int limit = data[0] & 0x07;
  edit.SetText(start);
  edit.SetLineLimit(limit);
  // A first line of its own, left out of the comparison, so that no line is inserted at the text's very start.
  plain.SetText("first\n" + start);
  plain.SetSel(plain.TextLength(), plain.TextLength());
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  int turn = 0;
  for (std::size_t from = 0; from <= rest.size(); ++turn) {
    std::size_t end = rest.find('\xFF', from);
    if (end == std::string::npos) end = rest.size();
    const std::string line = rest.substr(from, end - from);
    edit.AppendLine(line, turn % 2 ? 0x0000FF : 0x000000);
    Read(edit);
    if (limit == 0) TypeLine(plain, line);
    from = end + 1;
  }
  if (limit == 0 && "first\n" + Read(edit).text != plain.Text()) std::abort();
  return 0;
}
