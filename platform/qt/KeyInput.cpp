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

#include <cstdint>
#include <cstdlib>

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
void AskForDetectableRepeats() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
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

// The keys that the toolkit's own windows get (menus, message boxes, file dialogs) go into the key table too: Enter
// pressed on a menu item that opens a message box, and held past it, repeats into the window behind, where it must
// read as the same key held. Only keys from the window system count: the edits of the layer hand the toolkit's
// widgets copies of key messages whose keys the table has seen already.
class ToolkitKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // Qt hands a key to the window first, then to its widget: a host's key is TranslateKey's.
    if (!e->spontaneous() || !receiver->isWidgetType() || dynamic_cast<HostWidget*>(receiver)) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    const bool press = type == QEvent::KeyPress;
    if (press || !MarkedRepeat(key)) SetKeyDown(VirtualKeyOf(key), press);
    return false;
  }
};

}  // namespace

void BeginKeyInput() {
  AskForDetectableRepeats();
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new ToolkitKeys(app));
  // No window of the program has the keyboard: a key held now is let go where no event of it comes here, and its
  // next press would pass for a repeat.
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, app, [](QWindow* window) {
    if (!window) ReleaseAllKeys();
  });
}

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
