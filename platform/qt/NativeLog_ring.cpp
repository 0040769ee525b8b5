// The log's lines: the text of an appended line as the log keeps it, and the ring that keeps the lines.
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/qt/NativeLogInternal.h"
#include "util/Kxutils_utf8.h"

namespace platform_detail::platform_qt {

QString AppendedText(std::string_view bytes) {
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

namespace {

// Text that a document reads back byte for byte, lines split at "\n" only: well-formed UTF-8 without a carriage
// return, no-break space, line or paragraph separator or frame mark. A log's lines nearly always are; they are
// split without a conversion.
bool ReadsBackAsIs(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    if (bytes[i] < 0x80) {
      if (bytes[i] == '\r') return false;
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = KxDecodeUtf8(bytes + i, size - i, cp);
    if (length == 0) return false;
    if (cp == 0xA0 || cp == 0x2028 || cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1) return false;
    i += length;
  }
  return true;
}

}  // namespace

void ForEachLogLine(std::string_view text, const std::function<void(std::string_view)>& line) {
  if (ReadsBackAsIs(text)) {
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string_view::npos; from = end + 1)
      line(text.substr(from, end - from));
    if (from < text.size()) line(text.substr(from));
    return;
  }
  // As a cursor inserts the text and the document's plain text reads it: the breaks of lines, the no-break space
  // as a space, bytes that are not UTF-8 as replacement characters.
  const QString s = AppendedText(text);
  QString current;
  const auto finish = [&] {
    const QByteArray bytes = current.toUtf8();
    line(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    current.clear();
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    switch (c.unicode()) {
      case u'\r':
        if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
        finish();
        break;
      case u'\n':
      case 0x2028:
      case 0x2029:
      case 0xFDD0:
      case 0xFDD1: finish(); break;
      case 0xA0: current += u' '; break;
      default: current += c; break;
    }
  }
  if (!current.isEmpty()) finish();
}

// ---- LineRing ---------------------------------------------------------------------------------------------------

void LineRing::SetLimit(std::size_t limit) {
  limit_ = limit;
  while (limit_ > 0 && lineCount_ > limit_) DropFirst();
}

void LineRing::Push(std::string_view text, COLORREF color) {
  if (limit_ > 0 && lineCount_ >= limit_) DropFirst();
  const std::size_t size = text.size() + 1;
  if (byteCount_ + size > byteCapacity_) GrowBytes(byteCount_ + size);
  if (lineCount_ == lines_.size()) GrowLines();
  lines_[(lineHead_ + lineCount_) % lines_.size()] = Entry{end(), color};
  ++lineCount_;
  // The line's bytes and its line break, round the end of the ring to its start where they reach it.
  const std::size_t capacity = byteCapacity_;
  std::size_t at = (byteHead_ + byteCount_) % capacity;
  const std::size_t first = std::min(text.size(), capacity - at);
  std::memcpy(bytes_.get() + at, text.data(), first);
  std::memcpy(bytes_.get(), text.data() + first, text.size() - first);
  at = (at + text.size()) % capacity;
  bytes_[at] = '\n';
  byteCount_ += size;
}

void LineRing::DropFirst() {
  if (lineCount_ == 0) return;
  const auto size = static_cast<std::size_t>(Start(1) - Start(0));
  byteHead_ = (byteHead_ + size) % byteCapacity_;
  byteCount_ -= size;
  begin_ += size;
  lineHead_ = (lineHead_ + 1) % lines_.size();
  --lineCount_;
  ++dropped_;
}

void LineRing::GrowBytes(std::size_t needed) {
  const std::size_t capacity = std::max({needed, byteCapacity_ * 2, std::size_t{4096}});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  // The bytes in order from the ring's head: up to its end, then those that wrapped round to its start.
  const std::size_t first = std::min(byteCount_, byteCapacity_ - byteHead_);
  if (byteCount_ > 0) {
    std::memcpy(bigger.get(), bytes_.get() + byteHead_, first);
    std::memcpy(bigger.get() + first, bytes_.get(), byteCount_ - first);
  }
  bytes_ = std::move(bigger);
  byteCapacity_ = capacity;
  byteHead_ = 0;
}

void LineRing::GrowLines() {
  std::size_t capacity = std::max<std::size_t>(lines_.size() * 2, 64);
  if (limit_ > 0) capacity = std::max(std::min(capacity, limit_), lineCount_ + 1);
  std::vector<Entry> bigger(capacity);
  for (std::size_t i = 0; i < lineCount_; ++i) bigger[i] = At(i);
  lines_.swap(bigger);
  lineHead_ = 0;
}

std::string LineRing::Line(std::size_t i) const {
  std::string line;
  if (i < lineCount_) CopyTo(Start(i), Start(i + 1) - 1, line);
  return line;
}

std::size_t LineRing::LineAt(std::uint64_t place) const {
  if (place >= end()) return lineCount_;
  // The last line that starts at or before the place.
  std::size_t low = 0, high = lineCount_;
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    if (At(middle).start <= place)
      low = middle;
    else
      high = middle;
  }
  return low;
}

void LineRing::CopyTo(std::uint64_t from, std::uint64_t to, std::string& out) const {
  from = std::max(from, begin());
  to = std::min(to, end());
  if (to <= from) return;
  const std::size_t at = (byteHead_ + static_cast<std::size_t>(from - begin_)) % byteCapacity_;
  const auto size = static_cast<std::size_t>(to - from);
  const std::size_t first = std::min(size, byteCapacity_ - at);
  out.append(bytes_.get() + at, first);
  out.append(bytes_.get(), size - first);
}

}  // namespace platform_detail::platform_qt
