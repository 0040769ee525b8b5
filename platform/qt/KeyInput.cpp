// Qt's key events as WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt), posted to the window
// with the keyboard focus (the active window when none has it). The text a press types rides along for
// TranslateMessage, which turns it into WM_CHAR. A key held down gives repeated key-downs marked as repeats
// (the previous-state bit of lParam) and one key-up at its end, as on Windows.

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>

#include <optional>
#include <utility>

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

// The X server sends each repeat of a held key as a release and a press of the same time. Qt marks the pair as a
// repeat when it finds the press already read as it takes the release, and misses it when the press comes a
// moment later: the key then seemed let go and pressed anew, and a held Enter clicked a button at each repeat. So
// a release that the window system timed waits for the next key event, at most kHeldReleaseMs (less than the
// fastest repeat): a press of the same key and time makes the pair a repeat. A press that comes later still is a
// repeat all the same, although its release has gone. A release made by a program has no time, and goes at once.
constexpr int kHeldReleaseMs = 30;

struct KeyRelease {
  HWND target;
  UINT message;
  int vk;
  LPARAM lParam;
  quint64 time;
};
std::optional<KeyRelease> g_heldRelease;
// The key and time of the last timed release.
std::pair<int, quint64> g_lastRelease{0, 0};

void Release(const KeyRelease& r) {
  SetKeyDown(r.vk, false);
  PostMessageA(r.target, r.message, static_cast<WPARAM>(r.vk), r.lParam);
}

}  // namespace

void FlushHeldKeyRelease() {
  if (!g_heldRelease) return;
  const KeyRelease r = *g_heldRelease;
  g_heldRelease.reset();
  Release(r);
}

void TranslateKey(QKeyEvent* e) {
  const bool press = e->type() == QEvent::KeyPress;
  const Qt::KeyboardModifiers mods = e->modifiers();
  SyncModifiers(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
  const int vk = VirtualKeyFromQt(e->key(), (mods & Qt::KeypadModifier) != 0);
  if (!press && e->isAutoRepeat()) return;  // a held key repeats its WM_KEYDOWN only
  bool repeat = press && e->isAutoRepeat();
  if (press && vk && e->timestamp() != 0 && std::pair<int, quint64>(vk, e->timestamp()) == g_lastRelease) {
    repeat = true;
    if (g_heldRelease && g_heldRelease->vk == vk) g_heldRelease.reset();  // never sent: the key was not let go
  }
  FlushHeldKeyRelease();
  if (vk && press) SetKeyDown(vk, true);
  HWND target = KeyTarget();
  const std::string text = press ? TypedText(e->text()) : std::string();
  if (!target || (!vk && text.empty())) {
    if (vk && !press) SetKeyDown(vk, false);
    return;
  }
  const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
  const bool system = alt || vk == VK_F10;
  const UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = 1;  // repeat count
  lParam |= static_cast<LPARAM>(press ? RememberTypedText(text) : 0) << 16;
  if (alt) lParam |= static_cast<LPARAM>(1) << 29;
  if (!press || repeat) lParam |= static_cast<LPARAM>(1) << 30;
  if (!press) lParam |= static_cast<LPARAM>(static_cast<UINT_PTR>(1) << 31);
  if (press) {
    PostMessageA(target, message, static_cast<WPARAM>(vk), lParam);
    return;
  }
  const KeyRelease release{target, message, vk, lParam, e->timestamp()};
  if (release.time == 0) {
    Release(release);
    return;
  }
  g_lastRelease = {vk, release.time};
  g_heldRelease = release;
  QTimer::singleShot(kHeldReleaseMs, QCoreApplication::instance(), [time = release.time, vk] {
    if (g_heldRelease && g_heldRelease->time == time && g_heldRelease->vk == vk) FlushHeldKeyRelease();
  });
}

void TranslateInputMethod(QInputMethodEvent* e) {
  const std::string text = e->commitString().toUtf8().toStdString();
  HWND target = KeyTarget();
  if (!target) return;
  for (unsigned char byte : text) PostMessageA(target, WM_CHAR, byte, 1);
}

}  // namespace platform_detail::platform_qt
