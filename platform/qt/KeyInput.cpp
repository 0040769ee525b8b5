// Qt's key events as WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt), posted to the window
// with the keyboard focus (the active window when none has it). The text a press types rides along for
// TranslateMessage, which turns it into WM_CHAR.

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "platform/qt/HostWidget.h"
#include "platform/qt/KeyboardState.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

namespace platform_detail::platform_qt {
namespace {

HWND KeyTarget() {
  if (HWND f = GetFocus()) return f;
  return GetActiveWindow();
}

// Control characters other than the ones the system types (backspace, tab, return, escape, Ctrl+letter)
// are not typed text: Delete gives no WM_CHAR.
std::string TypedText(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.size() == 1 && text.at(0).unicode() == 0x7F) return {};
  return text.toUtf8().toStdString();
}

}  // namespace

void TranslateKey(QKeyEvent* e) {
  const bool press = e->type() == QEvent::KeyPress;
  const Qt::KeyboardModifiers mods = e->modifiers();
  SyncModifiers(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
  const int vk = VirtualKeyFromQt(e->key(), (mods & Qt::KeypadModifier) != 0);
  if (!press && e->isAutoRepeat()) return;  // a held key repeats its WM_KEYDOWN only
  if (vk) SetKeyDown(vk, press);
  HWND target = KeyTarget();
  if (!target) return;
  const std::string text = press ? TypedText(e->text()) : std::string();
  if (!vk && text.empty()) return;
  const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
  const bool system = alt || vk == VK_F10;
  const UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = 1;  // repeat count
  lParam |= static_cast<LPARAM>(press ? RememberTypedText(text) : 0) << 16;
  if (alt) lParam |= static_cast<LPARAM>(1) << 29;
  if (!press || e->isAutoRepeat()) lParam |= static_cast<LPARAM>(1) << 30;
  if (!press) lParam |= static_cast<LPARAM>(static_cast<UINT_PTR>(1) << 31);
  PostMessageA(target, message, static_cast<WPARAM>(vk), lParam);
}

void TranslateInputMethod(QInputMethodEvent* e) {
  const std::string text = e->commitString().toUtf8().toStdString();
  HWND target = KeyTarget();
  if (!target) return;
  for (unsigned char byte : text) PostMessageA(target, WM_CHAR, byte, 1);
}

}  // namespace platform_detail::platform_qt
