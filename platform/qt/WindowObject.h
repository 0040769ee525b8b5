#pragma once
// The window object behind an HWND, and the registry of live windows. Private to platform/.
//
// Coordinates: `rect` is the window rectangle in the parent's client coordinates (child windows) or in
// screen coordinates (top-level windows); `client` is the client rectangle in window coordinates (0, 0 is the
// window's top-left corner), as WM_NCCALCSIZE laid it out. The backing image covers the part of the window that
// its showing children leave uncovered (`imageRect`): what lies under the children never shows. A child that lies
// whole in that part (inside a frame its parent draws around it) draws into its parent's image instead of keeping
// one of its own (`borrows`).

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {
class HostWidget;
}

namespace platform_detail::wnd {

// One standard scroll bar of a window.
struct ScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;      // the thumb is being dragged: trackPos follows the mouse
  UINT disabledArrows = 0;    // ESB_ bits from EnableScrollBar
  bool autoDisabled = false;  // disabled because the range fits (SIF_DISABLENOSCROLL)
  int pressed = 0;            // the part held down, for drawing (see ScrollBarPart)
};

}  // namespace platform_detail::wnd

struct HWND__ {
  // Class and procedure
  std::string className;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;

  // Identity and values
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  std::map<std::string, HANDLE> props;

  // Tree: children front to back; a top-level window may have an owner.
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;
  bool messageOnly = false;
  bool destroying = false;

  // Geometry
  QRect rect;
  QRect client;
  QSize sizeSent{-1, -1};  // client size last reported by WM_SIZE
  bool minimized = false;
  bool maximized = false;
  QRect normalRect;              // the rectangle to restore from minimized or maximized
  std::optional<QRegion> shape;  // SetWindowRgn, window coordinates

  // Painting
  QImage image;               // backing image of `imageRect`; null until needed (NeedImage)
  QRect imageRect;            // window coordinates: the part the children leave uncovered (PicturePart)
  bool borrows = false;       // draws into its parent's image, which holds its whole rectangle (no image of its own)
  bool imageStale = false;    // the children changed since: the next paint round fits the image (FitImage)
  QRegion update;             // invalid part of the client area, client coordinates
  bool erase = false;         // the update region asks for WM_ERASEBKGND
  bool frameInvalid = false;  // WM_NCPAINT is due
  int redrawOff = 0;          // WM_SETREDRAW FALSE

  // Non-client layout
  platform_detail::wnd::ScrollBar bars[2];
  QRect barRect[2];  // window coordinates; empty while a bar is hidden

  platform_detail::platform_qt::HostWidget* host = nullptr;

  // What contexts that draw over the children left on them (window coordinates; see OverChildrenDc).
  QImage overlay;
  QRegion overlayArea;
  QPointer<QWidget> overlayWidget;
};

namespace platform_detail::wnd {

// The window, or null when `h` is not a live window of this process.
HWND__* Live(HWND h);
bool IsLive(HWND h);
// Every live window, in creation order.
const std::vector<HWND>& All();
// Top-level windows front to back (topmost ones first).
std::vector<HWND>& TopLevels();

void Register(HWND h);
// Removes the window from the registry; the object is freed later, when no handler can still be using it.
void Retire(HWND h);
// Frees retired windows (called by the loop between messages).
void CollectRetired();

bool IsTopLevel(const HWND__* w);
// A top-level window with a title bar: the desktop draws its caption and frame outside the window.
bool IsDecorated(const HWND__* w);
// The top-level window a window belongs to.
HWND Root(HWND h);
// `h` is `ancestor` or inside it.
bool IsWithin(HWND h, HWND ancestor);

// Screen position of the window's top-left corner and of its client area.
QPoint ScreenOrigin(HWND h);
QPoint ClientScreenOrigin(HWND h);
QRect ClientRectLocal(const HWND__* w);  // (0, 0, client width, client height)

// The visible state as the user sees it: the window and all its ancestors have WS_VISIBLE.
bool IsShowing(HWND h);

// The part of the window, in window coordinates, that its showing children leave uncovered: the bounding
// rectangle of what the window itself shows, empty when its children cover it whole. The rest of the window never
// shows, so its backing image need not hold it: a form filled with panels keeps no picture of its client area.
QRect PicturePart(const HWND__* w);
// The part of the window, in window coordinates, whose pixels a picture holds: its whole rectangle when it borrows
// its parent's, else its imageRect.
QRect HeldPart(const HWND__* w);
// Brings the backing image to the window's PicturePart, keeping what it shows where the old and the new part meet;
// what the image holds anew is invalidated and painted afresh. Then decides which children borrow the image. A
// window that has no image yet gets none here: windows are made and laid out several times over before they show,
// and many never show at all.
void FitImage(HWND__* w);
// The window's children came, went, moved, showed or hid: its image follows at the next paint round, once the
// layout has settled, instead of at every step of it.
void ChildrenChanged(HWND h);
// A child that draws into its parent's image moved from `was` to `now` (its places in the parent's client
// coordinates; `now` is empty when it hid or went): the parent paints again what it left.
void BorrowerLeft(HWND__* child, const QRect& was, const QRect& now);
// Fits every image whose window's children changed (the paint round does this first).
void FitStaleImages();
// The part the backing image holds, fitted first when the children changed since.
const QRect& ImageRect(HWND__* w);
// Where a window's pixels live: the window whose image holds them (the window itself, or the nearest ancestor that
// does not borrow) and where the window's (0, 0) lies in that image.
struct PicturePlace {
  HWND__* owner;
  QPoint at;
};
PicturePlace PlaceOf(HWND__* w);
// The backing image, made (white, the size of ImageRect) when the window is first drawn into or shown; a window
// that borrows has none (see PlaceOf).
QImage& NeedImage(HWND__* w);

}  // namespace platform_detail::wnd
