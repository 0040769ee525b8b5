#pragma once
// What the window functions ask of the Qt widget that shows a window (its host): create it, follow the
// window's geometry, visibility, z-order, styles and shape, copy the backing image to the screen, take the
// keyboard focus, hold the mouse. Private to platform/.

#include <QRect>

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {

void CreateHost(HWND h);
// Detaches the host from the window and deletes it once Qt is done with it.
void DestroyHost(HWND h);
void SyncGeometry(HWND h);
// Shows or hides the host after WS_VISIBLE changed; `activate` lets a shown top-level window take the focus.
void SyncShown(HWND h, bool activate);
void SyncZOrder(HWND h);
void SyncFlags(HWND h);
void SyncParent(HWND h);
void SyncShape(HWND h);
void SyncTitle(HWND h);
void SyncWindowState(HWND h);
// Tells the desktop the least and largest size the user may drag a top-level window to (TrackLimits), so that a
// drag stops there instead of leaving the window a size its contents were not laid out for.
void SyncSizeLimits(HWND h);
// The part of the backing image in `windowRect` changed: copy it to the screen at the next update.
void ScheduleBlit(HWND h, const QRect& windowRect);
// The part of the backing image in `windowRect` moved by (dx, dy) within itself.
void ScrollBlit(HWND h, const QRect& windowRect, int dx, int dy);
void FocusHost(HWND h);
void ActivateHost(HWND h);
// Lets the desktop move the window with the mouse (the title-bar drag started by WM_SYSCOMMAND SC_MOVE).
void StartSystemMove(HWND h);
void GrabMouse(HWND h);
void UngrabMouse(HWND h);
// Shows `cursor` over the window (null: the arrow).
void ApplyCursor(HWND h, HCURSOR cursor);
// The window the mouse is over (the one SetCursor shapes the pointer of).
void SetCursorWindow(HWND h);
HWND CursorWindow();

}  // namespace platform_detail::platform_qt
