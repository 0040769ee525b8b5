// Contexts that draw over a window's children, and the overlay that shows what they drew on the children.

#include <QPainter>
#include <QPixmap>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowInternals.h"

namespace {

using platform_detail::wnd::IsLive;
using platform_detail::wnd::IsShowing;
using platform_detail::wnd::Live;

// Shows a window's overlay above its children; the mouse goes through it.
class OverlayWidget : public QWidget {
 public:
  OverlayWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const HWND__* w = Live(window_);
    if (!w || w->overlay.isNull() || w->overlayArea.isEmpty()) return;
    QPainter p(this);
    p.setClipRegion(w->overlayArea);
    p.drawImage(0, 0, w->overlay);
  }

 private:
  HWND window_;
};

// The picture a context over the children draws on, and what lay under its overlay part.
struct Composite {
  HWND window = nullptr;
  QImage picture;     // the window as shown: its picture, its children's and its overlay
  QImage underneath;  // the same without the overlay: where the overlay equals it, the overlay goes
  QRegion children;   // the showing children, window coordinates
};

std::map<HDC, std::shared_ptr<Composite>>& Composites() {
  static std::map<HDC, std::shared_ptr<Composite>> m;
  return m;
}

void ShowOverlay(HWND__* w, const QRegion& changed) {
  if (!w->host) return;
  if (!w->overlayWidget) w->overlayWidget = new OverlayWidget(w, w->host);
  QWidget* o = w->overlayWidget;
  if (o->geometry() != w->host->rect()) o->setGeometry(w->host->rect());
  o->raise();
  if (!o->isVisible()) o->show();
  o->update(changed);
}

// Takes the drawn part `r` of the composite into the window: its own picture outside the children, the
// overlay on them.
void TakeDrawn(Composite& c, const QRect& r) {
  HWND__* w = Live(c.window);
  if (!w) return;
  const QRect drawn = r & c.picture.rect();
  if (drawn.isEmpty()) return;
  // The window's pixels lie in its own image or its parent's, which holds the part its children leave uncovered.
  const platform_detail::wnd::PicturePlace place = platform_detail::wnd::PlaceOf(w);
  const QRegion own = (QRegion(drawn) - c.children) & platform_detail::wnd::HeldPart(w);
  if (!own.isEmpty() && !platform_detail::wnd::NeedImage(place.owner).isNull()) {
    QPainter p(&place.owner->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : own) {
      p.drawImage(part.topLeft() + place.at, c.picture, part);
      platform_detail::platform_qt::ScheduleBlit(w, part);
    }
  }
  const QRegion over = QRegion(drawn) & c.children;
  if (over.isEmpty()) return;
  if (w->overlay.size() != c.picture.size()) {
    w->overlay = QImage(c.picture.size(), QImage::Format_RGB32);
    w->overlayArea = QRegion();
  }
  for (const QRect& part : over) {
    // Row by row: the pixels that differ from what lies underneath make up the overlay.
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const auto* now = reinterpret_cast<const QRgb*>(c.picture.constScanLine(y));
      const auto* under = reinterpret_cast<const QRgb*>(c.underneath.constScanLine(y));
      auto* out = reinterpret_cast<QRgb*>(w->overlay.scanLine(y));
      int x = part.left();
      while (x <= part.right()) {
        const bool differs = now[x] != under[x];
        int end = x;
        while (end <= part.right() && (now[end] != under[end]) == differs) {
          out[end] = now[end];
          ++end;
        }
        const QRect run(x, y, end - x, 1);
        if (differs) {
          w->overlayArea += run;
        } else {
          w->overlayArea -= run;
        }
        x = end;
      }
    }
  }
  ShowOverlay(w, over);
}

}  // namespace

namespace platform_detail::wnd {

HDC OverChildrenDc(HWND__* w, QPoint origin, const QRegion& visible) {
  if (!w->host) return nullptr;
  // The showing children the context reaches. With none, the window's own context does, and the window's
  // picture is not copied (a window context that draws a frame around a childless window is common).
  std::vector<std::pair<HWND__*, QRect>> reached;
  QRegion children;
  for (HWND child : w->children) {
    HWND__* cw = Live(child);
    if (!cw || !cw->host || !IsShowing(child) || cw->rect.isEmpty()) continue;
    const QRect at = cw->rect.translated(w->client.topLeft()) & w->client;
    if (!visible.intersects(at)) continue;
    reached.emplace_back(cw, at);
    children += at;
  }
  if (children.isEmpty() || w->rect.isEmpty()) return nullptr;
  auto c = std::make_shared<Composite>();
  c->window = w;
  c->children = children;
  // The whole window as it shows: its own image where the children leave it uncovered, the children elsewhere.
  c->underneath = QImage(w->rect.size(), QImage::Format_RGB32);
  c->underneath.fill(Qt::white);
  {
    QPainter p(&c->underneath);
    const PicturePlace place = PlaceOf(w);
    const QRect held = HeldPart(w);
    if (!NeedImage(place.owner).isNull()) p.drawImage(held.topLeft(), place.owner->image, held.translated(place.at));
    for (const auto& [cw, at] : reached) {
      // The child as the user sees it: its picture and its own children (native controls included).
      p.setClipRect(at);
      p.drawPixmap(cw->rect.topLeft() + w->client.topLeft(), cw->host->grab());
    }
  }
  c->picture = c->underneath.copy();
  if (!w->overlayArea.isEmpty()) {
    QPainter p(&c->picture);
    p.setClipRegion(w->overlayArea);
    p.drawImage(0, 0, w->overlay);
  }
  HWND h = w;
  std::weak_ptr<Composite> weak = c;
  HDC dc = platform_detail::gdi::CreateImageDC(&c->picture, origin, visible, [h, weak](const QRect& r) {
    const std::shared_ptr<Composite> composite = weak.lock();
    if (composite && IsLive(h)) TakeDrawn(*composite, r);
  });
  if (dc) Composites()[dc] = std::move(c);
  return dc;
}

void ReleaseOverChildrenDc(HDC dc) { Composites().erase(dc); }

void ClearOverlaysAbove(HWND h, const QRect& windowRect) {
  QRect r = windowRect;
  for (HWND child = h; child;) {
    HWND__* cw = Live(child);
    if (!cw || !(cw->style & WS_CHILD) || !cw->parent) return;
    HWND__* parent = Live(cw->parent);
    if (!parent) return;
    r = r.translated(cw->rect.topLeft() + parent->client.topLeft());
    if (!parent->overlayArea.isEmpty() && parent->overlayArea.intersects(r)) {
      parent->overlayArea -= r;
      if (parent->overlayWidget) parent->overlayWidget->update(r);
    }
    child = parent;
  }
}

}  // namespace platform_detail::wnd
