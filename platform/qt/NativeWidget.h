#pragma once
// A Qt widget that does the work of a standard control (edit, button, tab bar, ...) for one window: the widget
// is never on screen itself; the window's WM_PAINT renders it into the window's backing image, and the window's
// mouse and focus messages are handed on to it. So the window layer stays in charge of input, focus, capture
// and painting order (owner painting after the native paint works as on Windows). Private to platform/.

#include <functional>

#include "platform/win/Winuser.h"

class QObject;
class QWidget;

namespace platform_detail::platform_qt {

class NativeWidget {
 public:
  virtual ~NativeWidget();
  NativeWidget(const NativeWidget&) = delete;
  NativeWidget& operator=(const NativeWidget&) = delete;

  // The window the widget works for; it is invalidated whenever the widget wants to repaint.
  void Attach(HWND window);
  HWND Window() const { return window_; }

  // Follows the window's client size, font and colours (system colours are resolved here).
  void Resize(int width, int height);
  void SetFont(HFONT font);
  virtual void SetColors(COLORREF background, COLORREF text);
  void SetEnabled(bool enabled);

  // Renders the widget into `dc` at its client origin.
  void Paint(HDC dc);
  // A WM_PAINT of the window: BeginPaint, the widget, EndPaint.
  void PaintWindow();
  // WM_LBUTTONDOWN ... WM_MOUSEMOVE in client coordinates, with MK_ key bits.
  void Mouse(UINT message, WPARAM keys, LPARAM position);
  // WM_SETFOCUS / WM_KILLFOCUS.
  void Focus(bool in);
  bool HasFocus() const { return focused_; }

 protected:
  explicit NativeWidget(QWidget* widget);
  QWidget* widget() const { return widget_; }
  // The widget under a client point that takes the mouse (the widget itself or a child such as a viewport).
  virtual QWidget* MouseTarget() const { return widget_; }
  // The widget never has Qt's focus, so Qt draws no focus mark; while the window has the focus, the rectangle
  // answered here (client coordinates) gets the dotted focus rectangle after the widget is painted.
  virtual bool FocusMark(RECT&) const { return false; }
  // True where the widget has no pixels of its own, its parent window's painting shows: the widget is then
  // rendered without its background over what the parent paints under the window.
  virtual bool ShowsParentBackground() const { return false; }
  // Told after the window gained or lost the focus.
  virtual void FocusChanged() {}
  // Brings the widget up to date just before it is rendered.
  virtual void PrepareToPaint() {}
  void Invalidate();

 private:
  friend class RepaintFilter;
  QWidget* widget_;
  HWND window_ = nullptr;
  bool painting_ = false;
  bool focused_ = false;
  QObject* filter_ = nullptr;
};

// Qt's key for a virtual key (0 when the widget has no use for it).
int QtKeyOf(int virtualKey);
// The keyboard modifiers as the window layer sees them now.
int QtModifiersNow();

}  // namespace platform_detail::platform_qt
