// Lines appended to a rich edit out of sight wait outside its document, and the edit answers its text, length and
// lines from them; once they join the document it must answer the same, whatever their bytes (a line the document
// would read back otherwise joins it at once) and whatever the line limit. The first byte gives the limit and
// whether the text ends inside a line before the lines come; the rest is the lines, split at each 0xFF byte (never
// part of UTF-8), in two colours by turns.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/NativeEdit.h"
#include "platform/qt/QtApp.h"

using platform_detail::platform_qt::NativeEdit;

namespace {

NativeEdit& Edit() {
  static NativeEdit* edit = [] {
    platform_detail::platform_qt::EnsureApplication();
    return NativeEdit::Create(NativeEdit::Kind::Rich).release();  // never attached to a window: never on screen
  }();
  return *edit;
}

struct Answers {
  std::string text;
  int length = 0;
  std::vector<std::string> lines;
  bool operator==(const Answers&) const = default;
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
  NativeEdit& edit = Edit();
  edit.SetText(data[0] & 0x80 ? "unfinished" : "");
  edit.SetLineLimit(data[0] & 0x07);
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  int turn = 0;
  for (std::size_t from = 0; from <= rest.size(); ++turn) {
    std::size_t end = rest.find('\xFF', from);
    if (end == std::string::npos) end = rest.size();
    edit.AppendLine(rest.substr(from, end - from), turn % 2 ? 0x0000FF : 0x000000);
    Read(edit);
    from = end + 1;
  }
  const Answers waiting = Read(edit);
  edit.LineIndex(0);  // a place in the text: the lines join the document
  if (!(Read(edit) == waiting)) std::abort();
  return 0;
}
