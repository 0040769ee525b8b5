#pragma once
// The window layer's internal operations shared between its files. Private to platform/.

#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include "platform/qt/WindowObject.h"

namespace platform_detail::wnd {

// ---- Geometry and frame ----
// Lays the non-client area out again (WM_NCCALCSIZE), resizes the backing image and invalidates what the
// change uncovered.
void RecalcFrame(HWND__* w);
// Sends WM_SIZE when `sized` or when the client size differs from the last one reported, and WM_MOVE (the
// client area's position) when `moved`.
void SendSizeAndMove(HWND__* w, bool sized, bool moved);
// Applies a new window rectangle that came from the desktop (the user moved or resized a top-level window).
void ApplyExternalRect(HWND__* w, const QRect& rect);
// The least and the largest size the user may drag a top-level window to: the window's answer to WM_GETMINMAXINFO,
// in window coordinates (the desktop's frame lies outside). A window without limits of its own, or without a frame
// the desktop sizes it by, has (0, 0) and (QWIDGETSIZE_MAX, QWIDGETSIZE_MAX): the desktop decides.
struct TrackSizes {
  QSize least;
  QSize most;
};
TrackSizes TrackLimits(HWND__* w);

// The window at a screen point inside one top-level window (null when the point is outside it).
HWND WindowAtWithin(HWND root, QPoint screen);

// ---- Painting ----
void InvalidateAll(HWND__* w);
// Adds `region` (client coordinates) to the update region.
void InvalidateClient(HWND__* w, const QRegion& region, bool erase);
void InvalidateFrame(HWND__* w);
// Window DCs that are still out when the window goes away draw into a scratch image from then on.
void OrphanDcs(HWND h);
// A window's pixels moved to another image or another place in it (FitImage): the contexts that are still out
// follow them.
void FollowPictures();
// Sends WM_PAINT (or only WM_NCPAINT) when the window needs it and is showing.
void PaintNow(HWND__* w);

// ---- Drawing over child windows ----
// A context of `w` (device origin and visible part in window coordinates) that draws over its showing
// children as a context without DCX_CLIPCHILDREN does: it draws on the picture the user sees. What lands
// outside the children goes into the window's own picture; what lands on a child shows in an overlay above
// the children, so the child's own picture stays intact, until the child next draws there or the stroke is
// undone (an inverted band inverted again). Null when no showing child lies in `visible`.
HDC OverChildrenDc(HWND__* w, QPoint origin, const QRegion& visible);
void ReleaseOverChildrenDc(HDC dc);
// `h` drew into its picture at `windowRect`: the overlays of its ancestors give way there.
void ClearOverlaysAbove(HWND h, const QRect& windowRect);

// ---- Non-client area ----
LRESULT DefaultNcCalcSize(HWND__* w, WPARAM calcValid, LPARAM params);
void DefaultNcPaint(HWND__* w);
LRESULT DefaultNcHitTest(HWND__* w, QPoint screen);
// A press on a standard scroll bar (hit-test code HTHSCROLL or HTVSCROLL) at a screen point starts tracking.
void StartScrollTracking(HWND__* w, int bar, QPoint screen);
// While a scroll bar is tracked the mouse goes to it; these answer true when they took the event.
bool ScrollTrackingMove(QPoint screen);
bool ScrollTrackingRelease(QPoint screen);
void CancelScrollTracking(HWND h);
bool ScrollTrackingActive();
// SC_MOVE on a child window: it follows the pointer inside its parent until a button is released; while it
// does, the mouse goes to the move and nowhere else.
void StartChildMove(HWND h);
bool ChildMoveActive();
void ChildMoveTo(QPoint screen);
void EndChildMove(QPoint screen);
void CancelChildMove(HWND h);
// Draws one bar (window DC).
void PaintScrollBar(HWND__* w, int bar, HDC dc);

// ---- Input state ----
// A mouse message queued before a window took the mouse goes to that window when it is dispatched, as
// the system decides the target of mouse input when the input is read; the client point of a message to the
// window holding the mouse is taken then too, from where the pointer was.
void RetargetForCapture(MSG& msg);
// The mouse bookkeeping forgets a window that goes away (its address may come back as a new window).
void ForgetMouseWindow(HWND h);
// Clears focus, capture, activation and tracking that point at `h` or its children before it goes away.
void ForgetInputState(HWND h);
void KillTimersOf(HWND h);
// The caret goes away with its window.
void DestroyCaretOf(HWND h);
// Inverts the caret's rectangle over what the host shows, while the window owns a shown caret.
void PaintCaret(HWND h, QPainter& painter);
bool ShowsCaret(HWND h);
// Where the mouse was last seen, in screen coordinates.
QPoint LastCursorPos();
void SetLastCursorPos(QPoint p);

// ---- Text ----
LRESULT DefaultGetText(HWND__* w, WPARAM size, LPARAM out);
LRESULT DefaultSetText(HWND__* w, LPARAM text);

DWORD GuiThreadId();

}  // namespace platform_detail::wnd
