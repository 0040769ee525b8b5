// The lines a rich edit holds outside its document while it is not on screen.
#include <QString>
#include <QStringDecoder>

#include <algorithm>

#include "platform/qt/NativeEditInternal.h"
#include "util/Kxutils_utf8.h"

namespace platform_detail::platform_qt {

bool LinesThatCanWait(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    char32_t cp = 0;
    const std::size_t length = KxDecodeUtf8(bytes + i, size - i, cp);
    if (length == 0) return false;
    if (cp == '\r' || cp == 0xA0 || cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1) return false;
    i += length;
  }
  return true;
}

QString AppendedText(const std::string& bytes) {
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decode(bytes);
}

void WaitingLines::Add(const std::string& text, COLORREF color) {
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from) + 1;
    bytes_.insert(bytes_.end(), text.begin() + static_cast<std::ptrdiff_t>(from),
                  text.begin() + static_cast<std::ptrdiff_t>(end));
    lines_.push_back({base_ + static_cast<std::uint32_t>(bytes_.size()), color});
    from = end;
  }
}

std::size_t WaitingLines::DropFirst() {
  const std::size_t bytes = To(0);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(bytes));
  base_ = lines_.front().end;
  lines_.pop_front();
  return bytes;
}

WaitingLines WaitingLines::TakeFirst(std::size_t lines) {
  WaitingLines first;
  if (lines == 0) return first;
  lines = std::min(lines, lines_.size());
  const std::size_t bytes = To(lines - 1);
  first.bytes_.assign(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(bytes));
  for (std::size_t i = 0; i < lines; ++i) first.lines_.push_back({lines_[i].end - base_, lines_[i].color});
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(bytes));
  base_ = lines_[lines - 1].end;
  lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines));
  return first;
}

WaitingLines WaitingLines::TakeLast(std::size_t lines) {
  WaitingLines last;
  lines = std::min(lines, lines_.size());
  if (lines == 0) return last;
  const std::size_t first = lines_.size() - lines;
  const std::size_t from = From(first);
  last.bytes_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end());
  for (std::size_t i = first; i < lines_.size(); ++i)
    last.lines_.push_back({static_cast<std::uint32_t>(To(i) - from), lines_[i].color});
  bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end());
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end());
  return last;
}

void WaitingLines::Clear() {
  // Swapped out rather than cleared: a log's waiting lines are the biggest thing the edit keeps.
  std::deque<char>().swap(bytes_);
  std::deque<Place>().swap(lines_);
  base_ = 0;
  documentLinesGone = 0;
}

}  // namespace platform_detail::platform_qt
