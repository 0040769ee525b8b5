// The host widget of a window and the window layer's requests to it (HostSync.h).

#include "platform/qt/HostWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <deque>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/HostSync.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::platform_qt {
namespace {

// Child windows live in here; it paints nothing, so the host's image shows through, and it hands the
// mouse to the host's translation.
class ClientAreaWidget : public QWidget {
 public:
  explicit ClientAreaWidget(HostWidget* host) : QWidget(host), host_(host) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  bool event(QEvent* e) override {
    if (!host_->Window()) return QWidget::event(e);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        Guarded([&] { TranslateMouse(host_, static_cast<QMouseEvent*>(e)); });
        e->accept();
        return true;
      case QEvent::Wheel:
        Guarded([&] { TranslateWheel(host_, static_cast<QWheelEvent*>(e)); });
        e->accept();
        return true;
      case QEvent::ContextMenu: e->accept(); return true;
      default: return QWidget::event(e);
    }
  }

 private:
  HostWidget* host_;
};

// Activations the layer asked Qt for and whose echo has not come back yet; while some are outstanding,
// Qt's activation events are the echo of our own requests, not the user's doing.
struct Pending {
  HWND window;
  QDeadlineTimer expires;
};
std::deque<Pending>& PendingActivations() {
  static std::deque<Pending> p;
  return p;
}
void DropExpired() {
  auto& p = PendingActivations();
  while (!p.empty() && p.front().expires.hasExpired()) p.pop_front();
}

// The offscreen platform of the tests has no stacking and no window shapes; asking for them only warns.
void Raise(QWidget* w) {
  if (!platform_detail::platform_qt::NoScreen() || !w->isWindow()) w->raise();
}

HostWidget* HostOf(HWND h) {
  HWND__* w = platform_detail::wnd::Live(h);
  return w ? w->host : nullptr;
}

Qt::WindowFlags FlagsFor(const HWND__* w) {
  Qt::WindowFlags f;
  if (platform_detail::wnd::IsDecorated(w)) {
    f = (w->exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    f |= Qt::WindowTitleHint;
    if (w->style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w->style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if (w->style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
  } else if (w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) {
    // Pop-ups, hints and flyouts are placed exactly where asked and never take the focus.
    f = Qt::ToolTip | Qt::FramelessWindowHint;
  } else {
    f = Qt::Window | Qt::FramelessWindowHint;
  }
  if (w->exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  if (w->exStyle & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
  // A window the pointer passes through (a hint laid over the cell it shows whole): the desktop gives the pointer
  // to what lies beneath, which would otherwise hear that the pointer left it and take the hint away. The toolkit
  // lets the pointer through a pop-up only when it is made on top from the start, not when it is put on top later.
  if (w->exStyle & WS_EX_TRANSPARENT) f |= Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint;
  return f;
}

bool WantShown(const HWND__* w) { return (w->style & WS_VISIBLE) && !w->rect.isEmpty(); }

void ApplyState(HostWidget* host, const HWND__* w) {
  Qt::WindowStates state = Qt::WindowNoState;
  if (w->minimized)
    state = Qt::WindowMinimized;
  else if (w->maximized)
    state = Qt::WindowMaximized;
  if (host->windowState() != state) host->setWindowState(state);
}

}  // namespace

HostWidget::HostWidget(HWND window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window), client_(new ClientAreaWidget(this)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void HostWidget::ShowCursor(const QCursor& cursor) {
  const qint64 key = cursor.shape() == Qt::BitmapCursor ? cursor.pixmap().cacheKey() : 0;
  if (cursor.shape() == shape_ && key == pixmapKey_) return;
  shape_ = cursor.shape();
  pixmapKey_ = key;
  setCursor(cursor);
}

void HostWidget::paintEvent(QPaintEvent* e) {
  HWND__* w = platform_detail::wnd::Live(window_);
  if (!w) return;
  // The window's pixels lie in its own image or its parent's; it holds the part its children leave uncovered, and
  // they show the rest.
  const platform_detail::wnd::PicturePlace place = platform_detail::wnd::PlaceOf(w);
  // A window shown for the first time is painted at the loop's next paint round, which copies it here at once:
  // until then there is nothing of it to show but white.
  if (place.owner->image.isNull() && !w->update.isEmpty()) return;
  if (platform_detail::wnd::NeedImage(place.owner).isNull()) return;
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : e->region() & platform_detail::wnd::HeldPart(w))
    p.drawImage(r.topLeft(), place.owner->image, r.translated(place.at));
  platform_detail::wnd::PaintCaret(window_, p);
}

void HostWidget::WindowStateChanged() {
  HWND__* w = platform_detail::wnd::Live(window_);
  if (!w || !isWindow()) return;
  const bool minimized = windowState() & Qt::WindowMinimized;
  const bool maximized = !minimized && (windowState() & Qt::WindowMaximized);
  if (minimized == w->minimized && maximized == w->maximized) return;
  // The user changed the state on the desktop: the window hears it as the system command it would have
  // received, and may answer it otherwise (minimize to the tray).
  const WPARAM command = minimized ? SC_MINIMIZE : maximized ? SC_MAXIMIZE : SC_RESTORE;
  SendMessageA(w, WM_SYSCOMMAND, command, 0);
}

bool HostWidget::event(QEvent* e) {
  if (!window_) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      Guarded([&] { TranslateMouse(this, static_cast<QMouseEvent*>(e)); });
      e->accept();
      return true;
    case QEvent::Wheel:
      Guarded([&] { TranslateWheel(this, static_cast<QWheelEvent*>(e)); });
      e->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Guarded([&] { TranslateKey(static_cast<QKeyEvent*>(e)); });
      e->accept();
      return true;
    case QEvent::InputMethod:
      Guarded([&] { TranslateInputMethod(static_cast<QInputMethodEvent*>(e)); });
      e->accept();
      return true;
    case QEvent::Leave: Guarded([&] { TranslateLeave(this); }); return true;
    case QEvent::Enter:
    case QEvent::FocusOut:
    case QEvent::ContextMenu: e->accept(); return true;
    case QEvent::FocusIn: Guarded([&] { HostFocusIn(this, static_cast<QFocusEvent*>(e)); }); return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (isWindow()) Guarded([&] { HostActivation(this, e->type() == QEvent::WindowActivate); });
      return true;
    case QEvent::Close:
      // The desktop's close button arrives as the system command; the window decides what closing means.
      Guarded([&] { SendMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0); });
      e->ignore();
      return true;
    case QEvent::Move:
    case QEvent::Resize:
      if (isWindow() && !syncing && isVisible() && !(windowState() & Qt::WindowMinimized)) {
        const QRect g = geometry();
        Guarded([&] {
          if (HWND__* w = platform_detail::wnd::Live(window_)) platform_detail::wnd::ApplyExternalRect(w, g);
        });
      }
      return QWidget::event(e);
    case QEvent::WindowStateChange:
      if (!syncing) Guarded([&] { WindowStateChanged(); });
      return QWidget::event(e);
    case QEvent::ScreenChangeInternal:
      // A least size larger than the work area gives way to it, and another screen has another work area.
      if (isWindow()) Guarded([&] { SyncSizeLimits(window_); });
      return QWidget::event(e);
    default: return QWidget::event(e);
  }
}

void HostFocusIn(HostWidget* host, QFocusEvent* e) {
  HWND h = host->Window();
  if (!platform_detail::wnd::IsLive(h) || GetFocus() == h) return;
  if (e->reason() == Qt::ActiveWindowFocusReason) {
    DropExpired();
    if (!PendingActivations().empty() || GetActiveWindow() != platform_detail::wnd::Root(h)) return;
  }
  SetFocus(h);
}

void HostActivation(HostWidget* host, bool active) {
  HWND h = host->Window();
  if (!platform_detail::wnd::IsLive(h)) return;
  DropExpired();
  auto& pending = PendingActivations();
  if (active) {
    if (h->style & WS_DISABLED) {
      // A window disabled by a modal one takes no activation (so this is never the echo of a request of ours):
      // the desktop gave it the keyboard (a click on it, the close of a dialog of the toolkit's own), and the
      // active window, the modal one, comes forward and takes it back.
      std::erase_if(pending, [h](const Pending& p) { return p.window == h; });
      HWND__* modal = platform_detail::wnd::Live(GetActiveWindow());
      if (modal && modal != h && platform_detail::wnd::IsShowing(modal)) ActivateHost(modal);
      return;
    }
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->window == h) {
        pending.erase(pending.begin(), it + 1);
        return;
      }
    }
    if (!pending.empty()) return;
    if (GetActiveWindow() != h) SetActiveWindow(h);
    return;
  }
  // Deactivated with no window of ours taking over: the user went to another program.
  if (pending.empty() && GetActiveWindow() == h && !QGuiApplication::focusWindow()) SetActiveWindow(nullptr);
}

// ---- Requests of the window layer ----

void CreateHost(HWND h) {
  HWND__* w = platform_detail::wnd::Live(h);
  if (!w || w->host) return;
  EnsureApplication();
  static const bool once = [] {
    // Closing the last window is the program's business (WM_CLOSE), not Qt's.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return true;
  }();
  (void)once;
  QWidget* parent = nullptr;
  if ((w->style & WS_CHILD) && w->parent) {
    HostWidget* ph = HostOf(w->parent);
    parent = ph ? ph->ClientArea() : nullptr;
  }
  auto* host = new HostWidget(h, parent, parent ? Qt::Widget : FlagsFor(w));
  w->host = host;
  host->hide();
  if (!parent && (w->exStyle & WS_EX_NOACTIVATE)) host->setAttribute(Qt::WA_ShowWithoutActivating);
  SyncSizeLimits(h);
  SyncGeometry(h);
  SyncTitle(h);
}

void DestroyHost(HWND h) {
  HWND__* w = platform_detail::wnd::Live(h);
  if (!w || !w->host) return;
  HostWidget* host = w->host;
  w->host = nullptr;
  host->Detach();
  if (QWidget::mouseGrabber() == host) host->releaseMouse();
  host->hide();
  host->deleteLater();
}

void SyncGeometry(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host) return;
  HWND__* w = h;
  host->syncing = true;
  if (!w->rect.isEmpty()) {
    if (host->geometry() != w->rect) host->setGeometry(w->rect);
    host->ClientArea()->setGeometry(w->client);
  }
  host->syncing = false;
  // A window of no size shows nothing; it comes back when it gets a size again.
  if (WantShown(w) == host->isHidden()) SyncShown(h, false);
}

void SyncShown(HWND h, bool activate) {
  HostWidget* host = HostOf(h);
  if (!host) return;
  HWND__* w = h;
  host->syncing = true;
  if (WantShown(w)) {
    if (host->isWindow()) {
      SyncSizeLimits(h);
      host->setAttribute(Qt::WA_ShowWithoutActivating, !activate || (w->exStyle & WS_EX_NOACTIVATE));
      ApplyState(host, w);
    }
    host->show();
    if (host->isWindow() && activate) {
      Raise(host);
      ActivateHost(h);
    }
  } else {
    host->hide();
  }
  host->syncing = false;
}

void SyncZOrder(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host) return;
  HWND__* w = h;
  if (host->isWindow()) {
    const auto& tops = platform_detail::wnd::TopLevels();
    if (platform_detail::platform_qt::NoScreen()) return;
    if (!tops.empty() && tops.front() == h)
      host->raise();
    else if (!tops.empty() && tops.back() == h)
      host->lower();
    return;
  }
  const auto& siblings = w->parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), h);
  if (it == siblings.begin()) {
    host->raise();
  } else if (it != siblings.end()) {
    if (HostWidget* above = HostOf(*(it - 1))) host->stackUnder(above);
  }
}

void SyncFlags(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host || !host->isWindow()) return;
  const Qt::WindowFlags flags = FlagsFor(h);
  if (host->windowFlags() == flags) return;
  const bool visible = host->isVisible();
  host->syncing = true;
  host->setWindowFlags(flags);  // hides the widget
  host->syncing = false;
  SyncSizeLimits(h);
  SyncGeometry(h);
  if (visible) SyncShown(h, false);
}

void SyncParent(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host) return;
  HWND__* w = h;
  QWidget* parent = nullptr;
  if ((w->style & WS_CHILD) && w->parent) {
    HostWidget* ph = HostOf(w->parent);
    parent = ph ? ph->ClientArea() : nullptr;
  }
  host->syncing = true;
  host->setParent(parent, parent ? Qt::Widget : FlagsFor(w));
  host->syncing = false;
  SyncGeometry(h);
  SyncShown(h, false);
}

void SyncShape(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host) return;
  if (platform_detail::platform_qt::NoScreen() && host->isWindow()) return;
  if (h->shape)
    host->setMask(*h->shape);
  else
    host->clearMask();
}

void SyncTitle(HWND h) {
  HostWidget* host = HostOf(h);
  if (host && host->isWindow()) host->setWindowTitle(QString::fromUtf8(h->text.c_str()));
}

void SyncSizeLimits(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host || !host->isWindow()) return;
  const platform_detail::wnd::TrackSizes limits = platform_detail::wnd::TrackLimits(h);
  // The window may have gone while it answered.
  if (HostOf(h) != host) return;
  if (host->minimumSize() == limits.least && host->maximumSize() == limits.most) return;
  // A window outside its new limits is made to fit them by Qt; it hears that as any resize the desktop makes.
  host->setMinimumSize(limits.least);
  host->setMaximumSize(limits.most);
}

void SyncWindowState(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host || !host->isWindow()) return;
  host->syncing = true;
  ApplyState(host, h);
  host->syncing = false;
}

void ScheduleBlit(HWND h, const QRect& windowRect) {
  HostWidget* host = HostOf(h);
  if (host && host->isVisible()) host->update(windowRect);
}

namespace {

// Nothing but the window's own picture shows in `r` of its host: no caret inverted over it, no child widget that
// paints (a child window, the overlay) on it. The client-area widget paints nothing of its own.
bool OnlyThePictureShowsIn(HostWidget* host, HWND h, const QRect& r) {
  if (platform_detail::wnd::ShowsCaret(h)) return false;
  QWidget* client = host->ClientArea();
  const auto covers = [&](const QObject* o, QPoint offset) {
    const auto* child = qobject_cast<const QWidget*>(o);
    return child && child != client && child->isVisible() && child->geometry().translated(offset).intersects(r);
  };
  for (const QObject* o : host->children())
    if (covers(o, QPoint())) return false;
  for (const QObject* o : client->children())
    if (covers(o, client->pos())) return false;
  return true;
}

}  // namespace

// The host moves what it already shows the same way, so only the part the scroll uncovered is copied again;
// copying the whole part each time was most of a line scroll. Where something else shows over the picture its
// pixels must not move, and the whole part is copied as before.
void ScrollBlit(HWND h, const QRect& windowRect, int dx, int dy) {
  HostWidget* host = HostOf(h);
  if (!host || !host->isVisible()) return;
  if (OnlyThePictureShowsIn(host, h, windowRect))
    host->scroll(dx, dy, windowRect);
  else
    host->update(windowRect);
}

void FocusHost(HWND h) {
  HostWidget* host = HostOf(h);
  if (host && QApplication::focusWidget() != host) host->setFocus(Qt::OtherFocusReason);
}

void ActivateHost(HWND h) {
  HostWidget* host = HostOf(h);
  if (!host || !host->isWindow() || !host->isVisible()) return;
  if (host->windowFlags() & (Qt::WindowDoesNotAcceptFocus)) return;
  if ((host->windowFlags() & Qt::WindowType_Mask) == Qt::ToolTip) return;
  Raise(host);
  if (QApplication::activeWindow() == host) return;
  PendingActivations().push_back(Pending{h, QDeadlineTimer(1000)});
  host->activateWindow();
}

OwnedDialog::OwnedDialog(HWND owner) {
  // The application's own window is never shown: a dialog it is said to own belongs to the active window.
  HWND__* w = platform_detail::wnd::Live(owner);
  if (w) w = platform_detail::wnd::Root(w);
  if (!w || !platform_detail::wnd::IsShowing(w)) w = platform_detail::wnd::Live(GetActiveWindow());
  if (w && platform_detail::wnd::IsShowing(w)) window_ = w;
}

QWidget* OwnedDialog::parent() const {
  HWND__* w = platform_detail::wnd::Live(window_);
  return w ? w->host : nullptr;
}

OwnedDialog::~OwnedDialog() {
  // Whatever the desktop made of the dialog's closing, the window that opened it has the keyboard again.
  HWND__* w = platform_detail::wnd::Live(window_);
  if (!w || !platform_detail::wnd::IsShowing(w) || (w->style & WS_DISABLED)) return;
  Guarded([&] {
    if (GetActiveWindow() == w)
      ActivateHost(w);
    else
      SetActiveWindow(w);
  });
}

void StartSystemMove(HWND h) {
  HostWidget* host = HostOf(h);
  if (host && host->window()->windowHandle()) host->window()->windowHandle()->startSystemMove();
}

void GrabMouse(HWND h) {
  HostWidget* host = HostOf(h);
  // Only a window on the screen can hold the pointer; for the others the layer's own routing is enough.
  if (host && host->isVisible() && !platform_detail::platform_qt::NoScreen()) host->grabMouse();
}

void UngrabMouse(HWND h) {
  HostWidget* host = HostOf(h);
  if (host && QWidget::mouseGrabber() == host) host->releaseMouse();
}

}  // namespace platform_detail::platform_qt
