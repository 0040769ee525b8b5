// CharNextW: where the character a reader sees at a place of a UTF-8 text ends, from Qt's grapheme boundaries.
#include <QTextBoundaryFinder>

#include <cstdint>
#include <vector>

#include "platform/win/Winuser.h"
#include "util/Kxutils_utf8.h"

LPSTR CharNextW(LPCSTR current) {
  if (!current || !*current) return const_cast<LPSTR>(current);
  const auto* text = reinterpret_cast<const unsigned char*>(current);
  // The code points from here are looked at in a window that doubles until the character ends inside it: a letter
  // with a few marks takes one look, one with thousands a few more, and the rest of the text none.
  for (qsizetype window = 16;; window *= 2) {
    QString chunk;
    std::vector<std::size_t> byteAt;  // the byte offset where each code point of `chunk` starts, by its UTF-16 index
    std::size_t at = 0;
    for (qsizetype points = 0; points < window && text[at] != 0; ++points) {
      char32_t code = 0;
      // A byte that starts no well-formed sequence is a character of its own, shown as U+FFFD.
      std::size_t length = KxDecodeUtf8(text + at, SIZE_MAX, code);
      if (length == 0) code = 0xFFFD, length = 1;
      byteAt.resize(static_cast<std::size_t>(chunk.size()) + 1, at);
      chunk += QString::fromUcs4(&code, 1);
      at += length;
    }
    byteAt.resize(static_cast<std::size_t>(chunk.size()) + 1, at);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, chunk);
    const qsizetype next = characters.toNextBoundary();
    if (next > 0 && (next < chunk.size() || text[at] == 0))
      return const_cast<LPSTR>(current + byteAt[static_cast<std::size_t>(next)]);
  }
}
