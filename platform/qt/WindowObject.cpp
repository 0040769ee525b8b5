// The registry of live windows and the geometry helpers every window function shares.

#include "platform/qt/WindowObject.h"

#include <QPainter>

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::wnd {
namespace {

// PostMessage asks whether a window lives from any thread; everything else runs on the GUI thread.
std::mutex& LiveLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<HWND>& LiveSet() {
  static std::unordered_set<HWND> s;
  return s;
}
std::vector<HWND>& Ordered() {
  static std::vector<HWND> v;
  return v;
}
std::vector<HWND>& Retired() {
  static std::vector<HWND> v;
  return v;
}

}  // namespace

HWND__* Live(HWND h) { return IsLive(h) ? h : nullptr; }

bool IsLive(HWND h) {
  if (!h) return false;
  std::lock_guard<std::mutex> lock(LiveLock());
  return LiveSet().count(h) != 0;
}

const std::vector<HWND>& All() { return Ordered(); }

std::vector<HWND>& TopLevels() {
  static std::vector<HWND> v;
  return v;
}

void Register(HWND h) {
  {
    std::lock_guard<std::mutex> lock(LiveLock());
    LiveSet().insert(h);
  }
  Ordered().push_back(h);
}

void Retire(HWND h) {
  {
    std::lock_guard<std::mutex> lock(LiveLock());
    LiveSet().erase(h);
  }
  auto& o = Ordered();
  o.erase(std::remove(o.begin(), o.end(), h), o.end());
  auto& t = TopLevels();
  t.erase(std::remove(t.begin(), t.end(), h), t.end());
  // Handlers further up the stack may still hold the handle; keeping the memory until the loop comes round
  // means a stale handle is never mistaken for a new window at the same address.
  Retired().push_back(h);
}

void CollectRetired() {
  auto& r = Retired();
  if (r.empty()) return;
  std::vector<HWND> doomed;
  doomed.swap(r);
  for (HWND h : doomed) delete h;
}

bool IsTopLevel(const HWND__* w) { return w && !(w->style & WS_CHILD); }

bool IsDecorated(const HWND__* w) { return IsTopLevel(w) && !w->messageOnly && (w->style & WS_CAPTION) == WS_CAPTION; }

HWND Root(HWND h) {
  while (h && (h->style & WS_CHILD) && h->parent) h = h->parent;
  return h;
}

bool IsWithin(HWND h, HWND ancestor) {
  for (HWND w = h; w; w = (w->style & WS_CHILD) ? w->parent : nullptr) {
    if (w == ancestor) return true;
  }
  return false;
}

QPoint ScreenOrigin(HWND h) {
  if (!h) return {};
  if (!(h->style & WS_CHILD) || !h->parent) return h->rect.topLeft();
  return ClientScreenOrigin(h->parent) + h->rect.topLeft();
}

QPoint ClientScreenOrigin(HWND h) { return h ? ScreenOrigin(h) + h->client.topLeft() : QPoint(); }

QRect ClientRectLocal(const HWND__* w) { return w ? QRect(QPoint(0, 0), w->client.size()) : QRect(); }

bool IsShowing(HWND h) {
  for (HWND w = h; w; w = (w->style & WS_CHILD) ? w->parent : nullptr) {
    if (!(w->style & WS_VISIBLE) || w->messageOnly) return false;
  }
  return h != nullptr;
}

namespace {

// A child that shows its whole rectangle: its host paints every pixel of it (its picture, and its own children
// where they cover it). A shaped or transparent child lets its parent show through.
bool CoversItsRect(const HWND__* c) {
  return c->host && (c->style & WS_VISIBLE) && !c->messageOnly && !c->shape && !(c->exStyle & WS_EX_TRANSPARENT);
}

// The child's rectangle in its parent's window coordinates.
QRect InParent(const HWND__* parent, const HWND__* c) { return c->rect.translated(parent->client.topLeft()); }

// Every window that draws into this window's picture through it: its borrowing children and theirs.
void InvalidateBorrowers(HWND__* w) {
  for (HWND child : w->children) {
    HWND__* c = Live(child);
    if (!c || !c->borrows) continue;
    InvalidateAll(c);
    InvalidateBorrowers(c);
  }
}

// Decides which children draw into the window's picture: those that lie whole in the part it holds, in its client
// area, and overlap no showing sibling, so that no two windows share a pixel. A child that changes sides is
// painted afresh where its pixels now live.
void LendPicture(HWND__* w) {
  const QRect held = HeldPart(w);
  for (HWND child : w->children) {
    HWND__* c = Live(child);
    if (!c || c->messageOnly) continue;
    const QRect area = InParent(w, c);
    bool borrows = CoversItsRect(c) && !area.isEmpty() && w->client.contains(area) && held.contains(area);
    for (HWND sibling : w->children) {
      if (!borrows) break;
      const HWND__* s = Live(sibling);
      if (s && s != c && (s->style & WS_VISIBLE) && s->rect.intersects(c->rect)) borrows = false;
    }
    if (borrows == c->borrows) continue;
    c->borrows = borrows;
    c->imageStale = true;
    InvalidateAll(c);
    InvalidateBorrowers(c);
  }
}

// Fits the window's ancestors first: whether a window borrows is its parent's to say.
void FitAncestors(HWND__* w) {
  std::vector<HWND__*> chain;
  for (HWND__* a = w; a; a = (a->style & WS_CHILD) ? Live(a->parent) : nullptr) chain.push_back(a);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->imageStale) FitImage(*it);
  }
}

}  // namespace

QRect PicturePart(const HWND__* w) {
  const QRect whole(QPoint(0, 0), QSize(std::max(0, w->rect.width()), std::max(0, w->rect.height())));
  QRegion own(whole);
  for (HWND child : w->children) {
    const HWND__* c = Live(child);
    if (c && CoversItsRect(c)) own -= InParent(w, c) & w->client;
  }
  return own.boundingRect();
}

QRect HeldPart(const HWND__* w) {
  return w->borrows ? QRect(QPoint(0, 0), QSize(std::max(0, w->rect.width()), std::max(0, w->rect.height())))
                    : w->imageRect;
}

void FitImage(HWND__* w) {
  w->imageStale = false;
  if (w->messageOnly) return;
  const QRect old = w->imageRect;
  const QRect part = PicturePart(w);
  w->imageRect = part;
  if (w->borrows) {
    // Its parent's picture holds it.
    w->image = QImage();
  } else if (part != old) {
    if (!w->image.isNull()) {
      QImage next;
      if (!part.isEmpty()) {
        next = QImage(part.size(), QImage::Format_RGB32);
        next.fill(Qt::white);
        const QRect kept = old & part;
        if (!kept.isEmpty()) {
          QPainter p(&next);
          p.setCompositionMode(QPainter::CompositionMode_Source);
          p.drawImage(kept.topLeft() - part.topLeft(), w->image, kept.translated(-old.topLeft()));
        }
      }
      w->image = std::move(next);
    }
    // What the image holds anew was never kept (it lay outside the window, or under a child): it is painted
    // afresh, with the children that draw into it there.
    const QRegion fresh = QRegion(part) - QRegion(old);
    if (!fresh.isEmpty()) {
      InvalidateClient(w, (fresh & w->client).translated(-w->client.topLeft()), true);
      if (!(fresh - QRegion(w->client)).isEmpty()) InvalidateFrame(w);
    }
  }
  LendPicture(w);
  FollowPictures();
}

void ChildrenChanged(HWND h) {
  HWND__* w = Live(h);
  if (!w || w->messageOnly || w->imageStale) return;
  w->imageStale = true;
  platform_detail::platform_qt::RequestPaint();
}

void BorrowerLeft(HWND__* child, const QRect& was, const QRect& now) {
  if (!child->borrows || !(child->style & WS_CHILD)) return;
  HWND__* parent = Live(child->parent);
  if (!parent) return;
  // Its pixels stay in the parent's picture where it no longer is, until the parent paints over them.
  InvalidateClient(parent, QRegion(was) - QRegion(now), true);
  ChildrenChanged(parent);
  // Moved, it paints itself afresh where it is now, with the children that draw into the same image; only sized,
  // its pixels are still in place and what it gained is invalidated as for any window.
  if (now.isEmpty() || now.topLeft() == was.topLeft()) return;
  InvalidateAll(child);
  InvalidateBorrowers(child);
}

void FitStaleImages() {
  for (HWND h : All()) {
    if (h->imageStale) FitAncestors(h);
  }
}

const QRect& ImageRect(HWND__* w) {
  FitAncestors(w);
  return w->imageRect;
}

PicturePlace PlaceOf(HWND__* w) {
  FitAncestors(w);
  QPoint at;
  HWND__* owner = w;
  while (owner->borrows) {
    HWND__* parent = Live(owner->parent);
    if (!parent) break;
    at += InParent(parent, owner).topLeft();
    owner = parent;
  }
  return {owner, at - owner->imageRect.topLeft()};
}

QImage& NeedImage(HWND__* w) {
  const QRect& part = ImageRect(w);
  if (w->image.isNull() && !w->messageOnly && !w->borrows && !part.isEmpty()) {
    w->image = QImage(part.size(), QImage::Format_RGB32);
    w->image.fill(Qt::white);
  }
  return w->image;
}

}  // namespace platform_detail::wnd
