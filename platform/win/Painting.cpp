// Painting: update regions, BeginPaint/EndPaint, contexts on a window's backing image, redrawing now or at
// the next pass of the loop, and scrolling the image.

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

namespace {

struct WindowDc {
  HWND window = nullptr;
  bool paint = false;      // made by BeginPaint, released by EndPaint
  bool composite = false;  // draws on a picture of the window with its children (OverChildrenDc)
  // The context's (0, 0) and what it may draw on, in window coordinates: where that lands in an image follows the
  // window's pixels (Aim).
  QPoint origin;
  QRegion visible;
  // A paint context tells the window what changed once, at EndPaint: a paint is many small drawings, and
  // nothing reaches the screen before the paint ends anyway. Window coordinates.
  std::shared_ptr<QRect> changed;
};

// The window shows what changed of its image, and overlays above it give way there.
void ShowChanged(HWND h, const QRect& r) {
  if (!platform_detail::wnd::IsLive(h)) return;
  platform_detail::platform_qt::ScheduleBlit(h, r);
  platform_detail::wnd::ClearOverlaysAbove(h, r);
}

std::unordered_map<HDC, WindowDc>& Dcs() {
  static std::unordered_map<HDC, WindowDc> m;
  return m;
}

// Moves the pixels at Dest - (Dx, Dy) to Dest within the image: the rows in the order that reads each one before
// it is overwritten, each row with one memmove. A scroll is one pass over the pixels, with no copy of the area
// and nothing allocated.
void MovePixels(QImage& Image, const QRect& Dest, int Dx, int Dy) {
  const int pixelBytes = Image.depth() / 8;
  const qsizetype stride = Image.bytesPerLine();
  uchar* bits = Image.bits();
  const std::size_t rowBytes = static_cast<std::size_t>(Dest.width()) * static_cast<std::size_t>(pixelBytes);
  const auto moveRow = [&](int y) {
    std::memmove(bits + y * stride + Dest.left() * pixelBytes,
                 bits + (y - Dy) * stride + (Dest.left() - Dx) * pixelBytes, rowBytes);
  };
  if (Dy > 0) {
    for (int y = Dest.bottom(); y >= Dest.top(); --y) moveRow(y);
  } else {
    for (int y = Dest.top(); y <= Dest.bottom(); ++y) moveRow(y);
  }
}

QImage& Scratch() {
  static QImage img(1, 1, QImage::Format_RGB32);
  return img;
}

// A region that lies outside every image: a context limited to it draws nothing. (An empty region would
// mean "no limit" to the context.)
const QRegion& Nothing() {
  static const QRegion r(QRect(-4, -4, 1, 1));
  return r;
}

// Points the context at the image that holds the window's pixels, at their place in it: it draws on the part of
// the window the image holds, and not on the children that draw into the same image.
void Aim(HDC dc, HWND__* w, QPoint origin, const QRegion& visible) {
  const platform_detail::wnd::PicturePlace place = platform_detail::wnd::PlaceOf(w);
  QRegion reach = visible & platform_detail::wnd::HeldPart(w);
  for (HWND child : w->children) {
    const HWND__* c = platform_detail::wnd::Live(child);
    if (c && c->borrows) reach -= c->rect.translated(w->client.topLeft());
  }
  reach = reach.translated(place.at) & QRect(QPoint(0, 0), place.owner->imageRect.size());
  dc->image = &place.owner->image;
  dc->origin = origin + place.at;
  dc->visible = reach.isEmpty() ? Nothing() : reach;
}

// Where `r` of the image that holds the window's pixels lies in the window.
QRect InWindow(HWND__* w, const QRect& r) { return r.translated(-platform_detail::wnd::PlaceOf(w).at); }

// `origin` and `visible` are in window coordinates. `overChildren`: the context draws over the window's children
// too (no DCX_CLIPCHILDREN).
HDC MakeDc(HWND__* w, QPoint origin, QRegion visible, bool paint, bool overChildren = false) {
  if (visible.isEmpty()) visible = Nothing();
  HWND h = w;
  HDC dc = overChildren ? platform_detail::wnd::OverChildrenDc(w, origin, visible) : nullptr;
  if (dc) {
    Dcs()[dc] = WindowDc{w, paint, true, origin, visible, nullptr};
    return dc;
  }
  std::shared_ptr<QRect> changed;
  const auto need = [h] {
    if (HWND__* live = platform_detail::wnd::Live(h))
      platform_detail::wnd::NeedImage(platform_detail::wnd::PlaceOf(live).owner);
  };
  if (paint) {
    changed = std::make_shared<QRect>();
    dc = platform_detail::gdi::CreateImageDC(
        &w->image, origin, visible,
        [h, changed](const QRect& r) {
          if (HWND__* live = platform_detail::wnd::Live(h)) *changed |= InWindow(live, r);
        },
        need);
  } else {
    dc = platform_detail::gdi::CreateImageDC(
        &w->image, origin, visible,
        [h](const QRect& r) {
          if (HWND__* live = platform_detail::wnd::Live(h)) ShowChanged(h, InWindow(live, r));
        },
        need);
  }
  if (!dc) return nullptr;
  Aim(dc, w, origin, visible);
  Dcs()[dc] = WindowDc{w, paint, false, origin, visible, changed};
  return dc;
}

QRect ToQ(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

int RegionKind(const QRegion& r) {
  return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int Depth(HWND h) {
  int d = 0;
  for (HWND w = h; w && (w->style & WS_CHILD); w = w->parent) ++d;
  return d;
}

// The window LockWindowUpdate holds: it and its children do not paint until it is let go.
HWND g_locked = nullptr;

bool NeedsPaint(HWND__* w) {
  if (g_locked && !platform_detail::wnd::IsLive(g_locked)) g_locked = nullptr;  // held by a window now gone
  if (g_locked && platform_detail::wnd::IsWithin(w, g_locked)) return false;
  return !w->messageOnly && w->redrawOff == 0 && (!w->update.isEmpty() || w->frameInvalid) &&
         platform_detail::wnd::IsShowing(w);
}

void RedrawTree(HWND__* w, const QRegion& region, UINT flags) {
  if (flags & RDW_INVALIDATE) {
    platform_detail::wnd::InvalidateClient(w, region, (flags & RDW_ERASE) != 0);
    if (flags & RDW_FRAME) platform_detail::wnd::InvalidateFrame(w);
  }
  if (flags & RDW_VALIDATE) {
    w->update -= region;
    if (flags & RDW_NOFRAME) w->frameInvalid = false;
  }
  if (flags & RDW_NOERASE) w->erase = false;
  if (flags & RDW_ALLCHILDREN) {
    for (HWND c : w->children) {
      const QRegion inChild = region.translated(-(c->rect.topLeft() + c->client.topLeft()));
      RedrawTree(c, inChild & platform_detail::wnd::ClientRectLocal(c), flags);
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    platform_detail::wnd::PaintNow(w);
    if (flags & RDW_ALLCHILDREN) {
      const std::vector<HWND> children = w->children;
      for (HWND c : children) {
        if (platform_detail::wnd::IsLive(c))
          RedrawTree(c, QRegion(), flags & (RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN));
      }
    }
  }
}

}  // namespace

namespace platform_detail::wnd {

void InvalidateAll(HWND__* w) {
  InvalidateClient(w, QRegion(ClientRectLocal(w)), true);
  InvalidateFrame(w);
}

void InvalidateClient(HWND__* w, const QRegion& region, bool erase) {
  if (w->messageOnly) return;
  const QRegion r = region & ClientRectLocal(w);
  if (r.isEmpty()) return;
  w->update += r;
  if (erase) w->erase = true;
  platform_detail::platform_qt::RequestPaint();
}

void InvalidateFrame(HWND__* w) {
  if (w->messageOnly || w->client == QRect(QPoint(0, 0), w->rect.size())) return;
  w->frameInvalid = true;
  platform_detail::platform_qt::RequestPaint();
}

void OrphanDcs(HWND h) {
  for (auto& [dc, info] : Dcs()) {
    if (info.window != h) continue;
    info.window = nullptr;
    dc->image = &Scratch();
    dc->origin = QPoint();
    dc->visible = Nothing();
    dc->onDrawn = nullptr;
  }
}

void FollowPictures() {
  for (auto& [dc, info] : Dcs()) {
    if (info.composite || !info.window) continue;
    if (HWND__* w = Live(info.window)) Aim(dc, w, info.origin, info.visible);
  }
}

void PaintNow(HWND__* w) {
  if (!NeedsPaint(w)) return;
  if (w->update.isEmpty()) {
    w->frameInvalid = false;
    SendMessageA(w, WM_NCPAINT, 1, 0);
    return;
  }
  SendMessageA(w, WM_PAINT, 0, 0);
  // A handler that neither painted nor validated would be asked again and again.
  if (IsLive(w)) {
    w->update = QRegion();
    w->erase = false;
  }
}

}  // namespace platform_detail::wnd

namespace platform_detail::platform_qt {

bool PaintPending() {
  for (HWND h : platform_detail::wnd::All()) {
    if (NeedsPaint(h) || h->imageStale) return true;
  }
  return false;
}

void FlushPaints() {
  // Images follow what their windows' children left uncovered once the layout has settled; what they hold anew is
  // painted in this round.
  platform_detail::wnd::FitStaleImages();
  // A paint may invalidate again (a window that answers WM_PAINT by invalidating itself); a few passes, then
  // the rest waits for the next round.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<HWND> due;
    for (HWND h : platform_detail::wnd::All()) {
      if (NeedsPaint(h)) due.push_back(h);
    }
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), [](HWND a, HWND b) { return Depth(a) < Depth(b); });
    for (HWND h : due) {
      if (platform_detail::wnd::IsLive(h)) platform_detail::wnd::PaintNow(h);
    }
  }
  if (PaintPending()) RequestPaint();
}

}  // namespace platform_detail::platform_qt

BOOL InvalidateRect(HWND window, const RECT* r, BOOL erase) {
  if (!window) {
    for (HWND t : platform_detail::wnd::TopLevels()) platform_detail::wnd::InvalidateAll(t);
    return TRUE;
  }
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  platform_detail::wnd::InvalidateClient(w, r ? QRegion(ToQ(*r)) : QRegion(platform_detail::wnd::ClientRectLocal(w)),
                                         erase != FALSE);
  return TRUE;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  platform_detail::gdi::RegionObj* r = region ? platform_detail::gdi::AsRegion(region) : nullptr;
  platform_detail::wnd::InvalidateClient(w, r ? r->region : QRegion(platform_detail::wnd::ClientRectLocal(w)),
                                         erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* r) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  if (r) {
    w->update -= QRegion(ToQ(*r));
  } else {
    w->update = QRegion();
    w->erase = false;
  }
  return TRUE;
}

BOOL ValidateRgn(HWND window, HRGN region) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  platform_detail::gdi::RegionObj* r = region ? platform_detail::gdi::AsRegion(region) : nullptr;
  if (r) {
    w->update -= r->region;
  } else {
    w->update = QRegion();
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* out, BOOL erase) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  if (out) *out = ToRect(w->update.boundingRect());
  if (erase && w->erase && !w->update.isEmpty()) {
    HDC dc = GetDC(w);
    w->erase = false;
    SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(w, dc);
  }
  return w->update.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND window, HRGN out, BOOL) {
  HWND__* w = platform_detail::wnd::Live(window);
  platform_detail::gdi::RegionObj* r = platform_detail::gdi::AsRegion(out);
  if (!w || !r) return ERROR;
  r->region = w->update;
  return RegionKind(w->update);
}

BOOL RedrawWindow(HWND window, const RECT* r, HRGN region, UINT flags) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  QRegion area = platform_detail::wnd::ClientRectLocal(w);
  if (platform_detail::gdi::RegionObj* g = region ? platform_detail::gdi::AsRegion(region) : nullptr) {
    area = g->region;
  } else if (r) {
    area = ToQ(*r);
  }
  RedrawTree(w, area, flags);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return FALSE;
  platform_detail::wnd::PaintNow(w);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* ps) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !ps) return nullptr;
  if (w->frameInvalid) {
    w->frameInvalid = false;
    SendMessageA(w, WM_NCPAINT, 1, 0);
    if (!platform_detail::wnd::IsLive(w)) return nullptr;
  }
  const QRegion region = w->update & platform_detail::wnd::ClientRectLocal(w);
  const bool erase = w->erase;
  w->update = QRegion();
  w->erase = false;
  HDC dc = MakeDc(w, w->client.topLeft(), region.translated(w->client.topLeft()), true);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = ToRect(region.boundingRect());
  if (erase && dc) ps->fErase = SendMessageA(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  auto it = Dcs().find(ps->hdc);
  if (it == Dcs().end() || !it->second.paint) return FALSE;
  const WindowDc info = it->second;
  Dcs().erase(it);
  if (info.window && info.changed && !info.changed->isEmpty()) {
    // Only what the paint could reach: its bounds may span areas between the invalid parts.
    for (const QRect& r : QRegion(*info.changed) & info.visible) ShowChanged(info.window, r);
  }
  DeleteDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (!window) {
    HDC dc = platform_detail::gdi::CreateImageDC(&Scratch(), QPoint(), Nothing());
    if (dc) Dcs()[dc] = WindowDc{};
    return dc;
  }
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || w->messageOnly) return nullptr;
  return MakeDc(w, w->client.topLeft(), QRegion(w->client), false);
}

HDC GetWindowDC(HWND window) {
  if (!window) return GetDC(nullptr);
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || w->messageOnly) return nullptr;
  return MakeDc(w, QPoint(), QRegion(QRect(QPoint(0, 0), w->rect.size())), false, true);
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || w->messageOnly) return nullptr;
  const bool whole = (flags & DCX_WINDOW) != 0;
  const QPoint origin = whole ? QPoint() : w->client.topLeft();
  QRegion visible = whole ? QRegion(QRect(QPoint(0, 0), w->rect.size())) : QRegion(w->client);
  if (platform_detail::gdi::RegionObj* r = clip ? platform_detail::gdi::AsRegion(clip) : nullptr) {
    const QRegion inImage = r->region.translated(origin);
    if (flags & DCX_INTERSECTRGN) visible &= inImage;
    if (flags & DCX_EXCLUDERGN) visible -= inImage;
  }
  return MakeDc(w, origin, visible, false, (flags & DCX_CLIPCHILDREN) == 0);
}

int ReleaseDC(HWND, HDC dc) {
  auto it = Dcs().find(dc);
  if (it == Dcs().end() || it->second.paint) return 0;
  Dcs().erase(it);
  DeleteDC(dc);
  platform_detail::wnd::ReleaseOverChildrenDc(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second.window;
}

BOOL LockWindowUpdate(HWND window) {
  if (!window) {
    if (!g_locked) return FALSE;
    g_locked = nullptr;
    if (platform_detail::platform_qt::PaintPending()) platform_detail::platform_qt::RequestPaint();
    return TRUE;
  }
  if (g_locked && !platform_detail::wnd::IsLive(g_locked)) g_locked = nullptr;
  if (g_locked || !platform_detail::wnd::IsLive(window)) return FALSE;
  g_locked = window;
  return TRUE;
}

int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w) return ERROR;
  const QRect client = platform_detail::wnd::ClientRectLocal(w);
  const QRect scrolled = scroll ? ToQ(*scroll) & client : client;
  const QRect limit = clip ? ToQ(*clip) & client : client;
  const QRect area = scrolled & limit;
  QRegion uncovered;
  if (!area.isEmpty() && (dx != 0 || dy != 0)) {
    const QRect dest = scrolled.translated(dx, dy) & area;
    const platform_detail::wnd::PicturePlace place = platform_detail::wnd::PlaceOf(w);
    if (!dest.isEmpty() && !place.owner->image.isNull()) {
      // The image holds only what the children leave uncovered: pixels move where both their place and the place
      // they come from lie in it; what should come from under a child is painted afresh. Children that draw into
      // the same image keep their pixels where they are, so the window paints its part afresh instead.
      const bool lends = std::any_of(w->children.begin(), w->children.end(),
                                     [](HWND c) { return platform_detail::wnd::IsLive(c) && c->borrows; });
      const QRect held = platform_detail::wnd::HeldPart(w);
      const QRect inWindow = dest.translated(w->client.topLeft());
      const QRect moved = lends ? QRect() : inWindow & held & held.translated(dx, dy);
      if (!moved.isEmpty()) MovePixels(place.owner->image, moved.translated(place.at), dx, dy);
      const QRegion lost = (QRegion(inWindow & held) - QRegion(moved)).translated(-w->client.topLeft());
      if (!lost.isEmpty()) platform_detail::wnd::InvalidateClient(w, lost, true);
    }
    uncovered = QRegion(area) - QRegion(dest);
    // What was waiting to be painted moves with the content.
    const QRegion moved = (w->update & QRegion(scrolled)).translated(dx, dy) & QRegion(area);
    w->update = (w->update - QRegion(area)) + moved;
    platform_detail::platform_qt::ScrollBlit(w, area.translated(w->client.topLeft()), dx, dy);
  }
  if (flags & SW_SCROLLCHILDREN) {
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
      if (!platform_detail::wnd::IsLive(c) || (scroll && !c->rect.intersects(scrolled))) continue;
      SetWindowPos(c, nullptr, c->rect.x() + dx, c->rect.y() + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (flags & SW_INVALIDATE) platform_detail::wnd::InvalidateClient(w, uncovered, (flags & SW_ERASE) != 0);
  if (platform_detail::gdi::RegionObj* r = update ? platform_detail::gdi::AsRegion(update) : nullptr)
    r->region = uncovered;
  if (updateRect) *updateRect = ToRect(uncovered.boundingRect());
  return RegionKind(uncovered);
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0u : SW_SCROLLCHILDREN);
  return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}
