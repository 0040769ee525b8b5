#pragma once
// Where the parts of a standard scroll bar lie. Private to platform/.

#include <QRect>

#include "platform/qt/WindowObject.h"

namespace platform_detail::wnd {

enum ScrollBarPart { sbNone, sbArrowBack, sbPageBack, sbThumb, sbPageForward, sbArrowForward };

struct ScrollBarLayout {
  bool vertical = true;
  QRect whole;         // window coordinates
  QRect arrowBack;     // up / left
  QRect arrowForward;  // down / right
  QRect track;         // between the arrows
  QRect thumb;         // empty when there is no thumb
  int arrow = 0;       // arrow length
  int thumbLength = 0;
  int span = 0;  // positions the thumb can take, minus one
};

ScrollBarLayout LayoutScrollBar(const HWND__* w, int bar);
// `local` in window coordinates.
ScrollBarPart ScrollBarPartAt(const ScrollBarLayout& l, QPoint local);
// The position a thumb whose leading edge is at `thumbStart` (along the bar, window coordinates) stands for.
int ScrollPosForThumb(const HWND__* w, int bar, const ScrollBarLayout& l, int thumbStart);
// The highest position the thumb can reach: nMax - max(nPage - 1, 0).
int MaxScrollPos(const ScrollBar& b);
bool ScrollBarUsable(const HWND__* w, int bar);

}  // namespace platform_detail::wnd
