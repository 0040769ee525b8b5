// The caret: one per program, drawn by the host of its window over the window's picture.

#include <QPainter>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowInternals.h"
#include "platform/win/Gdi.h"
#include "platform/win/Metrics.h"

namespace {

struct Caret {
  HWND owner = nullptr;
  QSize size;
  QPoint pos;      // client coordinates
  int hidden = 1;  // hide count: shows at 0
};

Caret& TheCaret() {
  static Caret c;
  return c;
}

// The caret's rectangle in the coordinates of its window's host (window coordinates).
QRect CaretRect(const HWND__* w, const Caret& c) {
  return QRect(w->client.topLeft() + c.pos, c.size).intersected(w->client);
}

// The host shows the change (the caret as it was and as it is now).
void Repaint(const QRect& before) {
  const Caret& c = TheCaret();
  HWND__* w = platform_detail::wnd::Live(c.owner);
  if (!w || !w->host) return;
  w->host->update(before.united(CaretRect(w, c)));
}

QRect CurrentRect() {
  const Caret& c = TheCaret();
  const HWND__* w = platform_detail::wnd::Live(c.owner);
  return w && c.hidden == 0 ? CaretRect(w, c) : QRect();
}

bool OwnedBy(HWND window) {
  const Caret& c = TheCaret();
  return c.owner && (window == nullptr || window == c.owner) && platform_detail::wnd::IsLive(c.owner);
}

}  // namespace

namespace platform_detail::wnd {

void DestroyCaretOf(HWND h) {
  if (TheCaret().owner == h) TheCaret() = Caret{};
}

bool ShowsCaret(HWND h) {
  const Caret& c = TheCaret();
  return c.owner == h && c.hidden == 0;
}

void PaintCaret(HWND h, QPainter& painter) {
  const Caret& c = TheCaret();
  if (c.owner != h || c.hidden != 0) return;
  const HWND__* w = Live(h);
  if (!w) return;
  const QRect r = CaretRect(w, c);
  if (r.isEmpty()) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(r, Qt::white);
  painter.restore();
}

}  // namespace platform_detail::wnd

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
  if (!platform_detail::wnd::IsLive(window)) return FALSE;
  DestroyCaret();
  Caret& c = TheCaret();
  c.owner = window;
  BITMAP info{};
  // A real bitmap gives its size; 0 and 1 stand for the grey and black solid carets.
  if (reinterpret_cast<UINT_PTR>(bitmap) > 1 && GetObjectA(bitmap, sizeof(info), &info)) {
    width = info.bmWidth;
    height = info.bmHeight;
  }
  c.size =
      QSize(width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER));
  return TRUE;
}

BOOL DestroyCaret() {
  if (!TheCaret().owner) return FALSE;
  const QRect before = CurrentRect();
  HWND__* w = platform_detail::wnd::Live(TheCaret().owner);
  TheCaret() = Caret{};
  if (w && w->host) w->host->update(before);
  return TRUE;
}

BOOL ShowCaret(HWND window) {
  if (!OwnedBy(window)) return FALSE;
  Caret& c = TheCaret();
  if (c.hidden > 0 && --c.hidden == 0) Repaint(QRect());
  return TRUE;
}

BOOL HideCaret(HWND window) {
  if (!OwnedBy(window)) return FALSE;
  const QRect before = CurrentRect();
  ++TheCaret().hidden;
  Repaint(before);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!OwnedBy(nullptr)) return FALSE;
  const QRect before = CurrentRect();
  TheCaret().pos = QPoint(x, y);
  Repaint(before);
  return TRUE;
}

BOOL GetCaretPos(POINT* out) {
  if (!out) return FALSE;
  out->x = TheCaret().pos.x();
  out->y = TheCaret().pos.y();
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }
