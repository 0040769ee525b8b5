#pragma once
// Line layout for DrawText: '&' mnemonics, line breaks, word wrapping, tab expansion and ellipses, measured
// with the selected font.

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <mutex>
#include <vector>

#include "platform/win/Gdi.h"

namespace platform_detail::gdi {

// The widths of texts in one font, remembered: a text is measured to place it and measured again to draw it,
// and a repaint draws the same texts again, while shaping a text is the dear part of drawing it. Shared by
// every handle of one font description; bounded (it starts afresh when full).
class TextWidths {
 public:
  explicit TextWidths(const QFont& font) : metrics_(font) {}
  const QFontMetrics& Metrics() const { return metrics_; }
  int Of(const QString& text);

 private:
  static constexpr qsizetype kLimit = 4096;
  const QFontMetrics metrics_;
  std::mutex lock_;
  QHash<QString, int> widths_;
};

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
std::vector<TextLine> LayoutText(TextWidths& widths, const TextLayoutInput& in, bool applyEllipsis);

// Removes mnemonic markers: "&&" becomes "&", "&x" marks x; returns the index of the marked character or -1.
int StripPrefix(QString& text);

}  // namespace platform_detail::gdi
