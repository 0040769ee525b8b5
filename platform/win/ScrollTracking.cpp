// Driving a standard scroll bar with the mouse: a press on an arrow or a page area sends its line or page
// code at once and again while the button is held (after a delay, then at a steady rate; a page stops when
// the thumb has reached the pointer); dragging the thumb sends SB_THUMBTRACK with each new position and
// SB_THUMBPOSITION at the release. Every release ends with SB_ENDSCROLL.

#include <QTimer>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/ScrollBarLayout.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::wnd {
namespace {

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatRateMs = 50;

struct Tracking {
  HWND window = nullptr;
  int bar = SB_VERT;
  ScrollBarPart part = sbNone;
  int grab = 0;    // pointer offset into the thumb along the bar
  QPoint pointer;  // last pointer position, window coordinates
  QTimer* repeat = nullptr;
};

Tracking g;

UINT MessageOf(int bar) { return bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL; }

void Send(int code, int pos) { SendMessageA(g.window, MessageOf(g.bar), MAKEWPARAM(code, pos), 0); }

void Repaint() {
  HWND__* w = Live(g.window);
  if (!w) return;
  HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
  PaintScrollBar(w, g.bar, dc);
  ReleaseDC(w, dc);
}

int CodeOf(ScrollBarPart part) {
  switch (part) {
    case sbArrowBack: return SB_LINEUP;
    case sbArrowForward: return SB_LINEDOWN;
    case sbPageBack: return SB_PAGEUP;
    case sbPageForward: return SB_PAGEDOWN;
    default: return -1;
  }
}

// The held part still lies under the pointer (a page area only up to the thumb).
bool StillOnPart() {
  HWND__* w = Live(g.window);
  if (!w) return false;
  return ScrollBarPartAt(LayoutScrollBar(w, g.bar), g.pointer) == g.part;
}

void Step() {
  HWND__* w = Live(g.window);
  if (!w || !ScrollBarUsable(w, g.bar)) return;
  const bool on = StillOnPart();
  const int pressed = on ? g.part : sbNone;
  if (w->bars[g.bar].pressed != pressed) {
    w->bars[g.bar].pressed = pressed;
    Repaint();
  }
  if (on) Send(CodeOf(g.part), 0);
}

void Stop() {
  if (g.repeat) {
    g.repeat->stop();
    delete g.repeat;
    g.repeat = nullptr;
  }
  if (HWND__* w = Live(g.window)) {
    w->bars[g.bar].pressed = sbNone;
    w->bars[g.bar].tracking = false;
    w->bars[g.bar].trackPos = w->bars[g.bar].pos;
  }
  g.window = nullptr;
  g.part = sbNone;
}

QPoint Local(QPoint screen) { return screen - ScreenOrigin(g.window); }

}  // namespace

void StartScrollTracking(HWND__* w, int bar, QPoint screen) {
  if (g.window) Stop();
  if (!ScrollBarUsable(w, bar)) return;
  const ScrollBarLayout l = LayoutScrollBar(w, bar);
  const QPoint local = screen - ScreenOrigin(w);
  const ScrollBarPart part = ScrollBarPartAt(l, local);
  ScrollBar& b = w->bars[bar];
  if (part == sbNone) return;
  if ((part == sbArrowBack && (b.disabledArrows & ESB_DISABLE_LTUP)) ||
      (part == sbArrowForward && (b.disabledArrows & ESB_DISABLE_RTDN))) {
    return;
  }
  g.window = w;
  g.bar = bar;
  g.part = part;
  g.pointer = local;
  // A press whose release was already read (both waited in the queue) is a complete click.
  const bool released = GetAsyncKeyState(VK_LBUTTON) >= 0;
  if (part == sbThumb) {
    g.grab = l.vertical ? local.y() - l.thumb.top() : local.x() - l.thumb.left();
    b.tracking = true;
    b.trackPos = b.pos;
    b.pressed = sbThumb;
    if (released) ScrollTrackingRelease(screen);
    return;
  }
  b.pressed = part;
  Repaint();
  Send(CodeOf(part), 0);
  if (!g.window) return;  // the message handler ended the tracking
  if (released) {
    ScrollTrackingRelease(screen);
    return;
  }
  g.repeat = new QTimer;
  g.repeat->setSingleShot(false);
  g.repeat->setInterval(kRepeatDelayMs);
  QObject::connect(g.repeat, &QTimer::timeout, [] {
    platform_detail::platform_qt::Guarded([] {
      if (g.repeat) g.repeat->setInterval(kRepeatRateMs);
      Step();
    });
  });
  g.repeat->start();
}

bool ScrollTrackingMove(QPoint screen) {
  HWND__* w = Live(g.window);
  if (!w) {
    g.window = nullptr;
    return false;
  }
  g.pointer = Local(screen);
  if (g.part != sbThumb) {
    const int pressed = StillOnPart() ? g.part : sbNone;
    if (w->bars[g.bar].pressed != pressed) {
      w->bars[g.bar].pressed = pressed;
      Repaint();
    }
    return true;
  }
  const ScrollBarLayout l = LayoutScrollBar(w, g.bar);
  const int along = l.vertical ? g.pointer.y() : g.pointer.x();
  const int pos = ScrollPosForThumb(w, g.bar, l, along - g.grab);
  ScrollBar& b = w->bars[g.bar];
  if (pos != b.trackPos) {
    b.trackPos = pos;
    Repaint();
    Send(SB_THUMBTRACK, pos);
  }
  return true;
}

bool ScrollTrackingRelease(QPoint screen) {
  if (!Live(g.window)) {
    g.window = nullptr;
    return false;
  }
  ScrollTrackingMove(screen);
  const HWND window = g.window;
  const int bar = g.bar;
  if (!Live(window)) {
    Stop();
    return true;
  }
  // The final position goes out while the track position is still readable (GetScrollInfo SIF_TRACKPOS).
  if (g.part == sbThumb) Send(SB_THUMBPOSITION, window->bars[bar].trackPos);
  Stop();
  if (HWND__* w = Live(window)) {
    HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CLIPCHILDREN);  // the frame only
    PaintScrollBar(w, bar, dc);
    ReleaseDC(w, dc);
    SendMessageA(window, MessageOf(bar), MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  }
  return true;
}

void CancelScrollTracking(HWND h) {
  if (g.window && IsWithin(g.window, h)) Stop();
}

bool ScrollTrackingActive() { return g.window != nullptr && IsLive(g.window); }

}  // namespace platform_detail::wnd
