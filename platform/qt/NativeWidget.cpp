// Standard-control widgets rendered into their window's backing image.
#include "platform/qt/NativeWidget.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/win/Gdi.h"
#include "platform/win/Themes.h"

namespace platform_detail::platform_qt {

// Any repaint the widget asks for (a blinking caret, a changed text, a scrolled view) becomes an invalidation of
// its window, which then renders the widget in its own WM_PAINT.
class RepaintFilter : public QObject {
 public:
  explicit RepaintFilter(NativeWidget* owner) : owner_(owner) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    QWidget* widget = owner_->widget_;
    if (e->type() == QEvent::UpdateRequest && o == widget && !syncing_ && widget->isVisible()) {
      owner_->Invalidate();
      // Qt would paint the widget into a picture of its own, as big as the widget and never shown, and so paint
      // every change twice. It syncs as it does for a hidden widget instead, which only forgets what was due, so
      // that the next change asks again.
      widget->setAttribute(Qt::WA_WState_Visible, false);
      syncing_ = true;
      QCoreApplication::sendEvent(widget, e);
      syncing_ = false;
      widget->setAttribute(Qt::WA_WState_Visible, true);
      return true;
    }
    if (e->type() == QEvent::Paint && !owner_->painting_) owner_->Invalidate();
    return false;
  }

 private:
  NativeWidget* owner_;
  bool syncing_ = false;
};

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void FilterTree(QWidget* w, QObject* filter) {
  w->installEventFilter(filter);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace

NativeWidget::NativeWidget(QWidget* widget) : widget_(widget) {
  // Shown but never on screen: Qt lays it out, runs its timers and asks for repaints, which come to us.
  widget_->setAttribute(Qt::WA_DontShowOnScreen);
  widget_->setFocusPolicy(Qt::NoFocus);
  widget_->show();
  filter_ = new RepaintFilter(this);
  FilterTree(widget_, filter_);
}

NativeWidget::~NativeWidget() {
  delete widget_;
  delete filter_;
}

void NativeWidget::Attach(HWND window) { window_ = window; }

void NativeWidget::Invalidate() {
  if (window_ && IsWindow(window_)) InvalidateRect(window_, nullptr, FALSE);
}

void NativeWidget::Resize(int width, int height) {
  widget_->resize(std::max(width, 0), std::max(height, 0));
  Invalidate();
}

void NativeWidget::SetFont(HFONT font) {
  widget_->setFont(platform_detail::gdi::QtFont(font));
  Invalidate();
}

void NativeWidget::SetColors(COLORREF background, COLORREF text) {
  QPalette p = widget_->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Base, ToQColor(background));
    p.setColor(g, QPalette::Window, ToQColor(background));
    p.setColor(g, QPalette::Text, ToQColor(text));
    p.setColor(g, QPalette::WindowText, ToQColor(text));
    p.setColor(g, QPalette::ButtonText, ToQColor(text));
  }
  widget_->setPalette(p);
  Invalidate();
}

void NativeWidget::SetEnabled(bool enabled) {
  widget_->setEnabled(enabled);
  Invalidate();
}

void NativeWidget::Paint(HDC dc) {
  PrepareToPaint();
  QImage* image = platform_detail::gdi::Target(dc);
  if (!image || widget_->width() <= 0 || widget_->height() <= 0) return;
  const QPoint origin = platform_detail::gdi::ToImage(dc, 0, 0);
  const QRegion clip = platform_detail::gdi::EffectiveClip(dc);
  QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;
  if (ShowsParentBackground()) {
    // The widget's own background first, for a parent that paints nothing there.
    const RECT all{0, 0, widget_->width(), widget_->height()};
    const QColor own = widget_->palette().color(QPalette::Window);
    HBRUSH brush = CreateSolidBrush(RGB(own.red(), own.green(), own.blue()));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawThemeParentBackground(window_, dc, &all);
    flags = QWidget::DrawChildren;
  }
  painting_ = true;
  {
    QPainter painter(image);
    if (!clip.isEmpty()) painter.setClipRegion(clip);
    widget_->render(&painter, origin, QRegion(), flags);
  }
  painting_ = false;
  platform_detail::gdi::Drawn(dc, QRect(origin, widget_->size()));
  RECT mark;
  if (focused_ && FocusMark(mark)) DrawFocusRect(dc, &mark);
}

void NativeWidget::PaintWindow() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (dc) Paint(dc);
  EndPaint(window_, &ps);
}

void NativeWidget::Mouse(UINT message, WPARAM keys, LPARAM position) {
  QWidget* target = MouseTarget();
  const QPoint local = target->mapFrom(widget_, QPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position)));
  Qt::MouseButton button = Qt::NoButton;
  QEvent::Type type = QEvent::MouseMove;
  switch (message) {
    case WM_LBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::LeftButton;
      break;
    case WM_LBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::LeftButton;
      break;
    case WM_LBUTTONDBLCLK:
      type = QEvent::MouseButtonDblClick;
      button = Qt::LeftButton;
      break;
    case WM_RBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::RightButton;
      break;
    case WM_RBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::RightButton;
      break;
    case WM_MBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::MiddleButton;
      break;
    case WM_MBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::MiddleButton;
      break;
    case WM_MOUSEMOVE: break;
    default: return;
  }
  Qt::MouseButtons held;
  if (keys & MK_LBUTTON) held |= Qt::LeftButton;
  if (keys & MK_RBUTTON) held |= Qt::RightButton;
  if (keys & MK_MBUTTON) held |= Qt::MiddleButton;
  Qt::KeyboardModifiers mods;
  if (keys & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) mods |= Qt::ControlModifier;
  QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, mods);
  QCoreApplication::sendEvent(target, &e);
  Invalidate();
}

void NativeWidget::Focus(bool in) {
  focused_ = in;
  // Losing the focus keeps a line edit's selection (Qt drops it unless the whole window lost the focus), as a
  // window control keeps it for when the focus comes back.
  QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, in ? Qt::OtherFocusReason : Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(widget_, &e);
  if (MouseTarget() != widget_) QCoreApplication::sendEvent(MouseTarget(), &e);
  FocusChanged();
  Invalidate();
}

int QtKeyOf(int vk) {
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_SPACE: return Qt::Key_Space;
    case VK_INSERT: return Qt::Key_Insert;
    default: return 0;
  }
}

int QtModifiersNow() {
  int mods = Qt::NoModifier;
  if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) mods |= Qt::AltModifier;
  return mods;
}

}  // namespace platform_detail::platform_qt
