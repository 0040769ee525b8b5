// The registry of live windows and the geometry helpers every window function shares.

#include "platform/qt/WindowObject.h"

#include <QPainter>

#include <algorithm>
#include <mutex>
#include <unordered_set>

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

QSize ImageSize(const HWND__* w) { return {std::max(0, w->rect.width()), std::max(0, w->rect.height())}; }

}  // namespace

void FitImage(HWND__* w) {
  const QSize size = ImageSize(w);
  // A window that has not needed its picture yet gets it when it does, at the size it has then.
  if (w->messageOnly || w->image.isNull() || w->image.size() == size) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::white);
  if (!size.isEmpty()) {
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, w->image);
  }
  w->image = std::move(next);
}

QImage& NeedImage(HWND__* w) {
  if (w->image.isNull() && !w->messageOnly && !ImageSize(w).isEmpty()) {
    w->image = QImage(ImageSize(w), QImage::Format_RGB32);
    w->image.fill(Qt::white);
  }
  return w->image;
}

}  // namespace platform_detail::wnd
