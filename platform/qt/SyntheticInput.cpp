// Mouse and keyboard input made into real Qt events for the widget that shows a window.
#include "platform/qt/SyntheticInput.h"

#include <QApplication>
#include <QDropEvent>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::platform_qt::input {
namespace {

QPointer<QWidget> g_hovered;
Qt::MouseButtons g_buttons;
Qt::KeyboardModifiers g_modifiers;

Qt::MouseButton ButtonOf(int vk) {
  switch (vk) {
    case VK_RBUTTON: return Qt::RightButton;
    case VK_MBUTTON: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

QPoint ScreenOf(HWND window, POINT client) {
  return platform_detail::wnd::ClientScreenOrigin(window) + QPoint(client.x, client.y);
}

// The widget the window system would give a pointer event at this point: the one holding the mouse, else
// the host of the window under the point.
QWidget* Receiver(HWND window, QPoint screen) {
  if (QWidget* grabber = QWidget::mouseGrabber()) return grabber;
  HWND target = GetCapture();
  if (!target) target = platform_detail::wnd::WindowAtWithin(platform_detail::wnd::Root(window), screen);
  if (!target) target = window;
  HWND__* w = platform_detail::wnd::Live(target);
  if (!w || !w->host) return nullptr;
  QWidget* host = w->host;
  // Inside the client area the host's client-area child is the widget under the pointer.
  QWidget* client = static_cast<HostWidget*>(host)->ClientArea();
  const QPoint local = host->mapFromGlobal(screen);
  return client->geometry().contains(local) ? client : host;
}

void Hover(QWidget* widget, QPoint screen) {
  if (g_hovered == widget) return;
  if (g_hovered) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g_hovered, &leave);
  }
  g_hovered = widget;
  if (widget) {
    const QPointF local = widget->mapFromGlobal(QPointF(screen));
    QEnterEvent enter(local, local, QPointF(screen));
    QApplication::sendEvent(widget, &enter);
  }
}

void SendMouse(QEvent::Type type, HWND window, POINT client, Qt::MouseButton button) {
  if (!platform_detail::wnd::IsLive(window)) return;
  const QPoint screen = ScreenOf(window, client);
  QWidget* receiver = Receiver(window, screen);
  if (!receiver) return;
  if (type == QEvent::MouseMove && !QWidget::mouseGrabber()) Hover(receiver, screen);
  const QPointF local = receiver->mapFromGlobal(QPointF(screen));
  QMouseEvent e(type, local, QPointF(screen), button, g_buttons, g_modifiers);
  QApplication::sendEvent(receiver, &e);
}

int QtKeyOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return (g_modifiers & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_APPS: return Qt::Key_Menu;
    default: return 0;
  }
}

Qt::KeyboardModifier ModifierOf(int vk) {
  switch (vk) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
  }
}

// The widget that shows the window with the keyboard focus (the active window when none has it).
QWidget* KeyHost() {
  HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
  HWND__* w = platform_detail::wnd::Live(target);
  return w ? w->host : nullptr;
}

// `time`: the window system's time of the event; 0 for none, as for an event a program made.
void SendKey(QEvent::Type type, int vk, const char* text, bool repeat = false, quint64 time = 0) {
  QWidget* host = KeyHost();
  if (!host) return;
  QKeyEvent e(type, QtKeyOf(vk), g_modifiers, text ? QString::fromUtf8(text) : QString(), repeat);
  e.setTimestamp(time);
  QApplication::sendEvent(host, &e);
}

}  // namespace

void MouseMove(HWND window, POINT client) { SendMouse(QEvent::MouseMove, window, client, Qt::NoButton); }

void MouseDown(HWND window, POINT client, int button, bool doubleClick) {
  g_buttons |= ButtonOf(button);
  SendMouse(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, window, client, ButtonOf(button));
}

void MouseUp(HWND window, POINT client, int button) {
  g_buttons &= ~Qt::MouseButtons(ButtonOf(button));
  SendMouse(QEvent::MouseButtonRelease, window, client, ButtonOf(button));
}

void Click(HWND window, POINT client, int button) {
  MouseDown(window, client, button);
  MouseUp(window, client, button);
}

void MouseLeave() { Hover(nullptr, QPoint()); }

void Wheel(HWND window, POINT client, int delta) {
  if (!platform_detail::wnd::IsLive(window)) return;
  const QPoint screen = ScreenOf(window, client);
  QWidget* receiver = Receiver(window, screen);
  if (!receiver) return;
  const QPointF local = receiver->mapFromGlobal(QPointF(screen));
  QWheelEvent e(local, QPointF(screen), QPoint(), QPoint(0, delta), g_buttons, g_modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(receiver, &e);
}

void KeyDown(int virtualKey, const char* text, DWORD time) {
  g_modifiers |= ModifierOf(virtualKey);
  SendKey(QEvent::KeyPress, virtualKey, text, false, time);
}

void KeyUp(int virtualKey, DWORD time) {
  SendKey(QEvent::KeyRelease, virtualKey, nullptr, false, time);
  g_modifiers &= ~Qt::KeyboardModifiers(ModifierOf(virtualKey));
}

void KeyRepeat(int virtualKey, const char* text, bool marked) {
  static quint64 time = 1000;
  time += 40;
  SendKey(QEvent::KeyPress, virtualKey, text, marked, marked ? 0 : time);
}

void Key(int virtualKey, const char* text) {
  KeyDown(virtualKey, text);
  KeyUp(virtualKey);
}

void InputMethodCommit(const char* text) {
  QWidget* host = KeyHost();
  if (!host) return;
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf8(text));
  QApplication::sendEvent(host, &e);
}

bool DropFiles(HWND window, POINT client, const std::vector<std::string>& paths) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !w->host) return false;
  QWidget* host = w->host;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = host->mapFromGlobal(ScreenOf(window, client));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host, &drop);
  return drop.isAccepted();
}

}  // namespace platform_detail::platform_qt::input
