// CharNextW: where the character a reader sees at a place of a UTF-8 text ends, from Qt's grapheme boundaries.
#include <QTextBoundaryFinder>

#include <vector>

#include "platform/win/Winuser.h"

namespace {

// The length of the well-formed UTF-8 sequence at `p` and its code point; for a byte that starts none, 1 and
// U+FFFD. Never reads past a zero byte.
int Decode(const unsigned char* p, char32_t& code) {
  const unsigned char lead = p[0];
  int length = 1;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    code = 0xFFFD;
    return 1;
  }
  for (int k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) {
      code = 0xFFFD;
      return 1;
    }
    code = (code << 6) | (p[k] & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    code = 0xFFFD;
    return 1;
  }
  return length;
}

}  // namespace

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
      const int length = Decode(text + at, code);
      byteAt.resize(static_cast<std::size_t>(chunk.size()) + 1, at);
      chunk += QString::fromUcs4(&code, 1);
      at += static_cast<std::size_t>(length);
    }
    byteAt.resize(static_cast<std::size_t>(chunk.size()) + 1, at);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, chunk);
    const qsizetype next = characters.toNextBoundary();
    if (next > 0 && (next < chunk.size() || text[at] == 0))
      return const_cast<LPSTR>(current + byteAt[static_cast<std::size_t>(next)]);
  }
}
