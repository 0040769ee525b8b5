// The standard scroll bars' values (SetScrollInfo and friends), their visibility rules and their layout.

#include <algorithm>

#include "platform/qt/HostSync.h"
#include "platform/qt/ScrollBarLayout.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Metrics.h"

namespace platform_detail::wnd {

int MaxScrollPos(const ScrollBar& b) { return b.max - std::max(static_cast<int>(b.page) - 1, 0); }

namespace {

DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The range does not fit the page: there is something to scroll.
bool Scrollable(const ScrollBar& b) {
  if (b.page == 0) return b.max > b.min;
  return static_cast<long long>(b.page) <= static_cast<long long>(b.max) - b.min;
}

void Clamp(ScrollBar& b) {
  const int top = std::max(b.min, MaxScrollPos(b));
  b.pos = std::clamp(b.pos, b.min, top);
  if (!b.tracking) b.trackPos = b.pos;
}

void RepaintBar(HWND__* w, int bar) {
  if (w->barRect[bar].isEmpty() || !IsShowing(w)) return;
  HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
  PaintScrollBar(w, bar, dc);
  ReleaseDC(w, dc);
}

void SetShown(HWND__* w, int bar, bool show) {
  const DWORD bit = StyleBit(bar);
  if (((w->style & bit) != 0) == show) return;
  if (show) {
    w->style |= bit;
  } else {
    w->style &= ~bit;
  }
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool ScrollBarUsable(const HWND__* w, int bar) {
  const ScrollBar& b = w->bars[bar];
  return (b.disabledArrows != ESB_DISABLE_BOTH) && !b.autoDisabled && Scrollable(b) && !(w->style & WS_DISABLED);
}

ScrollBarLayout LayoutScrollBar(const HWND__* w, int bar) {
  ScrollBarLayout l;
  l.vertical = bar == SB_VERT;
  l.whole = w->barRect[bar];
  if (l.whole.isEmpty()) return l;
  const int length = l.vertical ? l.whole.height() : l.whole.width();
  l.arrow = std::min(GetSystemMetrics(l.vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  auto along = [&](int start, int size) {
    return l.vertical ? QRect(l.whole.left(), l.whole.top() + start, l.whole.width(), size)
                      : QRect(l.whole.left() + start, l.whole.top(), size, l.whole.height());
  };
  l.arrowBack = along(0, l.arrow);
  l.arrowForward = along(length - l.arrow, l.arrow);
  const int track = length - 2 * l.arrow;
  l.track = along(l.arrow, std::max(0, track));
  const ScrollBar& b = w->bars[bar];
  if (!ScrollBarUsable(w, bar) || track <= 0) return l;
  const long long range = static_cast<long long>(b.max) - b.min + 1;
  constexpr int kMinThumb = 8;
  l.thumbLength = b.page
                      ? static_cast<int>(std::max<long long>(kMinThumb, track * static_cast<long long>(b.page) / range))
                      : GetSystemMetrics(l.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (l.thumbLength >= track) {
    l.thumbLength = 0;
    return l;
  }
  l.span = std::max(0, MaxScrollPos(b) - b.min);
  const int pos = std::clamp(b.tracking ? b.trackPos : b.pos, b.min, b.min + l.span);
  const int start =
      l.arrow +
      (l.span > 0 ? static_cast<int>(static_cast<long long>(track - l.thumbLength) * (pos - b.min) / l.span) : 0);
  l.thumb = along(start, l.thumbLength);
  return l;
}

ScrollBarPart ScrollBarPartAt(const ScrollBarLayout& l, QPoint local) {
  if (!l.whole.contains(local)) return sbNone;
  if (l.arrowBack.contains(local)) return sbArrowBack;
  if (l.arrowForward.contains(local)) return sbArrowForward;
  if (l.thumb.isEmpty()) return sbNone;
  if (l.thumb.contains(local)) return sbThumb;
  const int at = l.vertical ? local.y() : local.x();
  const int thumbStart = l.vertical ? l.thumb.top() : l.thumb.left();
  return at < thumbStart ? sbPageBack : sbPageForward;
}

int ScrollPosForThumb(const HWND__* w, int bar, const ScrollBarLayout& l, int thumbStart) {
  const ScrollBar& b = w->bars[bar];
  const int track = (l.vertical ? l.track.height() : l.track.width()) - l.thumbLength;
  const int origin = l.vertical ? l.track.top() : l.track.left();
  if (track <= 0 || l.span <= 0) return b.min;
  const int offset = std::clamp(thumbStart - origin, 0, track);
  // Rounded to the nearest position, as the thumb is drawn from the position.
  return b.min + static_cast<int>((static_cast<long long>(offset) * l.span + track / 2) / track);
}

}  // namespace platform_detail::wnd

using platform_detail::wnd::ScrollBar;

namespace {
bool BarIndex(int bar, int& index) {
  if (bar == SB_HORZ || bar == SB_VERT) {
    index = bar;
    return true;
  }
  return false;
}
}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  HWND__* w = platform_detail::wnd::Live(window);
  int i = 0;
  if (!w || !info || !BarIndex(bar, i)) return 0;
  ScrollBar& b = w->bars[i];
  if (info->fMask & SIF_RANGE) {
    b.min = info->nMin;
    b.max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) {
    const long long room = static_cast<long long>(b.max) - b.min + 1;
    b.page = static_cast<UINT>(std::min<long long>(info->nPage, room));
  }
  if (info->fMask & SIF_POS) b.pos = info->nPos;
  platform_detail::wnd::Clamp(b);
  if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    if (platform_detail::wnd::Scrollable(b)) {
      b.autoDisabled = false;
      platform_detail::wnd::SetShown(w, i, true);
    } else if (info->fMask & SIF_DISABLENOSCROLL) {
      b.autoDisabled = true;
      platform_detail::wnd::SetShown(w, i, true);
    } else {
      platform_detail::wnd::SetShown(w, i, false);
    }
  }
  if (!platform_detail::wnd::IsLive(w)) return 0;
  if (redraw) platform_detail::wnd::RepaintBar(w, i);
  return w->bars[i].pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  HWND__* w = platform_detail::wnd::Live(window);
  int i = 0;
  if (!w || !info || !BarIndex(bar, i)) return FALSE;
  const ScrollBar& b = w->bars[i];
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.tracking ? b.trackPos : b.pos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  HWND__* w = platform_detail::wnd::Live(window);
  int i = 0;
  if (!w || !BarIndex(bar, i)) return 0;
  const int old = w->bars[i].pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(window, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(window, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = min;
  si.nMax = max;
  return platform_detail::wnd::IsLive(window) && (SetScrollInfo(window, bar, &si, redraw), true) ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND window, int bar, int* min, int* max) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(window, bar, &si)) return FALSE;
  if (min) *min = si.nMin;
  if (max) *max = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  if (bar == SB_HORZ || bar == SB_BOTH) platform_detail::wnd::SetShown(w, SB_HORZ, show != FALSE);
  if (platform_detail::wnd::IsLive(w) && (bar == SB_VERT || bar == SB_BOTH))
    platform_detail::wnd::SetShown(w, SB_VERT, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    if (!(bar == i || bar == SB_BOTH)) continue;
    if (w->bars[i].disabledArrows != arrows) {
      w->bars[i].disabledArrows = arrows & ESB_DISABLE_BOTH;
      changed = true;
      if (arrows == ESB_DISABLE_BOTH) platform_detail::wnd::CancelScrollTracking(w);
      platform_detail::wnd::RepaintBar(w, i);
    }
  }
  return changed ? TRUE : FALSE;
}
