// Qt's key events as WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP with Alt), posted to the window
// with the keyboard focus (the active window when none has it). The text a press types rides along for
// TranslateMessage, which turns it into WM_CHAR. A key held down gives repeated key-downs marked as repeats
// (the previous-state bit of lParam) and one key-up at its end, as on Windows.

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWindow>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/qt/HostWidget.h"
#include "platform/qt/KeyboardState.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/WindowInternals.h"

// libxcb's keyboard header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace platform_detail::platform_qt {
namespace {

// Set once the X server tells a held key's repeats itself (AskForDetectableRepeats).
bool g_serverTellsRepeats = false;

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

int VirtualKeyOf(const QKeyEvent* e) { return VirtualKeyFromQt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0); }

bool IsDown(int vk) { return vk && (LatestKeyStates()[static_cast<std::size_t>(vk)] & 0x80); }

// Qt marks a release and a press of one key and one time as a held key's repeat, which is what the X server sends
// for one unless told otherwise. Told, it sends a held key's presses alone, and such a pair is a key let go and
// pressed again within a millisecond (a program typing "aa"): the mark then means nothing.
bool MarkedRepeat(const QKeyEvent* e) { return e->isAutoRepeat() && !g_serverTellsRepeats; }

// Left alone, the X server sends each repeat of a held key as a release and a press of one time, which only their
// times tell from a key let go and pressed again (Qt marks the pair when it has the press at hand as it takes the
// release, and misses it when the press comes a moment later). Asked, it sends the presses alone and one release
// at the end, and a key pressed while down is a repeat.
xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

void AskForDetectableRepeats() {
  xcb_connection_t* c = XConnection();
  if (!c) return;
  // A request of an extension that the server lacks would close the connection.
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  if (!xkb || !xkb->present) return;
  // Qt has taken the extension into use on its connection already; both requests go in one round trip.
  const auto use = xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
  const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const auto flags = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
  std::free(xcb_xkb_use_extension_reply(c, use, nullptr));
  if (auto* reply = xcb_xkb_per_client_flags_reply(c, flags, nullptr)) {
    g_serverTellsRepeats = (reply->value & flag) != 0;
    std::free(reply);
  }
}

// The keys that were down as an open box opened (KeysHeldAtOpen), one entry per box, the innermost last.
struct HeldKeys {
  // On X, the key codes that the server's key map had down: it knows also the keys held while another program
  // had the keyboard, whose presses never came here (a key a test makes up has no key code and is never held).
  // Elsewhere, the virtual keys that the key table had down.
  bool byKeyCode = false;
  std::bitset<256> keys;

  std::size_t Of(const QKeyEvent* e) const {
    const quint32 key = byKeyCode ? e->nativeScanCode() : static_cast<quint32>(VirtualKeyOf(e));
    return key < keys.size() ? key : 0;  // 0 is no key of either kind
  }
};
std::vector<HeldKeys> g_openBoxes;

// The keys down on the X server's keyboard now; none where there is no X server to ask.
std::optional<std::bitset<256>> ServerKeysDown() {
  xcb_connection_t* c = XConnection();
  if (!c) return std::nullopt;
  xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!reply) return std::nullopt;
  std::bitset<256> down;
  for (std::size_t code = 0; code < down.size(); ++code) down[code] = (reply->keys[code / 8] >> (code % 8)) & 1;
  std::free(reply);
  return down;
}

// Whether the key of `e` was down as the innermost open box opened and is still held.
bool HeldInInnermost(const QKeyEvent* e) {
  if (g_openBoxes.empty()) return false;
  const HeldKeys& innermost = g_openBoxes.back();
  const std::size_t key = innermost.Of(e);
  return key && innermost.keys[key];
}

// Whether `e` is a press or release of a key held since the innermost open box opened, so that it does nothing
// there. A release (not a repeat's half) lets the key go in every open box: its next press is a press of its own.
bool HeldSinceOpen(const QKeyEvent* e) {
  const bool held = HeldInInnermost(e);
  if (e->type() == QEvent::KeyRelease && !MarkedRepeat(e)) {
    for (HeldKeys& box : g_openBoxes) box.keys.reset(box.Of(e));
  }
  return held;
}

// The X key code of each virtual key's latest press.
std::array<std::uint8_t, 256> g_keyCodeOf{};

// A key went down or up: the key table follows, and a press tells which key code the virtual key has.
void NoteKey(const QKeyEvent* e, int vk, bool press) {
  SetKeyDown(vk, press);
  if (press && vk > 0 && vk < 256 && e->nativeScanCode() < 256)
    g_keyCodeOf[static_cast<std::size_t>(vk)] = static_cast<std::uint8_t>(e->nativeScanCode());
}

// The program lost or took the keyboard: the keys let go meanwhile were let go where no release comes here (also
// the Enter that closed a box, let go before the keyboard came back to the window behind it). Lost, every key is
// up in the key table and no longer held in a box, where nothing can say better. Back, the X server's key map says
// which keys are still down: the others are up in the table and no longer held in the open boxes.
void KeysLetGoElsewhere(bool keyboardBack) {
  if (!keyboardBack) {
    ReleaseAllKeys();
    for (HeldKeys& box : g_openBoxes) {
      if (!box.byKeyCode) box.keys.reset();
    }
    return;
  }
  const std::optional<std::bitset<256>> down = ServerKeysDown();
  if (!down) return;
  const KeyStates states = LatestKeyStates();
  for (std::size_t vk = 1; vk < states.size(); ++vk) {
    const std::uint8_t code = g_keyCodeOf[vk];
    if ((states[vk] & 0x80) && code && !(*down)[code]) SetKeyDown(static_cast<int>(vk), false);
  }
  for (HeldKeys& box : g_openBoxes) {
    if (box.byKeyCode) box.keys &= *down;
  }
}

// The keys that the toolkit's own windows get (menus, message boxes, file dialogs) go into the key table too: Enter
// pressed on a menu item that opens a message box, and held past it, repeats into the window behind, where it must
// read as the same key held. Only keys from the window system count: the edits of the layer hand the toolkit's
// widgets copies of key messages whose keys the table has seen already. A key held since such a window opened does
// not reach it (KeysHeldAtOpen).
class ToolkitKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    // Qt hands a key to the window first, then to its widget: a host's key is TranslateKey's.
    if (!receiver->isWidgetType() || dynamic_cast<HostWidget*>(receiver)) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (type == QEvent::ShortcutOverride) {
      // Asked before a key goes to a widget whether a shortcut may take it (a button's Alt+letter): a held key's
      // goes to the widget, which does not get it either.
      if (!HeldInInnermost(key)) return false;
      key->accept();
      return true;
    }
    if (!e->spontaneous()) return false;
    const bool press = type == QEvent::KeyPress;
    if (press || !MarkedRepeat(key)) NoteKey(key, VirtualKeyOf(key), press);
    if (!HeldSinceOpen(key)) return false;
    key->accept();  // taken: the widget's parents do not get it either
    return true;
  }
};

}  // namespace

void BeginKeyInput() {
  AskForDetectableRepeats();
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new ToolkitKeys(app));
  // The program lost or took the keyboard: a key let go meanwhile was let go where no event of it came here, and
  // its next press would pass for a repeat.
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, app,
                   [](QWindow* window) { KeysLetGoElsewhere(window != nullptr); });
}

KeysHeldAtOpen::KeysHeldAtOpen() {
  HeldKeys held;
  if (const std::optional<std::bitset<256>> down = ServerKeysDown()) {
    held.byKeyCode = true;
    held.keys = *down;
    held.keys.reset(0);
  } else {
    const KeyStates states = LatestKeyStates();
    for (std::size_t vk = 1; vk < states.size(); ++vk) held.keys[vk] = (states[vk] & 0x80) != 0;
  }
  g_openBoxes.push_back(held);
}

KeysHeldAtOpen::~KeysHeldAtOpen() { g_openBoxes.pop_back(); }

void TranslateKey(QKeyEvent* e) {
  const bool press = e->type() == QEvent::KeyPress;
  const Qt::KeyboardModifiers mods = e->modifiers();
  const int vk = VirtualKeyOf(e);
  // Before the modifiers follow this event: a press of Shift may carry Shift already.
  const bool wasDown = IsDown(vk);
  SyncModifiers(mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
  const bool marked = MarkedRepeat(e);
  if (!press && marked) return;  // a held key repeats its WM_KEYDOWN only
  // A press of a key that is down already is its repeat; Wayland, and the X server left alone, mark them instead.
  const bool repeat = press && (marked || wasDown);
  if (vk) NoteKey(e, vk, press);
  if (HeldSinceOpen(e)) return;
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
  if (!press || repeat) lParam |= static_cast<LPARAM>(1) << 30;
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
