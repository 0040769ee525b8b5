#pragma once
// Line layout for DrawText: '&' mnemonics, line breaks, word wrapping, tab expansion and ellipses, measured
// with the selected font.

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <vector>

#include "platform/win/Gdi.h"

namespace platform_detail::gdi {

// What shaping texts in one font gave: their widths and glyphs. A text is measured to place it, measured
// again and drawn, and a repaint draws the same texts again, while shaping is the dear part of all that.
// Shared by every handle of one font description; bounded (it starts afresh when full).
class ShapedTexts {
 public:
  explicit ShapedTexts(const QFont& font);
  const QFontMetrics& Metrics() const { return metrics_; }
  // What QFontMetrics::horizontalAdvance gives.
  int Of(const QString& text);
  // The glyphs QPainter::drawText(QPointF(0, 0), text) draws, left to right with the baseline at 0; false when
  // the text is one that must go through drawText itself (tabs, line breaks, right to left, decorated fonts).
  bool Glyphs(const QString& text, QList<QGlyphRun>& out);
  // What QFontMetrics::horizontalAdvance gives, for a text measured once and not kept (a shortened candidate).
  int Once(const QString& text);
  // How many texts and characters were shaped so far: shortening a long text must not shape it over and over.
  struct Work {
    qsizetype texts = 0;
    qsizetype characters = 0;
  };
  Work Done();

 private:
  struct Shaped {
    int width = 0;
    bool drawable = false;  // drawn from `glyphs`
    QList<QGlyphRun> glyphs;
  };
  // The entry of a text, shaped when first seen.
  Shaped& Shape(const QString& text);

  static constexpr qsizetype kLimit = 8192;
  const QFont font_;
  const QFontMetrics metrics_;
  const bool decorated_;
  std::mutex lock_;
  QHash<QString, Shaped> texts_;
  QString lastText_;
  Shaped* last_ = nullptr;  // the entry of lastText_
  Work done_;
};

// A line is measured and drawn up to its first kLongestLine characters: wider than any screen, unless the
// characters have no width, and then there is nothing more to see. Shaping a million zero-width joiners whole, at
// every repaint, would freeze the window.
inline constexpr qsizetype kLongestLine = 4096;
// A character is drawn with at most this many marks (accents and the like) piled on it: real text has a few, and
// one letter with half a million of them takes seconds to shape.
inline constexpr int kMostMarks = 32;

// The text as it is measured and drawn: the marks of one character beyond the kMostMarks-th left out.
QString WithoutPiledMarks(const QString& text);
// The first kLongestLine characters of a line, ending where a character (as a reader sees it) ends.
QString LongestLinePart(const QString& line);

struct TextLine {
  QString text;
  int underline = -1;  // index in text of the mnemonic character, -1 for none
  int width = 0;       // pixels
};

struct TextLayoutInput {
  QString text;
  UINT format = 0;
  int width = 0;      // available width in pixels (rectangle minus margins)
  int tabLength = 8;  // in average character widths
};

// Lays out `in.text` as DrawText would for the given flags. Ellipses are applied only when `applyEllipsis`
// (drawing); measuring with DT_CALCRECT reports the full text.
std::vector<TextLine> LayoutText(ShapedTexts& texts, const TextLayoutInput& in, bool applyEllipsis);

// Removes mnemonic markers: "&&" becomes "&", "&x" marks x; returns the index of the marked character or -1.
int StripPrefix(QString& text);

}  // namespace platform_detail::gdi
