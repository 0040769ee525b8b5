#pragma once
// The Qt widget that shows one window: it copies the window's backing image to the screen and turns Qt's
// input and window events into the window's messages. Its client-area child holds the hosts of the child
// windows, so they are clipped to the parent's client area as child windows are. Private to platform/.

#include <QCursor>
#include <QWidget>

#include "platform/win/Winuser.h"

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace platform_detail::platform_qt {

class HostWidget : public QWidget {
 public:
  HostWidget(HWND window, QWidget* parent, Qt::WindowFlags flags);

  // Null once the window is gone (the widget then only waits to be deleted).
  HWND Window() const { return window_; }
  void Detach() { window_ = nullptr; }
  QWidget* ClientArea() const { return client_; }
  void ShowCursor(const QCursor& cursor);
  // Set while the window layer itself moves, resizes or re-states the widget, so that the events this
  // causes are not taken for the user's doing.
  bool syncing = false;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void WindowStateChanged();

  HWND window_;
  QWidget* client_;
  Qt::CursorShape shape_ = Qt::ArrowCursor;
  qint64 pixmapKey_ = 0;
};

// Input translation (MouseInput.cpp, KeyInput.cpp, HostWidget.cpp).
void TranslateMouse(HostWidget* host, QMouseEvent* e);
void TranslateWheel(HostWidget* host, QWheelEvent* e);
void TranslateLeave(HostWidget* host);
void TranslateKey(QKeyEvent* e);
// Once, as the application is made: the X server is asked to send a held key's presses without a release between
// them, and the key table follows the keys of the toolkit's own windows too (KeyInput.cpp).
void BeginKeyInput();
void TranslateInputMethod(QInputMethodEvent* e);
void HostFocusIn(HostWidget* host, QFocusEvent* e);
void HostActivation(HostWidget* host, bool active);

QCursor ToQCursor(HCURSOR cursor);

// A dialog of the toolkit's own (file, folder, colour, message box) for as long as it runs: it belongs to the
// window that opened it (the owner named, else the active window), which takes the keyboard back once it closes.
class OwnedDialog {
 public:
  explicit OwnedDialog(HWND owner);
  ~OwnedDialog();
  OwnedDialog(const OwnedDialog&) = delete;
  OwnedDialog& operator=(const OwnedDialog&) = delete;
  // The dialog's parent widget (none when no window of the program is shown).
  QWidget* parent() const;

 private:
  HWND window_ = nullptr;
};

}  // namespace platform_detail::platform_qt
