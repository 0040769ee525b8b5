#pragma once
// Line layout for DrawText: '&' mnemonics, line breaks, word wrapping, tab expansion and ellipses, measured
// with the selected font.

#include <QFontMetrics>
#include <QString>

#include <vector>

#include "platform/win/Gdi.h"

namespace platform_detail::gdi {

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
std::vector<TextLine> LayoutText(const QFontMetrics& fm, const TextLayoutInput& in, bool applyEllipsis);

// Removes mnemonic markers: "&&" becomes "&", "&x" marks x; returns the index of the marked character or -1.
int StripPrefix(QString& text);

}  // namespace platform_detail::gdi
